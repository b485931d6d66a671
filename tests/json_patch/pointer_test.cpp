// JSON Pointer: parsing, the RFC 6901 examples, places that are not there,
// and the edits through a pointer, over both models.
#include <gtest/gtest.h>

#include "json_patch/model_sides.h"

namespace json_patch_test {
namespace {

using zor_json::EJsonPointerError;

// Checks the way in and the way back: the text gives the expected tokens, and the tokens give the
// same text again. The empty text has no tokens and means the root, while "/" has one empty token
// and means the member named "".
TEST(JsonPointerParse, TokensAndWrittenForm) {
  struct Case {
    std::string text;
    std::vector<std::u16string> tokens;
  };
  const Case cases[] = {
      {"", {}},
      {"/", {u""}},
      {"/a/b", {u"a", u"b"}},
      {"/a~1b/m~0n", {u"a/b", u"m~n"}},
      {"/~01", {u"~1"}},  // ~0 first, then the 1 is plain
      {"//x/", {u"", u"x", u""}},
      {"/caf\xC3\xA9", {u"caf\u00E9"}},
  };
  for (const Case& c : cases) {
    // The explicit string_view picks the UTF-8 form of Parse; a UTF-16 view is accepted as well,
    // as the tests of errors and indexes show.
    const TJsonPointer p = TJsonPointer::Parse(std::string_view(c.text));
    EXPECT_EQ(p.Tokens(), c.tokens) << c.text;
    EXPECT_EQ(p.ToUtf8(), c.text);
    EXPECT_EQ(TJsonPointer::Parse(p.ToString()), p) << c.text;
  }
}

// Positions are counted from zero and name the character at fault, not the token around it: in
// "/a~2" that is the '~' at 2. For malformed UTF-8 it is the byte offset, 1 for the lone lead byte
// after the slash.
TEST(JsonPointerParse, ErrorsNameTheOffendingPosition) {
  struct Case {
    std::string text;
    size_t position;
    std::string message;
  };
  const Case cases[] = {
      {"a/b", 0, "pointer \"a/b\" does not start with '/'"},
      {"/a~2", 2, "'~' at position 2 of pointer \"/a~2\" is not followed by '0' or '1'"},
      {"/a/~", 3, "'~' at position 3 of pointer \"/a/~\" is not followed by '0' or '1'"},
      {"/\xC3", 1, "pointer is not UTF-8 at byte 1"},
  };
  for (const Case& c : cases) {
    try {
      TJsonPointer::Parse(std::string_view(c.text));
      ADD_FAILURE() << "parsed: " << c.text;
    } catch (const EJsonPointerError& e) {
      EXPECT_EQ(e.what(), c.message);
      EXPECT_EQ(e.Position(), c.position) << c.text;
    }
  }
  // The UTF-16 form keeps the same rule: a '~' at the very end has no digit to complete it.
  EXPECT_THROW(TJsonPointer::Parse(std::u16string_view(u"/x~")), EJsonPointerError);
}

TEST(JsonPointerParse, ArrayIndexesHaveNoLeadingZeros) {
  EXPECT_EQ(TJsonPointer::ArrayIndex(u"0"), 0u);
  EXPECT_EQ(TJsonPointer::ArrayIndex(u"10"), 10u);
  // The largest value a 64-bit size_t can hold. The text one higher is among the refused ones
  // below, so an overflow must be noticed and not wrap round to 0.
  EXPECT_EQ(TJsonPointer::ArrayIndex(u"18446744073709551615"), SIZE_MAX);
  // "-" is no index here, although it names a place in an array; the edits treat it separately.
  // All these tokens are ASCII, so narrowing them for the message loses nothing.
  for (std::u16string_view token : {u"", u"01", u"00", u"-", u"+1", u"-1", u"1e2", u" 1", u"18446744073709551616"})
    EXPECT_FALSE(TJsonPointer::ArrayIndex(token)) << std::string(token.begin(), token.end());
}

// Prefixes are compared token by token, not as text, so "/ab" is no prefix of "/a/b", and a
// pointer is no proper prefix of itself. Child takes a raw token and escaping happens on writing:
// "x/y" comes out as "x~1y".
TEST(JsonPointerParse, PrefixesAndChildren) {
  const TJsonPointer a = TJsonPointer::Parse("/a");
  EXPECT_TRUE(TJsonPointer().IsProperPrefixOf(a));
  EXPECT_TRUE(a.IsProperPrefixOf(a.Child(u"b")));
  EXPECT_FALSE(a.IsProperPrefixOf(a));
  EXPECT_FALSE(TJsonPointer::Parse("/ab").IsProperPrefixOf(TJsonPointer::Parse("/a/b")));
  EXPECT_EQ(a.Child(u"x/y").Child(3).ToUtf8(), "/a/x~1y/3");
  EXPECT_EQ(a.Child(u"z").Parent(), a);
}

// An empty fixture again, so that the typed tests below run over the same list of models as the
// patch tests.
template <typename Side>
class JsonPointerModel : public ::testing::Test {};
TYPED_TEST_SUITE(JsonPointerModel, Sides, SideNames);

// RFC 6901, section 5.
TYPED_TEST(JsonPointerModel, Rfc6901Examples) {
  using Side = TypeParam;
  const auto doc = Side::Parse(R"({"foo": ["bar", "baz"], "": 0, "a/b": 1, "c%d": 2, "e^f": 3, "g|h": 4,
                                   "i\\j": 5, "k\"l": 6, " ": 7, "m~n": 8})");
  // The pointers are written without JSON escapes. The member spelled "i\\j" in the document text
  // has the name i\j, and the pointer uses that name directly; only '~' and '/' need escaping in a
  // pointer.
  const std::pair<const char*, const char*> cases[] = {
      {"/foo", R"(["bar","baz"])"},
      {"/foo/0", R"("bar")"},
      {"/", "0"},
      {"/a~1b", "1"},
      {"/c%d", "2"},
      {"/e^f", "3"},
      {"/g|h", "4"},
      {R"(/i\j)", "5"},
      {R"(/k"l)", "6"},
      {"/ ", "7"},
      {"/m~0n", "8"},
  };
  for (const auto& [pointer, expected] : cases)
    EXPECT_EQ(Side::NodeText(Side::Find(doc, TJsonPointer::Parse(pointer))), expected) << pointer;
  EXPECT_TRUE(Side::Equal(Side::Parse(Side::NodeText(Side::Find(doc, TJsonPointer()))), doc));
}

TYPED_TEST(JsonPointerModel, APlaceThatIsNotThereGivesNothingOrANamedError) {
  using Side = TypeParam;
  const auto doc = Side::Parse(R"({"a": [1, {"b": null}], "s": "x"})");
  struct Case {
    const char* pointer;
    // Measured to the slash before that token: in "/a/1/b/c" the failing "c" begins with the slash
    // at 6, and in "/c" it is 0.
    size_t position;  // of the token that reaches nothing
    const char* message;
  };
  const Case cases[] = {
      {"/c", 0, R"(the object at the root has no member "c")"},
      {"/a/2", 2, R"(the array at "/a" has no element 2 (it has 2))"},
      {"/a/01", 2, R"("01" is not an index of the array at "/a")"},
      {"/a/-", 2, R"("-" (after the last element) of the array at "/a" holds no value)"},
      {"/a/x", 2, R"("x" is not an index of the array at "/a")"},
      {"/s/0", 2, R"(the value at "/s" is a string, not an object or array)"},
      {"/a/1/b/c", 6, R"(the value at "/a/1/b" is null, not an object or array)"},
      {"/a/0/0", 4, R"(the value at "/a/0" is a number, not an object or array)"},
  };
  for (const Case& c : cases) {
    const TJsonPointer p = TJsonPointer::Parse(c.pointer);
    // PointerFind is called on the models directly, and they take the document in different forms,
    // so the branch is chosen at compile time. It answers a missing place with an empty result,
    // where Find below throws for the same pointer.
    if constexpr (std::is_same_v<Side, DocSide>)
      EXPECT_FALSE(docjson::PointerFind(doc, p)) << c.pointer;
    else
      EXPECT_FALSE(uLightJSON::PointerFind(doc.Get(), p)) << c.pointer;
    try {
      Side::Find(doc, p);
      ADD_FAILURE() << "reached: " << c.pointer;
    } catch (const EJsonPointerError& e) {
      EXPECT_EQ(e.what(), std::string(c.message));
      EXPECT_EQ(e.Position(), c.position) << c.pointer;
    }
  }
  // A null member is reached: it is there.
  EXPECT_EQ(Side::NodeText(Side::Find(doc, TJsonPointer::Parse("/a/1/b"))), "null");
}

// The array goes from [1, 2] to [1, 2, 3], then [1, 2, 3, 4], then [0, 1, 2, 3, 4] after the
// insertion at the front. Removing index 2 takes out the 2, which leaves [0, 1, 3, 4].
TYPED_TEST(JsonPointerModel, EditsThroughAPointer) {
  using Side = TypeParam;
  auto doc = Side::Parse(R"({"z": 1, "a": [1, 2], "m": {}})");
  Side::Add(doc, TJsonPointer::Parse("/a/-"), "3");
  Side::Add(doc, TJsonPointer::Parse("/a/3"), "4");  // the length itself appends too
  Side::Add(doc, TJsonPointer::Parse("/a/0"), "0");
  Side::Add(doc, TJsonPointer::Parse("/m/k~1l"), "true");
  Side::Replace(doc, TJsonPointer::Parse("/z"), "\"one\"");
  Side::Remove(doc, TJsonPointer::Parse("/a/2"));
  EXPECT_TRUE(Side::Equal(doc, Side::Parse(R"({"z": "one", "a": [0, 1, 3, 4], "m": {"k/l": true}})")))
      << Side::Text(doc);

  // The array has four elements now, so 4 would append but 6 is refused. "-" can be added to but
  // holds nothing to replace, and a missing parent is not created. The root cannot be removed,
  // though it can be replaced, as the end of the test shows. None of the refused edits may leave a
  // trace.
  const std::string before = Side::Text(doc);
  EXPECT_THROW(Side::Add(doc, TJsonPointer::Parse("/a/6"), "5"), EJsonPointerError);
  EXPECT_THROW(Side::Add(doc, TJsonPointer::Parse("/q/r"), "5"), EJsonPointerError);
  EXPECT_THROW(Side::Replace(doc, TJsonPointer::Parse("/q"), "5"), EJsonPointerError);
  EXPECT_THROW(Side::Replace(doc, TJsonPointer::Parse("/a/-"), "5"), EJsonPointerError);
  EXPECT_THROW(Side::Remove(doc, TJsonPointer()), EJsonPointerError);
  EXPECT_EQ(Side::Text(doc), before);

  Side::Replace(doc, TJsonPointer(), "[7]");
  EXPECT_EQ(Side::Text(doc), "[7]");
}

TEST(JsonPointerLight, RemovingAMemberKeepsTheOrderAndTheNameIndex) {
  LightDoc doc(uLightJSON::ParseUtf8Text(R"({"a":1,"b":2,"c":3,"b":4,"d":5})"));
  // With two members named "b" the first one goes. PointerRemove detaches the value and hands it
  // to the caller, who has to delete it.
  delete uLightJSON::PointerRemove(doc.Root(), TJsonPointer::Parse("/b"));
  EXPECT_EQ(uLightJSON::GenerateUtf8Text(doc.Get()), R"({"a":1,"c":3,"b":4,"d":5})");
  auto* object = static_cast<uLightJSON::TLightJSONobject*>(doc.Get());
  // The lookups below are meant to go through the name index; if it were off, they would say
  // nothing about how removal updates it. Every member after the removed one has moved down by
  // one.
  ASSERT_TRUE(object->GetUseNameIndex());
  EXPECT_EQ(object->IndexOfName(u"a"), 0);
  EXPECT_EQ(object->IndexOfName(u"c"), 1);
  EXPECT_EQ(object->IndexOfName(u"b"), 2);  // the second "b" is the first now
  EXPECT_EQ(object->IndexOfName(u"d"), 3);
}

// PointerAdd takes ownership only when it succeeds. Here /x does not exist, so it throws and the
// value remains the caller's. Had it been freed, the read and the delete that follow would touch
// released memory.
TEST(JsonPointerLight, AValueRefusedStaysWithTheCaller) {
  LightDoc doc(uLightJSON::ParseUtf8Text(R"({"a":1})"));
  auto* value = uLightJSON::TLightJSONnumber::Generate(2);
  EXPECT_THROW(uLightJSON::PointerAdd(doc.Root(), TJsonPointer::Parse("/x/y"), value), EJsonPointerError);
  EXPECT_EQ(value->NumberValue, 2);  // still alive, still ours
  delete value;
}

}  // namespace
}  // namespace json_patch_test
