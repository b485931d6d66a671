// The stream reader (and DeSerialize, which reads text by records the same
// way) fills most records straight from a flat tape and leaves the rest to
// the JSON model; either way it must give what reading the whole tree gives.
// Generated documents, each with at most one deviation from the written
// shape in a later record (odd spacing, escapes, member order, a missing or
// doubled member, a value of another kind, a comment, a wrong field name, a
// value too long for its field, deep details), are read every way in every
// module and compared: the datasets, or the error.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <typeinfo>
#include <vector>

#include "platform/exceptions.h"
#include "platform/streams.h"
#include "serializers/fixtures.h"
#include "serializers/modules.h"
#include "zorSerializerModules.h"

namespace zorserialtest {
namespace {

using Reader = platform::TObjectList* (*)(platform::TStream&, int32_t);

struct Pair {
  Module text;
  Reader stream;
};

std::vector<Pair> Pairs() {
  std::vector<Pair> all;
  for (std::size_t i = 0; i < AllModules().size(); ++i) {
    all.push_back({AllModules()[i], zorSerializerCore::kSerializerModules[i].DeSerializeTDataSourceListFromStream});
  }
  return all;
}

// What a reading gives: the datasets described, or the error.
std::string Outcome(const std::function<platform::TObjectList*()>& read) {
  try {
    Result result(read());
    return "accepted\n" + Describe(result.get());
  } catch (const zorSerializerCore::EzorSerializerError& e) {
    return "rejected: " + e.Message();
  } catch (const platform::Exception& e) {
    return std::string("platform error ") + typeid(e).name() + ": " + e.Message();
  }
}

// The deviations a document may carry (one at most, in one later record).
enum Deviation {
  kNone,
  kSpacing,        // whitespace of every kind between all tokens
  kEscapes,        // characters of strings written as escapes
  kMemberOrder,    // members of field entries shuffled
  kValueKind,      // a "Value" that is a number, true, null or an object
  kMissingMember,  // "Name" or "Value" left out
  kDoubled,        // "Value" given twice
  kExtraMember,    // a member the rebuild does not read
  kComment,        // a comment between elements
  kOtherQuotes,    // a string in single quotes
  kFieldName,      // a field named in other case, or not at all
  kShortRecord,    // the last field entry left out
  kDetailItems,    // a detail entry without "Items", or with "Items" empty
  kOddEscape,      // \u0000, a lone surrogate, a character past ASCII
  kTooLong,        // a value longer than its fixed size
  kNonAscii,       // a byte past ASCII in a value
  kDeviationCount,
};

struct TableSpec {
  std::vector<std::string> fields;  // the first is the link key
  std::vector<int> sizes;           // 0: sized from the values
  std::vector<TableSpec> details;
};

class Generator {
 public:
  explicit Generator(uint32_t seed) : random_(seed) {}

  std::string Document() {
    deviation_ = static_cast<Deviation>(Below(kDeviationCount));
    deviate_at_ = 1 + Below(3);  // a later record: the first builds the datasets
    std::string text = "[";
    const int entries = 1 + Below(2);
    for (int e = 0; e < entries; ++e) {
      TableSpec table = Table(Below(3) == 0 ? 1 + Below(6) : Below(2));
      if (e > 0) text += Comma();
      text += Open('{') + Quoted("Name") + Colon() + Quoted("ds" + std::to_string(e)) + Comma() + Quoted("Items") +
              Colon() + Open('[');
      const int records = 2 + Below(4);
      for (int r = 0; r < records; ++r) {
        if (r > 0) text += Comma();
        record_ = r;
        text += Record(table, "k" + std::to_string(r), 0);
      }
      text += Close(']') + Close('}');
    }
    return text + "]";
  }

 private:
  int Below(int n) { return static_cast<int>(random_() % static_cast<uint32_t>(n)); }
  bool Deviates(Deviation d) const { return deviation_ == d && record_ == deviate_at_; }

  TableSpec Table(int depth) {
    TableSpec t;
    const int fields = 1 + Below(3);
    for (int f = 0; f < fields; ++f) {
      t.fields.push_back(f == 0 ? "K" : "F" + std::to_string(f));
      t.sizes.push_back(Below(2) == 0 ? 0 : 24 + Below(10));
    }
    if (depth > 0) t.details.push_back(Table(depth - 1));
    if (depth > 0 && Below(3) == 0) t.details.push_back(Table(0));
    return t;
  }

  std::string Space() {
    if (!Deviates(kSpacing) || Below(2) == 0) return "";
    static const char* kinds[] = {" ", "\n", "\t", "\r\n", "  \t "};
    return kinds[Below(5)];
  }
  std::string Open(char c) { return Space() + c + Space(); }
  std::string Close(char c) { return Space() + c + Space(); }
  std::string Comma() { return Space() + "," + Space(); }
  std::string Colon() { return Space() + ":" + Space(); }

  std::string Quoted(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
      const auto u = static_cast<unsigned char>(c);
      if (Deviates(kEscapes) && Below(2) == 0) {
        static const char* hex = "0123456789abcdef";
        if (c == '/' && Below(2) == 0) {
          out += "\\/";
        } else if (u < 0x80) {
          out += "\\u00";
          out += (Below(2) == 0 ? hex : "0123456789ABCDEF")[u >> 4];
          out += hex[u & 15];
        } else {
          out += c;
        }
      } else if (c == '"' || c == '\\') {
        out += '\\';
        out += c;
      } else if (c == '\t') {
        out += "\\t";
      } else if (u < 0x20) {
        static const char* hex = "0123456789abcdef";
        out += "\\u00";
        out += hex[u >> 4];
        out += hex[u & 15];
      } else {
        out += c;
      }
    }
    return out + "\"";
  }

  // A value of up to 20 characters, some of them needing escapes.
  std::string Value() {
    static const std::string pool = "abcXYZ 019-_.:/\\\"'\t\x01\x7f{}[],";
    std::string value;
    const int length = Below(21);
    for (int i = 0; i < length; ++i) value += pool[static_cast<size_t>(Below(static_cast<int>(pool.size())))];
    return value;
  }

  std::string FieldEntry(const std::string& name, const std::string& value, int size, bool last) {
    std::vector<std::string> members = {
        Quoted("Name") + Colon() + Quoted(name), Quoted("Value") + Colon() + Quoted(value),
        Quoted("Size") + Colon() + std::to_string(size), Quoted("Type") + Colon() + Quoted("string")};
    if (last) Deviate(members, name, value);
    std::string out = Open('{');
    for (size_t i = 0; i < members.size(); ++i) out += (i > 0 ? Comma() : "") + members[i];
    return out + Close('}');
  }

  // Applies the deviations that change a field entry's members.
  void Deviate(std::vector<std::string>& members, const std::string& name, const std::string& value) {
    if (Deviates(kMemberOrder)) std::shuffle(members.begin(), members.end(), random_);
    if (Deviates(kValueKind)) {
      static const char* kinds[] = {"12", "-3.5", "true", "null", "{}", "[1]", "1e3"};
      members[1] = Quoted("Value") + Colon() + kinds[Below(7)];
    }
    if (Deviates(kMissingMember)) members.erase(members.begin() + Below(2));
    if (Deviates(kDoubled)) members.push_back(Quoted("Value") + Colon() + Quoted(value + "2"));
    if (Deviates(kExtraMember)) {
      static const char* extras[] = {"\"Extra\":1", "\"name\":\"x\"", "\"Items\":[]", "\"Size\":\"5\"", "\"Size\":05"};
      members.push_back(extras[Below(5)]);
    }
    if (Deviates(kOtherQuotes)) members[1] = "'Value':'" + std::string("plain") + "'";
    if (Deviates(kFieldName)) members[0] = Quoted("Name") + Colon() + Quoted(Below(2) == 0 ? "k" : "Nope");
    if (Deviates(kOddEscape)) {
      static const char* odd[] = {"\"a\\u0000b\"", "\"\\ud800\"", "\"caf\\u00e9\"", "\"\\x41\"", "\"\\q\""};
      members[1] = Quoted("Value") + Colon() + odd[Below(5)];
    }
    if (Deviates(kTooLong)) members[1] = Quoted("Value") + Colon() + Quoted(std::string(40, 'x'));
    if (Deviates(kNonAscii)) members[1] = Quoted("Value") + Colon() + "\"caf\xe9 \xc3\xa9\"";
    (void)name;
  }

  std::string Record(const TableSpec& table, const std::string& key, int depth) {
    std::vector<std::string> elements;
    // Field entries in the reverse of the dataset's order, as written.
    for (size_t f = table.fields.size(); f-- > 0;) {
      const std::string value = f == 0 ? key : Value();
      const bool last = f == 0 && depth == 0;
      const int size = table.sizes[f];
      elements.push_back(FieldEntry(table.fields[f], value, size == 0 && last && Deviates(kTooLong) ? 5 : size, last));
    }
    if (depth == 0 && Deviates(kShortRecord)) elements.erase(elements.begin());
    for (size_t d = 0; d < table.details.size(); ++d) {
      const TableSpec& detail = table.details[d];
      std::string items = Open('[');
      // The first record builds the datasets, so its details have rows.
      const int rows = record_ == 0 ? 1 + Below(2) : Below(3);
      for (int r = 0; r < rows; ++r) items += (r > 0 ? Comma() : "") + Record(detail, key, depth + 1);
      items += Close(']');
      std::string entry =
          Open('{') + Quoted("Name") + Colon() + Quoted("d" + std::to_string(depth) + std::to_string(d));
      if (!(depth == 0 && d == 0 && Deviates(kDetailItems))) {
        entry += Comma() + Quoted("Items") + Colon() + items;
      } else if (Below(2) == 0) {
        entry += Comma() + Quoted("Items") + Colon() + "[]";
      }
      entry += Comma() + Quoted("Type") + Colon() + Quoted("dataset") + Comma() + Quoted("IndexFieldNames") + Colon() +
               Quoted("K") + Comma() + Quoted("MasterFields") + Colon() + Quoted("K") + Close('}');
      elements.push_back(entry);
    }
    std::string out = Open('[');
    for (size_t i = 0; i < elements.size(); ++i) {
      if (i > 0) out += Comma();
      if (i > 0 && depth == 0 && Deviates(kComment)) out += Below(2) == 0 ? "/* c */" : "// c\n";
      out += elements[i];
    }
    return out + Close(']');
  }

  std::mt19937 random_;
  Deviation deviation_ = kNone;
  int deviate_at_ = 1;
  int record_ = 0;
};

class DirectReadingTest : public testing::TestWithParam<Pair> {};

TEST_P(DirectReadingTest, GeneratedDocumentsReadAsTheTextReaderReadsThem) {
  const Pair& pair = GetParam();
  int accepted = 0;
  for (uint32_t seed = 1; seed <= 400; ++seed) {
    const std::string text = Generator(seed).Document();
    const std::string expected = Outcome([&] { return pair.text.ReadTree(text); });
    accepted += expected.rfind("accepted", 0) == 0 ? 1 : 0;
    // The text entry point reads by records too, falling back on the tree.
    ASSERT_EQ(Outcome([&] { return pair.text.DeSerialize(text); }), expected) << "seed " << seed << ":\n" << text;
    for (const int32_t piece : {5, 97, 65536}) {
      platform::TMemoryStream stream;
      stream.WriteBuffer(text.data(), static_cast<int32_t>(text.size()));
      stream.SetPosition(0);
      const std::string got = Outcome([&] { return pair.stream(stream, piece); });
      ASSERT_EQ(got, expected) << "seed " << seed << ", pieces of " << piece << ", document:\n" << text;
    }
  }
  // The documents are mostly readable, so rows are compared and not only errors.
  EXPECT_GT(accepted, 200) << accepted;
}

INSTANTIATE_TEST_SUITE_P(AllModules, DirectReadingTest, testing::ValuesIn(Pairs()),
                         [](const testing::TestParamInfo<Pair>& info) { return std::string(info.param.text.name); });

}  // namespace
}  // namespace zorserialtest
