// Writing and freeing trees built in code, at any depth, and the writers'
// output against a plain recursive reference of their layout rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <memory>
#include <random>
#include <string>

#include "support/files.h"
#include "support/temp_dir.h"
#include "uLightJSON.h"
#include "uLightJSON/internal/writers.h"

namespace {

using namespace uLightJSON;

constexpr int kDeep = 1000000;

// --- trees of one kind of container nested kDeep times ----------------------

enum class Chain { Lists, Objects, Entries, Mixed };

// A chain of `depth` containers; the innermost holds the number 1 (the
// entry chain: entries whose value is the next entry, ending in 1).
std::unique_ptr<TLightJSONbase> BuildChain(Chain kind, int depth) {
  TLightJSONbase* inner = TLightJSONnumber::Generate(1);
  for (int i = 0; i < depth; ++i) {
    const bool list = kind == Chain::Lists || (kind == Chain::Mixed && i % 2 == 0);
    if (kind == Chain::Entries) {
      inner = TLightJSONobjectmethod::Generate(u"e", inner);
    } else if (list) {
      TLightJSONlist* outer = TLightJSONlist::Generate();
      outer->Add(inner);
      inner = outer;
    } else {
      TLightJSONobject* outer = TLightJSONobject::Generate(i % 3 == 0);
      outer->Add(u"k", inner);
      inner = outer;
    }
  }
  return std::unique_ptr<TLightJSONbase>(inner);
}

std::string ExpectedCompactChain(Chain kind, int depth) {
  std::string open, close;
  for (int i = depth - 1; i >= 0; --i) {
    const bool list = kind == Chain::Lists || (kind == Chain::Mixed && i % 2 == 0);
    if (kind == Chain::Entries) {
      open += "\"e\":";
    } else if (list) {
      open += '[';
      close += ']';
    } else {
      open += "{\"k\":";
      close += '}';
    }
  }
  return open + "1" + std::string(close.rbegin(), close.rend());
}

TEST(LightDepth, WritersAndReleaseWorkAtAMillionLevels) {
  for (Chain kind : {Chain::Lists, Chain::Objects, Chain::Entries, Chain::Mixed}) {
    SCOPED_TRACE(static_cast<int>(kind));
    std::unique_ptr<TLightJSONbase> tree = BuildChain(kind, kDeep);
    EXPECT_EQ(TLightJSON::GenerateText(tree.get()), ExpectedCompactChain(kind, kDeep));
    if (kind == Chain::Lists) {
      // Started far enough below 0 that no line is indented, the readable
      // text stays linear in the depth: "[", CR LF, ... "1", CR LF, "]".
      int32_t level = -kDeep;
      const std::string readable = GenerateReadableText(tree.get(), level);
      EXPECT_EQ(level, -kDeep);
      std::string expected;
      for (int i = 0; i < kDeep; ++i) expected += "[\r\n";
      expected += '1';
      for (int i = 0; i < kDeep; ++i) expected += "\r\n]";
      EXPECT_EQ(readable, expected);
    }
    tree.reset();  // freed without recursion (a recursive release overflows the stack here)
  }
}

// The deepest text the reader accepts, written at level 0 (the case that was
// quadratic): a closing bracket on the last line of each level.
TEST(LightDepth, ReadableTextOfTheDeepestAcceptedText) {
  const int depth = TLightJSON::kMaxNestingDepth;
  std::unique_ptr<TLightJSONbase> tree(TLightJSON::ParseText(std::string(depth, '[') + std::string(depth, ']')));
  ASSERT_NE(tree, nullptr);
  int32_t level = 0;
  const std::string readable = GenerateReadableText(tree.get(), level);
  std::string expected;
  for (int i = 0; i < depth - 1; ++i) expected += "[\r\n" + std::string(2 * (i + 1), ' ');
  expected += "[]";
  for (int i = depth - 2; i >= 0; --i) expected += "\r\n" + std::string(2 * i, ' ') + "]";
  EXPECT_EQ(readable, expected);
}

// --- the writers against a recursive reference ------------------------------

// Compact layout, written the way the rules state it: scalars and names
// through GenerateText of a lone value.
std::string ReferenceCompact(const TLightJSONbase* value) {
  if (value == nullptr) return "";
  if (value->ModelClass() == TLightJSONclass::Entry) {
    const auto* entry = static_cast<const TLightJSONobjectmethod*>(value);
    std::unique_ptr<TLightJSONstring> name(TLightJSONstring::Generate(entry->EntryName));
    return TLightJSON::GenerateText(name.get()) + ":" + ReferenceCompact(entry->EntryValue);
  }
  const bool list = value->ModelClass() == TLightJSONclass::List;
  if (!list && value->ModelClass() != TLightJSONclass::Object) return TLightJSON::GenerateText(value);
  std::string text = list ? "[" : "{";
  for (int32_t i = 0; i < value->GetCount(); ++i) {
    if (i != 0) text += ',';
    text += ReferenceCompact(value->GetChild(i));
  }
  return text + (list ? "]" : "}");
}

std::string Indentation(int64_t level) { return level > 0 ? std::string(static_cast<size_t>(level) * 2, ' ') : ""; }

// Readable layout: each level builds its own text from its children's.
std::string ReferenceReadable(const TLightJSONbase* value, int64_t level) {
  ++level;
  const TLightJSONclass modelClass = value ? value->ModelClass() : TLightJSONclass::Base;
  if (modelClass == TLightJSONclass::Object || modelClass == TLightJSONclass::List) {
    std::string items;
    for (int32_t i = 0; i < value->GetCount(); ++i) {
      if (!items.empty()) items += ",\r\n";
      items += Indentation(level) + ReferenceReadable(value->GetChild(i), level);
    }
    const char* open = modelClass == TLightJSONclass::List ? "[" : "{";
    const char* close = modelClass == TLightJSONclass::List ? "]" : "}";
    if (items.empty()) return std::string(open) + close;
    return std::string(open) + "\r\n" + items + "\r\n" + Indentation(level - 1) + close;
  }
  if (modelClass == TLightJSONclass::Entry) {
    const auto* entry = static_cast<const TLightJSONobjectmethod*>(value);
    std::unique_ptr<TLightJSONstring> name(TLightJSONstring::Generate(entry->EntryName));
    return TLightJSON::GenerateText(name.get()) + ":" + ReferenceReadable(entry->EntryValue, level - 1);
  }
  return TLightJSON::GenerateText(value);
}

// A plain container class that the writers dispatch as "anything else".
class PlainContainer : public TLightJSONcustomlist {
 public:
  PlainContainer() { _Add(TLightJSONnumber::Generate(9)); }
};

// A random tree with every shape the writers tell apart: empty slots,
// entries without a value or in a list, plain base values and containers,
// texts needing escapes or the code page, numbers that are not finite.
TLightJSONbase* RandomValue(std::mt19937& random, int depth) {
  const unsigned pick = random() % (depth > 0 ? 12 : 8);
  switch (pick) {
    case 0: return TLightJSONnumber::Generate(static_cast<long double>(random() % 2000) / 8 - 100);
    case 1: return TLightJSONnumber::Generate(random() % 2 ? std::numeric_limits<long double>::infinity() : NAN);
    case 2: {
      static const char16_t* const kTexts[] = {
          u"", u"plain", u"tab\t/\"\\\x01", u"caf\u00e9 \u20ac", u"\U0001F600", u"eight units long, then more"};
      return TLightJSONstring::Generate(kTexts[random() % 6]);
    }
    case 3: return TLightJSONboolean::Generate(random() % 2);
    case 4: return TLightJSONnull::Generate();
    case 5: return new TLightJSONbase;
    case 6: return new PlainContainer;
    case 7: return TLightJSONobjectmethod::Generate(u"loose", random() % 2 ? TLightJSONnull::Generate() : nullptr);
    case 8:
    case 9: {
      TLightJSONlist* list = TLightJSONlist::Generate();
      const int count = static_cast<int>(random() % 5);
      for (int i = 0; i < count; ++i) list->Add(RandomValue(random, depth - 1));
      if (count > 0 && random() % 4 == 0) list->SetChild(static_cast<int32_t>(random() % count), nullptr);
      return list;
    }
    default: {
      TLightJSONobject* object = TLightJSONobject::Generate(random() % 2);
      const int count = static_cast<int>(random() % 5);
      for (int i = 0; i < count; ++i) object->Add(random() % 3 ? u"n" : u"\u00e9/", RandomValue(random, depth - 1));
      if (count > 0 && random() % 5 == 0) {
        auto* entry = static_cast<TLightJSONobjectmethod*>(object->GetChild(0));
        delete entry->EntryValue;
        entry->EntryValue = nullptr;  // a member without a value: its name and the colon only
      }
      if (count > 1 && random() % 5 == 0) object->SetChild(1, nullptr);
      return object;
    }
  }
}

void ExpectSameAsReference(const TLightJSONbase* value, const std::string& what) {
  EXPECT_EQ(TLightJSON::GenerateText(value), ReferenceCompact(value)) << what;
  for (int32_t start : {0, 1, 3, -1, -4}) {
    int32_t level = start;
    EXPECT_EQ(GenerateReadableText(value, level), ReferenceReadable(value, start)) << what << " at level " << start;
    EXPECT_EQ(level, start);
  }
}

TEST(LightWritersAgainstReference, GeneratedTrees) {
  zortest::CodePageGuard codePage("Windows-1252");
  std::mt19937 random(41);
  for (int i = 0; i < 3000; ++i) {
    std::unique_ptr<TLightJSONbase> tree(RandomValue(random, 1 + i % 7));
    ExpectSameAsReference(tree.get(), "tree " + std::to_string(i));
  }
}

int Depth(const TLightJSONbase* value) {
  int deepest = 0;
  for (int32_t i = 0; value && i < value->GetCount(); ++i) deepest = std::max(deepest, Depth(value->GetChild(i)));
  if (value && value->ModelClass() == TLightJSONclass::Entry)
    deepest = Depth(static_cast<const TLightJSONobjectmethod*>(value)->EntryValue);
  return deepest + 1;
}

// The seed documents of the light parser's fuzz target (samples of the
// benchmark documents and hand-written cases), read and written both ways.
TEST(LightWritersAgainstReference, SampleDocuments) {
  const std::filesystem::path corpus = std::filesystem::path(ZOR_SOURCE_DIR) / "fuzz/corpus/light_text";
  ASSERT_TRUE(std::filesystem::is_directory(corpus)) << corpus;
  int read = 0;
  for (const auto& file : std::filesystem::directory_iterator(corpus)) {
    std::unique_ptr<TLightJSONbase> tree(TLightJSON::ParseText(zortest::ReadFile(file.path().string())));
    // The reference copies each level's text into its parent's: keep it to
    // shallow documents (the deepest one has its own test above).
    if (tree == nullptr || Depth(tree.get()) > 64) continue;
    ++read;
    ExpectSameAsReference(tree.get(), file.path().filename().string());
  }
  EXPECT_GE(read, 5);
}

}  // namespace

namespace {

// The readable text of a tree 10M levels deep grew to 15 GB before memory
// ran out; past the size limit every writer raises ELightCapacityError. The
// limit is lowered here so that a 20,000-level tree (800 MB of readable
// text) shows it.
TEST(LightDepth, ReadableTextOfADeepTreeStopsAtTheSizeLimit) {
  std::unique_ptr<TLightJSONbase> tree = BuildChain(Chain::Lists, 20000);
  const std::string compact = TLightJSON::GenerateText(tree.get());
  const size_t previous = internal::SetTextLimit(compact.size());
  int32_t level = 0;
  EXPECT_THROW(GenerateReadableText(tree.get(), level), ELightCapacityError);
  EXPECT_THROW(GenerateReadableUtf8Text(tree.get(), level), ELightCapacityError);
  EXPECT_EQ(TLightJSON::GenerateText(tree.get()), compact);  // exactly at the limit
  internal::SetTextLimit(compact.size() - 1);
  EXPECT_THROW(TLightJSON::GenerateText(tree.get()), ELightCapacityError);
  EXPECT_THROW(GenerateUtf8Text(tree.get()), ELightCapacityError);
  internal::SetTextLimit(previous);
  EXPECT_EQ(internal::TextLimit(), kMaxTextBytes);
}

}  // namespace
