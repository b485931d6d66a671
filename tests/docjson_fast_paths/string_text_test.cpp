// The text of string values at the lengths where its storage changes: in
// the value (up to 12 units), in a pool slot (up to 128 units), from the
// general heap beyond; kept whole through reads, writes, copies, merges and
// clears.
#include <gtest/gtest.h>

#include <string>

#include "docjson.h"

namespace {

using namespace docjson;

std::u16string Units(size_t n) {
  std::u16string s;
  for (size_t i = 0; i < n; ++i) s += static_cast<char16_t>(i % 7 == 3 ? 0 : u'a' + i % 26);  // NULs inside too
  return s;
}

TEST(StringText, EveryLengthAroundTheStorageSteps) {
  for (size_t n : {0, 1, 11, 12, 13, 64, 127, 128, 129, 130, 1000, 70000}) {
    SCOPED_TRACE(n);
    const std::u16string text = Units(n);
    IDocValue value = new TDocValue(text);
    EXPECT_EQ(value->AsString(), text);
    EXPECT_EQ(value->AsBoolean(), n > 0);
    IDocValue viewed = new TDocValue(std::u16string_view(text));
    EXPECT_EQ(viewed->AsString(), text);
    // Written and read back; cloned.
    IDocValue array = new TDocValue(stArray);
    array->AsArray()->Add(value);
    EXPECT_EQ(DV(array->AsJSon(false, true))->AsArray()->GetS(0), text);
    EXPECT_EQ(value->Clone()->AsString(), text);
    // Merged over texts of other lengths, longer and shorter.
    for (size_t m : {0, 5, 12, 13, 200}) {
      IDocValue target = new TDocValue(Units(m));
      target->Merge(value);
      EXPECT_EQ(target->AsString(), text);
    }
    value->Clear();
    EXPECT_EQ(value->AsString(), u"");
    EXPECT_EQ(viewed->AsString(), text);
  }
}

TEST(StringText, ParsedTextsOfEveryLength) {
  std::u16string doc = u"[";
  for (size_t n = 0; n < 300; ++n) doc += u"\"" + std::u16string(n, u'x') + u"\",";
  doc += u"\"\\u00e9\\n\"]";
  const IDocValue parsed = DV(doc);
  ASSERT_TRUE(parsed);
  for (size_t n = 0; n < 300; ++n) ASSERT_EQ(parsed->AsArray()->GetS(static_cast<int32_t>(n)), std::u16string(n, u'x'));
  EXPECT_EQ(parsed->AsArray()->GetS(300), u"\u00e9\n");
  EXPECT_EQ(DV(u"{a: unquoted text }")->GetS(u"a"), u"unquoted text");
}

}  // namespace
