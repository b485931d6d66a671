// Where light values live: the library's small-block pools, which must give
// every class its alignment and take values back on any thread.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "uLightJSON.h"

namespace {

using namespace uLightJSON;

template <typename T>
bool Aligned(const T* value) {
  return reinterpret_cast<uintptr_t>(value) % alignof(T) == 0;
}

TEST(LightAllocation, EveryClassGetsItsAlignment) {
  std::vector<std::unique_ptr<TLightJSONbase>> values;
  for (int i = 0; i < 3000; ++i) {
    auto* number = new TLightJSONnumber;
    values.emplace_back(number);
    ASSERT_TRUE(Aligned(number)) << i;
    auto* boolean = new TLightJSONboolean;
    values.emplace_back(boolean);
    ASSERT_TRUE(Aligned(boolean));
    auto* entry = TLightJSONobjectmethod::Generate(u"name", TLightJSONnull::Generate());
    values.emplace_back(entry);
    ASSERT_TRUE(Aligned(entry));
    auto* object = new TLightJSONobject(true);
    values.emplace_back(object);
    ASSERT_TRUE(Aligned(object));
    if (i % 3 == 0) values.erase(values.begin() + i);  // frees interleave with new blocks
  }
}

// A class of the user's, larger than any pooled block, and one of a size the
// model's classes do not have: both are made and freed like the others.
struct Annotated : TLightJSONnumber {
  char note[300] = {};
};
struct Tagged : TLightJSONstring {
  int64_t tag = 7;
};

TEST(LightAllocation, DerivedClassesOfAnySize) {
  std::unique_ptr<TLightJSONlist> list(TLightJSONlist::Generate());
  for (int i = 0; i < 100; ++i) {
    auto* annotated = new Annotated;
    annotated->NumberValue = i;
    list->Add(annotated);
    auto* tagged = new Tagged;
    ASSERT_TRUE(Aligned(tagged));
    list->Add(tagged);
  }
  EXPECT_EQ(list->GetCount(), 200);
  EXPECT_EQ(list->getInt(198), 99);
  list->Delete(0);
}

TEST(LightAllocation, TreesAreFreedOnAnyThread) {
  std::string text = "[";
  for (int i = 0; i < 2000; ++i)
    text += "{\"name\":\"member " + std::to_string(i) + "\",\"n\":" + std::to_string(i) + "},";
  text += "]";
  for (int round = 0; round < 4; ++round) {
    std::unique_ptr<TLightJSONbase> made;
    std::thread reader([&] { made.reset(TLightJSON::ParseText(text)); });
    reader.join();
    ASSERT_NE(made, nullptr);
    ASSERT_EQ(made->GetCount(), 2000);
    // Freed on a third thread while this one makes another tree.
    std::thread releaser([&] { made.reset(); });
    std::unique_ptr<TLightJSONbase> other(TLightJSON::ParseText(text));
    releaser.join();
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(static_cast<TLightJSONobject*>(other->GetChild(1999))->getInt("n"), 1999);
    EXPECT_EQ(static_cast<TLightJSONobject*>(other->GetChild(7))->getWideString("name"), u"member 7");
  }
}

}  // namespace
