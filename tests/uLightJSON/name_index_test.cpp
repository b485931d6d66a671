// The readers' name indexes (built when an object closes, copied from an
// earlier object with the same names) against inserting each name plainly
// in member order: the same tree in every object of a document.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/strings.h"
#include "support/files.h"
#include "tree_shapes.h"
#include "uLightJSON.h"
#include "uLightJSON/internal/utf8_tree.h"

namespace {

using namespace uLightJSON;

const std::string kData = std::string(ZOR_SOURCE_DIR) + "/tests/data";

// Checks every object below `root`; returns how many there were.
int ExpectIndexesAsPlainInsertion(TLightJSONbase* root) {
  int objects = 0;
  std::vector<TLightJSONbase*> pending{root};
  while (!pending.empty()) {
    TLightJSONbase* value = pending.back();
    pending.pop_back();
    if (value->SelfType() == jsList) {
      auto* list = static_cast<TLightJSONlist*>(value);
      for (int32_t i = 0; i < list->GetCount(); ++i) pending.push_back(list->GetChild(i));
    } else if (value->SelfType() == jsObject) {
      auto* object = static_cast<TLightJSONobject*>(value);
      TLightBalTree plain;
      for (int32_t i = 0; i < object->GetCount(); ++i) {
        auto* entry = static_cast<TLightJSONobjectmethod*>(object->GetChild(i));
        lighttest::PlainInsert(plain, plain.Root, entry->EntryName, i);
        pending.push_back(entry->EntryValue);
      }
      const TLightBalTree& index = *object->GetHashTable();
      lighttest::ExpectSameShape(index, index.Root, plain, plain.Root);
      if (::testing::Test::HasFailure()) return objects;
      ++objects;
    }
  }
  return objects;
}

// Both readers over the text: each builds the same indexes as plain insertion.
void ExpectBothReadersIndexPlainly(const std::string& text, int leastObjects) {
  const std::unique_ptr<TLightJSONbase> light(TLightJSON::ParseText(text));
  ASSERT_NE(light, nullptr);
  EXPECT_GE(ExpectIndexesAsPlainInsertion(light.get()), leastObjects);
  bool answered = false;
  const std::unique_ptr<TLightJSONbase> strict(internal::ParseUtf8Fast(text, 0, answered));
  ASSERT_TRUE(answered);
  EXPECT_GE(ExpectIndexesAsPlainInsertion(strict.get()), leastObjects);
}

TEST(LightNameIndex, SampleDocumentsIndexAsPlainInsertion) {
  for (const char* file : {"citm_catalog.json", "twitter.json"}) {
    SCOPED_TRACE(file);
    ExpectBothReadersIndexPlainly(zortest::ReadFile(kData + "/" + file), 1000);
  }
}

// Objects whose names repeat, nearly repeat (one name changed, longer,
// shorter, a prefix, a name given twice early or late), in more sequences
// than the readers remember, nested in one another.
std::string RepeatingObjects(unsigned seed) {
  std::mt19937 random(seed);
  const char* const kNames[] = {"id", "name", "n", "nam", "name_long_enough", "", "a", "b", "c", "z"};
  std::vector<std::vector<std::string>> sequences;
  for (int s = 0; s < 24; ++s) {
    std::vector<std::string> names;
    const int count = 1 + static_cast<int>(random() % 12);
    for (int i = 0; i < count; ++i) names.push_back(kNames[random() % 10] + std::to_string(random() % 3));
    sequences.push_back(names);
    // A near copy: one name changed, or one name given twice.
    std::vector<std::string> near = names;
    const size_t at = random() % near.size();
    if (random() % 2)
      near[at] += "x";
    else
      near[at] = near[random() % near.size()];
    sequences.push_back(near);
  }
  std::string text = "[";
  for (int k = 0; k < 600; ++k) {
    const auto& names = sequences[random() % (k < 300 ? 6 : sequences.size())];
    text += k ? ",{" : "{";
    for (size_t i = 0; i < names.size(); ++i) {
      text += (i ? ",\"" : "\"") + names[i] + "\":";
      if (random() % 8 == 0) {
        const auto& inner = sequences[random() % sequences.size()];
        text += "{";
        for (size_t j = 0; j < inner.size(); ++j) text += (j ? ",\"" : "\"") + inner[j] + "\":" + std::to_string(j);
        text += "}";
      } else {
        text += std::to_string(i);
      }
    }
    text += "}";
  }
  return text + "]";
}

TEST(LightNameIndex, RepeatedAndNearlyRepeatedNamesIndexAsPlainInsertion) {
  for (unsigned seed = 1; seed <= 6; ++seed) {
    SCOPED_TRACE(seed);
    ExpectBothReadersIndexPlainly(RepeatingObjects(seed), 600);
    if (HasFailure()) return;
  }
}

TEST(LightNameIndex, RepeatedNamesStillFindTheFirstMember) {
  const std::string text = R"([{"a":1,"b":2,"a":3,"c":4,"b":5},{"a":6,"b":7,"a":8,"c":9,"b":10}])";
  for (bool strict : {false, true}) {
    const std::unique_ptr<TLightJSONbase> root(strict ? ParseUtf8Text(text, TLightUtf8Options{})
                                                      : TLightJSON::ParseText(text));
    ASSERT_NE(root, nullptr);
    auto* second = static_cast<TLightJSONobject*>(root->GetChild(1));
    EXPECT_EQ(second->IndexOfName(u"a"), 0);
    EXPECT_EQ(second->IndexOfName(u"b"), 1);
    EXPECT_EQ(second->IndexOfName(u"c"), 3);
    EXPECT_EQ(second->getInt("b"), 7);
  }
}

}  // namespace
