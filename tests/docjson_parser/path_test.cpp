// Path evaluation: reads, puts, creation and deletion on objects and arrays,
// method calls inside paths, and the evaluation result codes.
#include <gtest/gtest.h>

#include "parser_test_util.h"

namespace {

using namespace docjson;
using parsertest::Json;

// Evaluates a path on `target` with its own tokenizer and reports the code.
TDocTokenizerError EvalCode(const IDocValue& target, const std::u16string& path, TDocFindOptions options = {},
                            const IDocValue& payload = nullptr) {
  TDocTokenizer tok;
  TDocValue::ParseEx(tok, path.c_str(), -1, false, target, options, payload, stNull);
  return tok.Error;
}

// A method that records its target and parameter as {"target":..,"param":..}.
void Echo(const IDocValue& target, const IDocValue& param, IDocValue& result) {
  result = IDocValue(new TDocValue(stObject));
  result->AsObject()->PutS(u"target", target ? target->AsJSon(false, true) : u"none");
  result->AsObject()->PutO(u"param", param);
}

// A method whose result is a fresh object {"x":1}.
void MakeX(const IDocValue&, const IDocValue&, IDocValue& result) { result = DV(u"{\"x\":1}"); }

// A method that leaves its result slot empty.
void Nothing(const IDocValue&, const IDocValue&, IDocValue&) {}

class PathTest : public ::testing::Test {
 protected:
  IDocValue doc =
      DV(u"{\"name\":\"zor\",\"n\":5,\"items\":[{\"name\":\"a\"},{\"name\":\"b\"},7],"
         u"\"list\":[],\"s\":\"text\",\"12\":\"twelve\",\"count\":1,\"\":\"empty\"}");
};

TEST_F(PathTest, Reads) {
  const struct {
    const char16_t* path;
    const char16_t* json;
  } cases[] = {
      {u"name", u"\"zor\""},
      {u"missing", u"none"},
      {u"items[1].name", u"\"b\""},
      {u"items[ 1 ].name", u"\"b\""},
      {u"items[count].name", u"\"b\""},  // an index that is itself a path
      {u"items[2]", u"7"},
      {u"items[9]", u"none"},
      {u"items[]", u"7"},  // no index: the last element
      {u"list[]", u"none"},
      {u"12", u"\"twelve\""},  // a digit starts a name on an object target
      {u"", u"\"empty\""},
      {u"a b", u"none"},
      {u"name x", u"\"zor\""},  // the space ends the path
      {u"items..x", u"none"},
      {u"null", u"null"},  // a literal reaches no member: it is a new value
      {u"true", u"true"},
      {u"-1", u"-1"},
      {u"\"name\"", u"\"name\""},
      {u"[1,n]", u"[1,5]"},  // a JSON value; names inside are paths
      {u"  /* c */ n", u"5"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(platform::ToUtf8(c.path));
    EXPECT_EQ(Json(doc->GetO(c.path)), c.json);
  }
  EXPECT_EQ(doc->GetS(u"missing"), u"");
  EXPECT_EQ(doc->GetI(u"missing"), 0);
  EXPECT_EQ(doc->GetI(u"n"), 5);
  EXPECT_EQ(doc->GetS(u"items[0]"), u"{\"name\":\"a\"}");
  EXPECT_TRUE(doc->GetB(u"s"));
  EXPECT_DOUBLE_EQ(doc->GetD(u"n"), 5.0);
  EXPECT_EQ(doc->GetC(u"n").ticks, 50000);
  ASSERT_TRUE(doc->GetN(u"missing"));
  EXPECT_TRUE(doc->GetN(u"missing")->IsType(stNull));
  ASSERT_NE(doc->GetA(u"items"), nullptr);
  EXPECT_EQ(doc->GetA(u"items")->Length(), 3);
  EXPECT_EQ(doc->GetA(u"name"), nullptr);
  // A path that is a JSON array reaches a value no document holds.
  EXPECT_EQ(doc->GetA(u"[1,2]"), nullptr);
}

TEST_F(PathTest, EvaluationCodes) {
  const struct {
    const char16_t* path;
    TDocFindOptions options;
    TDocTokenizerError code;
  } cases[] = {
      {u"items[1].name", {}, teSuccess},  {u"s.x", {}, teEvalObject},
      {u"missing.x", {}, teEvalObject},   {u"name[0]", {}, teEvalArray},
      {u"items[1", {}, teEvalArray},      {u"items[-1]", {}, teEvalInt},
      {u"items[\"1\"]", {}, teEvalInt},   {u"items[1.5]", {}, teEvalInt},
      {u"items[missing]", {}, teEvalInt}, {u"items[99999999999]", {}, teEvalInt},
      {u"items[9].x", {}, teEvalObject},  {u"items[9][0]", {}, teEvalArray},
      {u"name()", {}, teEvalMethod},      {u"s.x.y", {}, teEvalObject},
      {u"items[0]name.x", {}, teSuccess}, {u"n.x", {}, teEvalObject},
      {u"items[2].x", {}, teParseEof},  // the path goes on through a scalar
      {u"missing(1)", {}, teEvalMethod},  {u"list[][0]", {foCreatePath}, teEvalArray},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(platform::ToUtf8(c.path));
    EXPECT_EQ(EvalCode(doc, c.path, c.options), c.code);
  }
  // Brackets nest on the same level stack as values do.
  EXPECT_EQ(EvalCode(doc, u"items[" + parsertest::Nested(30, u"1") + u"]"), teEvalInt);
  EXPECT_EQ(EvalCode(doc, u"items[" + parsertest::Nested(31, u"1") + u"]"), teDepth);
}

TEST_F(PathTest, PutsReplaceCreateAndKeepPlace) {
  IDocValue obj = DV(u"{}");
  obj->PutS(u"Name", u"x");
  obj->PutI(u"Size", 3);
  const std::u16string before = Json(obj);
  obj->PutS(u"Name", u"y");
  EXPECT_EQ(Json(obj), u"{\"Size\":3,\"Name\":\"y\"}");
  EXPECT_EQ(before, u"{\"Size\":3,\"Name\":\"x\"}");
  EXPECT_EQ(obj->AsObject()->Count(), 2);

  IDocValue deep = DV(u"{}");
  deep->PutI(u"a.b.c", 5);
  EXPECT_EQ(Json(deep), u"{\"a\":{\"b\":{\"c\":5}}}");
  IDocValue forced = deep->ForcePath(u"x.y", stArray);
  ASSERT_TRUE(forced);
  EXPECT_TRUE(forced->IsType(stArray));
  EXPECT_EQ(Json(deep->GetO(u"x")), u"{\"y\":[]}");
  EXPECT_EQ(deep->ForcePath(u"x.y", stObject), forced);  // present: not replaced

  // Each typed put stores its own kind.
  deep->PutB(u"t.b", true);
  deep->PutD(u"t.d", 0.25);
  deep->PutC(u"t.c", platform::Currency::FromTicks(15000));
  deep->PutN(u"t.n", nullptr);
  deep->PutO(u"t.o", DV(u"[1]"));
  EXPECT_EQ(Json(deep->GetO(u"t")), u"{\"o\":[1],\"n\":null,\"d\":0.25,\"c\":1.5,\"b\":true}");

  // A path through a scalar stores nothing; a literal path stores nothing.
  IDocValue s = DV(u"{\"a\":\"str\"}");
  s->PutS(u"a.b", u"x");
  s->PutS(u"null", u"x");
  s->PutS(u"true", u"x");
  EXPECT_EQ(Json(s), u"{\"a\":\"str\"}");
  s->PutS(u"a b", u"v");  // the space ends the path: the put goes to a
  EXPECT_EQ(Json(s), u"{\"a\":\"v\"}");
  s->PutS(u"nullable", u"n");
  s->PutS(u"true_x", u"t");
  EXPECT_EQ(s->GetS(u"nullable"), u"n");
  EXPECT_EQ(s->GetS(u"true_x"), u"t");
}

TEST_F(PathTest, ArraysByIndexAppendAndTarget) {
  IDocValue d = DV(u"{\"list\":[]}");
  d->PutI(u"list[]", 1);
  d->PutI(u"list[]", 2);
  EXPECT_EQ(Json(d->GetO(u"list")), u"[1,2]");
  EXPECT_EQ(Json(d->GetO(u"list[]")), u"2");
  d->PutS(u"list[3]", u"x");  // grows the block, the gap is an empty slot
  EXPECT_EQ(Json(d->GetO(u"list")), u"[1,2,null,\"x\"]");
  d->PutI(u"list[2]", 9);
  EXPECT_EQ(Json(d->GetO(u"list")), u"[1,2,9,\"x\"]");
  d->PutI(u"list[5].a", 1);  // '.' after a missing element creates an object there
  EXPECT_EQ(Json(d->GetO(u"list[5]")), u"{\"a\":1}");
  d->PutI(u"list[].b", 2);  // '.' without an index on a put appends an object
  EXPECT_EQ(Json(d->GetO(u"list[]")), u"{\"b\":2}");
  d->PutI(u"grid[0][1]", 3);  // '[' creates arrays on the way
  EXPECT_EQ(Json(d->GetO(u"grid")), u"[[null,3]]");

  IDocValue arr = DV(u"[10,20,30]");
  EXPECT_EQ(Json(arr->GetO(u"2")), u"30");  // an integer on an array target is an index
  EXPECT_EQ(Json(arr->GetO(u"")), u"30");
  EXPECT_EQ(Json(arr->GetO(u"7")), u"none");
  EXPECT_EQ(Json(arr->GetO(u"x")), u"none");
  EXPECT_EQ(EvalCode(arr, u"-1"), teEvalInt);
  arr->PutS(u"anything", u"s");  // puts of a name append
  EXPECT_EQ(Json(arr), u"[10,20,30,\"s\"]");
  arr->PutI(u"1", 21);
  EXPECT_EQ(Json(arr), u"[10,21,30,\"s\"]");
  EXPECT_EQ(Json(arr->Delete(u"0")), u"10");
  EXPECT_EQ(Json(arr), u"[21,30,\"s\"]");
}

TEST_F(PathTest, PathFedInPiecesStoresOnlyAtTheEnd) {
  // Names inside brackets are read even when the closing bracket comes in a
  // later piece; the put happens at the end of the path.
  IDocValue d = DV(u"{\"i\":1,\"list\":[0,0]}");
  const std::u16string path = u"list[i]";
  TDocTokenizer tok;
  const TDocFindOptions put{foCreatePath, foPutValue};
  const IDocValue payload = DV(u"7");
  TDocValue::ParseEx(tok, path.c_str(), 6, true, d, put, payload, stNull);
  EXPECT_EQ(tok.Error, teContinue);
  TDocValue::ParseEx(tok, path.c_str() + 6, 2, true, d, put, payload, stNull);
  EXPECT_EQ(tok.Error, teSuccess);
  EXPECT_EQ(Json(d), u"{\"i\":1,\"list\":[0,7]}");
}

TEST_F(PathTest, Delete) {
  IDocValue removed = doc->Delete(u"name");
  EXPECT_EQ(Json(removed), u"\"zor\"");
  EXPECT_FALSE(doc->GetO(u"name"));
  EXPECT_FALSE(doc->Delete(u"name"));
  EXPECT_EQ(Json(doc->Delete(u"items[0]")), u"{\"name\":\"a\"}");
  EXPECT_EQ(Json(doc->GetO(u"items")), u"[{\"name\":\"b\"},7]");
  EXPECT_FALSE(doc->Delete(u"items[5]"));
  // Names read inside brackets are only read, never removed.
  EXPECT_EQ(Json(doc->Delete(u"items[count]")), u"7");
  EXPECT_EQ(doc->GetI(u"count"), 1);
}

TEST_F(PathTest, MethodsInPaths) {
  IDocValue obj = DV(u"{\"v\":3}");
  obj->PutM(u"m", Echo);
  obj->PutM(u"make", MakeX);
  obj->PutM(u"none", Nothing);
  const std::u16string self = obj->AsJSon(false, true);  // methods are not written
  EXPECT_EQ(self, u"{\"v\":3}");
  EXPECT_EQ(Json(obj->GetO(u"m()")), u"{\"param\":[],\"target\":\"{\\\"v\\\":3}\"}");
  EXPECT_EQ(Json(obj->GetO(u"m(1)")), u"{\"param\":1,\"target\":\"{\\\"v\\\":3}\"}");
  EXPECT_EQ(Json(obj->GetO(u"m(1,v)")), u"{\"param\":[1,3],\"target\":\"{\\\"v\\\":3}\"}");
  EXPECT_EQ(Json(obj->GetO(u"m(1).param")), u"1");
  EXPECT_EQ(Json(obj->GetO(u"make().x")), u"1");
  EXPECT_EQ(Json(obj->GetO(u"m")), u"");  // a method value itself writes nothing
  EXPECT_EQ(obj->GetM(u"m"), &Echo);
  EXPECT_EQ(obj->GetM(u"v"), nullptr);
  EXPECT_EQ(EvalCode(obj, u"m(1"), teEvalMethod);
  EXPECT_EQ(EvalCode(obj, u"m(1;"), teEvalMethod);
  EXPECT_EQ(EvalCode(obj, u"none()[0]"), teEvalArray);
  EXPECT_EQ(EvalCode(obj, u"none()()"), teEvalMethod);

  // A put that ends at a method call stores nothing; one that goes on past it
  // stores into the result (the argument count is back at 0 after the list).
  EXPECT_EQ(EvalCode(obj, u"m(1)", {foCreatePath, foPutValue}, DV(u"1")), teEvalMethod);
  EXPECT_EQ(EvalCode(obj, u"m(1,2)", {foCreatePath, foPutValue}, DV(u"1")), teEvalMethod);
  IDocValue made = DV(u"{}");
  made->PutM(u"f", MakeX);
  made->PutS(u"f(1,2).y", u"v");
  EXPECT_EQ(Json(made), u"{}");  // the result object is new; nothing else changed
  EXPECT_EQ(EvalCode(made, u"f(1,2).y", {foCreatePath, foPutValue}, DV(u"1")), teSuccess);

  // A method value without a function is never called.
  IDocValue empty(new TDocValue(TDocMethodFunc(nullptr)));
  EXPECT_FALSE(empty->GetO(u"x"));
  EXPECT_EQ(EvalCode(empty, u"(1)"), teEvalMethod);

  // A method target is called directly with '('.
  IDocValue method(new TDocValue(Echo));
  EXPECT_EQ(Json(method->GetO(u"(5)")), u"{\"param\":5,\"target\":\"none\"}");
}

}  // namespace
