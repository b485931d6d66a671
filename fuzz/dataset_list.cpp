// The six dataset-list readers over the input text (in the default system
// code page). Bad text is refused with a named exception; a list that was
// read writes a document that the module reads again, and writing what was
// read settles: fields come back in the reverse of the document order, so
// the same text returns every two rounds (for documents without details;
// see below). The stream reader, reading the text in small pieces, gives the
// list the text reader gives whenever both accept the text. The text reader
// itself reads a record at a time and falls back on the whole tree: it must
// give what reading the whole tree gives, the same list or the same error.
#include <memory>
#include <string>
#include <typeinfo>

#include "fuzz_check.h"
#include "platform/streams.h"
#include "serializers/internal/core.h"
#include "serializers/internal/dataset_factory.h"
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
  platform::TObjectList* (*ReadTree)(const std::string&);  // the whole text as one tree
};

#define ZOR_FUZZ_MODULE(M, MODEL, FACTORY)                                                                  \
  {                                                                                                         \
    &M::SerializeTDataSourceList, &M::DeSerializeTDataSourceList, &M::DeSerializeTDataSourceListFromStream, \
        [](const std::string& text) {                                                                       \
          return zorSerializerCore::ReadTreeWith##MODEL(text, zorSerializerCore::FACTORY());                \
        }                                                                                                   \
  }
const Module kModules[] = {
    ZOR_FUZZ_MODULE(zorSerializer, LightModel, ClientDataSetFactory),
    ZOR_FUZZ_MODULE(zorSerializer2, DocModel, ClientDataSetFactory),
    ZOR_FUZZ_MODULE(zorSerializer3, DocModel, ZorDataSetComponentFactory),
    ZOR_FUZZ_MODULE(zorSerializer4, DocModel, ZorDataSetComponentFactory),
    ZOR_FUZZ_MODULE(zorSerializer5, DocModel, ZorDataSet2Factory),
    ZOR_FUZZ_MODULE(zorSerializer6, DocModel, ZorDataSet2Factory),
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

// What a reading gives: the list it read, written, or its error.
std::string Outcome(const Module& module, platform::TObjectList* (*read)(const std::string&), const std::string& text) {
  try {
    List list(read(text));
    return "read " + module.Serialize(list.get());
  } catch (const std::exception& error) {
    return std::string("refused ") + typeid(error).name() + ": " + error.what();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  for (const Module& module : kModules) {
    const std::string byRecords = Outcome(module, module.DeSerialize, text);
    const std::string byTree = Outcome(module, module.ReadTree, text);
    if (byRecords != byTree) {
      zorfuzz::Fail("reading by records gives what the whole tree gives:\n" + byRecords + "\nagainst\n" + byTree);
    }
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
