// A fuzz-style replay over the seed corpus in corpus/ and deterministic
// mutations of each seed (truncations, deletions, replacements with the
// grammar's special characters). For every input: parsing never crashes,
// hangs or leaks (the suite runs under the sanitizers); a chunked parse gives
// what a whole parse gives; whatever parses writes a text that parses back to
// the same text (parse, write, parse, write); and the input used as a path
// on a document is evaluated safely by every path operation.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "parser_test_util.h"

namespace {

using namespace docjson;
using parsertest::Json;

std::vector<std::u16string> LoadSeeds() {
  std::vector<std::u16string> seeds;
  const std::filesystem::path dir = std::filesystem::path(ZOR_SOURCE_DIR) / "tests/docjson_parser/corpus";
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    std::ifstream in(entry.path(), std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    seeds.push_back(platform::FromUtf8(bytes.str()));
  }
  return seeds;
}

std::vector<std::u16string> Mutants(const std::u16string& seed) {
  static const char16_t kSpecial[] = {u'"', u'\\', u'[', u']',  u'{', u'}',  u',',   u':',  u'/',
                                      u'*', u'0',  u'e', u'.',  u'n', u't',  u' ',   u'\0', u'\n',
                                      u'u', u'x',  u'(', u'\'', u'-', u'\v', 0xD800, 0x100};
  std::vector<std::u16string> out;
  out.push_back(seed);
  for (size_t i = 0; i < seed.size(); ++i) {
    out.push_back(seed.substr(0, i));
    out.push_back(seed.substr(0, i) + seed.substr(i + 1));
    for (char16_t c : kSpecial) {
      std::u16string m = seed;
      m[i] = c;
      out.push_back(std::move(m));
    }
  }
  return out;
}

// The text up to its first NUL, as ParseString sees it.
std::u16string UpToNul(const std::u16string& text) { return text.substr(0, text.find(u'\0')); }

// A double -0.0 is written "-0", which the grammar reads as the integer 0:
// the one value whose text changes after a round trip.
bool HoldsNegativeZero(const IDocValue& value) {
  if (!value) return false;
  if (value->IsType(stDouble)) return value->AsDouble() == 0.0 && std::signbit(value->AsDouble());
  if (TDocArray* array = value->AsArray()) {
    for (int32_t i = 0; i < array->Length(); ++i)
      if (HoldsNegativeZero(array->GetO(i))) return true;
  }
  TDocValueIter iter;
  bool found = false;
  if (ObjectFindFirst(value, iter)) {
    do {
      found = HoldsNegativeZero(iter.Value);
    } while (!found && ObjectFindNext(iter));
  }
  if (value->IsType(stObject)) ObjectFindClose(iter);
  return found;
}

void CheckRoundTrip(const std::u16string& input) {
  for (bool strict : {false, true}) {
    IDocValue value = TDocValue::ParseString(input.c_str(), strict, true);
    TDocTokenizer whole;
    const std::u16string wholeJson = Json(parsertest::ParseWhole(whole, UpToNul(input), strict));
    ASSERT_EQ(Json(value), wholeJson);
    // The same text in two pieces.
    const std::u16string text = UpToNul(input);
    TDocTokenizer pieces;
    const IDocValue piecewise = parsertest::ParsePieces(pieces, text, {text.size() / 3}, strict);
    if (pieces.Error == teSuccess || whole.Error == teSuccess) {
      ASSERT_EQ(Json(piecewise), wholeJson);
    }
    if (!value || HoldsNegativeZero(value)) continue;
    const std::u16string first = value->AsJSon(false, true);
    const std::u16string second = Json(DV(first));
    ASSERT_EQ(second, first);
    // Indented, unescaped text reads back to the same document.
    ASSERT_EQ(Json(TDocValue::ParseString(value->AsJSon(true, false).c_str(), true, false)), first);
  }
}

void CheckAsPath(const std::u16string& path) {
  IDocValue doc = DV(u"{\"a\":{\"b\":[1,{\"c\":2}]},\"list\":[],\"s\":\"t\",\"n\":3}");
  ASSERT_TRUE(doc);
  doc->GetO(path);
  doc->GetS(path);
  doc->PutS(path, u"v");
  doc->ForcePath(path, stArray);
  doc->Delete(path);
  doc->call(path, u"[1]");
  IDocValue arr = DV(u"[1,[2],{\"k\":3}]");
  arr->PutI(path, 1);
  arr->GetO(path);
  arr->Delete(path);
  // The document is still a well-formed tree that writes and parses back.
  ASSERT_TRUE(DV(doc->AsJSon(false, true)));
  ASSERT_TRUE(DV(arr->AsJSon(false, true)));
}

TEST(RoundTripFuzz, SeedsAndMutants) {
  const std::vector<std::u16string> seeds = LoadSeeds();
  ASSERT_GE(seeds.size(), 8u);
  for (const std::u16string& seed : seeds) {
    for (const std::u16string& input : Mutants(seed)) {
      SCOPED_TRACE(platform::ToUtf8(input));
      CheckRoundTrip(input);
      if (input.size() < 80) CheckAsPath(input);
      if (HasFatalFailure()) return;
    }
  }
}

}  // namespace
