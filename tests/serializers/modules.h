// The six serializer modules as one table, for tests that run on each.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "platform/classes.h"
#include "serializers/internal/core.h"
#include "zorSerializerModules.h"

namespace zorserialtest {

// The class of the datasets each module's reading creates, in module order.
#define ZOR_TEST_DATASET_CLASS(Module, Model, Factory) \
  std::string_view(#Factory) == "ZorDataSet2Factory" ? "TzorDataSet" : "TClientDataSet",
inline constexpr const char* kDataSetClasses[] = {ZOR_SERIALIZER_MODULES(ZOR_TEST_DATASET_CLASS)};
#undef ZOR_TEST_DATASET_CLASS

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
  static const std::vector<Module> modules = [] {
    std::vector<Module> all;
    for (std::size_t i = 0; i < std::size(zorSerializerCore::kSerializerModules); ++i) {
      const zorSerializerCore::TSerializerModule& m = zorSerializerCore::kSerializerModules[i];
      all.push_back({m.name, m.SerializeTDataSourceList, m.DeSerializeTDataSourceList, m.lightModel, kDataSetClasses[i],
                     zorSerializerCore::kTreeReaders[i]});
    }
    return all;
  }();
  return modules;
}

// Google Test requires these suffixes to be unique and made of letters, digits or underscores,
// which limits what a row's name may hold.
inline std::string ModuleName(const testing::TestParamInfo<Module>& info) { return info.param.name; }

}  // namespace zorserialtest
