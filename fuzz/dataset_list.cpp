// The six dataset-list readers over the input text (in the default system
// code page). Bad text is refused with a named exception; a list that was
// read writes a document that the module reads again, and writing what was
// read settles: fields come back in the reverse of the document order, so
// the same text returns every two rounds (for documents without details;
// see below). The stream reader, reading the text in small pieces, gives the
// list the text reader gives whenever both accept the text.
#include <memory>
#include <string>

#include "fuzz_check.h"
#include "platform/streams.h"
#include "zorSerializer.h"
#include "zorSerializer2.h"
#include "zorSerializer3.h"
#include "zorSerializer4.h"
#include "zorSerializer5.h"
#include "zorSerializer6.h"
#include "zorSerializerStream.h"

namespace {

struct Module {
  std::string (*Serialize)(platform::TObjectList*);
  platform::TObjectList* (*DeSerialize)(const std::string&);
  platform::TObjectList* (*DeSerializeStream)(platform::TStream&, int32_t);
};

#define ZOR_FUZZ_MODULE(M) \
  { &M::SerializeTDataSourceList, &M::DeSerializeTDataSourceList, &M::DeSerializeTDataSourceListFromStream }
const Module kModules[] = {
    ZOR_FUZZ_MODULE(zorSerializer),  ZOR_FUZZ_MODULE(zorSerializer2), ZOR_FUZZ_MODULE(zorSerializer3),
    ZOR_FUZZ_MODULE(zorSerializer4), ZOR_FUZZ_MODULE(zorSerializer5), ZOR_FUZZ_MODULE(zorSerializer6),
};
#undef ZOR_FUZZ_MODULE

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
    // The stream reader may refuse what the text reader takes (its outer
    // levels are plain JSON), but what it takes it reads the same way.
    platform::TMemoryStream stream;
    if (!text.empty()) stream.WriteBuffer(text.data(), static_cast<int32_t>(text.size()));
    stream.SetPosition(0);
    List streamed;
    zorfuzz::Run([&] { streamed.reset(module.DeSerializeStream(stream, 7)); });
    if (streamed) zorfuzz::Check(module.Serialize(streamed.get()) == first, "the stream reader reads the same list");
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
