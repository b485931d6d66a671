// The six serializer modules as one table, for tests that run on each.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/classes.h"
#include "serializers/internal/core.h"
#include "serializers/internal/dataset_factory.h"
#include "zorSerializer.h"
#include "zorSerializer2.h"
#include "zorSerializer3.h"
#include "zorSerializer4.h"
#include "zorSerializer5.h"
#include "zorSerializer6.h"

namespace zorserialtest {

struct Module {
  const char* name;
  std::string (*Serialize)(platform::TObjectList*);
  platform::TObjectList* (*DeSerialize)(const std::string&);
  bool light;                // over the light JSON model
  const char* datasetClass;  // class of the datasets reading creates
  // The reference DeSerialize must agree with: the whole text parsed into
  // the model's tree and rebuilt from it.
  platform::TObjectList* (*ReadTree)(const std::string&);
};

inline const std::vector<Module>& AllModules() {
  static const std::vector<Module> modules = {
      {"zorSerializer", &zorSerializer::SerializeTDataSourceList, &zorSerializer::DeSerializeTDataSourceList, true,
       "TClientDataSet",
       [](const std::string& text) {
         return zorSerializerCore::ReadTreeWithLightModel(text, zorSerializerCore::ClientDataSetFactory());
       }},
      {"zorSerializer2", &zorSerializer2::SerializeTDataSourceList, &zorSerializer2::DeSerializeTDataSourceList, false,
       "TClientDataSet",
       [](const std::string& text) {
         return zorSerializerCore::ReadTreeWithDocModel(text, zorSerializerCore::ClientDataSetFactory());
       }},
      {"zorSerializer3", &zorSerializer3::SerializeTDataSourceList, &zorSerializer3::DeSerializeTDataSourceList, false,
       "TClientDataSet",
       [](const std::string& text) {
         return zorSerializerCore::ReadTreeWithDocModel(text, zorSerializerCore::ZorDataSetComponentFactory());
       }},
      {"zorSerializer4", &zorSerializer4::SerializeTDataSourceList, &zorSerializer4::DeSerializeTDataSourceList, false,
       "TClientDataSet",
       [](const std::string& text) {
         return zorSerializerCore::ReadTreeWithDocModel(text, zorSerializerCore::ZorDataSetComponentFactory());
       }},
      {"zorSerializer5", &zorSerializer5::SerializeTDataSourceList, &zorSerializer5::DeSerializeTDataSourceList, false,
       "TzorDataSet",
       [](const std::string& text) {
         return zorSerializerCore::ReadTreeWithDocModel(text, zorSerializerCore::ZorDataSet2Factory());
       }},
      {"zorSerializer6", &zorSerializer6::SerializeTDataSourceList, &zorSerializer6::DeSerializeTDataSourceList, false,
       "TzorDataSet",
       [](const std::string& text) {
         return zorSerializerCore::ReadTreeWithDocModel(text, zorSerializerCore::ZorDataSet2Factory());
       }},
  };
  return modules;
}

inline std::string ModuleName(const testing::TestParamInfo<Module>& info) { return info.param.name; }

}  // namespace zorserialtest
