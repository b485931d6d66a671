/*
 * Checks that a TVarRec built from a C++ value gets the tag matching the argument's type, and that
 * its payload reads back intact. A table covers the implicit constructors, and a second test
 * covers the accessors and the named factories. FakeRef stands for an interface reference, made
 * convertible by the specialisation of InterfaceOf below.
 */
#include "platform/varrec.h"

#include <gtest/gtest.h>

#include "platform/classes.h"

namespace {

using namespace platform;

class Widget : public TObject {};

struct FakeRef {
  int payload = 0;
};
const TGuid kFakeIid{1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}};

}  // namespace

// The unnamed namespace is closed first because a specialisation must be declared in a namespace
// that encloses platform.
template <>
struct platform::InterfaceOf<FakeRef> {
  // The result points into r, so r must outlive any use of the object pointer.
  static TInterfaceRef Get(const FakeRef& r) { return {&r.payload, &kFakeIid}; }
};

namespace {

// The C++ type of an argument picks its tag.
TEST(VarRec, ImplicitConstructorsPickTheTag) {
  ShortString shortText("hi");
  std::string ansi = "x";
  std::u16string wide = u"y";
  Variant variant(int16_t{3});
  Widget widget;
  FakeRef ref;
  int local = 0;
  struct Case {
    TVarRec rec;
    uint8_t tag;
  };
  const Case cases[] = {
      {-7, vtInteger},
      {short{2}, vtInteger},
      {true, vtBoolean},
      {'c', vtChar},
      {1.5, vtExtended},
      {2.5f, vtExtended},
      {3.5L, vtExtended},
      {shortText, vtString},
      {static_cast<const void*>(&local), vtPointer},
      {nullptr, vtPointer},
      {"abc", vtPChar},
      {&widget, vtObject},
      {typeid(Widget), vtClass},
      {u'w', vtWideChar},
      {u"abc", vtPWideChar},
      {ansi, vtAnsiString},
      {Currency::FromTicks(15000), vtCurrency},
      {variant, vtVariant},
      {ref, vtInterface},
      {wide, vtUnicodeString},
      {int64_t{1} << 40, vtInt64},
      {5LL, vtInt64},
      {4294967295u, vtInt64},
  };
  for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(cases[i].rec.Tag(), cases[i].tag) << "case " << i;
}

TEST(VarRec, PayloadsReadBack) {
  // Read as a signed 32-bit number this would be -1; the 64-bit payload keeps it positive.
  EXPECT_EQ(TVarRec(4294967295u).Int64(), 4294967295);
  EXPECT_EQ(TVarRec(3.25).Extended(), 3.25L);
  EXPECT_EQ(TVarRec('z').Char(), 'z');
  std::string longText(300, 'a');
  ShortString cut(longText);
  // A ShortString holds at most 255 characters, so the 300 were already cut before the record was
  // made.
  EXPECT_EQ(TVarRec(cut).ShortText().size(), 255u);
  FakeRef ref;
  TInterfaceRef got = TVarRec(ref).InterfaceValue();
  EXPECT_EQ(got.object, &ref.payload);
  EXPECT_EQ(*got.iid, kFakeIid);
  // The factory keeps the object tag for null, whereas a bare nullptr gets vtPointer.
  EXPECT_EQ(TVarRec::Object(nullptr).Tag(), vtObject);
  EXPECT_EQ(TVarRec::Class(nullptr).Pointer(), nullptr);
  EXPECT_EQ(TVarRec::Interface({}).InterfaceValue().object, nullptr);
  EXPECT_EQ(TVarRec::WithTag(17, nullptr).Tag(), 17);
}

}  // namespace
