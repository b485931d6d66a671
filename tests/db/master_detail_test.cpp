// Master/detail: ranges that follow the master, appends that fill the link,
// the detail enumeration, unlinking and freeing in any order.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "db/db_test_util.h"
#include "platform/db/db.h"
#include "platform/exceptions.h"

namespace {

using namespace platform;
using dbtest::Column;
using Strings = std::vector<std::string>;

// Orders (Id, Customer) with Lines (OrderId, Item) as detail on Id.
class OrdersAndLines : public ::testing::Test {
 protected:
  void SetUp() override {
    orders.SetName("orders");
    dbtest::AddInteger(orders, u"Id");
    dbtest::AddString(orders, u"Customer");
    orders.CreateDataSet();
    orders.AppendRecord({1, "ann"});
    orders.AppendRecord({2, "bob"});
    orders.AppendRecord({3, "cy"});
    source.SetDataSet(&orders);

    lines.SetName("lines");
    dbtest::AddInteger(lines, u"OrderId");
    dbtest::AddString(lines, u"Item");
    lines.CreateDataSet();
    for (auto [id, item] : {std::pair{2, "b1"}, {1, "a1"}, {2, "b2"}, {1, "a2"}, {2, "b3"}}) {
      lines.AppendRecord({id, item});
    }
    lines.SetDataSource(&source);
    lines.SetIndexFieldNames(u"OrderId");
    lines.SetMasterFields(u"Id");
  }
  Strings Items() { return Column(lines, u"Item"); }

  TClientDataSet orders;
  TDataSource source;
  TClientDataSet lines;
};

TEST_F(OrdersAndLines, DetailShowsTheRowsOfTheCurrentMasterRow) {
  orders.First();
  EXPECT_EQ(Items(), (Strings{"a1", "a2"}));
  orders.Next();
  EXPECT_EQ(Items(), (Strings{"b1", "b2", "b3"}));
  EXPECT_EQ(lines.RecordCount(), 3);
  orders.Next();
  EXPECT_EQ(Items(), Strings{});
  EXPECT_TRUE(lines.Eof());
  EXPECT_TRUE(lines.IsEmpty());
  orders.Prior();
  EXPECT_EQ(lines.FieldByName(u"Item")->AsString(), "b1");  // the detail starts at its first row
  ASSERT_TRUE(orders.Locate(u"Customer", Variant("ann")));
  EXPECT_EQ(Items(), (Strings{"a1", "a2"}));
  orders.SetRecNo(2);
  EXPECT_EQ(lines.RecordCount(), 3);
  orders.Last();
  EXPECT_EQ(lines.RecordCount(), 0);
}

// Moving the master in key order starts each range where the last one
// ended; rows deleted, added or re-keyed between moves, and moves back,
// must still give exactly the rows of the master's key.
TEST_F(OrdersAndLines, RangesStayRightWhenTheDetailChangesBetweenMasterMoves) {
  auto expect = [&](const Strings& items) {
    SCOPED_TRACE(orders.FieldByName(u"Id")->AsString());
    EXPECT_EQ(Column(lines, u"Item"), items);
  };
  orders.First();
  expect({"a1", "a2"});
  orders.Next();
  expect({"b1", "b2", "b3"});
  lines.First();
  lines.Delete();  // the first row of the range the next one would start after
  orders.Next();
  expect({});
  orders.Prior();
  expect({"b2", "b3"});
  lines.Last();
  lines.Delete();  // the row the next range would start at, if Cy had lines
  lines.Append();
  lines.FieldByName(u"Item")->SetAsString("b4");
  lines.Post();
  orders.Next();
  lines.Append();
  lines.FieldByName(u"Item")->SetAsString("c1");
  lines.Post();
  orders.First();
  expect({"a1", "a2"});
  orders.Next();
  expect({"b2", "b4"});
  orders.Next();
  expect({"c1"});
  lines.First();
  lines.Edit();
  lines.FieldByName(u"OrderId")->SetAsInteger(1);  // re-keyed to the first order
  lines.Post();
  orders.First();
  expect({"a1", "a2", "c1"});
  orders.Last();
  expect({});
}

TEST_F(OrdersAndLines, AppendingToTheDetailFillsTheLinkField) {
  orders.SetRecNo(3);
  lines.Append();
  EXPECT_EQ(lines.FieldByName(u"OrderId")->AsInteger(), 3);
  lines.FieldByName(u"Item")->SetAsString("c1");
  lines.Post();
  lines.AppendRecord({Variant::Null(), "c2"});  // AppendRecord may overwrite the link: null leaves the range
  lines.AppendRecord({3, "c3"});
  EXPECT_EQ(Items(), (Strings{"c1", "c3"}));
  orders.First();
  EXPECT_EQ(Items(), (Strings{"a1", "a2"}));
  lines.SetDataSource(nullptr);
  EXPECT_EQ(lines.RecordCount(), 8);  // unlinked: every row
  EXPECT_EQ(lines.GetDataSource(), nullptr);
}

TEST_F(OrdersAndLines, DetailFollowsTheMastersEditBuffer) {
  orders.Append();
  EXPECT_TRUE(lines.IsEmpty());  // a new master row has no key yet
  orders.FieldByName(u"Id")->SetAsInteger(1);
  EXPECT_EQ(Items(), (Strings{"a1", "a2"}));
  orders.FieldByName(u"Id")->SetAsInteger(9);
  lines.AppendRecord({Variant::Null(), "n1"});
  lines.Append();
  lines.FieldByName(u"Item")->SetAsString("n2");
  lines.Post();
  EXPECT_EQ(Items(), (Strings{"n2"}));
  orders.Post();
  EXPECT_EQ(orders.FieldByName(u"Id")->AsInteger(), 9);
  EXPECT_EQ(Items(), (Strings{"n2"}));
}

TEST_F(OrdersAndLines, PendingDetailEditIsPostedWhenTheMasterMoves) {
  orders.First();
  lines.Append();
  lines.FieldByName(u"Item")->SetAsString("a3");
  orders.Next();  // posts the new detail row first
  EXPECT_EQ(lines.State(), dsBrowse);
  orders.First();
  EXPECT_EQ(Items(), (Strings{"a1", "a2", "a3"}));
}

TEST_F(OrdersAndLines, EditingTheLinkFieldMovesTheRowToAnotherMaster) {
  orders.SetRecNo(2);
  ASSERT_TRUE(lines.Locate(u"Item", Variant("b2")));
  lines.Edit();
  lines.FieldByName(u"OrderId")->SetAsInteger(3);
  lines.Post();  // leaves this range; the cursor stays on a row of it
  EXPECT_EQ(Items(), (Strings{"b1", "b3"}));
  EXPECT_FALSE(lines.Locate(u"Item", Variant("b2")));
  orders.Last();
  EXPECT_EQ(Items(), Strings{"b2"});
  lines.First();
  lines.Delete();
  EXPECT_TRUE(lines.IsEmpty());
  orders.First();
  orders.Delete();  // no cascade: the rows of order 1 stay in the table
  lines.SetDataSource(nullptr);
  EXPECT_EQ(lines.RecordCount(), 4);
}

TEST_F(OrdersAndLines, MasterKeysConvertToTheDetailFieldKind) {
  TClientDataSet byText;  // a master whose key is text
  dbtest::AddString(byText, u"Id");
  byText.CreateDataSet();
  byText.AppendRecord({"2"});
  byText.AppendRecord({"x"});
  byText.AppendRecord({""});
  source.SetDataSet(&byText);
  byText.First();
  EXPECT_EQ(Items(), (Strings{"b1", "b2", "b3"}));
  byText.Next();  // "x" is no integer: no rows
  EXPECT_EQ(lines.RecordCount(), 0);
  byText.Next();  // empty text: null key, no rows
  EXPECT_EQ(lines.RecordCount(), 0);
  lines.Append();
  EXPECT_TRUE(lines.FieldByName(u"OrderId")->IsNull());
  lines.Cancel();
  source.SetDataSet(nullptr);  // no master dataset: every row
  EXPECT_EQ(lines.RecordCount(), 5);
}

TEST_F(OrdersAndLines, ClosedMasterOrNoMasterFieldsShowsEveryRow) {
  orders.Close();
  EXPECT_EQ(lines.RecordCount(), 5);
  orders.Open();
  EXPECT_EQ(Items(), (Strings{"a1", "a2"}));
  lines.SetMasterFields(u"");
  EXPECT_EQ(lines.RecordCount(), 5);
}

TEST_F(OrdersAndLines, FilterAppliesWithinTheRange) {
  lines.SetFilter(u"Item <> 'b2'");
  lines.SetFiltered(true);
  orders.SetRecNo(2);
  EXPECT_EQ(Items(), (Strings{"b1", "b3"}));
}

TEST_F(OrdersAndLines, BadLinksRaiseClearly) {
  orders.First();
  ASSERT_EQ(lines.RecordCount(), 2);
  try {
    lines.SetMasterFields(u"Nope");
    FAIL() << "no error";
  } catch (const EDatabaseError& e) {
    EXPECT_STREQ(e.what(), "lines: Master field 'Nope' not found");
  }
  EXPECT_EQ(lines.RecordCount(), 0);  // the detail shows nothing while the link is broken
  lines.SetMasterFields(u"Id");
  EXPECT_EQ(lines.RecordCount(), 2);
  EXPECT_THROW(lines.SetMasterFields(u"Id;Customer"), EDatabaseError);  // one index field only
  lines.SetMasterFields(u"Id");
  lines.Close();
  lines.SetIndexFieldNames(u"Missing");
  EXPECT_THROW(lines.Open(), EDatabaseError);
  EXPECT_FALSE(lines.Active());
  lines.SetIndexFieldNames(u"");               // without an index the detail links through the master field names
  EXPECT_THROW(lines.Open(), EDatabaseError);  // the detail has no field "Id"
  lines.SetIndexFieldNames(u"OrderId");
  lines.Open();
  EXPECT_EQ(lines.RecordCount(), 2);
}

TEST_F(OrdersAndLines, CircularLinksAreRefused) {
  TDataSource overLines(nullptr);
  overLines.SetDataSet(&lines);
  EXPECT_THROW(orders.SetDataSource(&overLines), EDatabaseError);  // orders -> lines -> orders
  TDataSource overSelf;
  overSelf.SetDataSet(&orders);
  EXPECT_THROW(orders.SetDataSource(&overSelf), EDatabaseError);
  EXPECT_THROW(source.SetDataSet(&lines), EDatabaseError);  // lines would be its own master
  EXPECT_EQ(orders.GetDataSource(), nullptr);
  EXPECT_EQ(source.DataSet(), &orders);
}

TEST_F(OrdersAndLines, FreeingInAnyOrderLeavesNoDanglingLink) {
  {
    auto* src = new TDataSource();
    src->SetDataSet(&orders);
    auto* detail = new TClientDataSet();
    dbtest::AddInteger(*detail, u"Id");
    detail->SetDataSource(src);
    detail->SetMasterFields(u"Id");
    detail->CreateDataSet();
    detail->AppendRecord({orders.FieldByName(u"Id")->AsInteger()});
    delete src;  // the detail is unlinked and shows every row
    EXPECT_EQ(detail->GetDataSource(), nullptr);
    EXPECT_EQ(detail->RecordCount(), 1);
    delete detail;
  }
  auto* master = new TClientDataSet();
  dbtest::AddInteger(*master, u"Id");
  master->CreateDataSet();
  master->AppendRecord({7});
  auto* src = new TDataSource();
  src->SetDataSet(master);
  lines.SetDataSource(src);
  EXPECT_EQ(lines.RecordCount(), 0);
  delete master;  // the source forgets it; the detail shows every row
  EXPECT_EQ(src->DataSet(), nullptr);
  EXPECT_EQ(lines.RecordCount(), 5);
  delete src;
  EXPECT_EQ(lines.GetDataSource(), nullptr);
}

TEST(DetailEnumerationTest, LatestLinkedFirstAcrossSourcesInAttachOrder) {
  TClientDataSet master;
  dbtest::AddInteger(master, u"Id");
  master.CreateDataSet();
  TDataSource first, second;
  first.SetDataSet(&master);
  second.SetDataSet(&master);
  TClientDataSet d1, d2, d3;
  d1.SetDataSource(&first);
  d2.SetDataSource(&first);
  d3.SetDataSource(&second);
  TList list;
  master.GetDetailDataSets(list);
  ASSERT_EQ(list.Count(), 3);
  EXPECT_EQ(list[0], &d2);
  EXPECT_EQ(list[1], &d1);
  EXPECT_EQ(list[2], &d3);
  d2.SetDataSource(nullptr);
  TList after;
  master.GetDetailDataSets(after);
  ASSERT_EQ(after.Count(), 2);
  EXPECT_EQ(after[0], &d1);
}

// Builds datasets as a reader of a saved master/detail document does:
// details linked in reverse document order, opened before the master has
// fields; then fills rows master first, details inside the open master row.
TEST(DetailEnumerationTest, ReaderStyleBuildFillsAndWalksEveryLevel) {
  TClientDataSet master, notes, tags;
  TDataSource overMaster;
  overMaster.SetDataSet(&master);
  master.SetName("m");
  // Document order of the details: notes, then tags; linked last first.
  for (TClientDataSet* d : {&tags, &notes}) {
    d->SetDataSource(&overMaster);
    d->SetIndexFieldNames(u"K");
    d->SetMasterFields(u"K");
    dbtest::AddString(*d, u"V");
    dbtest::AddString(*d, u"K");
    d->CreateDataSet();
  }
  dbtest::AddString(master, u"K");
  master.CreateDataSet();
  TList details;
  master.GetDetailDataSets(details);
  ASSERT_EQ(details.Count(), 2);
  EXPECT_EQ(details[0], &notes);  // back in document order
  EXPECT_EQ(details[1], &tags);

  for (const char* key : {"k1", "k2"}) {
    master.Append();
    master.FieldByName(u"K")->SetAsString(key);
    for (int j = 0; j < details.Count(); ++j) {
      auto* d = static_cast<TDataSet*>(details[j]);
      for (int n = 0; n <= j; ++n) {
        d->Append();
        d->FieldByName(u"V")->SetAsString(std::string(key) + "-" + std::to_string(j) + std::to_string(n));
        d->Post();
      }
    }
    master.Post();
  }
  std::vector<std::string> walked;
  master.First();
  do {
    for (int j = 0; j < details.Count(); ++j) {
      auto* d = static_cast<TDataSet*>(details[j]);
      d->First();
      do {
        walked.push_back(master.FieldByName(u"K")->AsString() + ":" + d->FieldByName(u"V")->AsString() + "/" +
                         d->FieldByName(u"K")->AsString());
        d->Next();
      } while (!d->Eof());
    }
    master.Next();
  } while (!master.Eof());
  EXPECT_EQ(walked,
            (Strings{"k1:k1-00/k1", "k1:k1-10/k1", "k1:k1-11/k1", "k2:k2-00/k2", "k2:k2-10/k2", "k2:k2-11/k2"}));
}

TEST(DetailChainTest, GrandDetailFollowsThroughTheMiddleLevel) {
  TClientDataSet a, b, c;
  TDataSource sa, sb;
  dbtest::AddInteger(a, u"A");
  a.CreateDataSet();
  dbtest::AddInteger(b, u"A");
  dbtest::AddInteger(b, u"B");
  b.SetDataSource(&sa);
  b.SetIndexFieldNames(u"A");
  b.SetMasterFields(u"A");
  dbtest::AddInteger(c, u"B");
  dbtest::AddString(c, u"Leaf");
  c.SetDataSource(&sb);
  c.SetIndexFieldNames(u"B");
  c.SetMasterFields(u"B");
  sa.SetDataSet(&a);
  sb.SetDataSet(&b);
  b.CreateDataSet();
  c.CreateDataSet();
  a.AppendRecord({1});
  a.AppendRecord({2});
  b.AppendRecord({1, 10});
  b.AppendRecord({2, 20});
  c.AppendRecord({10, "ten"});
  c.AppendRecord({20, "twenty"});
  a.First();
  EXPECT_EQ(Column(c, u"Leaf"), Strings{"ten"});
  a.Next();
  EXPECT_EQ(Column(c, u"Leaf"), Strings{"twenty"});
  b.Close();  // the middle level closes: the leaf shows every row
  EXPECT_EQ(c.RecordCount(), 2);
}

}  // namespace
