// The six serializer modules as one table, for tests that run on each.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/classes.h"
#include "zorSerializer.h"
#include "zorSerializer2.h"
#include "zorSerializer3.h"
#include "zorSerializer4.h"
#include "zorSerializer5.h"
#include "zorSerializer6.h"

namespace zorserialtest {

// Gives parameterized tests one row per serializer module, so a test body calls its functions
// through pointers and picks the expected text, errors and dataset class from the row's other
// fields.
struct Module {
  const char* name;
  std::string (*Serialize)(platform::TObjectList*);
  // The caller must free the result: the tests expect a list that does not own its items, so they
  // wrap it in Result.
  platform::TObjectList* (*DeSerialize)(const std::string&);
  // Selects the expected member order, and whether a missing member is an error or is mostly read
  // as empty.
  bool light;                // over the light JSON model
  const char* datasetClass;  // class of the datasets reading creates
};

inline const std::vector<Module>& AllModules() {
  // Keep the order: Pairs() in direct_reading_test.cpp matches rows to stream readers by index, so
  // m[1] must stay zorSerializer2.
  static const std::vector<Module> modules = {
      {"zorSerializer", &zorSerializer::SerializeTDataSourceList, &zorSerializer::DeSerializeTDataSourceList, true,
       "TClientDataSet"},
      {"zorSerializer2", &zorSerializer2::SerializeTDataSourceList, &zorSerializer2::DeSerializeTDataSourceList, false,
       "TClientDataSet"},
      {"zorSerializer3", &zorSerializer3::SerializeTDataSourceList, &zorSerializer3::DeSerializeTDataSourceList, false,
       "TClientDataSet"},
      {"zorSerializer4", &zorSerializer4::SerializeTDataSourceList, &zorSerializer4::DeSerializeTDataSourceList, false,
       "TClientDataSet"},
      {"zorSerializer5", &zorSerializer5::SerializeTDataSourceList, &zorSerializer5::DeSerializeTDataSourceList, false,
       "TzorDataSet"},
      {"zorSerializer6", &zorSerializer6::SerializeTDataSourceList, &zorSerializer6::DeSerializeTDataSourceList, false,
       "TzorDataSet"},
  };
  return modules;
}

// Google Test requires these suffixes to be unique and made of letters, digits or underscores,
// which limits what a row's name may hold.
inline std::string ModuleName(const testing::TestParamInfo<Module>& info) { return info.param.name; }

}  // namespace zorserialtest
