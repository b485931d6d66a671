// DA and DV over tagged arguments and over variants.
#include <gtest/gtest.h>

#include "docjson.h"
#include "platform/classes.h"
#include "platform/exceptions.h"
#include "platform/timezone.h"
#include "platform/varrec.h"
#include "support/temp_dir.h"

namespace {

using namespace docjson;
using platform::Currency;
using platform::TVarRec;
using platform::Variant;

// Only the address of an instance and of its type information matter here, so the class needs no
// members.
class Widget : public platform::TObject {};

// Labels an interface argument whose pointer leads to a plain int. The expected result is an empty
// slot, not a value read through that pointer.
const platform::TGuid kOtherIid{7, 7, 7, {7, 7, 7, 7, 7, 7, 7, 7}};

// The step through intptr_t converts the pointer at its own width before widening it to the 64-bit
// integer that AsInteger is compared with.
int64_t AddressOf(const void* p) { return static_cast<int64_t>(reinterpret_cast<intptr_t>(p)); }

// The single element DA gives for one argument.
IDocValue Single(const TVarRec& arg) {
  IDocValue array = DA({arg});
  // A wrong length is recorded but does not stop the helper, so slot 0 is still read afterwards.
  EXPECT_EQ(array->AsArray()->Length(), 1);
  return array->AsArray()->GetO(0);
}

struct Expected {
  TDocType kind;  // stNull: no value (an empty slot)
  // Compared with AsString; ignored when kind is stNull.
  std::u16string text;
};

void ExpectValue(const IDocValue& v, const Expected& e) {
  if (e.kind == stNull) {
    EXPECT_FALSE(v);
    return;
  }
  // Guards the two dereferences below. A fatal assertion leaves only this helper, so a caller's
  // loop goes on with its next row.
  ASSERT_TRUE(v);
  EXPECT_EQ(v->GetDataType(), e.kind);
  EXPECT_EQ(v->AsString(), e.text);
}

TEST(DA, EveryTagGivesItsValue) {
  // Byte 0xE9 stands for U+00E9 in this code page. The char, short string and ansi rows rely on
  // that, whatever the machine's own setting is.
  zortest::CodePageGuard codePage("WINDOWS-1252");
  platform::ShortString shortText("short \xe9");
  std::string ansi = "caf\xe9";
  std::u16string wide = u"w\u00fcde";
  // The sources are named locals that outlive the table, so an argument that merely refers to its
  // source is still valid when the loop reads it.
  Variant smallint(int16_t{-5});
  Variant empty;
  IDocValue doc = new TDocValue(int64_t{42});
  IDocValue noDoc;
  int other = 0;
  struct Case {
    TVarRec arg;
    Expected expected;
  };
  // The C++ type of each first item selects the tag. A bare nullptr gives an empty slot, while a
  // null const char* gives an empty string. Currency counts ten-thousandths, so 15000 ticks read
  // as 1.5. The last two rows exceed the signed 32-bit range and must come out neither cut off nor
  // negative.
  const Case cases[] = {
      {-7, {stInt, u"-7"}},
      {true, {stBoolean, u"true"}},
      {'\xe9', {stString, u"\u00e9"}},
      {1.5, {stDouble, u"1.5"}},
      {2.25L, {stDouble, u"2.25"}},
      {shortText, {stString, u"short \u00e9"}},
      {nullptr, {stNull, u""}},
      {"abc", {stString, u"abc"}},
      {static_cast<const char*>(nullptr), {stString, u""}},
      {TVarRec::Object(nullptr), {stNull, u""}},
      {TVarRec::Class(nullptr), {stNull, u""}},
      {u'\u20ac', {stString, u"\u20ac"}},
      {u"abc", {stString, u"abc"}},
      {ansi, {stString, u"caf\u00e9"}},
      {Currency::FromTicks(15000), {stCurrency, u"1.5"}},
      {smallint, {stInt, u"-5"}},
      {empty, {stNull, u""}},
      {noDoc, {stNull, u""}},
      {TVarRec::Interface({&other, &kOtherIid}), {stNull, u""}},
      {wide, {stString, u"w\u00fcde"}},
      {int64_t{1} << 40, {stInt, u"1099511627776"}},
      {4294967295u, {stInt, u"4294967295"}},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    // Rows built from the same C++ type share a tag, so the index is what identifies the failing
    // one.
    SCOPED_TRACE("case " + std::to_string(i) + ", tag " + std::to_string(cases[i].arg.Tag()));
    ExpectValue(Single(cases[i].arg), cases[i].expected);
  }
  // References: the address for pointers, objects and classes; the value itself for IDocValue.
  Widget widget;
  EXPECT_EQ(Single(static_cast<const void*>(&other))->AsInteger(), AddressOf(&other));
  EXPECT_EQ(Single(&widget)->AsInteger(), AddressOf(&widget));
  EXPECT_EQ(Single(typeid(Widget))->AsInteger(), AddressOf(&typeid(Widget)));
  // Comparing the pointers proves that the slot holds the same object; equal text would also
  // accept a copy.
  EXPECT_EQ(Single(doc).Get(), doc.Get());
}

TEST(DA, ListsAndEmptySlots) {
  EXPECT_EQ(DA({})->AsString(), u"[]");
  EXPECT_EQ(DA({1, u"a", true})->AsString(), u"[1,\"a\",true]");
  EXPECT_EQ(DA({TVarRec::Object(nullptr)})->AsString(), u"[null]");
  EXPECT_EQ(DA({"abc"})->AsString(), DA({u"abc"})->AsString());
  EXPECT_EQ(DA({"abc"})->AsString(), u"[\"abc\"]");
}

TEST(DA, TagOutsideTheTableRaisesAndReleases) {
  for (uint8_t tag : {uint8_t{17}, uint8_t{255}}) {
    try {
      // Two good arguments precede the bad one, so the failure comes after there is something to
      // build.
      DA({1, u"built", TVarRec::WithTag(tag, nullptr)});
      FAIL() << "no exception for tag " << int{tag};
    } catch (const platform::EAssertionFailed& e) {
      EXPECT_STREQ(e.what(), "Assertion failure");
    }
  }
  // Here the bad tag stands in the value position, after a good name.
  EXPECT_THROW(DV({u"a", TVarRec::WithTag(20, nullptr)}), platform::EAssertionFailed);
}

TEST(DV, ObjectFromAlternatingNamesAndValues) {
  IDocValue o = DV({u"a", 1, u"b", u"x"});
  EXPECT_EQ(o->AsObject()->Count(), 2);
  EXPECT_EQ(o->AsObject()->GetI(u"a"), 1);
  EXPECT_EQ(o->AsObject()->GetS(u"b"), u"x");

  // The last name has no partner and is dropped altogether: Search finds nothing, not even a
  // member without a value.
  IDocValue odd = DV({u"a", 1, u"b"});
  EXPECT_EQ(odd->AsObject()->Count(), 1);
  EXPECT_EQ(odd->AsObject()->Search(u"b"), nullptr);

  // The second value replaces the first, so the count stays at 1.
  IDocValue repeated = DV({u"a", 1, u"a", 2});
  EXPECT_EQ(repeated->AsObject()->Count(), 1);
  EXPECT_EQ(repeated->AsObject()->GetI(u"a"), 2);

  // Names need not be texts: 5 becomes "5" and true becomes "true".
  IDocValue names = DV({5, u"five", true, 1});
  EXPECT_EQ(names->AsObject()->GetS(u"5"), u"five");
  EXPECT_EQ(names->AsObject()->GetI(u"true"), 1);

  // A name that gives no value does not fail; a value that gives none is a valueless member.
  IDocValue valueless = DV({nullptr, 1, u"k", TVarRec::Object(nullptr)});
  EXPECT_EQ(valueless->AsObject()->GetI(u"null"), 1);
  // GetO alone could not tell a member without a value from a missing one, so its presence is
  // established first.
  ASSERT_NE(valueless->AsObject()->Search(u"k"), nullptr);
  EXPECT_FALSE(valueless->AsObject()->GetO(u"k"));
  // DV also takes variants and texts, so the list type is spelled out to select the argument-list
  // form.
  EXPECT_EQ(DV(std::initializer_list<TVarRec>{})->AsString(), u"{}");
}

class VariantTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::SetTimeZoneForTesting([](platform::TTimeZoneInformation& info) {
      // A zeroed record means no offset from UTC, which keeps the date row independent of the
      // machine's zone.
      info = {};
      return true;
    });
  }
  // The override is global, so it must not outlive the test.
  void TearDown() override { platform::ResetTimeZone(); }
};

TEST_F(VariantTest, SupportedTypeCodes) {
  zortest::CodePageGuard codePage("WINDOWS-1252");
  struct Case {
    Variant variant;
    Expected expected;
  };
  // Day 25569 of the variant calendar is 1970-01-01, so 25569.5 is noon that day: 12 * 3600 * 1000
  // = 43200000 milliseconds. A boolean word of 2 shows that true is not limited to one bit
  // pattern. The smallest int64 is written as a subtraction because its magnitude does not fit a
  // signed literal.
  const Case cases[] = {
      {Variant(), {stNull, u""}},
      {Variant::Null(), {stNull, u""}},
      {Variant(int16_t{-5}), {stInt, u"-5"}},
      {Variant(int32_t{-70000}), {stInt, u"-70000"}},
      {Variant(2.5f), {stDouble, u"2.5"}},
      {Variant(0.125), {stDouble, u"0.125"}},
      {Variant(Currency::FromTicks(-12345)), {stCurrency, u"-1.2345"}},
      {Variant::Date(25569.5), {stInt, u"43200000"}},
      {Variant(u"ole"), {stString, u"ole"}},
      {Variant::BooleanWord(0), {stBoolean, u"false"}},
      {Variant::BooleanWord(2), {stBoolean, u"true"}},
      {Variant(true), {stBoolean, u"true"}},
      {Variant(int8_t{-128}), {stInt, u"-128"}},
      {Variant(uint8_t{255}), {stInt, u"255"}},
      {Variant(uint16_t{65535}), {stInt, u"65535"}},
      {Variant(uint32_t{4294967295u}), {stInt, u"4294967295"}},
      {Variant(int64_t{-9223372036854775807 - 1}), {stInt, u"-9223372036854775808"}},
      {Variant(std::string("caf\xe9")), {stString, u"caf\u00e9"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("type code " + std::to_string(c.variant.VarType()));
    ExpectValue(DV(c.variant), c.expected);
  }
}

TEST_F(VariantTest, UnsupportedTypeCodesRaiseWithTheCodeInDecimal) {
  // The unsigned 64-bit integer is refused although the signed one is supported.
  const Variant cases[] = {
      Variant::Array({Variant(1)}),  Variant(uint64_t{1}),
      Variant::FromTypeCode(0x4003), Variant::FromTypeCode(platform::varDispatch),
      Variant::FromTypeCode(0x000A), Variant::FromTypeCode(platform::varDecimal),
      Variant::FromTypeCode(0x000C), Variant::FromTypeCode(platform::varUnknown),
      Variant::FromTypeCode(0x0102), Variant::FromTypeCode(0xFFFF),
  };
  for (const Variant& v : cases) {
    try {
      DV(v);
      FAIL() << "no exception for " << v.VarType();
    } catch (const platform::Exception& e) {
      // The whole message is compared, spelling included, with the code in decimal: 0x4003 must
      // appear as 16387.
      EXPECT_EQ(e.Message(), "Unsuported variant data type: " + std::to_string(v.VarType()));
    }
  }
  try {
    // An array without elements is refused too, and the literal 8204 (0x200C) pins the number
    // independently of VarType.
    DV(Variant::Array({}));
    FAIL() << "no exception for an empty variant array";
  } catch (const platform::Exception& e) {
    EXPECT_EQ(e.Message(), "Unsuported variant data type: 8204");
  }
  // Inside an argument list the exception passes through DA.
  Variant bad = Variant::FromTypeCode(0x4003);
  EXPECT_THROW(DA({1, bad}), platform::Exception);
}

}  // namespace
