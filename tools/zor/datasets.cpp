// The serializer modules by number and the errors of the dataset commands.
#include "datasets.h"

#include "cli.h"
#include "platform/db/database.h"
#include "platform/strings.h"
#include "zorSerializerCore.h"

namespace zor_cli {

const zorSerializerCore::TSerializerModule& ModuleByNumber(int number) {
  return zorSerializerCore::kSerializerModules[number - 1];
}

std::string ModuleOptionHelp() { return "The serializer module, 1 to " + std::to_string(kModuleCount); }

int RunDatasetCommand(const std::function<int()>& run) {
  // Databases and files hold UTF-8; with it as the code page no character is
  // lost between the datasets and the document.
  platform::SetSystemCodePage("UTF-8");
  try {
    return run();
  } catch (const zorSerializerCore::EzorSerializerError& e) {
    throw CommandError(kExitInput, std::string("not a dataset-list document: ") + e.what());
  } catch (const platform::EDatabaseError& e) {
    throw CommandError(kExitIo, std::string("database: ") + e.what());
  }
}

}  // namespace zor_cli
