// ReplaceField frees the value it replaces; OldSetField keeps handing the
// previous value back to the caller.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "uLightJSON.h"

namespace {

using namespace uLightJSON;

// A null value that reports its destruction.
class Tracked : public TLightJSONnull {
 public:
  explicit Tracked(bool& destroyed) : destroyed_(destroyed) {}
  ~Tracked() override { destroyed_ = true; }

 private:
  bool& destroyed_;
};

TEST(LightReplaceField, FreesTheReplacedValue) {
  for (bool useNameIndex : {true, false}) {
    std::unique_ptr<TLightJSONobject> object(TLightJSONobject::Generate(useNameIndex));
    bool destroyed = false;
    object->Add(u"a", new Tracked(destroyed));
    object->Add(u"a", 2);  // a second member of the name: lookups find the first
    EXPECT_TRUE(object->ReplaceField(u"a", TLightJSONstring::Generate(u"new")));
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(TLightJSON::GenerateText(object.get()), R"({"a":"new","a":2})");
  }
}

TEST(LightReplaceField, RefusesWithoutChangingAnything) {
  std::unique_ptr<TLightJSONobject> object(TLightJSONobject::Generate(true));
  object->Add(u"a", 1);
  std::unique_ptr<TLightJSONbase> kept(TLightJSONnumber::Generate(5));
  EXPECT_FALSE(object->ReplaceField(u"missing", kept.get()));  // the caller keeps it
  EXPECT_FALSE(object->ReplaceField(u"a", nullptr));
  EXPECT_EQ(TLightJSON::GenerateText(object.get()), R"({"a":1})");

  // Putting the member's own value back frees nothing.
  TLightJSONbase* own = object->OldGetField(u"a");
  EXPECT_TRUE(object->ReplaceField(u"a", own));
  EXPECT_EQ(object->OldGetField(u"a"), own);
  EXPECT_EQ(TLightJSON::GenerateText(object.get()), R"({"a":1})");
}

TEST(LightReplaceField, OldSetFieldStillHandsThePreviousValueBack) {
  std::unique_ptr<TLightJSONobject> object(TLightJSONobject::Generate(true));
  bool destroyed = false;
  auto* previous = new Tracked(destroyed);
  object->Add(u"a", previous);
  object->OldSetField(u"a", TLightJSONnumber::Generate(3));
  EXPECT_FALSE(destroyed);
  delete previous;  // the caller's now
  EXPECT_TRUE(destroyed);
  EXPECT_EQ(TLightJSON::GenerateText(object.get()), R"({"a":3})");
}

}  // namespace
