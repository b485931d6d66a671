// Scalars, lists and the container rules shared with objects.
#include <gtest/gtest.h>

#include <memory>

#include "platform/exceptions.h"
#include "support/temp_dir.h"
#include "uLightJSON.h"

namespace {

using namespace uLightJSON;
using platform::Variant;

// Checks scalar values and lists on their own, including the container rules that objects share.
// Scalars are read and changed through variants, which convert or raise. Lists own their elements,
// so adding hands a value over, while replacing an element or freeing the list destroys it.
// Positions outside a list are answered with a default, null or no action, but an element of the
// wrong type raises in the typed getters. Letters and Contents turn short texts into lists and
// back for the list tests.
TEST(LightValues, NewValuesHoldTheirDefaults) {
  std::unique_ptr<TLightJSONnumber> number(new TLightJSONnumber);
  std::unique_ptr<TLightJSONstring> string(new TLightJSONstring);
  std::unique_ptr<TLightJSONboolean> boolean(new TLightJSONboolean);
  EXPECT_EQ(number->NumberValue, 0.0L);
  EXPECT_TRUE(string->TextValue.empty());
  EXPECT_FALSE(boolean->BoolValue);
  std::unique_ptr<TLightJSONbase> list(TLightJSONlist::Generate());
  std::unique_ptr<TLightJSONbase> object(TLightJSONobject::Generate(true));
  std::unique_ptr<TLightJSONbase> entry(TLightJSONobjectmethod::Generate(u"a", nullptr));
  std::unique_ptr<TLightJSONbase> null(TLightJSONnull::Generate());
  std::unique_ptr<TLightJSONbase> base(new TLightJSONbase);
  for (TLightJSONbase* value : {list.get(), object.get(), entry.get(), null.get(), base.get()})
    EXPECT_TRUE(value->GetValue().IsNull()) << value->SelfTypeName();
}

TEST(LightValues, SelfTypeByClassAndByInstance) {
  // Puts the answers of the static class calls beside the expected ones. The same answers must
  // also come from the instance through a base pointer.
  struct Case {
    TLightJSONbase* value;
    TLightJSONtypes classType;
    std::string className;
    TLightJSONtypes type;
    const char* name;
  };
  // This array owns the values and the cases below hold plain pointers into it, so it must outlive
  // them and keep the same order.
  std::unique_ptr<TLightJSONbase> owned[] = {
      std::unique_ptr<TLightJSONbase>(new TLightJSONbase),
      std::unique_ptr<TLightJSONbase>(TLightJSONnumber::Generate(1)),
      std::unique_ptr<TLightJSONbase>(TLightJSONstring::Generate(u"")),
      std::unique_ptr<TLightJSONbase>(TLightJSONboolean::Generate(true)),
      std::unique_ptr<TLightJSONbase>(TLightJSONnull::Generate()),
      std::unique_ptr<TLightJSONbase>(TLightJSONlist::Generate()),
      std::unique_ptr<TLightJSONbase>(TLightJSONobject::Generate(false)),
      std::unique_ptr<TLightJSONbase>(TLightJSONobjectmethod::Generate(u"", nullptr)),
      std::unique_ptr<TLightJSONbase>(new TLightJSONcustomlist),
  };
  // Member entries and custom lists report jsBase, so the type alone does not tell them from a
  // plain base value.
  const Case cases[] = {
      {owned[0].get(), TLightJSONbase::ClassSelfType(), TLightJSONbase::ClassSelfTypeName(), jsBase, "jsBase"},
      {owned[1].get(), TLightJSONnumber::ClassSelfType(), TLightJSONnumber::ClassSelfTypeName(), jsNumber, "jsNumber"},
      {owned[2].get(), TLightJSONstring::ClassSelfType(), TLightJSONstring::ClassSelfTypeName(), jsString, "jsString"},
      {owned[3].get(), TLightJSONboolean::ClassSelfType(), TLightJSONboolean::ClassSelfTypeName(), jsBoolean,
       "jsBoolean"},
      {owned[4].get(), TLightJSONnull::ClassSelfType(), TLightJSONnull::ClassSelfTypeName(), jsNull, "jsNull"},
      {owned[5].get(), TLightJSONlist::ClassSelfType(), TLightJSONlist::ClassSelfTypeName(), jsList, "jsList"},
      {owned[6].get(), TLightJSONobject::ClassSelfType(), TLightJSONobject::ClassSelfTypeName(), jsObject, "jsObject"},
      {owned[7].get(), TLightJSONobjectmethod::ClassSelfType(), TLightJSONobjectmethod::ClassSelfTypeName(), jsBase,
       "jsBase"},
      {owned[8].get(), TLightJSONcustomlist::ClassSelfType(), TLightJSONcustomlist::ClassSelfTypeName(), jsBase,
       "jsBase"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.classType, c.type) << c.name;
    EXPECT_EQ(c.className, c.name);
    EXPECT_EQ(c.value->SelfType(), c.type) << c.name;
    EXPECT_EQ(c.value->SelfTypeName(), c.name);
  }
}

TEST(LightValues, NumberKeepsEightyBitsAndConvertsThroughVariants) {
  // The sum needs 61 significant bits. A double has 53 and rounds it to 1, while an 80-bit long
  // double has 64 and holds it exactly.
  const long double precise = 1.0L + 0x1p-60L;  // not representable as a double
  std::unique_ptr<TLightJSONnumber> number(TLightJSONnumber::Generate(precise));
  EXPECT_EQ(number->NumberValue, precise);
  EXPECT_EQ(number->GetValue().VarType(), platform::varDouble);
  // The variant carries a double, so the small part is lost on this path although NumberValue
  // still has it.
  EXPECT_EQ(number->GetValue().RawFloat(), 1.0);
  number->SetValue(Variant("2.5"));
  EXPECT_EQ(number->NumberValue, 2.5L);
  number->SetValue(Variant(int32_t{7}));
  EXPECT_EQ(number->NumberValue, 7.0L);
  // The conversion raises before anything is stored, which is why the 7 set above survives both
  // failures.
  EXPECT_THROW(number->SetValue(Variant("abc")), platform::EConvertError);
  EXPECT_THROW(number->SetValue(Variant::Null()), platform::EConvertError);
  EXPECT_EQ(number->NumberValue, 7.0L) << "a failed conversion leaves the number";
}

TEST(LightValues, StringAndBooleanConvertThroughVariants) {
  std::unique_ptr<TLightJSONstring> string(TLightJSONstring::Generate(u"\u00e9t\u00e9"));
  EXPECT_EQ(string->GetValue().VarType(), platform::varOleStr);
  EXPECT_EQ(string->GetValue().RawText16(), u"\u00e9t\u00e9");
  // A number given to a string value is stored as its text.
  string->SetValue(Variant(2.5));
  EXPECT_EQ(string->TextValue, u"2.5");
  std::unique_ptr<TLightJSONboolean> boolean(TLightJSONboolean::Generate(true));
  EXPECT_TRUE(boolean->BoolValue);
  EXPECT_EQ(boolean->GetValue().VarType(), platform::varBoolean);
  // Text is accepted for a boolean when it spells a truth value, and other text raises.
  boolean->SetValue(Variant("False"));
  EXPECT_FALSE(boolean->BoolValue);
  EXPECT_THROW(boolean->SetValue(Variant("maybe")), platform::EConvertError);
  EXPECT_FALSE(boolean->BoolValue);
  std::unique_ptr<TLightJSONnull> null(TLightJSONnull::Generate());
  null->SetValue(Variant(1));  // does nothing
  EXPECT_TRUE(null->GetValue().IsNull());
}

TEST(LightValues, BaseAnswersAsAnEmptyValue) {
  TLightJSONbase base;
  EXPECT_EQ(base.GetCount(), 0);
  EXPECT_EQ(base.GetChild(0), nullptr);
  // Whatever the key, a base value answers with itself, not with null.
  EXPECT_EQ(base.GetField(Variant(0)), &base);
  EXPECT_EQ(base.GetField(Variant("x")), &base);
}

// Builds the list [a, b, c, d] of strings.
std::unique_ptr<TLightJSONlist> Letters(const char* letters) {
  std::unique_ptr<TLightJSONlist> list(TLightJSONlist::Generate());
  // Wrapping the character in a std::string makes each element a text, which Contents needs to
  // read it back.
  for (const char* p = letters; *p; ++p) list->Add(std::string(1, *p));
  return list;
}

std::string Contents(TLightJSONlist& list) {
  std::string text;
  // Holds only for lists of strings, because getString raises on a number or any other type.
  for (int32_t i = 0; i < list.GetCount(); ++i) text += list.getString(i);
  return text;
}

// The last element fills the gap. Deleting position 1 of abcd moves d there and gives adc, while
// deleting position 3 simply drops the d. Positions 4 and -1 lie outside the list and change
// nothing.
TEST(LightList, DeleteIsUnordered) {
  struct Case {
    const char* before;
    int32_t index;
    const char* after;
  } cases[] = {
      {"abcd", 1, "adc"}, {"abcd", 3, "abc"},  {"abcd", 0, "dbc"},
      {"a", 0, ""},       {"abcd", 4, "abcd"}, {"abcd", -1, "abcd"},
  };
  for (const Case& c : cases) {
    auto list = Letters(c.before);
    list->Delete(c.index);
    EXPECT_EQ(Contents(*list), c.after) << c.before << " delete " << c.index;
  }
}

TEST(LightList, AddRefusesNothingAndReportsPositions) {
  auto list = Letters("");
  // A null value is refused with -1 and takes no position, so the first real element still lands
  // at 0.
  EXPECT_EQ(list->Add(static_cast<TLightJSONbase*>(nullptr)), -1);
  EXPECT_EQ(list->Add(nullptr), -1);
  EXPECT_EQ(list->GetCount(), 0);
  EXPECT_EQ(list->Add(1.5), 0);
  EXPECT_EQ(list->Add(int32_t{2}), 1);
  EXPECT_EQ(list->Add(true), 2);
  EXPECT_EQ(list->Add(u"w"), 3);
  EXPECT_EQ(list->Add("s"), 4);
  EXPECT_EQ(list->GetChild(0)->SelfType(), jsNumber);
  EXPECT_EQ(list->GetChild(1)->SelfType(), jsNumber);
  EXPECT_EQ(list->GetChild(2)->SelfType(), jsBoolean);
  EXPECT_EQ(list->GetChild(3)->SelfType(), jsString);
  EXPECT_EQ(list->GetChild(4)->SelfType(), jsString);
  TLightJSONbase* third = list->GetChild(2);
  EXPECT_EQ(list->IndexOf(third), 2);
  // This value lives on the stack and must never be added, since the list would try to free it.
  TLightJSONnull stranger;
  EXPECT_EQ(list->IndexOf(&stranger), -1);
  // Both ends are guarded: one past the last element and a negative position each give null.
  EXPECT_EQ(list->GetChild(5), nullptr);
  EXPECT_EQ(list->GetChild(-1), nullptr);
}

TEST(LightList, SetChildReplacesFreesOrIgnores) {
  auto list = Letters("ab");
  list->SetChild(0, TLightJSONnumber::Generate(9));  // frees "a"
  EXPECT_EQ(list->getInt(0), 9);
  // Storing null is not a delete. The slot stays and still counts, so later positions do not
  // shift.
  list->SetChild(1, nullptr);  // frees "b", leaves an empty slot
  EXPECT_EQ(list->GetCount(), 2);
  EXPECT_EQ(list->GetChild(1), nullptr);
  EXPECT_EQ(list->getInt(1), 0) << "an empty slot reads as the default";
  std::unique_ptr<TLightJSONbase> kept(TLightJSONnull::Generate());
  // Nothing is stored, so ownership does not pass and the unique_ptr has to free the value.
  list->SetChild(2, kept.get());  // out of range: the caller keeps it
  EXPECT_EQ(list->GetCount(), 2);
  TLightJSONbase* same = list->GetChild(0);
  // Freeing the old element without comparing first would leave the slot pointing at destroyed
  // memory.
  list->SetChild(0, same);  // storing the element it holds frees nothing
  EXPECT_EQ(list->getInt(0), 9);
}

TEST(LightList, GetFieldByNumericKey) {
  auto list = Letters("ab");
  EXPECT_EQ(list->GetField(Variant(int32_t{1})), list->GetChild(1));
  // A floating-point key works as a position as well, here 1.0 for position 1.
  EXPECT_EQ(list->GetField(Variant(1.0)), list->GetChild(1));
  EXPECT_EQ(list->GetField(Variant(int32_t{5})), nullptr);
  // This key fits no integer position, and the answer is null, not a conversion error.
  EXPECT_EQ(list->GetField(Variant(1e300)), nullptr);
  EXPECT_EQ(list->GetField(Variant("1")), list.get()) << "a text key gives the container";
  EXPECT_EQ(list->GetField(Variant()), list.get());
}

TEST(LightList, TypedGettersConvertOrRaise) {
  std::unique_ptr<TLightJSONlist> list(TLightJSONlist::Generate());
  list->Add(2.9);                                 // 0
  list->Add(-2.9);                                // 1
  list->Add(u"text");                             // 2
  list->_Add(TLightJSONnull::Generate());         // 3
  list->Add(true);                                // 4
  // 3e10 is above 2147483647, the largest int32_t, so it can be stored as a number but not read as
  // an integer.
  list->_Add(TLightJSONnumber::Generate(3e10L));  // 5
  EXPECT_EQ(list->getInt(0), 2);
  // Fractions are cut toward zero: -2.9 gives -2, where rounding down would give -3.
  EXPECT_EQ(list->getInt(1), -2);
  EXPECT_EQ(list->getDouble(0), 2.9);
  // A position outside the list gives the getter's default and does not raise, here 0.
  EXPECT_EQ(list->getInt(99), 0);
  EXPECT_EQ(list->getDouble(-1), 0.0);
  EXPECT_EQ(list->getString(99), "");
  EXPECT_EQ(list->getWideString(99), u"");
  EXPECT_FALSE(list->getBoolean(99));
  EXPECT_EQ(list->getWideString(2), u"text");
  EXPECT_TRUE(list->getBoolean(4));
  // The element must already have the requested type. Text is not parsed as a number, a number is
  // not turned into text, and a boolean or null does not count as zero.
  EXPECT_THROW(list->getInt(2), platform::EInvalidCast);
  EXPECT_THROW(list->getInt(3), platform::EInvalidCast);
  EXPECT_THROW(list->getDouble(4), platform::EInvalidCast);
  EXPECT_THROW(list->getString(0), platform::EInvalidCast);
  EXPECT_THROW(list->getWideString(3), platform::EInvalidCast);
  EXPECT_THROW(list->getBoolean(0), platform::EInvalidCast);
  EXPECT_THROW(list->getInt(5), platform::EConvertError) << "outside the integer range";
  // The message names the type found first and the type wanted second. The check runs only if the
  // call raises, which the expectation on the same element above has already shown.
  try {
    list->getInt(3);
  } catch (const platform::EInvalidCast& error) {
    EXPECT_EQ(error.Message(), "Invalid class typecast: jsNull is not jsNumber");
  }
}

TEST(LightList, GetStringUsesTheSystemCodePage) {
  zortest::CodePageGuard codePage("WINDOWS-1252");
  std::unique_ptr<TLightJSONlist> list(TLightJSONlist::Generate());
  list->Add(u"\u00e9\u4e2d");
  // The first character is E9 in this code page. The second has no place in it and becomes a
  // question mark, yet the stored text keeps both.
  EXPECT_EQ(list->getString(0), "\xE9?");
  EXPECT_EQ(list->getWideString(0), u"\u00e9\u4e2d");
  list->Add(std::string("\xE9"));  // 8-bit text is converted from the code page
  EXPECT_EQ(list->getWideString(1), u"\u00e9");
}

TEST(LightList, ForEachVisitsNamesAndStops) {
  auto list = Letters("abc");
  // Empties the middle slot, so the walk has a gap to pass over.
  list->SetChild(1, nullptr);
  std::string seen;
  int data = 0;
  list->ForEach(
      [&](const std::string& name, TLightJSONbase* element, void* passed, bool&) {
        // The pointer given to ForEach must reach the callback unchanged.
        EXPECT_EQ(passed, &data);
        seen += name + "=" + element->GetValue().ToAnsiString() + ";";
      },
      &data);
  // List elements are named by their position. The second one visited is called 2 and not 1, so
  // the skipped slot still counts.
  EXPECT_EQ(seen, "0=a;2=c;") << "an empty slot is skipped";

  int calls = 0;
  // Clearing the flag ends the walk after the current element, so the other filled slot is not
  // visited.
  list->ForEach([&](const std::string&, TLightJSONbase*, void*, bool& keepGoing) { ++calls, keepGoing = false; },
                nullptr);
  EXPECT_EQ(calls, 1);

  auto empty = Letters("");
  empty->ForEach([&](const std::string&, TLightJSONbase*, void*, bool&) { ADD_FAILURE(); }, nullptr);
  // A null callback is accepted even though the list has elements.
  list->ForEach(nullptr, nullptr);
}

TEST(LightList, ForEachReadsTheCountOnce) {
  auto list = Letters("ab");
  int calls = 0;
  list->ForEach(
      [&](const std::string&, TLightJSONbase*, void*, bool&) {
        ++calls;
        // The walk covers the two positions present at its start, so the added elements cannot
        // make it run forever.
        list->Add("more");  // not visited
      },
      nullptr);
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(list->GetCount(), 4);
  calls = 0;
  list->ForEach(
      [&](const std::string&, TLightJSONbase*, void*, bool&) {
        ++calls;
        // The walk starts with a count of 4. Its first two calls delete positions 3 and 2, so when
        // the walk reaches those positions nothing is there and the calls stop at 2.
        list->Delete(list->GetCount() - 1);  // positions that vanish are skipped
      },
      nullptr);
  EXPECT_EQ(calls, 2);
}

TEST(LightList, FreeingTheRootFreesEverything) {
  // Run under the leak checker: nested containers, entries and empty slots.
  std::unique_ptr<TLightJSONlist> root(TLightJSONlist::Generate());
  // A plain pointer is enough because root takes ownership in the Add below, before any check
  // could end the test.
  auto* object = TLightJSONobject::Generate(true);
  object->Add(u"list", TLightJSONlist::Generate());
  object->Add(u"n", 1);
  root->Add(object);
  // An entry can also sit directly in a list. Freeing the list must free the entry and the value
  // inside it.
  root->Add(TLightJSONobjectmethod::Generate(u"loose", TLightJSONstring::Generate(u"v")));
  root->Add(u"x");
  // Frees the x and leaves a null slot, which the final cleanup has to cope with.
  root->SetChild(2, nullptr);
  EXPECT_EQ(root->GetCount(), 3);
}

}  // namespace
