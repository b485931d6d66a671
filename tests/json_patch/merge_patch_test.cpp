// JSON Merge Patch: the examples of RFC 7396's appendix A over both models,
// and the light model's member order.
#include <gtest/gtest.h>

#include "json_patch/model_sides.h"

namespace json_patch_test {
namespace {

// An empty fixture, as the adapter types in Sides carry everything the tests need.
template <typename Side>
class JsonMergePatch : public ::testing::Test {};
TYPED_TEST_SUITE(JsonMergePatch, Sides, SideNames);

// One row of the table: merging patch into original must give result. Both models are held to it
// by value, and the light model by its exact text as well.
struct Example {
  const char* original;
  const char* patch;
  const char* result;  // as the light model writes it: kept members in place, new ones last
};

// RFC 7396, appendix A.
const Example kAppendixA[] = {
    {R"({"a":"b"})", R"({"a":"c"})", R"({"a":"c"})"},
    {R"({"a":"b"})", R"({"b":"c"})", R"({"a":"b","b":"c"})"},
    {R"({"a":"b"})", R"({"a":null})", R"({})"},
    {R"({"a":"b","b":"c"})", R"({"a":null})", R"({"b":"c"})"},
    {R"({"a":["b"]})", R"({"a":"c"})", R"({"a":"c"})"},
    {R"({"a":"c"})", R"({"a":["b"]})", R"({"a":["b"]})"},
    {R"({"a": {"b": "c"}})", R"({"a": {"b": "d", "c": null}})", R"({"a":{"b":"d"}})"},
    {R"({"a": [{"b":"c"}]})", R"({"a": [1]})", R"({"a":[1]})"},
    {R"(["a","b"])", R"(["c","d"])", R"(["c","d"])"},
    {R"({"a":"b"})", R"(["c"])", R"(["c"])"},
    {R"({"a":"foo"})", "null", "null"},
    {R"({"a":"foo"})", R"("bar")", R"("bar")"},
    {R"({"e":null})", R"({"a":1})", R"({"e":null,"a":1})"},
    {R"([1,2])", R"({"a":"b","c":null})", R"({"a":"b"})"},
    {R"({})", R"({"a":{"bb":{"ccc":null}}})", R"({"a":{"bb":{}}})"},
};

TYPED_TEST(JsonMergePatch, Rfc7396AppendixA) {
  using Side = TypeParam;
  for (const Example& e : kAppendixA) {
    // Null removes a member only when it stands in the patch: {"e":null} in the original survives.
    // Removing a missing member does nothing, and nulls are dropped even inside objects the patch
    // creates, so {"a":{"bb":{"ccc":null}}} leaves {"a":{"bb":{}}}. An original that is no object,
    // such as [1,2], is discarded and the patch is merged into an empty one.
    auto doc = Side::Parse(e.original);
    Side::Merge(doc, Side::Parse(e.patch));
    EXPECT_TRUE(Side::Equal(doc, Side::Parse(e.result))) << e.original << " + " << e.patch << " = " << Side::Text(doc);
    // Equality ignores the order of members, so the text is compared as well, for the one model
    // whose order the table describes.
    if constexpr (std::is_same_v<Side, LightSide>) {
      EXPECT_EQ(Side::Text(doc), e.result);
    }
  }
}

// RFC 7396, section 3.
TYPED_TEST(JsonMergePatch, Rfc7396Section3Example) {
  using Side = TypeParam;
  auto doc = Side::Parse(R"({"title": "Goodbye!", "author": {"givenName": "John", "familyName": "Doe"},
                             "tags": ["example", "sample"], "content": "This will be unchanged"})");
  // Objects merge member by member while arrays are replaced whole: author loses familyName and
  // keeps givenName, but tags becomes just the array in the patch.
  Side::Merge(doc, Side::Parse(R"({"title": "Hello!", "phoneNumber": "+01-123-456-7890",
                                   "author": {"familyName": null}, "tags": ["example"]})"));
  const char* expected =
      R"({"title":"Hello!","author":{"givenName":"John"},"tags":["example"],"content":"This will be unchanged",)"
      R"("phoneNumber":"+01-123-456-7890"})";
  EXPECT_TRUE(Side::Equal(doc, Side::Parse(expected))) << Side::Text(doc);
  if constexpr (std::is_same_v<Side, LightSide>) {
    EXPECT_EQ(Side::Text(doc), expected);
  }
}

TYPED_TEST(JsonMergePatch, ThePatchIsCopiedNotShared) {
  using Side = TypeParam;
  auto doc = Side::Parse(R"({"a": 1})");
  auto patch = Side::Parse(R"({"b": {"c": [1]}})");
  Side::Merge(doc, patch);
  // The patch is changed after the merge. If the document shared the array under b, the appended 2
  // would show up there too.
  Side::Add(patch, TJsonPointer::Parse("/b/c/-"), "2");
  EXPECT_EQ(Side::NodeText(Side::Find(doc, TJsonPointer::Parse("/b/c"))), "[1]");
}

}  // namespace
}  // namespace json_patch_test
