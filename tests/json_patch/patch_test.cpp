// JSON Patch: the examples of RFC 6902's appendix A, every error with its
// message, atomicity, and the light model's member order, over both models.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "json_patch/model_sides.h"

namespace json_patch_test {
namespace {

using zor_json::EJsonPatchError;

// The fixture is empty: it gives TYPED_TEST_SUITE a type to instantiate, so that each TYPED_TEST
// below runs once for each type in Sides. Those bodies reach a model through static functions of
// Side such as Parse, Patch, Equal and Text, so a further model needs the same functions before it
// can be listed. What holds for one model alone is in the plain TESTs.
template <typename Side>
class JsonPatch : public ::testing::Test {};
TYPED_TEST_SUITE(JsonPatch, Sides, SideNames);

// Everything in a row is JSON text, so one table can serve both models, each parsing it into its
// own values. A null result has a meaning only in the appendix A loop; MoreOperations parses the
// result of every row without looking, so a failing patch does not belong in its table.
struct Example {
  const char* name;
  const char* doc;
  const char* patch;
  const char* result;  // nullptr: the patch fails
};

// RFC 6902, appendix A (A.13, repeated "op" members, is in the error table).
const Example kAppendixA[] = {
    {"A.1 adding an object member", R"({"foo": "bar"})", R"([{"op": "add", "path": "/baz", "value": "qux"}])",
     R"({"baz": "qux", "foo": "bar"})"},
    {"A.2 adding an array element", R"({"foo": ["bar", "baz"]})",
     R"([{"op": "add", "path": "/foo/1", "value": "qux"}])", R"({"foo": ["bar", "qux", "baz"]})"},
    {"A.3 removing an object member", R"({"baz": "qux", "foo": "bar"})", R"([{"op": "remove", "path": "/baz"}])",
     R"({"foo": "bar"})"},
    {"A.4 removing an array element", R"({"foo": ["bar", "qux", "baz"]})", R"([{"op": "remove", "path": "/foo/1"}])",
     R"({"foo": ["bar", "baz"]})"},
    {"A.5 replacing a value", R"({"baz": "qux", "foo": "bar"})",
     R"([{"op": "replace", "path": "/baz", "value": "boo"}])", R"({"baz": "boo", "foo": "bar"})"},
    {"A.6 moving a value", R"({"foo": {"bar": "baz", "waldo": "fred"}, "qux": {"corge": "grault"}})",
     R"([{"op": "move", "from": "/foo/waldo", "path": "/qux/thud"}])",
     R"({"foo": {"bar": "baz"}, "qux": {"corge": "grault", "thud": "fred"}})"},
    {"A.7 moving an array element", R"({"foo": ["all", "grass", "cows", "eat"]})",
     R"([{"op": "move", "from": "/foo/1", "path": "/foo/3"}])", R"({"foo": ["all", "cows", "eat", "grass"]})"},
    {"A.8 testing a value: success", R"({"baz": "qux", "foo": ["a", 2, "c"]})",
     R"([{"op": "test", "path": "/baz", "value": "qux"}, {"op": "test", "path": "/foo/1", "value": 2}])",
     R"({"baz": "qux", "foo": ["a", 2, "c"]})"},
    {"A.9 testing a value: error", R"({"baz": "qux"})", R"([{"op": "test", "path": "/baz", "value": "bar"}])", nullptr},
    {"A.10 adding a nested member object", R"({"foo": "bar"})",
     R"([{"op": "add", "path": "/child", "value": {"grandchild": {}}}])",
     R"({"foo": "bar", "child": {"grandchild": {}}})"},
    {"A.11 ignoring unrecognized elements", R"({"foo": "bar"})",
     R"([{"op": "add", "path": "/baz", "value": "qux", "xyz": 123}])", R"({"foo": "bar", "baz": "qux"})"},
    {"A.12 adding to a nonexistent target", R"({"foo": "bar"})",
     R"([{"op": "add", "path": "/baz/bat", "value": "qux"}])", nullptr},
    {"A.14 escape ordering", R"({"/": 9, "~1": 10})", R"([{"op": "test", "path": "/~01", "value": 10}])",
     R"({"/": 9, "~1": 10})"},
    {"A.15 comparing strings and numbers", R"({"/": 9, "~1": 10})",
     R"([{"op": "test", "path": "/~01", "value": "10"}])", nullptr},
    {"A.16 adding an array value", R"({"foo": ["bar"]})",
     R"([{"op": "add", "path": "/foo/-", "value": ["abc", "def"]}])", R"({"foo": ["bar", ["abc", "def"]]})"},
};

// Two rows depend on the order of steps. In A.7 the source is taken out before the target index is
// read: without "grass" the array is ["all", "cows", "eat"], so index 3 is its end and "grass"
// lands last. In A.14 the token "~01" must become "~1", whose value is 10; decoding "~1" first
// would yield "/" and find 9.
TYPED_TEST(JsonPatch, Rfc6902AppendixA) {
  using Side = TypeParam;
  for (const Example& e : kAppendixA) {
    // Not const, because Patch edits the document in place; the patch is only read.
    auto doc = Side::Parse(e.doc);
    const auto patch = Side::Parse(e.patch);
    if (e.result == nullptr) {
      EXPECT_THROW(Side::Patch(doc, patch), EJsonPatchError) << e.name;
      // Throwing is half of the contract. The document is compared with a fresh parse of its text,
      // since the object itself may have been edited and restored on the way to the error.
      EXPECT_TRUE(Side::Equal(doc, Side::Parse(e.doc))) << e.name;
    } else {
      Side::Patch(doc, patch);
      // The comparison has to ignore member order: A.1 expects "baz" before "foo", while the light
      // model puts an added member last. Order is checked separately, through generated text.
      EXPECT_TRUE(Side::Equal(doc, Side::Parse(e.result))) << e.name << ": " << Side::Text(doc);
    }
  }
}

// These rows cover places the appendix leaves out: the root as a target, a source that overlaps
// its target, equality by value, and operations that build on one another. All of them must
// succeed.
TYPED_TEST(JsonPatch, MoreOperations) {
  using Side = TypeParam;
  // In "copy into the array it copies" the source has to be copied before the insertion, so [1, 2]
  // gains a plain [1, 2] and not an array holding itself. When the root's member moves to the
  // root, the value must outlive the object it came from. The last row runs through /a as [], [1],
  // [1, 1] (a copy to an index inserts), then [1, 2], and finally renames it to /b.
  const Example cases[] = {
      {"replace the root", R"({"a": 1})", R"([{"op": "replace", "path": "", "value": [1]}])", "[1]"},
      {"add at the root", "[1]", R"([{"op": "add", "path": "", "value": {"b": 2}}])", R"({"b": 2})"},
      {"add replaces a member", R"({"a": 1})", R"([{"op": "add", "path": "/a", "value": [2]}])", R"({"a": [2]})"},
      {"copy", R"({"a": {"b": [1]}})", R"([{"op": "copy", "from": "/a", "path": "/c"}])",
       R"({"a": {"b": [1]}, "c": {"b": [1]}})"},
      {"copy into the array it copies", "[1, 2]", R"([{"op": "copy", "from": "", "path": "/-"}])", "[1, 2, [1, 2]]"},
      {"move to itself", R"({"a": 1})", R"([{"op": "move", "from": "/a", "path": "/a"}])", R"({"a": 1})"},
      {"move the root's member to the root", R"({"a": {"b": 1}})", R"([{"op": "move", "from": "/a", "path": ""}])",
       R"({"b": 1})"},
      {"move backwards in an array", "[1, 2, 3, 4]", R"([{"op": "move", "from": "/3", "path": "/0"}])", "[4, 1, 2, 3]"},
      {"test numbers by value", R"({"a": 1, "b": [1.0, 2.5e1]})",
       R"([{"op": "test", "path": "/a", "value": 1.0}, {"op": "test", "path": "/b", "value": [1, 25]}])",
       R"({"a": 1, "b": [1, 25]})"},
      {"test objects in any order", R"({"o": {"x": 1, "y": [true, null]}})",
       R"([{"op": "test", "path": "/o", "value": {"y": [true, null], "x": 1}}])",
       R"({"o": {"x": 1, "y": [true, null]}})"},
      {"test the whole document", R"({"a": "s"})", R"([{"op": "test", "path": "", "value": {"a": "s"}}])",
       R"({"a": "s"})"},
      {"an empty patch", R"({"a": 1})", "[]", R"({"a": 1})"},
      {"later operations see earlier ones", "{}",
       R"([{"op": "add", "path": "/a", "value": []}, {"op": "add", "path": "/a/-", "value": 1},
           {"op": "copy", "from": "/a/0", "path": "/a/0"}, {"op": "replace", "path": "/a/1", "value": 2},
           {"op": "move", "from": "/a", "path": "/b"}])",
       R"({"b": [1, 2]})"},
  };
  for (const Example& e : cases) {
    auto doc = Side::Parse(e.doc);
    // There is no try block here, so an unexpected exception fails the test and the rows after it
    // do not run. The message of the exception then has to identify the row.
    Side::Patch(doc, Side::Parse(e.patch));
    EXPECT_TRUE(Side::Equal(doc, Side::Parse(e.result))) << e.name << ": " << Side::Text(doc);
  }
}

// An error carries three things that must agree: the index, the op and the full message, which
// reads "operation N (op): reason". The parenthesis is missing as long as no op string has been
// read, so {"op": 1} reports an empty op, while "frobnicate" is reported by name although it is
// unknown.
TYPED_TEST(JsonPatch, ErrorsNameTheOperationItsOpAndWhy) {
  using Side = TypeParam;
  struct Case {
    const char* doc;
    const char* patch;
    // Counted from zero; -1 means that the patch as a whole is at fault, because it is not an
    // array and so has no operation to blame.
    ptrdiff_t index;
    const char* op;
    // Compared in full, so a change to any wording in the library has to be made here too.
    const char* message;
  };
  // The array rows show how the upper bound depends on the operation. With one element, "remove"
  // refuses index 1, but "add" would accept 1 as the place after the end and refuses 2. The row
  // that moves /a to /x/y has a source that exists and a target that does not, so the source must
  // still be in the document afterwards. Rows whose first operation succeeds expect index 1.
  const Case cases[] = {
      {"{}", R"({"op": "add"})", -1, "", "a patch is an array of operations, not an object"},
      {"{}", "[1]", 0, "", "operation 0: an operation is an object, not a number"},
      {"{}", R"([{"path": "/a"}])", 0, "", R"(operation 0: no "op" member)"},
      {"{}", R"([{"op": 1, "path": ""}])", 0, "", R"(operation 0: "op" is a number, not a string)"},
      {"{}", R"([{"op": "frobnicate", "path": ""}])", 0, "frobnicate", "operation 0 (frobnicate): unknown op"},
      {"{}", R"([{"op": "remove"}])", 0, "remove", R"(operation 0 (remove): no "path" member)"},
      {"{}", R"([{"op": "add", "path": "/x"}])", 0, "add", R"(operation 0 (add): no "value" member)"},
      {"{}", R"([{"op": "move", "path": "/x"}])", 0, "move", R"(operation 0 (move): no "from" member)"},
      {"{}", R"([{"op": "remove", "path": 1}])", 0, "remove",
       R"(operation 0 (remove): "path" is a number, not a pointer string)"},
      {"{}", R"([{"op": "remove", "path": "a"}])", 0, "remove",
       R"(operation 0 (remove): "path": pointer "a" does not start with '/')"},
      {"{}", R"([{"op": "remove", "path": "/a~2"}])", 0, "remove",
       R"(operation 0 (remove): "path": '~' at position 2 of pointer "/a~2" is not followed by '0' or '1')"},
      {R"({"a": {}})", R"([{"op": "test", "path": "/a", "value": {}}, {"op": "remove", "path": "/a/b"}])", 1, "remove",
       R"(operation 1 (remove): the object at "/a" has no member "b")"},
      {R"({"a": [1]})", R"([{"op": "remove", "path": "/a/1"}])", 0, "remove",
       R"(operation 0 (remove): the array at "/a" has no element 1 (it has 1))"},
      {R"({"a": [1]})", R"([{"op": "add", "path": "/a/2", "value": 0}])", 0, "add",
       R"(operation 0 (add): the array at "/a" has no element 2 (it has 1))"},
      {R"({"a": [1, 2]})", R"([{"op": "remove", "path": "/a/01"}])", 0, "remove",
       R"(operation 0 (remove): "01" is not an index of the array at "/a")"},
      {R"({"a": [1, 2]})", R"([{"op": "replace", "path": "/a/-", "value": 0}])", 0, "replace",
       R"(operation 0 (replace): "-" (after the last element) of the array at "/a" holds no value)"},
      {R"({"a": 1})", R"([{"op": "add", "path": "/a/b", "value": 0}])", 0, "add",
       R"(operation 0 (add): the value at "/a" is a number, not an object or array)"},
      {R"({"a": 1})", R"([{"op": "replace", "path": "/b", "value": 0}])", 0, "replace",
       R"(operation 0 (replace): the object at the root has no member "b")"},
      {R"({"a": 1})", R"([{"op": "copy", "from": "/b", "path": "/c"}])", 0, "copy",
       R"(operation 0 (copy): the object at the root has no member "b")"},
      {R"({"a": {"b": 1}})", R"([{"op": "move", "from": "/a", "path": "/a/b"}])", 0, "move",
       R"(operation 0 (move): "from" "/a" is a proper prefix of "path" "/a/b" (a value cannot move into itself))"},
      {R"({"a": 1})", R"([{"op": "move", "from": "/a", "path": "/x/y"}])", 0, "move",
       R"(operation 0 (move): the object at the root has no member "x")"},
      {R"({"a": 1})", R"([{"op": "test", "path": "/a", "value": 1}, {"op": "test", "path": "/a", "value": 2}])", 1,
       "test", R"(operation 1 (test): the value at "/a" is not equal to the one given)"},
      {"[]", R"([{"op": "test", "path": "", "value": {}}])", 0, "test",
       "operation 0 (test): the value at the root is not equal to the one given"},
      {R"({"a": 1})", R"([{"op": "remove", "path": ""}])", 0, "remove",
       "operation 0 (remove): the whole document cannot be removed"},
  };
  for (const Case& c : cases) {
    auto doc = Side::Parse(c.doc);
    try {
      Side::Patch(doc, Side::Parse(c.patch));
      // Reached when nothing was thrown. ADD_FAILURE records the failure without leaving the loop,
      // so the remaining rows are still tried.
      ADD_FAILURE() << "applied: " << c.patch;
    } catch (const EJsonPatchError& e) {
      // The std::string makes EXPECT_EQ compare characters; two const char pointers would be
      // compared by address.
      EXPECT_EQ(e.what(), std::string(c.message)) << c.patch;
      EXPECT_EQ(e.Index(), c.index) << c.patch;
      EXPECT_EQ(e.Op(), c.op) << c.patch;
    }
    // Text is stricter than Equal: for the light model it also shows member order, so a member
    // restored in another place would be noticed. The expected side goes through Text as well,
    // which keeps differences of spacing in the table out of the comparison.
    EXPECT_EQ(Side::Text(doc), Side::Text(Side::Parse(c.doc))) << c.patch;
  }
}

// RFC 6902, A.13: an operation with two "op" members is refused. Only the
// light model keeps repeated names; the document model's reader keeps the last.
TEST(JsonPatchLight, RepeatedOpMemberIsRefused) {
  // In the light model, calls that edit take Root(), and calls that read take Get(). A patch is
  // read, so it is passed through Get() below.
  LightDoc doc(uLightJSON::ParseUtf8Text(R"({"baz": 1})"));
  LightDoc patch(uLightJSON::ParseUtf8Text(R"([{"op": "add", "path": "/baz", "value": "qux", "op": "remove"}])"));
  try {
    uLightJSON::ApplyPatch(doc.Root(), patch.Get());
    ADD_FAILURE() << "applied";
  } catch (const EJsonPatchError& e) {
    // No op name stands in parentheses, because with both "add" and "remove" present neither can
    // be reported as the operation's op.
    EXPECT_STREQ(e.what(), R"(operation 0: more than one "op" member)");
  }
}

// Binary mode keeps the bytes as they are on platforms that translate line ends. A file that
// cannot be opened yields an empty string, which is reported here, but EXPECT does not stop the
// caller: it goes on with the empty text.
std::string ReadSample(const std::string& name) {
  std::ifstream in(std::string(ZOR_SOURCE_DIR) + "/tests/data/" + name, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_FALSE(text.str().empty()) << name;
  return text.str();
}

// Operations of every kind over twitter.json, each of which succeeds.
std::string EditsOfTwitter() {
  // The bracket is opened here and left open, and the text ends without a comma. The caller closes
  // it with "]" or first appends a comma and one more operation.
  std::string ops = "[";
  // Statuses 0 to 39 must exist in the sample. Each round adds seven operations, and none of them
  // adds or removes a status, so the indexes stay valid for the whole loop.
  for (int i = 0; i < 40; ++i) {
    const std::string s = std::to_string(i);
    ops += R"({"op": "replace", "path": "/statuses/)" + s + R"(/text", "value": "edited )" + s + R"("},)";
    // This comes before the copy of /user, so the copy includes the new member too, and before the
    // closing "test" of the round, which reads it back.
    ops += R"({"op": "add", "path": "/statuses/)" + s + R"(/user/new", "value": {"n": )" + s + R"(}},)";
    ops += R"({"op": "remove", "path": "/statuses/)" + s + R"(/retweeted"},)";
    ops += R"({"op": "copy", "from": "/statuses/)" + s + R"(/user", "path": "/statuses/)" + s + R"(/copy"},)";
    ops += R"({"op": "move", "from": "/statuses/)" + s + R"(/id", "path": "/statuses/)" + s + R"(/moved"},)";
    // Index 0 can be inserted at whether the hashtags array is empty or not, so the operation does
    // not depend on the sample's contents.
    ops += R"({"op": "add", "path": "/statuses/)" + s + R"(/entities/hashtags/0", "value": )" + s + R"(},)";
    ops += R"({"op": "test", "path": "/statuses/)" + s + R"(/user/new/n", "value": )" + s + R"(},)";
  }
  // These two shift the indexes of the statuses, so they have to follow the loop.
  ops += R"({"op": "remove", "path": "/statuses/5"}, {"op": "move", "from": "/statuses/0", "path": "/statuses/-"},)";
  // The value [1] at /z is what the failing "test" in the caller compares with [2]. With this line
  // four operations follow the loop, which makes 40 * 7 + 4 = 284 in all.
  ops += R"({"op": "replace", "path": "/search_metadata", "value": null}, {"op": "add", "path": "/z", "value": [1]})";
  return ops;
}

// A patch that fails at its last operation leaves the document byte for byte
// as it was, after undoing edits of every kind.
TYPED_TEST(JsonPatch, AFailureAtTheLastOperationLeavesTheDocumentAsItWas) {
  using Side = TypeParam;
  // One document serves all three failures. If an undo left something behind, the next round would
  // start from a changed document and could stop early, for instance at the "remove" of a
  // /retweeted that is already gone.
  auto doc = Side::Parse(ReadSample("twitter.json"));
  const std::string before = Side::Text(doc);
  const std::string edits = EditsOfTwitter();
  // Three different reasons to fail: a value that is not equal, a member that does not exist, and
  // a move into the moved value itself.
  for (const char* last : {R"({"op": "test", "path": "/z", "value": [2]})", R"({"op": "remove", "path": "/nothing"})",
                           R"({"op": "move", "from": "/statuses/1", "path": "/statuses/1/user"})"}) {
    try {
      Side::Patch(doc, Side::Parse(edits + "," + last + "]"));
      ADD_FAILURE() << "applied: " << last;
    } catch (const EJsonPatchError& e) {
      // The edits occupy indexes 0 to 283, so 284 is the appended operation. Without this check a
      // failure in an earlier edit would pass for the intended one, and less would have been
      // undone than the test means to cover.
      EXPECT_EQ(e.Index(), 40 * 7 + 4) << e.what();
    }
    EXPECT_EQ(Side::Text(doc), before) << last;
  }
  // The same operations without the failing one do change it.
  Side::Patch(doc, Side::Parse(edits + "]"));
  // Guards against edits that change nothing, which would make the comparisons above pass for no
  // reason.
  EXPECT_NE(Side::Text(doc), before);
  // Removing status 5 leaves 0, 1, 2, 3, 4, 6 and so on; moving status 0 to the end then puts
  // status 4 at index 3.
  EXPECT_EQ(Side::NodeText(Side::Find(doc, TJsonPointer::Parse("/statuses/3/text"))), "\"edited 4\"");
}

// Starting from c, a, b, d: replacing "a" keeps its place, removing "b" closes the gap, and "e"
// goes last. Adding "c", which exists, changes its value where it stands. The move then takes "c"
// from the front and appends it as "f", which leaves a, d, e, f. The generated text is compared
// because Equal would not show the order.
TEST(JsonPatchLight, MembersKeepTheirPlacesAndNewOnesGoLast) {
  LightDoc doc(uLightJSON::ParseUtf8Text(R"({"c": 1, "a": 2, "b": 3, "d": 4})"));
  LightDoc patch(uLightJSON::ParseUtf8Text(R"([{"op": "replace", "path": "/a", "value": 20},
      {"op": "remove", "path": "/b"}, {"op": "add", "path": "/e", "value": 5}, {"op": "add", "path": "/c", "value": 10},
      {"op": "move", "from": "/c", "path": "/f"}])"));
  uLightJSON::ApplyPatch(doc.Root(), patch.Get());
  EXPECT_EQ(uLightJSON::GenerateUtf8Text(doc.Get()), R"({"a":20,"d":4,"e":5,"f":10})");
}

}  // namespace
}  // namespace json_patch_test

namespace json_patch_test {
namespace {

// A patch that is part of the document it changes, and removes itself
// first: its operations are still read, and nothing is read after it is freed.
TEST(JsonPatchAliasing, APatchInsideTheDocumentThatRemovesItself) {
  // The first operation removes /p, which holds both operations, and leaves {}. The second must
  // still be readable to add "x".
  const char* text = R"({"p": [{"op": "remove", "path": "/p"}, {"op": "add", "path": "/x", "value": 1}]})";
  docjson::IDocValue doc = DocSide::Parse(text);
  // A handle of its own on the array inside doc, not a parsed copy, so the patch and the document
  // share the same values.
  const docjson::IDocValue patch = docjson::PointerGet(doc, TJsonPointer::Parse("/p"));
  docjson::ApplyPatch(doc, patch);
  EXPECT_EQ(docjson::AsJSonUtf8(doc), R"({"x":1})");

  LightDoc light(uLightJSON::ParseUtf8Text(text));
  // Here the patch is a bare node of the tree being edited, with no owner outside it. ApplyPatch
  // therefore has to keep a removed value alive until the last operation has been read.
  uLightJSON::ApplyPatch(light.Root(), uLightJSON::PointerGet(light.Get(), TJsonPointer::Parse("/p")));
  EXPECT_EQ(uLightJSON::GenerateUtf8Text(light.Get()), R"({"x":1})");
}

}  // namespace
}  // namespace json_patch_test
