// Diff: short patches for the usual edits, and diff -> patch round trips over
// random edits of the sample documents and over the documents themselves,
// both models.
#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <sstream>

#include "json_patch/model_sides.h"

namespace json_patch_test {
namespace {

// The fixture holds no state. The type parameter is one of the adapters in Sides, and the tests
// reach a model through its static functions alone.
template <typename Side>
class JsonDiff : public ::testing::Test {};
TYPED_TEST_SUITE(JsonDiff, Sides, SideNames);

TYPED_TEST(JsonDiff, OneOperationPerEdit) {
  using Side = TypeParam;
  // The expected patch is compared as a JSON value, so the order of members within an operation
  // and the way a model escapes slashes do not matter.
  struct Case {
    const char* from;
    const char* to;
    const char* patch;
  };
  const Case cases[] = {
      {R"({"a": [1, {"b": null}]})", R"({"a": [1, {"b": null}]})", "[]"},
      {R"({"a": 1, "b": 2.0})", R"({"b": 2, "a": 1.0})", "[]"},  // numbers by value, members in any order
      {R"({"a": 1, "b": "x"})", R"({"a": 2, "b": "x"})", R"([{"op": "replace", "path": "/a", "value": 2}])"},
      {R"({"a": 1})", R"({"a": 1, "b": [true]})", R"([{"op": "add", "path": "/b", "value": [true]}])"},
      {R"({"a": 1, "b": {"c": 2}})", R"({"a": 1})", R"([{"op": "remove", "path": "/b"}])"},
      {R"({"a/b~": 1})", R"({"a/b~": 2})", R"([{"op": "replace", "path": "/a~1b~0", "value": 2}])"},
      {R"({"a": [1]})", R"({"a": {"0": 1}})", R"([{"op": "replace", "path": "/a", "value": {"0": 1}}])"},
      {"1", R"("x")", R"([{"op": "replace", "path": "", "value": "x"}])"},
      {"[1, 2, 3]", "[1, 2, 3, 4]", R"([{"op": "add", "path": "/3", "value": 4}])"},
      {"[1, 2, 3, 4, 5, 6, 7, 8]", "[1, 2, 3, 5, 6, 7, 8]", R"([{"op": "remove", "path": "/3"}])"},
      {"[1, 2, 3]", "[0, 1, 2, 3]", R"([{"op": "add", "path": "/0", "value": 0}])"},
      {"[1, 2, 3, 4, 5]", "[0, 1, 2, 4, 5]",
       R"([{"op": "add", "path": "/0", "value": 0}, {"op": "remove", "path": "/3"}])"},
      {"[1, 2, 3]", "[]", R"([{"op": "remove", "path": "/0"}, {"op": "remove", "path": "/0"},
                             {"op": "remove", "path": "/0"}])"},
      {R"({"a": {"b": [{"c": 1, "d": [1]}, {"c": 2, "d": [2]}]}})",
       R"({"a": {"b": [{"c": 1, "d": [1]}, {"c": 3, "d": [2]}]}})",
       R"([{"op": "replace", "path": "/a/b/1/c", "value": 3}])"},
      {R"([{"id": 1}, {"id": 2}, {"id": 3}, {"id": 4}])", R"([{"id": 1}, {"id": 3}, {"id": 4}, {"id": 5}])",
       R"([{"op": "remove", "path": "/1"}, {"op": "add", "path": "/3", "value": {"id": 5}}])"},
  };
  // Each path refers to the document as the earlier operations left it. From [1,2,3,4,5] to
  // [0,1,2,4,5], adding 0 at /0 gives [0,1,2,3,4,5], which moves the 3 from index 2 to 3, hence
  // the removal at /3. In a path, ~1 stands for a slash and ~0 for a tilde, so the name a/b~
  // becomes a~1b~0.
  for (const Case& c : cases) {
    const auto from = Side::Parse(c.from), to = Side::Parse(c.to);
    const auto patch = Side::Diff(from, to);
    EXPECT_TRUE(Side::Equal(patch, Side::Parse(c.patch))) << c.from << " -> " << c.to << ": " << Side::Text(patch);
    // Patch changes its document in place, so it works on a copy and from stays as parsed.
    auto patched = Side::Copy(from);
    Side::Patch(patched, patch);
    EXPECT_TRUE(Side::Equal(patched, to)) << c.from << " -> " << c.to;
  }
}

TEST(JsonDiffLight, OperationsReadOpPathValue) {
  LightDoc from(uLightJSON::ParseUtf8Text(R"({"a":1})")), to(uLightJSON::ParseUtf8Text(R"({"a":[2]})"));
  LightDoc patch(uLightJSON::Diff(from.Get(), to.Get()));
  // Compared as text, unlike the table above, because this pins the order of the members op, path,
  // value. This model writes the slash as \/.
  EXPECT_EQ(uLightJSON::GenerateUtf8Text(patch.Get()), R"([{"op":"replace","path":"\/a","value":[2]}])");
}

std::string ReadSample(const std::string& name) {
  // Opened in binary mode so that the bytes reach the parser unchanged. A file that cannot be
  // opened yields an empty text, which the check below reports by name without stopping the test.
  std::ifstream in(std::string(ZOR_SOURCE_DIR) + "/tests/data/" + name + ".json", std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_FALSE(text.str().empty()) << name;
  return text.str();
}

const char* const kSamples[] = {"twitter", "citm_catalog", "canada"};

// One random edit somewhere in the document: down from the root to a random
// place, then an element or member added, removed or replaced there.
template <typename Side>
void EditAtRandom(typename Side::Doc& doc, std::mt19937& random) {
  static const char* const kValues[] = {"1", "-2.5", "\"new\"", "null", "true", "[1, [2]]", R"({"x": {"y": 3}})", "{}"};
  const char* value = kValues[random() % std::size(kValues)];
  TJsonPointer at;
  typename Side::Node node = Side::Root(doc);
  // Builds the path token for child i: the member's name in an object, the decimal index in an
  // array. The digits are ASCII, so widening them one by one gives valid UTF-16.
  auto token = [&](typename Side::Node container, size_t i) {
    if (Side::IsObject(container)) return Side::Name(container, i);
    const std::string digits = std::to_string(i);
    return std::u16string(digits.begin(), digits.end());
  };
  // At each level the walk goes on with a chance of three in four. Count is 0 for scalars and
  // empty containers, which ends the walk there and keeps the modulo below from dividing by zero.
  while (Side::Count(node) > 0 && random() % 4 != 0) {
    at = at.Child(token(node, random() % Side::Count(node)));
    // The node is looked up again from the root by its path. It points into doc, so it must not be
    // used once the edit has been made.
    node = Side::Find(doc, at);
  }
  const bool container = Side::IsObject(node) || Side::IsArray(node);
  // A scalar has no children to add or remove, so it is replaced itself.
  if (!container) {
    Side::Replace(doc, at, value);
    return;
  }
  const size_t count = Side::Count(node);
  // An empty container can only be added to; the other two cases take a remainder by count, which
  // must not be 0.
  switch (count == 0 ? 0 : random() % 3) {
    case 0:
      // An object gets a name from newa to newz, which an earlier edit may already have added. In
      // an array the index ranges from 0 to count inclusive, and count itself means appending.
      if (Side::IsObject(node))
        Side::Add(doc, at.Child(u"new" + std::u16string(1, static_cast<char16_t>(u'a' + random() % 26))), value);
      else
        Side::Add(doc, at.Child(random() % (count + 1)), value);
      break;
    case 1: Side::Remove(doc, at.Child(token(node, random() % count))); break;
    default: Side::Replace(doc, at.Child(token(node, random() % count)), value); break;
  }
}

TYPED_TEST(JsonDiff, RoundTripsOverRandomEditsOfTheSamples) {
  using Side = TypeParam;
  // The fixed seed gives mt19937 the same sequence on every run, so a failing pair can be
  // reproduced. Each model starts a generator of its own.
  std::mt19937 random(20270102);
  for (const char* sample : kSamples) {
    const auto original = Side::Parse(ReadSample(sample));
    for (int pair = 0; pair < 12; ++pair) {
      auto edited = Side::Copy(original);
      // Between 1 and 12 edits pile up in the same copy, so a later one may change or remove what
      // an earlier one put in.
      const int edits = 1 + static_cast<int>(random() % 12);
      for (int e = 0; e < edits; ++e) EditAtRandom<Side>(edited, random);
      const auto patch = Side::Diff(original, edited);
      auto patched = Side::Copy(original);
      Side::Patch(patched, patch);
      ASSERT_TRUE(Side::Equal(patched, edited)) << sample << " pair " << pair << ": " << Side::Text(patch);
      // And back: the reverse patch restores the original.
      Side::Patch(patched, Side::Diff(edited, original));
      ASSERT_TRUE(Side::Equal(patched, original)) << sample << " pair " << pair;
    }
  }
}

TYPED_TEST(JsonDiff, RoundTripsBetweenTheSamplesThemselves) {
  using Side = TypeParam;
  // LightDoc can be moved but not copied, so the parsed documents are moved into the vector.
  std::vector<typename Side::Doc> docs;
  for (const char* sample : kSamples) docs.push_back(Side::Parse(ReadSample(sample)));
  // The empty object joins in as both source and target, covering patches that build everything
  // and patches that remove everything.
  docs.push_back(Side::Parse("{}"));
  for (size_t a = 0; a < docs.size(); ++a) {
    // The document is compared with a copy, not with itself, so an empty patch has to come from
    // equal content and not from the same pointer.
    EXPECT_EQ(Side::Count(Side::Diff(docs[a], Side::Copy(docs[a]))), 0u) << a;
    for (size_t b = 0; b < docs.size(); ++b) {
      auto patched = Side::Copy(docs[a]);
      Side::Patch(patched, Side::Diff(docs[a], docs[b]));
      EXPECT_TRUE(Side::Equal(patched, docs[b])) << a << " -> " << b;
    }
  }
}

TYPED_TEST(JsonDiff, OneChangeInTwitterIsOneOperation) {
  using Side = TypeParam;
  const auto original = Side::Parse(ReadSample("twitter"));
  // The edit is itself a patch, and the diff must find an equivalent single operation from the two
  // documents alone.
  struct Case {
    const char* edit;
    const char* patch;
  };
  const Case cases[] = {
      {R"([{"op": "replace", "path": "/statuses/50/text", "value": "x"}])",
       R"([{"op": "replace", "path": "/statuses/50/text", "value": "x"}])"},
      {R"([{"op": "remove", "path": "/statuses/50"}])", R"([{"op": "remove", "path": "/statuses/50"}])"},
      {R"([{"op": "add", "path": "/statuses/-", "value": {"id": 1}}])",
       R"([{"op": "add", "path": "/statuses/100", "value": {"id": 1}}])"},
      {R"([{"op": "remove", "path": "/statuses/7/user/name"}])",
       R"([{"op": "remove", "path": "/statuses/7/user/name"}])"},
  };
  // Adding at /statuses/- appends, but the diff names the actual position. The array holds 100
  // statuses with indexes 0 to 99, so the expected path ends in 100.
  for (const Case& c : cases) {
    auto edited = Side::Copy(original);
    Side::Patch(edited, Side::Parse(c.edit));
    const auto patch = Side::Diff(original, edited);
    EXPECT_TRUE(Side::Equal(patch, Side::Parse(c.patch))) << c.edit << ": " << Side::Text(patch);
  }
}

}  // namespace
}  // namespace json_patch_test

namespace json_patch_test {
namespace {

// A document-model value that contains itself is refused with a named error
// by the walks that would follow it for ever (equality, diff, test).
TEST(JsonDiffDoc, ADocumentThatContainsItselfIsRefusedNotFollowed) {
  // Two separate loops of the same shape are built: going down through self in both finds no
  // difference and no end, so it takes the nesting limit to stop the walk.
  docjson::IDocValue loop = DocSide::Parse(R"({"a": 1})");
  loop->AsObject()->PutO(u"self", loop);
  docjson::IDocValue other = DocSide::Parse(R"({"a": 1})");
  other->AsObject()->PutO(u"self", other);
  // The message is built from the constant, so changing the limit does not break the test.
  const std::string deep =
      "values are nested more than " + std::to_string(zor_json::kPatchMostNesting) + " levels deep";
  // Caught by hand, not with EXPECT_THROW, because the message is compared too; ADD_FAILURE covers
  // the case where nothing is thrown.
  try {
    docjson::Diff(loop, other);
    ADD_FAILURE() << "diffed";
  } catch (const zor_json::EJsonPatchError& e) {
    EXPECT_EQ(e.what(), deep);
  }
  EXPECT_THROW(docjson::JsonEqual(loop, other), zor_json::EJsonPatchError);
  docjson::IDocValue patch = DocSide::Parse(R"([{"op": "test", "path": "", "value": 0}])");
  // A value that contains itself cannot be written as JSON text, so the operation is parsed with a
  // placeholder 0 and the loop is put in afterwards.
  patch->AsArray()->GetO(0)->AsObject()->PutO(u"value", other);
  try {
    docjson::ApplyPatch(loop, patch);
    ADD_FAILURE() << "applied";
  } catch (const zor_json::EJsonPatchError& e) {
    // When a patch is applied, the same error is prefixed with the operation's index and name.
    EXPECT_EQ(e.what(), "operation 0 (test): " + deep);
  }
  // Each document is held by its own self member. Clearing the members cuts the loop, which would
  // otherwise outlast the two handles.
  loop->Clear(true);
  other->Clear(true);
}

}  // namespace
}  // namespace json_patch_test

namespace json_patch_test {
namespace {

// Found by fuzzing: with a name repeated in a light object, the diff paired
// the second member with the first one of the other side and its patch gave
// another document; and {"a":1,"a":1} equalled {"a":1,"b":1}.
TEST(JsonDiffLight, RepeatedNamesCompareInOrderAndAreReplacedWhole) {
  struct Case {
    const char* a;
    const char* b;
    bool equal;
  };
  // Repeated members are paired by their order: {"":5,"":50} against {"":50,"":5} compares 5 with
  // 50 first and so differs, though both hold the same values. A pointer names a member by its
  // name alone and cannot tell two equal names apart, so the object around them has to be replaced
  // as a whole.
  const Case cases[] = {
      {R"({"a": 1, "a": 1})", R"({"a": 1, "b": 1})", false},
      {R"({"": 5, "": 50})", R"({"": 5, "": 50})", true},
      {R"({"": 5, "": 50})", R"({"": 50, "": 5})", false},
      {R"({"k": {"": 5, "": 50}})", R"({"k": {"": 5, "": 51}})", false},
  };
  for (const Case& c : cases) {
    LightDoc a(uLightJSON::ParseUtf8Text(c.a)), b(uLightJSON::ParseUtf8Text(c.b));
    EXPECT_EQ(uLightJSON::JsonEqual(a.Get(), b.Get()), c.equal) << c.a << " " << c.b;
    LightDoc patch(uLightJSON::Diff(a.Get(), b.Get()));
    // Root() passes the pointer by reference because the patch may replace the whole document, as
    // it must when the repeated names are at the top.
    uLightJSON::ApplyPatch(a.Root(), patch.Get());
    // The texts are compared, not the values, so the order of the repeated members is checked
    // without relying on JsonEqual, which is itself under test here.
    EXPECT_EQ(uLightJSON::GenerateUtf8Text(a.Get()), uLightJSON::GenerateUtf8Text(b.Get())) << c.a << " " << c.b;
  }
}

}  // namespace
}  // namespace json_patch_test
