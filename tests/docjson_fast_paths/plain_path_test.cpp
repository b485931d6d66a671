// Plain path reads: the walk through member tables and element blocks gives
// exactly what the full path evaluation gives, and leaves to it what it
// cannot answer.
#include "docjson/internal/plain_path.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "docjson.h"
#include "platform/strings.h"

namespace {

using namespace docjson;

void Method(const IDocValue&, const IDocValue&, IDocValue& result) { result = DV(u"{\"called\":[1,2]}"); }

// The full evaluation, as the path accessors ran it before the walk.
IDocValue Evaluate(const IDocValue& root, const std::u16string& path) {
  return TDocValue::ParseString(path.c_str(), false, true, root, {}, nullptr, stNull);
}

std::u16string Text(const IDocValue& v) { return v ? v->AsJSon(false, true) : u"none"; }

IDocValue Sample() {
  IDocValue doc =
      DV(u"{\"a\":{\"b\":[10,{\"c\":\"deep\"},[5,[6,7]],null],\"n\":null},\"list\":[[1,2],{\"k\":3}],\"x_1\":\"s\","
         u"\"12\":\"digits\",\"name\":\"nm\",\"nullable\":1,\"true\":\"t\",\"null\":\"n\",\"\u00e9t\u00e9\":\"summer\","
         u"\"s\":\"text\",\"e\":{},\"z\":[]}");
  doc->PutM(u"m", Method);
  return doc;
}

TEST(PlainPath, Table) {
  const IDocValue doc = Sample();
  struct Case {
    const char16_t* path;
    bool answered;
    const char16_t* json;  // what the accessor returns
  };
  const Case cases[] = {
      {u"a.b[1].c", true, u"\"deep\""},
      {u"a.b[2][1][0]", true, u"6"},
      {u"a.b[9]", true, u"none"},  // past the end
      {u"a.b[3]", true, u"null"},  // a null element
      {u"a.missing", true, u"none"},
      {u"missing", true, u"none"},
      {u"list[1].k", true, u"3"},
      {u"x_1", true, u"\"s\""},
      {u"12", true, u"\"digits\""},  // a digit name on an object
      {u"name", true, u"\"nm\""},    // starts like a literal, is a name
      {u"nullable", true, u"1"},
      {u"true.x", false, u"none"},  // one member named "true.x"
      {u"true7", false, u"true"},   // the literal; the rest is ignored
      {u"truex", true, u"none"},
      {u"\u00e9t\u00e9", true, u"\"summer\""},
      {u"a.n", true, u"null"},
      {u"true", false, u"true"},  // the literal itself
      {u"null", false, u"null"},
      {u"a.missing.b", false, u"none"},  // a step through nothing
      {u"x_1.b", false, u"none"},        // a step through a scalar
      {u"a.b.c", false, u"none"},        // '.' after an array
      {u"a[0]", false, u"none"},         // '[' after an object
      {u"a.b[1][0]", false, u"none"},    // '[' after an object element
      {u"a.b[ 1 ]", false, u"{\"c\":\"deep\"}"},
      {u"a.b[]", false, u"null"},  // the last element
      {u"a.b[-1]", false, u"none"},
      {u"a..b", false, u"[10,{\"c\":\"deep\"},[5,[6,7]],null]"},  // an empty step stays
      {u"a.", false, u"none"},
      {u"'x_1'", false, u"\"x_1\""},  // a string value, not a name
      {u"m", true, nullptr},          // a method value is reached, not called
      {u"m.called", false, u"none"},
      {u"m().called", false, u"[1,2]"},  // ... and called by the full evaluation
      {u"a b", false, u"{\"n\":null,\"b\":[10,{\"c\":\"deep\"},[5,[6,7]],null]}"},  // the rest is ignored
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(platform::ToUtf8(c.path));
    const internal::PlainRead plain = internal::ReadPlainPath(*doc, c.path);
    EXPECT_EQ(plain.answered, c.answered);
    const IDocValue got = doc->GetO(c.path);
    if (c.json) {
      EXPECT_EQ(Text(got), c.json);
    }
    if (plain.answered) {
      EXPECT_EQ(plain.reached, Evaluate(doc, c.path).Get());
    }
  }
  EXPECT_EQ(doc->GetS(u"a.b[1].c"), u"deep");
  EXPECT_EQ(doc->GetS(u"a.b[2]"), u"[5,[6,7]]");  // other kinds read as their JSON
  EXPECT_EQ(doc->GetS(u"nullable"), u"1");
  EXPECT_EQ(doc->GetS(u"missing"), u"");
  EXPECT_EQ(doc->GetI(u"a.b[2][1][1]"), 7);
  EXPECT_EQ(doc->GetA(u"list[0]")->Length(), 2);
  EXPECT_EQ(doc->GetM(u"m"), &Method);
  // Names of equal hash (129 * 1 == 0xC8 - 'G'): each read finds its own member.
  const IDocValue sameHash = DV(u"{\"a\u00c8\":1,\"bG\":2,\"c\":3}");
  ASSERT_EQ(TDocAvlEntry::Hash(u"a\u00c8"), TDocAvlEntry::Hash(u"bG"));
  EXPECT_EQ(sameHash->GetI(u"a\u00c8"), 1);
  EXPECT_EQ(sameHash->GetI(u"bG"), 2);
  EXPECT_TRUE(internal::ReadPlainPath(*sameHash, u"b\u00c8").answered);
  EXPECT_EQ(internal::ReadPlainPath(*sameHash, u"aG").reached, nullptr);
  // Not an object at the top: always the full evaluation.
  const IDocValue array = DV(u"[[1],2]");
  EXPECT_FALSE(internal::ReadPlainPath(*array, u"a").answered);
  EXPECT_EQ(array->GetI(u"1"), 2);
}

// Random documents and paths made of names, dots and brackets (plain and
// not): every answered read agrees with the full evaluation, and the
// accessors give what the full evaluation gives.
TEST(PlainPath, AgreesWithTheFullEvaluationOnGeneratedPaths) {
  std::mt19937 rng(1234);
  const auto pick = [&rng](size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(rng); };
  const std::vector<std::u16string> names = {u"a", u"b", u"c", u"ab", u"n", u"t", u"null", u"true", u"7", u"\u00e9"};
  // A document of objects and arrays three levels deep over those names.
  std::function<IDocValue(int)> build = [&](int depth) -> IDocValue {
    switch (depth == 0 ? 3 + pick(3) : pick(6)) {
      case 0:
      case 1: {
        IDocValue object = new TDocValue(stObject);
        for (const std::u16string& name : names)
          if (pick(3)) object->AsObject()->PutO(name, build(depth - 1));
        return object;
      }
      case 2: {
        IDocValue array = new TDocValue(stArray);
        for (size_t i = pick(5); i > 0; --i) array->AsArray()->Add(pick(6) ? build(depth - 1) : nullptr);
        return array;
      }
      case 3: return new TDocValue(static_cast<int64_t>(pick(100)));
      case 4: return new TDocValue(u"text");
      default: return nullptr;
    }
  };
  const std::vector<std::u16string> pieces = {u".",
                                              u".",
                                              u"[0]",
                                              u"[1]",
                                              u"[2]",
                                              u"[4]",
                                              u"[]",
                                              u"[-1]",
                                              u"[ 1 ]",
                                              u"[01]",
                                              u"..",
                                              u" ",
                                              u"/",
                                              u"'",
                                              u"(",
                                              u"-",
                                              std::u16string(1, u'\0')};  // the path ends at its first NUL
  int answered = 0, total = 0;
  for (int d = 0; d < 40; ++d) {
    IDocValue doc = new TDocValue(stObject);
    for (const std::u16string& name : names) doc->AsObject()->PutO(name, build(3));
    for (int p = 0; p < 500; ++p) {
      std::u16string path = names[pick(names.size())];
      for (size_t k = pick(5); k > 0; --k) path += pick(2) ? pieces[pick(pieces.size())] : names[pick(names.size())];
      SCOPED_TRACE(platform::ToUtf8(path));
      ++total;
      const internal::PlainRead plain = internal::ReadPlainPath(*doc, path);
      const IDocValue full = Evaluate(doc, path);
      if (plain.answered) {
        ++answered;
        ASSERT_EQ(plain.reached, full.Get());
      }
      ASSERT_EQ(Text(doc->GetO(path)), Text(full));
      ASSERT_EQ(doc->GetS(path), full ? full->AsString() : u"");
    }
  }
  // Both kinds of path came up often.
  EXPECT_GT(answered, total / 5);
  EXPECT_LT(answered, total * 4 / 5);
}

}  // namespace
