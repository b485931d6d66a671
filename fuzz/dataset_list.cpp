// The six dataset-list readers over the input text (in the default system
// code page). Bad text is refused with a named exception; a list that was
// read writes a document that the module reads again, and writing what was
// read settles: fields come back in the reverse of the document order, so
// the same text returns every two rounds (for documents without details;
// see below).
#include <memory>
#include <string>

#include "fuzz_check.h"
#include "zorSerializer.h"
#include "zorSerializer2.h"
#include "zorSerializer3.h"
#include "zorSerializer4.h"
#include "zorSerializer5.h"
#include "zorSerializer6.h"

namespace {

struct Module {
  std::string (*Serialize)(platform::TObjectList*);
  platform::TObjectList* (*DeSerialize)(const std::string&);
};

const Module kModules[] = {
    {&zorSerializer::SerializeTDataSourceList, &zorSerializer::DeSerializeTDataSourceList},
    {&zorSerializer2::SerializeTDataSourceList, &zorSerializer2::DeSerializeTDataSourceList},
    {&zorSerializer3::SerializeTDataSourceList, &zorSerializer3::DeSerializeTDataSourceList},
    {&zorSerializer4::SerializeTDataSourceList, &zorSerializer4::DeSerializeTDataSourceList},
    {&zorSerializer5::SerializeTDataSourceList, &zorSerializer5::DeSerializeTDataSourceList},
    {&zorSerializer6::SerializeTDataSourceList, &zorSerializer6::DeSerializeTDataSourceList},
};

struct FreeList {
  void operator()(platform::TObjectList* list) const { zorSerializerCore::FreeTDataSourceList(list); }
};
using List = std::unique_ptr<platform::TObjectList, FreeList>;

// Writing what was read, once the first reading succeeded: any error here
// is a fault of the module.
std::string Rewrite(const Module& module, const std::string& text) {
  try {
    List list(module.DeSerialize(text));
    return module.Serialize(list.get());
  } catch (const std::exception& error) {
    zorfuzz::Fail(std::string("a written document does not read back: ") + error.what());
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  for (const Module& module : kModules) {
    List list;
    zorfuzz::Run([&] { list.reset(module.DeSerialize(text)); });
    if (!list) continue;
    std::string first;
    try {
      first = module.Serialize(list.get());
    } catch (const std::exception& error) {
      zorfuzz::Fail(std::string("a list that was read does not write: ") + error.what());
    }
    // Details are rebuilt with every row the document gives them and written
    // again per master row that matches by value, so a master key that
    // repeats (or a detail linked by no fields) multiplies them each round:
    // such documents must read back, but have no fixed point to compare.
    const bool hasDetails = first.find("\"dataset\"") != std::string::npos;
    if (hasDetails && first.size() > 65536) continue;
    // The light module reads its own 8-bit text as UTF-8, so under a
    // single-byte code page the first rewrite may still replace characters;
    // after it the text must come back every two rounds.
    const std::string second = Rewrite(module, first);
    const std::string third = Rewrite(module, second);
    const std::string fourth = Rewrite(module, third);
    zorfuzz::Check(hasDetails || fourth == second, "writing what was read is stable");
  }
  return 0;
}
