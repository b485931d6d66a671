// Filter expressions and Locate.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "db/db_test_util.h"
#include "platform/datetime.h"
#include "platform/db/db.h"
#include "platform/exceptions.h"

namespace {

using namespace platform;
using dbtest::Column;
using Strings = std::vector<std::string>;

// People: Name, Age (integer), Score (float), Born (date-time), Active
// (boolean), "Full name" (string with a blank in its field name).
class People : public ::testing::Test {
 protected:
  // The row order matters to the tests below: Ann, Bob, ann, Cy, Annabel are records 1 to 5. Names
  // differing only in case, or sharing a prefix, let the tests tell exact, case-insensitive and
  // partial matches apart.
  void SetUp() override {
    dbtest::AddString(ds, u"Name");
    dbtest::AddInteger(ds, u"Age");
    auto* score = new TFloatField();
    score->SetFieldName(u"Score");
    score->SetDataSet(&ds);
    auto* born = new TDateTimeField();
    born->SetFieldName(u"Born");
    born->SetDataSet(&ds);
    auto* active = new TBooleanField();
    active->SetFieldName(u"Active");
    active->SetDataSet(&ds);
    dbtest::AddString(ds, u"Full name", 40);
    ds.CreateDataSet();
    ds.AppendRecord({"Ann", 31, 1.5, Variant("1995-03-01"), true, "Ann Lee"});
    ds.AppendRecord({"Bob", 25, 0.5, Variant("2001-07-15"), false, "Bob O'Brien"});
    ds.AppendRecord({"ann", 40, 2.0, Variant("1986-01-01"), true, "ann b"});
    // The one row with nulls, in Age and Born; it shows how comparisons and IS NULL treat them.
    ds.AppendRecord({"Cy", Variant::Null(), 3.25, Variant::Null(), false, ""});
    ds.AppendRecord({"Annabel", 19, -1.0, Variant("2007-12-31 23:59"), true, "Annabel"});
  }
  TClientDataSet ds;
};

TEST_F(People, FilterSelectsMatchingRows) {
  struct Case {
    std::u16string filter;
    Strings names;
  };
  // Names compare by byte value, so 'a' (97) comes after 'B' (66) and "ann" passes Name > 'B'
  // while "Ann" does not. Score < 1.5 leaves out Ann, who has exactly 1.5. Inside a quoted text,
  // two single quotes stand for one.
  const Case cases[] = {
      {u"Age > 30", {"Ann", "ann"}},
      {u"Name = 'Ann'", {"Ann"}},  // case-sensitive
      {u"Name <> 'Ann'", {"Bob", "ann", "Cy", "Annabel"}},
      {u"Name > 'B'", {"Bob", "ann", "Cy"}},  // by byte
      {u"Age >= 25 and Active = 'True'", {"Ann", "ann"}},
      {u"NOT (Age > 30) AND Age IS NOT NULL", {"Bob", "Annabel"}},
      {u"Name = 'Bob' OR Name = 'Cy' or Age < 20", {"Bob", "Cy", "Annabel"}},
      {u"Score < 1.5", {"Bob", "Annabel"}},
      {u"Score >= -1", {"Ann", "Bob", "ann", "Cy", "Annabel"}},
      {u"Born >= '2000-01-01'", {"Bob", "Annabel"}},
      {u"Born < '1990-01-01 12:00'", {"ann"}},
      {u"Age IS NULL", {"Cy"}},
      {u"Age <> 25", {"Ann", "ann", "Annabel"}},  // a null field satisfies only IS NULL
      {u"Active = True", {"Ann", "ann", "Annabel"}},
      {u"Active = 0", {"Bob", "Cy"}},
      {u"[Full name] = 'Bob O''Brien'", {"Bob"}},
      {u"\"Full name\" = 'ann b'", {"ann"}},
      {u"'5' = 5 AND Age = Age", {"Ann", "Bob", "ann", "Annabel"}},
      {u"Name = 31", {}},  // a text that is not a number matches nothing
      {u"((Age = 19))", {"Annabel"}},
      {u"", {"Ann", "Bob", "ann", "Cy", "Annabel"}},
  };
  // With filtering already on, each SetFilter below takes effect at once, and RecordCount counts
  // only the rows that pass.
  ds.SetFiltered(true);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.filter.begin(), c.filter.end()));
    ds.SetFilter(c.filter);
    EXPECT_EQ(Column(ds, u"Name"), c.names);
    EXPECT_EQ(ds.RecordCount(), static_cast<int>(c.names.size()));
  }
  ds.SetFiltered(false);
  EXPECT_EQ(ds.RecordCount(), 5);
}

TEST_F(People, MalformedFiltersRaiseAndKeepTheOldFilter) {
  struct Case {
    std::u16string filter;
    std::string message;
  };
  // Positions count characters from 1. "Age >" has five characters, so its missing operand is
  // reported at 6, just past the end. In "Age = 'abc'" the literal itself is at fault, so the
  // position is 7, where its opening quote stands.
  const Case cases[] = {
      {u"Age >", "Filter error at position 6: unexpected end of the expression"},
      {u"Age = 'abc'", "Filter error at position 7: 'abc' is not a valid integer value for field 'Age'"},
      {u"(Age > 1", "Filter error at position 9: expected ')'"},
      {u"Nope = 1", "Filter error at position 1: field 'Nope' not found"},
      {u"Age > 1 Age", "Filter error at position 9: unexpected text after the expression"},
      {u"Name = 'open", "Filter error at position 8: unterminated quoted text"},
      {u"Age ! 3", "Filter error at position 5: unknown operator '!'"},
      {u"Age # 3", "Filter error at position 5: unexpected character '#'"},
      {u"Age 3", "Filter error at position 5: expected a comparison operator"},
      {u"Age IS 3", "Filter error at position 8: expected NULL"},
      {u"AND = 1", "Filter error at position 1: expected a field name or a literal"},
      {u"Age = 1 AND", "Filter error at position 12: unexpected end of the expression"},
  };
  // Matches two rows, Ann (31) and ann (40), so the count below would show if a refused filter had
  // still changed the view.
  ds.SetFilter(u"Age > 30");
  ds.SetFiltered(true);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    try {
      ds.SetFilter(c.filter);
      ADD_FAILURE() << "accepted";
    } catch (const EDatabaseError& e) {
      EXPECT_EQ(e.what(), c.message);
    }
    EXPECT_EQ(ds.Filter(), u"Age > 30");
    EXPECT_EQ(ds.RecordCount(), 2);
  }
  // Set while not applied, the bad text is reported when it is applied.
  ds.SetFiltered(false);
  // Accepted because filtering is off: the text is not checked until it has to be applied.
  // SetFiltered(true) then raises and leaves filtering off.
  ds.SetFilter(u"Age >");
  EXPECT_THROW(ds.SetFiltered(true), EDatabaseError);
  EXPECT_FALSE(ds.Filtered());
  ds.Close();
  // A closed dataset has no rows to filter, so switching filtering on passes here. The bad text is
  // reported by Open, which must leave the dataset closed.
  ds.SetFiltered(true);
  EXPECT_THROW(ds.Open(), EDatabaseError);
  EXPECT_FALSE(ds.Active());
}

TEST_F(People, DeepOrLongFiltersNeitherCrashNorHang) {
  // The expression is well formed, with 500 matching pairs of parentheses, but nested too deeply.
  // It must end in an ordinary database error and not exhaust the stack.
  std::u16string deep(500, u'(');
  deep += u"Age = 19";
  deep += std::u16string(500, u')');
  ds.SetFiltered(true);
  EXPECT_THROW(ds.SetFilter(deep), EDatabaseError);
  // A run of 1000 NOTs nests as well, although it has no parentheses, and must be refused in the
  // same way.
  std::u16string nots;
  for (int i = 0; i < 1000; ++i) nots += u"NOT ";
  EXPECT_THROW(ds.SetFilter(nots + u"Age = 19"), EDatabaseError);
  // Length alone is no reason to refuse: 20000 OR terms lie side by side without nesting. No row
  // has Age 1, so only the first term selects a row.
  std::u16string chain = u"Age = 19";
  for (int i = 0; i < 20000; ++i) chain += u" OR Age = 1";
  ds.SetFilter(chain);
  EXPECT_EQ(Column(ds, u"Name"), Strings{"Annabel"});
}

TEST_F(People, FilterAppliesToRowsPostedLater) {
  ds.SetFilter(u"Age > 30");
  ds.SetFiltered(true);
  // Only Name and Age are given; the filter needs no more. 80 passes Age > 30 and 5 does not, yet
  // both rows are stored, so the count without the filter is 5 + 2 = 7.
  ds.AppendRecord({"Old", 80});
  ds.AppendRecord({"Young", 5});  // posted, but not shown
  EXPECT_EQ(Column(ds, u"Name"), (Strings{"Ann", "ann", "Old"}));
  ds.SetFiltered(false);
  EXPECT_EQ(ds.RecordCount(), 7);
}

TEST_F(People, LocateFindsTheFirstMatchingRow) {
  struct Case {
    std::u16string fields;
    Variant values;
    TLocateOptions options;
    const char* found;  // null: not found
  };
  // When several rows match, the first in row order wins: "an" as a partial key finds "ann" in row
  // 3, but ignoring case, "AN" already finds "Ann" in row 1. A partial key must be a prefix of the
  // field's text, so "Annabelle" does not find the shorter "Annabel". Several fields take an array
  // with one value for each.
  const Case cases[] = {
      {u"Name", Variant("ann"), {}, "ann"},
      {u"Name", Variant("ANN"), {loCaseInsensitive}, "Ann"},
      {u"Name", Variant("Anna"), {loPartialKey}, "Annabel"},
      {u"Name", Variant("an"), {loPartialKey}, "ann"},
      {u"Name", Variant("AN"), {loPartialKey, loCaseInsensitive}, "Ann"},
      {u"Name", Variant("Annabelle"), {loPartialKey}, nullptr},
      {u"Name", Variant(u"Bob"), {}, "Bob"},
      {u"Age", Variant(40), {}, "ann"},
      {u"Age", Variant("25"), {}, "Bob"},
      {u"Age", Variant("old"), {}, nullptr},  // does not convert: no match
      {u"Age", Variant::Null(), {}, "Cy"},
      {u"Name; Age", Variant::Array({Variant("ann"), Variant(40)}), {}, "ann"},
      {u"Name;Age", Variant::Array({Variant("Ann"), Variant(40)}), {}, nullptr},
      {u"Active;Score", Variant::Array({Variant(true), Variant(-1.0)}), {}, "Annabel"},
      {u"Age", Variant::Array({Variant(19)}), {}, "Annabel"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.fields.begin(), c.fields.end()));
    // Starts on Cy, row 4. Finding rows 1 to 3 from there shows that the search covers the whole
    // view and not just the rows after the cursor, and a failed search must leave the cursor on
    // Cy.
    ds.SetRecNo(4);
    EXPECT_EQ(ds.Locate(c.fields, c.values, c.options), c.found != nullptr);
    EXPECT_EQ(ds.FieldByName(u"Name")->AsString(), c.found != nullptr ? c.found : "Cy");
  }
  // A faulty request raises instead of returning false: an unknown field, one value for two
  // fields, or no field at all.
  EXPECT_THROW(ds.Locate(u"Nope", Variant(1)), EDatabaseError);
  EXPECT_THROW(ds.Locate(u"Name;Age", Variant("Ann")), EDatabaseError);
  EXPECT_THROW(ds.Locate(u"", Variant("Ann")), EDatabaseError);
}

TEST_F(People, LocateSearchesOnlyTheFilteredRows) {
  ds.SetFilter(u"Age < 30");
  ds.SetFiltered(true);
  EXPECT_FALSE(ds.Locate(u"Name", Variant("Ann")));
  EXPECT_TRUE(ds.Locate(u"Name", Variant("Annabel")));
  // Record numbers count visible rows: Age < 30 leaves Bob and Annabel, so Annabel is number 2
  // here although she was appended fifth.
  EXPECT_EQ(ds.RecNo(), 2);
}

}  // namespace
