// What `zor datasets export` and `zor datasets import` share: the serializer
// modules by number and the mapping of their errors to exit statuses.
#pragma once

#include <functional>
#include <string>

#include "platform/classes.h"
#include "platform/streams.h"

namespace zor_cli {

// One serializer module: zorSerializer (1, the light model) to zorSerializer6.
// Both directions go through streams, so no document is held whole in memory.
struct SerializerModule {
  int64_t (*serialize)(platform::TObjectList* list, platform::TStream& stream);
  platform::TObjectList* (*deserialize)(platform::TStream& stream, int32_t pieceSize);
};

// REQUIRES: 1 <= number <= 6.
const SerializerModule& ModuleByNumber(int number);

// Runs a dataset command: texts pass the platform as UTF-8, and a
// dataset-list error becomes CommandError(kExitInput) and a database error
// CommandError(kExitIo), each with its message.
int RunDatasetCommand(const std::function<int()>& run);

}  // namespace zor_cli
