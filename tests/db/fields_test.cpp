// Field kinds: their text, conversions, sizes, names, and how fields join and
// leave datasets.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "db/db_test_util.h"
#include "platform/datetime.h"
#include "platform/db/db.h"
#include "platform/exceptions.h"

namespace {

using namespace platform;

// One dataset with a field of every kind, open and in insert state.
class FieldKinds : public ::testing::Test {
 protected:
  // Fields must join while ds is still closed, because an open dataset refuses them. CreateDataSet
  // then opens it with the seven fields, and Append starts a new row, so a test can write to a
  // field without calling Edit. No test here posts that row.
  void SetUp() override {
    text = dbtest::AddString(ds, u"Text", 5);
    integer = dbtest::AddInteger(ds, u"Int");
    small = new TIntegerField(nullptr, ftSmallint);
    small->SetFieldName(u"Small");
    small->SetDataSet(&ds);
    large = new TLargeintField();
    large->SetFieldName(u"Large");
    large->SetDataSet(&ds);
    real = new TFloatField();
    real->SetFieldName(u"Real");
    real->SetDataSet(&ds);
    when = new TDateTimeField();
    when->SetFieldName(u"When");
    when->SetDataSet(&ds);
    flag = new TBooleanField();
    flag->SetFieldName(u"Flag");
    flag->SetDataSet(&ds);
    ds.CreateDataSet();
    ds.Append();
  }
  TField* Field(const std::u16string& name) { return ds.FieldByName(name); }

  // Owns the fields that the pointers below refer to, so no test deletes them.
  TClientDataSet ds;
  TField *text, *integer, *small, *large, *real, *when, *flag;
};

// Each case is written, compared with the field's standard text, then written again from that
// text. For example "$1F" is read as hexadecimal and gives "31", and "31" must then give "31"
// again.
TEST_F(FieldKinds, TextFormsReadBackTheSameValue) {
  struct Case {
    std::u16string field;
    std::string in, out;
  };
  // Several inputs sit on a limit: 2147483647 is the highest 32-bit integer, -32768 the lowest
  // 16-bit one and -9223372036854775808 the lowest 64-bit one. Date-time text gains seconds when
  // the input has none, but a plain date stays a plain date.
  const Case cases[] = {
      {u"Text", "Ann", "Ann"},
      {u"Text", "12345", "12345"},  // exactly Size bytes
      {u"Int", "-42", "-42"},
      {u"Int", "2147483647", "2147483647"},
      {u"Int", "$1F", "31"},
      {u"Small", "-32768", "-32768"},
      {u"Large", "-9223372036854775808", "-9223372036854775808"},
      {u"Real", "0.5", "0.5"},
      {u"Real", "1e20", "1E20"},
      {u"Real", "-2.25", "-2.25"},
      {u"When", "2026-12-22", "2026-12-22"},
      {u"When", "2026-12-22 15:47:03", "2026-12-22 15:47:03"},
      {u"When", "2026-12-22T08:05", "2026-12-22 08:05:00"},
      {u"When", "1899-12-29 06:00:00.250", "1899-12-29 06:00:00.250"},
      {u"Flag", "true", "True"},
      {u"Flag", "F", "False"},
      {u"Flag", "1", "True"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    Field(c.field)->SetAsString(c.in);
    EXPECT_EQ(Field(c.field)->AsString(), c.out);
    // Feeds the output back in, so a text the field writes but cannot parse, or parses to another
    // value, fails here.
    Field(c.field)->SetAsString(Field(c.field)->AsString());
    EXPECT_EQ(Field(c.field)->AsString(), c.out);
  }
}

TEST_F(FieldKinds, TypedAccessorsConvertBetweenKinds) {
  integer->SetAsInteger(7);
  EXPECT_DOUBLE_EQ(integer->AsFloat(), 7.0);
  EXPECT_TRUE(integer->AsBoolean());
  EXPECT_EQ(integer->AsVariant().VarType(), varInteger);
  // 2 to the power 40 does not fit in 32 bits, so the variant must be a 64-bit one and AsInteger
  // must raise instead of cutting the value off.
  large->SetAsLargeInt(int64_t{1} << 40);
  EXPECT_EQ(large->AsVariant().VarType(), varInt64);
  EXPECT_THROW(large->AsInteger(), EConvertError);
  // Reading as an integer rounds: 2.6 gives 3, where truncation would give 2.
  real->SetAsFloat(2.6);
  EXPECT_EQ(real->AsInteger(), 3);
  // A date-time counts in days, so adding 0.5 to a date means noon.
  when->SetAsDateTime(EncodeDate(2000, 2, 29) + 0.5);
  EXPECT_EQ(when->AsString(), "2000-02-29 12:00:00");
  EXPECT_EQ(when->AsVariant().VarType(), varDate);
  text->SetAsInteger(123);
  EXPECT_EQ(text->AsString(), "123");
  EXPECT_EQ(text->AsInteger(), 123);
  flag->SetAsVariant(Variant(true));
  EXPECT_EQ(flag->AsString(), "True");
  // A text variant is parsed as a date, just as text given to SetAsString is.
  when->SetAsVariant(Variant("2001-01-01"));
  EXPECT_DOUBLE_EQ(when->AsDateTime(), EncodeDate(2001, 1, 1));
}

TEST_F(FieldKinds, EmptyTextAndNullVariantsMakeNull) {
  const std::pair<TField*, const char*> samples[] = {
      {text, "x"}, {integer, "1"}, {real, "1.5"}, {when, "2020-01-01"}, {flag, "True"}};
  for (auto [f, sample] : samples) {
    SCOPED_TRACE(FieldTypeName(f->DataType()));
    f->SetAsString(sample);
    EXPECT_FALSE(f->IsNull());
    f->SetAsString("");
    EXPECT_TRUE(f->IsNull());
    EXPECT_EQ(f->AsString(), "");
    // Reading a null raises nothing: it gives 0 as a number and empty text as a string, so only
    // IsNull or the variant tells it from a real zero.
    EXPECT_EQ(f->AsLargeInt(), 0);
    EXPECT_TRUE(f->AsVariant().IsNull());
    // The field needs a value again, or the null variant below would have nothing to clear.
    f->SetAsString(sample);
    f->SetAsVariant(Variant::Null());
    EXPECT_TRUE(f->IsNull());
  }
}

TEST_F(FieldKinds, BadValuesRaiseNamedErrorsAndKeepTheOldValue) {
  struct Case {
    std::u16string field;
    std::string text;
    bool conversion;  // EConvertError, else EDatabaseError (range or size)
  };
  // Text that cannot be read as the field's kind is a conversion error; a value that reads well
  // but does not fit is a database error. So "1.5" fails conversion for an integer, while
  // 2147483648, one above the 32-bit maximum, fails on range, and "123456" is six bytes for a size
  // of 5.
  const Case cases[] = {
      {u"Int", "abc", true},         {u"Int", "1.5", true},
      {u"Int", "2147483648", false}, {u"Small", "40000", false},
      {u"Real", "1,5", true},        {u"When", "2026-13-01", true},
      {u"When", "2026-02-30", true}, {u"When", "2026-12-22 24:00", true},
      {u"When", "22/12/2026", true}, {u"Flag", "maybe", true},
      {u"Text", "123456", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    TField* f = Field(c.field);
    // Gives the field a valid value of its own kind first, so there is an old value to keep.
    f->SetAsString(c.field == u"Flag" ? "True" : (c.field == u"When" ? "2020-01-01" : "1"));
    std::string before = f->AsString();
    try {
      f->SetAsString(c.text);
      // Records the failure without leaving the test, so the remaining cases still run.
      ADD_FAILURE() << "accepted";
    } catch (const EConvertError& e) {
      EXPECT_TRUE(c.conversion) << e.what();
      EXPECT_NE(std::string(e.what()).find("'" + c.text + "'"), std::string::npos) << e.what();
    } catch (const EDatabaseError& e) {
      EXPECT_FALSE(c.conversion) << e.what();
    }
    // An empty starting text would mean the valid value was never stored, and the comparison below
    // would then prove little.
    EXPECT_NE(std::string(), before);
    EXPECT_EQ(f->AsString(), before);
  }
  try {
    text->SetAsString("toolong");
    ADD_FAILURE() << "accepted";
  } catch (const EDatabaseError& e) {
    EXPECT_STREQ(e.what(), "Value of 7 bytes too long for field 'Text' of size 5");
  }
  // The typed setter checks its range too: no calendar date lies 1e300 days away.
  EXPECT_THROW(when->SetAsDateTime(1e300), EConvertError);
}

TEST(FieldTest, NamesLabelsAndDefaults) {
  TStringField f;
  EXPECT_EQ(f.Size(), TStringField::kDefaultSize);
  EXPECT_EQ(f.DataType(), ftString);
  f.SetFieldName(u"N\u00e3o \u4e2d");
  EXPECT_EQ(f.DisplayLabel(), u"N\u00e3o \u4e2d");  // falls back to the field name
  f.SetDisplayLabel(u"Label");
  EXPECT_EQ(f.DisplayLabel(), u"Label");
  EXPECT_THROW(f.SetSize(-1), EDatabaseError);
  EXPECT_EQ(f.Index(), -1);
  EXPECT_THROW(f.AsString(), EDatabaseError);  // no dataset
  EXPECT_EQ(TIntegerField().Size(), 0);
  EXPECT_EQ(TDateTimeField(nullptr, ftDate).DataType(), ftDate);
}

// Follows one field through three stages: closed, where even reading raises; open without a row,
// where reading gives empty text; and open in browse state, where writing raises.
TEST(FieldTest, ValuesNeedAnOpenDatasetAndEditState) {
  TClientDataSet ds;
  TField* name = dbtest::AddString(ds, u"Name");
  try {
    name->AsString();
    FAIL() << "no error";
  } catch (const EDatabaseError& e) {
    EXPECT_STREQ(e.what(), "Cannot perform this operation on a closed dataset");
  }
  // The error text starts with the dataset's name once it has one; the message checked above came
  // from an unnamed dataset and has no prefix.
  ds.SetName("cds");
  ds.CreateDataSet();
  EXPECT_EQ(name->AsString(), "");  // no current row
  try {
    name->SetAsString("x");
    FAIL() << "no error";
  } catch (const EDatabaseError& e) {
    EXPECT_STREQ(e.what(), "cds: Dataset not in edit or insert mode");
  }
}

TEST(FieldTest, FieldsJoinAndLeaveOnlyClosedDatasets) {
  TClientDataSet ds;
  TField* a = dbtest::AddString(ds, u"A");
  TField* b = dbtest::AddString(ds, u"B");
  EXPECT_EQ(ds.FieldCount(), 2);
  EXPECT_EQ(b->Index(), 1);
  EXPECT_EQ(&ds.FieldList(), &ds.Fields());
  // Held by a unique_ptr because the dataset refuses this field, so the test still has to free it.
  auto dup = std::make_unique<TStringField>();
  dup->SetFieldName(u"a");  // names compare case-insensitively
  EXPECT_THROW(dup->SetDataSet(&ds), EDatabaseError);
  EXPECT_THROW(b->SetFieldName(u"A"), EDatabaseError);
  ds.CreateDataSet();
  auto late = std::make_unique<TStringField>();
  late->SetFieldName(u"Late");
  EXPECT_THROW(late->SetDataSet(&ds), EDatabaseError);
  EXPECT_THROW(a->SetDataSet(nullptr), EDatabaseError);
  ds.AppendRecord({"a1", "b1"});
  ds.Close();
  delete a;  // leaves the list; the rows keep B
  EXPECT_EQ(ds.FieldCount(), 1);
  late->SetDataSet(&ds);
  // The dataset owns the field now, so the unique_ptr must let go or it would be freed twice.
  // Releasing after SetDataSet means a throw there would still free it.
  late.release();
  ds.Open();
  ds.First();
  // B moved from index 1 to 0 when A was deleted, yet the stored row still gives B its own value.
  // Late joined after the row was written, so it reads as null there.
  EXPECT_EQ(ds.FieldByName(u"B")->AsString(), "b1");
  EXPECT_TRUE(ds.FieldByName(u"Late")->IsNull());
  EXPECT_EQ(ds.FindField(u"A"), nullptr);
}

TEST(FieldTest, FreeingAFieldOfAnOpenDatasetClosesIt) {
  TClientDataSet ds;
  TField* a = dbtest::AddString(ds, u"A");
  dbtest::AddString(ds, u"B");
  ds.CreateDataSet();
  ds.AppendRecord({"x", "y"});
  // SetDataSet(nullptr) raises on an open dataset, but deleting the field closes the dataset
  // instead. The row survives and is readable after Open.
  delete a;
  EXPECT_FALSE(ds.Active());
  ds.Open();
  EXPECT_EQ(dbtest::Column(ds, u"B"), std::vector<std::string>{"y"});
}

// Such a field has two holders, the component and the dataset. Whichever way it is freed, both
// must drop it, or the other would free it again.
TEST(FieldTest, FieldOwnedByAComponentIsFreedOnce) {
  TComponent owner;
  {
    TClientDataSet ds;
    auto* f = new TStringField(&owner);
    f->SetFieldName(u"F");
    f->SetDataSet(&ds);
  }  // the dataset frees it; it leaves its owner
  EXPECT_EQ(owner.ComponentCount(), 0);
  TClientDataSet ds;
  auto* f = new TStringField(&owner);
  f->SetDataSet(&ds);
  delete f;  // leaves the dataset
  EXPECT_EQ(ds.FieldCount(), 0);
}

TEST(FieldDefsTest, AddFindAndRejectDuplicates) {
  TFieldDefs defs;
  defs.Add(u"Id", ftInteger, 0, true);
  defs.Add(u"", ftString, 10);
  EXPECT_EQ(defs.Count(), 2);
  EXPECT_EQ(defs.IndexOf(u"ID"), 0);
  EXPECT_TRUE(defs[0].required);
  EXPECT_THROW(defs.Add(u"id", ftString), EDatabaseError);
  EXPECT_THROW(defs.Add(u"Neg", ftString, -1), EDatabaseError);
  EXPECT_THROW(defs.Items(2), EListError);
  // The copy is independent: clearing the original leaves both definitions in it.
  TFieldDefs copy = defs;
  defs.Clear();
  EXPECT_EQ(copy.Count(), 2);
}

}  // namespace
