// What `zor datasets export` and `zor datasets import` share: the serializer
// modules by number and the mapping of their errors to exit statuses.
#pragma once

#include <functional>
#include <iterator>
#include <string>

#include "zorSerializerModules.h"

namespace zor_cli {

// A serializer module by its number: 1 (zorSerializer, the light model) to 6
// (zorSerializer6). The commands use its stream entry points, so no document
// is held whole in memory.
// REQUIRES: 1 <= number <= kModuleCount.
const zorSerializerCore::TSerializerModule& ModuleByNumber(int number);
inline constexpr int kModuleCount = static_cast<int>(std::size(zorSerializerCore::kSerializerModules));
// The --module option's help: "The serializer module, 1 to 6".
std::string ModuleOptionHelp();

// Runs a dataset command: texts pass the platform as UTF-8, and a
// dataset-list error becomes CommandError(kExitInput) and a database error
// CommandError(kExitIo), each with its message.
int RunDatasetCommand(const std::function<int()>& run);

}  // namespace zor_cli
