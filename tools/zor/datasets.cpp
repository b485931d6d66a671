// The serializer modules by number and the errors of the dataset commands.
#include "datasets.h"

#include "cli.h"
#include "platform/db/database.h"
#include "platform/strings.h"
#include "zorSerializer.h"
#include "zorSerializer2.h"
#include "zorSerializer3.h"
#include "zorSerializer4.h"
#include "zorSerializer5.h"
#include "zorSerializer6.h"
#include "zorSerializerStream.h"

namespace zor_cli {

const SerializerModule& ModuleByNumber(int number) {
  static const SerializerModule kModules[] = {
      {zorSerializer::SerializeTDataSourceListToStream, zorSerializer::DeSerializeTDataSourceListFromStream},
      {zorSerializer2::SerializeTDataSourceListToStream, zorSerializer2::DeSerializeTDataSourceListFromStream},
      {zorSerializer3::SerializeTDataSourceListToStream, zorSerializer3::DeSerializeTDataSourceListFromStream},
      {zorSerializer4::SerializeTDataSourceListToStream, zorSerializer4::DeSerializeTDataSourceListFromStream},
      {zorSerializer5::SerializeTDataSourceListToStream, zorSerializer5::DeSerializeTDataSourceListFromStream},
      {zorSerializer6::SerializeTDataSourceListToStream, zorSerializer6::DeSerializeTDataSourceListFromStream},
  };
  return kModules[number - 1];
}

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
