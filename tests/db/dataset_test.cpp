// Datasets: creation, opening, the cursor, states and editing.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "db/db_test_util.h"
#include "platform/db/db.h"
#include "platform/exceptions.h"
#include "support/temp_dir.h"

namespace {

using namespace platform;
using dbtest::Column;
using Strings = std::vector<std::string>;

// An open client dataset "cds" with Name (string) and Qty (integer) and the
// rows a, b, c.
class ThreeRows : public ::testing::Test {
 protected:
  // The dataset name matters beyond identification: it is the prefix of the error messages
  // compared below. Qty equals the row number, which the filter and editing tests use.
  void SetUp() override {
    ds.SetName("cds");
    dbtest::AddString(ds, u"Name");
    dbtest::AddInteger(ds, u"Qty");
    ds.CreateDataSet();
    ds.AppendRecord({"a", 1});
    ds.AppendRecord({"b", 2});
    ds.AppendRecord({"c", 3});
  }
  std::string Name() { return ds.FieldByName(u"Name")->AsString(); }

  TClientDataSet ds;
};

// Eof and Bof report a move that failed, not the position. Reaching row 3 with Next leaves Eof
// false; the further Next, which cannot move, sets it. Prior behaves the same way with Bof on row
// 1.
TEST_F(ThreeRows, WalkingSetsEofAndBofAsThePlatformDoes) {
  ds.First();
  EXPECT_TRUE(ds.Bof());
  EXPECT_FALSE(ds.Eof());
  EXPECT_EQ(ds.RecNo(), 1);
  ds.Next();
  ds.Next();
  EXPECT_EQ(Name(), "c");
  EXPECT_FALSE(ds.Eof());  // on the last row, not past it
  ds.Next();
  EXPECT_TRUE(ds.Eof());
  EXPECT_EQ(Name(), "c");  // stays on the last row
  ds.Prior();
  EXPECT_EQ(Name(), "b");
  EXPECT_FALSE(ds.Bof());
  ds.Prior();
  ds.Prior();
  EXPECT_TRUE(ds.Bof());
  EXPECT_EQ(Name(), "a");
  ds.Last();
  EXPECT_TRUE(ds.Eof());
  EXPECT_EQ(ds.RecNo(), 3);
  ds.SetRecNo(2);
  EXPECT_EQ(Name(), "b");
  // MoveBy returns the distance really covered, with its sign. From row 2 a step of 5 gets to row
  // 3, giving 1, and from there -5 gets to row 1, giving -2.
  EXPECT_EQ(ds.MoveBy(5), 1);
  EXPECT_EQ(ds.MoveBy(-5), -2);
  EXPECT_THROW(ds.SetRecNo(4), EDatabaseError);
  EXPECT_THROW(ds.SetRecNo(0), EDatabaseError);
  EXPECT_EQ(Column(ds, u"Name"), (Strings{"a", "b", "c"}));
  EXPECT_EQ(ds.RecordCount(), 3);
}

TEST_F(ThreeRows, StatesFollowEditing) {
  EXPECT_EQ(ds.State(), dsBrowse);
  ds.SetRecNo(2);
  ds.Edit();
  EXPECT_EQ(ds.State(), dsEdit);
  ds.FieldByName(u"Name")->SetAsString("B");
  EXPECT_TRUE(ds.Modified());
  ds.Cancel();
  EXPECT_EQ(Name(), "b");
  ds.Edit();
  ds.FieldByName(u"Name")->SetAsString("B");
  ds.Post();
  EXPECT_EQ(ds.State(), dsBrowse);
  EXPECT_EQ(Name(), "B");
  ds.Insert();  // before the current row
  EXPECT_EQ(ds.State(), dsInsert);
  // A row that is not yet posted has no number. Posting puts it in front of "b", now "B", so it
  // becomes row 2.
  EXPECT_EQ(ds.RecNo(), -1);
  ds.FieldByName(u"Name")->SetAsString("ab");
  ds.Post();
  EXPECT_EQ(ds.RecNo(), 2);
  EXPECT_EQ(Column(ds, u"Name"), (Strings{"a", "ab", "B", "c"}));
  ds.Append();
  ds.Cancel();
  EXPECT_EQ(ds.RecordCount(), 4);
  ds.SetRecNo(1);
  // After a delete the following row becomes current, so "ab" takes the place of "a". When the
  // last row is deleted there is none after it, and the one before becomes current.
  ds.Delete();
  EXPECT_EQ(Name(), "ab");
  ds.Last();
  ds.Delete();
  EXPECT_EQ(Name(), "B");  // the new last row
  EXPECT_EQ(Column(ds, u"Name"), (Strings{"ab", "B"}));
  ds.Close();
  EXPECT_EQ(ds.State(), dsInactive);
}

// Leaving a row that is being edited settles it: changed values are posted, and an appended row
// without values disappears. Close is different, as it discards the change.
TEST_F(ThreeRows, MovingPostsChangesAndDropsUntouchedRows) {
  ds.Append();
  ds.First();  // nothing set: the new row is dropped
  EXPECT_EQ(ds.RecordCount(), 3);
  ds.Append();
  ds.FieldByName(u"Name")->SetAsString("d");
  ds.First();  // posted
  EXPECT_EQ(Column(ds, u"Name"), (Strings{"a", "b", "c", "d"}));
  ds.First();
  ds.Edit();
  ds.FieldByName(u"Qty")->SetAsInteger(10);
  ds.Next();
  ds.First();
  EXPECT_EQ(ds.FieldByName(u"Qty")->AsInteger(), 10);
  ds.Edit();
  // The value 20 is pending when the dataset closes, so after reopening the first row still shows
  // the 10 posted by the earlier Next.
  ds.FieldByName(u"Qty")->SetAsInteger(20);
  ds.Close();  // closing drops the pending change
  ds.Open();
  EXPECT_EQ(ds.FieldByName(u"Qty")->AsInteger(), 10);  // and keeps the rows
  EXPECT_EQ(ds.RecordCount(), 4);
}

TEST_F(ThreeRows, MisuseRaisesWithTheDatasetName) {
  struct Case {
    const char* what;
    std::function<void()> call;
    const char* message;
  };
  // Errors of dataset operations begin with the dataset name, while the one for an unknown field
  // names just the field.
  const Case cases[] = {
      {"Post in browse", [&] { ds.Post(); }, "cds: Dataset not in edit or insert mode"},
      {"CreateDataSet while open", [&] { ds.CreateDataSet(); },
       "cds: CreateDataSet: cannot perform this operation on an open dataset"},
      {"AppendRecord with too many values",
       [&] {
         ds.AppendRecord({"x", 1, 2});
       },
       "cds: AppendRecord: 3 values for 2 fields"},
      {"unknown field", [&] { ds.FieldByName(u"Nope"); }, "Field 'Nope' not found"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      c.call();
      ADD_FAILURE() << "no error";
    } catch (const EDatabaseError& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
  // The refused calls must leave the data alone. For AppendRecord this means the values are
  // counted before a row is added or that the row is taken back.
  EXPECT_EQ(ds.RecordCount(), 3);
  ds.Close();
  const std::function<void()> closed[] = {
      [&] { ds.First(); },     [&] { ds.Next(); },         [&] { ds.Append(); },
      [&] { ds.Edit(); },      [&] { ds.Delete(); },       [&] { ds.Locate(u"Name", Variant("a")); },
      [&] { ds.SetRecNo(1); }, [&] { ds.EmptyDataSet(); },
  };
  for (const auto& call : closed) EXPECT_THROW(call(), EDatabaseError);
  // On a closed dataset the operations above raise, but these queries answer quietly with end
  // reached, no rows and no row number.
  EXPECT_TRUE(ds.Eof());
  EXPECT_EQ(ds.RecordCount(), 0);
  EXPECT_EQ(ds.RecNo(), -1);
}

TEST_F(ThreeRows, AppendRecordAddsNothingWhenAValueDoesNotFit) {
  // "many" is no integer, so the conversion fails after "d" was acceptable. The row must vanish as
  // a whole and the dataset return to browsing, not stay in insert state.
  EXPECT_THROW(ds.AppendRecord({"d", "many"}), EConvertError);
  EXPECT_EQ(ds.State(), dsBrowse);
  EXPECT_EQ(ds.RecordCount(), 3);
  ds.AppendRecord({"e"});  // fewer values: the rest stay null
  EXPECT_TRUE(ds.FieldByName(u"Qty")->IsNull());
  EXPECT_EQ(ds.RecordCount(), 4);
  TComponent object;
  EXPECT_THROW(ds.AppendRecord({"f", TVarRec::Object(&object)}), EConvertError);
  EXPECT_EQ(ds.RecordCount(), 4);
}

TEST_F(ThreeRows, AppendRecordTakesEveryTextAndNumberKind) {
  // The case with U+00E9 expects the single byte E9, which holds under this code page but not
  // under UTF-8.
  zortest::CodePageGuard codePage("WINDOWS-1252");
  const std::string ansi = "s";
  const std::u16string wide = u"wé";
  struct Case {
    std::function<void()> append;
    const char* name;
    const char* qty;
  };
  // Values are converted to the type of the field that receives them: for the integer Qty, 2.0
  // reads back as "2" and true as "1". A null pointer and an empty Variant both leave it null,
  // which reads as empty text.
  const Case cases[] = {
      {[&] {
         ds.AppendRecord({ansi, int64_t{7}});
       },
       "s", "7"},
      {[&] {
         ds.AppendRecord({wide, 2.0});
       },
       "w\xE9", "2"},
      {[&] {
         ds.AppendRecord({u"u", Variant("8")});
       },
       "u", "8"},
      {[&] {
         ds.AppendRecord({'c', true});
       },
       "c", "1"},
      {[&] {
         ds.AppendRecord({u'x', nullptr});
       },
       "x", ""},
      {[&] {
         // The cast makes this a null text pointer, a different case from the plain nullptr used
         // above.
         ds.AppendRecord({static_cast<const char*>(nullptr), Variant()});
       },
       "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The appended row stays current, so the two reads below see this case's values.
    c.append();
    EXPECT_EQ(ds.FieldByName(u"Name")->AsString(), c.name);
    EXPECT_EQ(ds.FieldByName(u"Qty")->AsString(), c.qty);
  }
}

TEST_F(ThreeRows, EmptyDataSetRemovesEveryRow) {
  // The filter hides row "a", whose Qty is 1. Emptying must remove hidden rows too, which can be
  // seen only after the filter is switched off again.
  ds.SetFilter(u"Qty > 1");
  ds.SetFiltered(true);
  ds.EmptyDataSet();
  ds.SetFiltered(false);
  EXPECT_TRUE(ds.IsEmpty());
  EXPECT_TRUE(ds.Eof() && ds.Bof());
  EXPECT_THROW(ds.Delete(), EDatabaseError);
}

TEST(DataSetTest, EmptyDatasetHasNoCurrentRow) {
  TClientDataSet ds;
  dbtest::AddString(ds, u"Name");
  ds.CreateDataSet();
  EXPECT_TRUE(ds.IsEmpty());
  EXPECT_TRUE(ds.Eof());
  EXPECT_TRUE(ds.Bof());
  EXPECT_EQ(ds.RecNo(), -1);
  ds.First();
  EXPECT_TRUE(ds.Eof());
  // Reading a field with no current row gives empty text and does not raise.
  EXPECT_EQ(ds.FieldByName(u"Name")->AsString(), "");
  EXPECT_THROW(ds.Delete(), EDatabaseError);
  ds.Edit();  // on an empty dataset: inserts
  EXPECT_EQ(ds.State(), dsInsert);
  // The pending insert already counts as a row here, although nothing has been posted.
  EXPECT_FALSE(ds.IsEmpty());
  ds.FieldByName(u"Name")->SetAsString("only");
  ds.Post();
  EXPECT_EQ(ds.RecordCount(), 1);
}

TEST(DataSetTest, CreateDataSetFromFieldsOrDefinitions) {
  TClientDataSet fromDefs;
  // The last argument makes the field required, which is what causes Post to fail below.
  fromDefs.FieldDefs().Add(u"Id", ftInteger, 0, true);
  fromDefs.FieldDefs().Add(u"Name", ftString, 8);
  fromDefs.FieldDefs().Add(u"When", ftDateTime);
  fromDefs.FieldDefs().Add(u"Ok", ftBoolean);
  fromDefs.FieldDefs().Add(u"Big", ftLargeint);
  fromDefs.FieldDefs().Add(u"Real", ftFloat);
  fromDefs.CreateDataSet();
  ASSERT_EQ(fromDefs.FieldCount(), 6);
  EXPECT_EQ(fromDefs.Fields()[0]->ClassName(), "TIntegerField");
  EXPECT_EQ(fromDefs.Fields()[1]->Size(), 8);
  EXPECT_EQ(fromDefs.Fields()[2]->ClassName(), "TDateTimeField");
  EXPECT_EQ(fromDefs.Fields()[3]->DataType(), ftBoolean);
  EXPECT_EQ(fromDefs.Fields()[4]->ClassName(), "TLargeintField");
  EXPECT_EQ(fromDefs.Fields()[5]->ClassName(), "TFloatField");
  fromDefs.Append();
  try {
    fromDefs.Post();  // Id is required
    FAIL() << "no error";
  } catch (const EDatabaseError& e) {
    EXPECT_STREQ(e.what(), "Field 'Id' must have a value");
  }
  // A failed Post keeps the dataset in insert state with its values, so the caller can correct
  // them and post again or, as here, cancel.
  EXPECT_EQ(fromDefs.State(), dsInsert);
  fromDefs.Cancel();

  TClientDataSet fromFields;
  dbtest::AddString(fromFields, u"A", 30);
  fromFields.CreateDataSet();
  ASSERT_EQ(fromFields.FieldDefs().Count(), 1);  // rebuilt from the fields
  EXPECT_EQ(fromFields.FieldDefs()[0].size, 30);
  fromFields.AppendRecord({"x"});
  // Closing is necessary first, because CreateDataSet refuses to work on an open dataset.
  fromFields.Close();
  fromFields.CreateDataSet();  // a new, empty table
  EXPECT_TRUE(fromFields.IsEmpty());

  TClientDataSet neither;
  neither.SetName("none");
  try {
    neither.CreateDataSet();
    FAIL() << "no error";
  } catch (const EDatabaseError& e) {
    EXPECT_STREQ(e.what(), "none: CreateDataSet: the dataset has neither fields nor field definitions");
  }
  // Open has nothing to build a table from either, and after the failure the dataset must not be
  // left half open.
  EXPECT_THROW(neither.Open(), EDatabaseError);
  EXPECT_FALSE(neither.Active());
  TDataSet plain;  // a plain dataset opens over its own table too
  dbtest::AddString(plain, u"A");
  plain.SetActive(true);
  plain.AppendRecord({"p"});
  EXPECT_EQ(plain.RecordCount(), 1);
}

// Memo and blob definitions are what the database bridge makes for TEXT and
// BLOB columns; a copy of such a dataset's definitions must create.
TEST(DataSetTest, CreateDataSetMakesMemoAndBlobFieldsFromDefinitions) {
  TClientDataSet ds;
  ds.FieldDefs().Add(u"Notes", ftMemo);
  ds.FieldDefs().Add(u"Data", ftBlob);
  ds.CreateDataSet();
  ASSERT_EQ(ds.FieldCount(), 2);
  EXPECT_EQ(ds.Fields()[0]->ClassName(), "TMemoField");
  EXPECT_EQ(ds.Fields()[1]->ClassName(), "TBlobField");
  const std::string notes(100000, 'n'), bytes("a\0\xFF", 3);
  ds.Append();
  ds.Fields()[0]->SetAsString(notes);
  ds.Fields()[1]->SetAsString(bytes);
  ds.Post();
  ds.First();
  EXPECT_EQ(ds.Fields()[0]->AsString(), notes);
  EXPECT_EQ(ds.Fields()[1]->AsString(), bytes);

  TClientDataSet unknown;
  unknown.FieldDefs().Add(u"X", ftUnknown);
  try {
    unknown.CreateDataSet();
    FAIL() << "a field of no known kind was made";
  } catch (const EDatabaseError& e) {
    EXPECT_NE(std::string(e.what()).find("Field 'X' has an unsupported type"), std::string::npos) << e.what();
  }
  EXPECT_FALSE(unknown.Active());
}

TEST(DataSetTest, IndexFieldNamesOrderTheView) {
  TClientDataSet ds;
  dbtest::AddString(ds, u"Name");
  dbtest::AddInteger(ds, u"Qty");
  ds.CreateDataSet();
  // The first element spells out std::pair so that the shorter ones after it take the same type.
  for (auto [name, qty] : {std::pair{"b", 2}, {"a", 3}, {"c", 1}, {"a", 1}}) ds.AppendRecord({name, qty});
  // Ordering by Name and then Qty gives a 1, a 3, b 2, c 1. Ordering by Qty alone leaves c and a
  // equal at 1, and c comes first because it was posted earlier.
  ds.SetIndexFieldNames(u"Name;Qty");
  EXPECT_EQ(Column(ds, u"Qty"), (Strings{"1", "3", "2", "1"}));
  ds.SetIndexFieldNames(u"Qty");  // equal keys keep the order of posting
  EXPECT_EQ(Column(ds, u"Name"), (Strings{"c", "a", "b", "a"}));
  ds.First();
  ds.Edit();
  ds.FieldByName(u"Qty")->SetAsInteger(9);
  // Row "c" goes from Qty 1 to 9, so it moves from first to fourth, and the cursor follows it.
  ds.Post();  // moves to its new place and stays current
  EXPECT_EQ(ds.RecNo(), 4);
  EXPECT_EQ(ds.FieldByName(u"Name")->AsString(), "c");
  ds.AppendRecord({"z", 0});
  EXPECT_EQ(ds.RecNo(), 1);
  // An unknown field is refused before the setting changes, so the view remains ordered by Qty.
  EXPECT_THROW(ds.SetIndexFieldNames(u"Nope"), EDatabaseError);
  EXPECT_EQ(ds.IndexFieldNames(), u"Qty");
  // Without an index the rows return to the order of posting. The edit of "c" did not alter its
  // place there, and "z" comes last.
  ds.SetIndexFieldNames(u"");
  EXPECT_EQ(Column(ds, u"Name"), (Strings{"b", "a", "c", "a", "z"}));
}

}  // namespace
