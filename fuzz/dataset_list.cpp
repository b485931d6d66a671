// The six dataset-list readers over the input text (in the default system
// code page). Bad text is refused with a named exception; a list that was
// read writes a document that the module reads again, and writing what was
// read settles: fields come back in the reverse of the document order, so
// the same text returns every two rounds (for documents without details;
// see below). The stream reader, reading the text in small pieces, gives the
// list the text reader gives whenever both accept the text. The text reader
// itself reads a record at a time and falls back on the whole tree: it must
// give what reading the whole tree gives, the same list or the same error.
// The text written is the one the document's tree would give.
//
// An input whose first byte is 01 is not read itself: the bytes after it
// choose a document of the written shape whose member names may be escaped
// ("It\u0065ms"), given twice or misspelt, and whose records may differ from
// the first. Such a document is plain JSON at every level, so there the
// stream reader must give exactly what the text reader gives, rows or
// error, except that the modules over the document model refuse an entry
// whose "Items" comes twice.
#include <cstddef>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "../tests/serializers/tree_writer.h"
#include "fuzz_check.h"
#include "platform/streams.h"
#include "serializers/internal/core.h"
#include "zorSerializerModules.h"

namespace {

// The modules, each with the whole-tree reading it must agree with.
struct Module {
  std::string (*Serialize)(platform::TObjectList*);
  platform::TObjectList* (*DeSerialize)(const std::string&);
  platform::TObjectList* (*DeSerializeStream)(platform::TStream&, int32_t);
  zorSerializerCore::TTreeReader ReadTree;
  bool light;
};

const std::vector<Module>& Modules() {
  static const std::vector<Module> modules = [] {
    std::vector<Module> all;
    for (std::size_t i = 0; i < std::size(zorSerializerCore::kSerializerModules); ++i) {
      const zorSerializerCore::TSerializerModule& m = zorSerializerCore::kSerializerModules[i];
      all.push_back({m.SerializeTDataSourceList, m.DeSerializeTDataSourceList, m.DeSerializeTDataSourceListFromStream,
                     zorSerializerCore::kTreeReaders[i], m.lightModel});
    }
    return all;
  }();
  return modules;
}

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

// A dataset-list document chosen by the bytes it is given (zeros once they
// run out, which ends every list).
class DocumentGenerator {
 public:
  DocumentGenerator(const uint8_t* data, size_t size) : data_(data), size_(size) {}

  std::string Document() {
    std::string text = "[";
    const int entries = 1 + Pick(2);
    for (int i = 0; i < entries; ++i) {
      if (i > 0) text += ',';
      text += Entry(0);
    }
    return text + "]";
  }
  // Whether a root entry of the document holds "Items" twice.
  bool ItemsTwice() const { return itemsTwice_; }

 private:
  int Next() { return at_ < size_ ? data_[at_++] : 0; }
  int Pick(int count) { return Next() % count; }

  // A member name: as it is, with one character or every character written
  // as \u00XX (either case of hex digits), or misspelt.
  std::string Name(const std::string& name) {
    static const char kLower[] = "0123456789abcdef";
    static const char kUpper[] = "0123456789ABCDEF";
    const int how = Pick(8);
    if (how >= 5) return "\"" + name + "\"";
    if (how == 4) return "\"" + name.substr(0, name.size() - 1) + "\"";
    const char* hex = how == 1 ? kUpper : kLower;
    const size_t only = how == 3 ? std::string::npos : static_cast<size_t>(Pick(static_cast<int>(name.size())));
    std::string out = "\"";
    for (size_t i = 0; i < name.size(); ++i) {
      const auto c = static_cast<unsigned char>(name[i]);
      if (only == std::string::npos || i == only) {
        out += "\\u00";
        out += hex[c >> 4];
        out += hex[c & 15];
      } else {
        out += name[i];
      }
    }
    return out + "\"";
  }

  // An object of the members given, each written once, some twice (with
  // another value), in an order chosen from the bytes.
  // `items` counts the members spelt "Items" (escaped or not).
  std::string Object(std::vector<std::pair<std::string, std::function<std::string()>>> members, int* items = nullptr) {
    std::vector<size_t> order;
    for (size_t i = 0; i < members.size(); ++i) {
      order.push_back(i);
      if (Pick(6) == 0) order.push_back(i);
    }
    for (size_t i = order.size(); i > 1; --i)
      std::swap(order[i - 1], order[static_cast<size_t>(Pick(static_cast<int>(i)))]);
    std::string text = "{";
    for (size_t i = 0; i < order.size(); ++i) {
      if (i > 0) text += ',';
      const std::string& name = members[order[i]].first;
      const std::string spelt = Name(name);
      if (items != nullptr && name == "Items" && spelt.size() > name.size() + 1) ++*items;
      text += spelt + ":" + members[order[i]].second();
    }
    return text + "}";
  }

  std::string Text(std::initializer_list<const char*> choices) {
    return std::string("\"") + choices.begin()[Pick(static_cast<int>(choices.size()))] + "\"";
  }

  std::string FieldEntry() {
    return Object({{"Name",
                    [&] {
                      return Text({"A", "B", "A", "C"});
                    }},
                   {"Value",
                    [&] {
                      return Text({"", "x", "yz", "a longer value"});
                    }},
                   {"Size", [&] { return std::string(Pick(3) == 0   ? "0"
                                                     : Pick(2) == 0 ? "5"
                                                                    : "2"); }},
                   {"Type", [&] {
                      return Text({"string", "string", "string", "dataset"});
                    }}});
  }

  std::string Records(int depth) {
    std::string text = "[";
    const int records = Pick(4) == 0 ? 0 : 1 + Pick(3);
    for (int r = 0; r < records; ++r) {
      if (r > 0) text += ',';
      text += '[';
      const int fields = 1 + Pick(2);
      for (int f = 0; f < fields; ++f) text += (f > 0 ? "," : "") + FieldEntry();
      if (depth == 0 && Pick(3) == 0) text += "," + Entry(depth + 1);
      text += ']';
    }
    return text + "]";
  }

  std::string Entry(int depth) {
    std::vector<std::pair<std::string, std::function<std::string()>>> members = {
        {"Name",
         [&] {
           return Text({"t", "u"});
         }},
        {"Items", [&] { return Records(depth); }},
    };
    if (depth > 0) {
      members.push_back({"Type", [&] { return Text({"dataset"}); }});
      members.push_back({"IndexFieldNames", [&] { return Text({"A", ""}); }});
      members.push_back({"MasterFields", [&] { return Text({"A", ""}); }});
    }
    int items = 0;
    std::string text = Object(std::move(members), depth == 0 ? &items : nullptr);
    itemsTwice_ = itemsTwice_ || items > 1;
    return text;
  }

  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
  bool itemsTwice_ = false;
};

// A reading's outcome where the messages matter: the list, or the error
// with its class and message.
std::string Exact(const Module& module, const std::function<platform::TObjectList*()>& read) {
  try {
    List list(read());
    return "read " + module.Serialize(list.get());
  } catch (const std::exception& error) {
    return std::string("refused ") + typeid(error).name() + ": " + error.what();
  }
}

// A generated document: the stream reader gives what the text reader gives.
// Over the document model, where an entry holds "Items" twice, it refuses
// the entry: with the refusal that says so, or with an error in the records
// it read before it met the second.
void CheckStreamAgrees(const Module& module, const std::string& text, bool itemsTwice) {
  const std::string byText = Exact(module, [&] { return module.DeSerialize(text); });
  platform::TMemoryStream stream;
  stream.WriteBuffer(text.data(), static_cast<int32_t>(text.size()));
  stream.SetPosition(0);
  const std::string byStream = Exact(module, [&] { return module.DeSerializeStream(stream, 5); });
  if (byStream == byText) return;
  if (!module.light && itemsTwice && byStream.rfind("refused ", 0) == 0) return;
  zorfuzz::Fail("the stream reader reads what the text reader reads:\n" + text + "\n" + byStream + "\nagainst\n" +
                byText);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const bool generated = size > 0 && data[0] == 1;
  std::string text(reinterpret_cast<const char*>(data), size);
  bool itemsTwice = false;
  if (generated) {
    DocumentGenerator generator(data + 1, size - 1);
    text = generator.Document();
    itemsTwice = generator.ItemsTwice();
  }
  for (const Module& module : Modules()) {
    if (generated) CheckStreamAgrees(module, text, itemsTwice);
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
    zorfuzz::Check(first == zorserialtest::TreeText(list.get(), module.light),
                   "the text is the one the document's tree gives");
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
