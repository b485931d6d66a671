// Format templates and the two call forms.
#include <gtest/gtest.h>

#include <stdexcept>

#include "parser_test_util.h"

namespace {

using namespace docjson;
using parsertest::Json;

// Expands placeholder templates against a document and runs functions stored in it as methods. The
// template rows share one document and differ in text and delimiters; the text between two
// delimiters is looked up as a path, so <items[1]> gives q. Sum, Kind and Throws receive a target,
// a parameter and a result slot, and the Call test reaches them by name through call or by
// parentheses in the path.
TEST(Format, Templates) {
  IDocValue v =
      DV(u"{\"name\":\"x\",\"a\":1,\"b\":\"two\",\"obj\":{\"k\":[1,2]},\"n\":5,\"items\":[\"p\",\"q\"],"
         u"\"\":\"E\"}");
  // A placeholder left open is dropped with its text: x{a}y{b gives x1y, without the unfinished
  // {b. A missing member expands to nothing.
  const struct {
    const char16_t* templ;
    char16_t begin;
    char16_t end;
    const char16_t* text;
  } cases[] = {
      {u"Hello {name}!", u'{', u'}', u"Hello x!"},
      {u"Hello {missing}!", u'{', u'}', u"Hello !"},
      {u"%a% and %b%", u'%', u'%', u"1 and two"},
      {u"x{a", u'{', u'}', u"x"},
      {u"x{a}y{b", u'{', u'}', u"x1y"},
      {u"plain text", u'{', u'}', u"plain text"},
      {u"", u'{', u'}', u""},
      {u"{obj}", u'{', u'}', u"{\"k\":[1,2]}"},
      {u"{n}{n}", u'{', u'}', u"55"},
      {u"<items[1]>", u'<', u'>', u"q"},
      {u"[{}]", u'{', u'}', u"[E]"},  // an empty placeholder names the member ""
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(platform::ToUtf8(c.templ));
    EXPECT_EQ(v->Format(c.templ, c.begin, c.end), c.text);
  }
}

void Sum(const IDocValue& target, const IDocValue& param, IDocValue& result) {
  int64_t total = target ? target->GetI(u"base") : 0;
  // An array adds its elements, so base 100 with [1,2] gives 103; an empty parameter adds nothing
  // and leaves base alone.
  if (param && param->IsType(stArray)) {
    for (int32_t i = 0; i < param->AsArray()->Length(); ++i) total += param->AsArray()->GetI(i);
  } else if (param) {
    total += param->AsInteger();
  }
  result = IDocValue(new TDocValue(total));
}

void Kind(const IDocValue&, const IDocValue& param, IDocValue& result) {
  result = IDocValue(new TDocValue(param ? std::u16string(u"some") : std::u16string(u"none")));
}

void Throws(const IDocValue&, const IDocValue&, IDocValue&) { throw std::runtime_error("from the method"); }

TEST(Call, MethodsValuesAndMissingPaths) {
  IDocValue obj = DV(u"{\"base\":100,\"g\":7,\"inner\":{\"base\":1}}");
  obj->PutM(u"f", Sum);
  obj->PutM(u"inner.f", Sum);
  obj->PutM(u"kind", Kind);
  obj->PutM(u"boom", Throws);

  EXPECT_EQ(Json(obj->call(u"f", DV(u"5"))), u"105");  // target: the object holding f
  // The target is inner, whose own base is 1, so the sum is 1 + 5 = 6 and not 105.
  EXPECT_EQ(Json(obj->call(u"inner.f", DV(u"5"))), u"6");
  EXPECT_EQ(Json(obj->call(u"g", DV(u"5"))), u"7");  // not a method: the value itself
  EXPECT_EQ(Json(obj->call(u"missing", DV(u"5"))), u"none");
  EXPECT_EQ(Json(obj->call(u"f", u"[1,2]")), u"103");
  EXPECT_EQ(Json(obj->call(u"kind", u"{bad")), u"\"none\"");  // unparsable text: none parameter
  EXPECT_EQ(Json(obj->call(u"kind", IDocValue())), u"\"none\"");
  // The path itself passes 2, giving 100 + 2; the empty second argument does not replace it.
  EXPECT_EQ(Json(obj->call(u"f(2)", IDocValue())), u"102");  // a call inside the path
  // call only reads: nothing is created on the way.
  EXPECT_EQ(Json(obj->call(u"a.b", IDocValue())), u"none");
  EXPECT_FALSE(obj->GetO(u"a"));
  EXPECT_THROW(obj->call(u"boom", IDocValue()), std::runtime_error);
  EXPECT_THROW(obj->GetO(u"boom()"), std::runtime_error);
  // The document is intact after an exception passed through.
  EXPECT_EQ(obj->GetI(u"base"), 100);
}

}  // namespace
