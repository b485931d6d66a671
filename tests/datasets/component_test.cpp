// The dataset components: the missing-dataset error, forwarding to the inner
// dataset, the client-dataset operations, ownership, and the module classes.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/db/db.h"
#include "platform/exceptions.h"
#include "platform/strings.h"
#include "support/temp_dir.h"
#include "zorBaseDataSetComponent.h"
#include "zorCDSDataSetComponent.h"
#include "zorDataSet.h"
#include "zorDataSet2.h"

namespace {

using namespace platform;
using zorBaseDataSetComponent::EzorDataSetException;
using zorBaseDataSetComponent::TzorBaseDataSetComponent;

// Every operation that must first take the inner dataset.
std::vector<std::pair<const char*, std::function<void(TzorBaseDataSetComponent&)>>> ForwardingCalls() {
  // The definitions stay empty, as a component without a dataset has to raise before it looks at
  // them. The SetFieldDefs entry captures them by value, so its copy is still valid after this
  // function has returned the table.
  TFieldDefs defs;
  return {
      {"GetDataSet", [](auto& c) { c.GetDataSet(); }},
      {"Append", [](auto& c) { c.Append(); }},
      {"AppendRecord",
       [](auto& c) {
         c.AppendRecord({1, "a"});
       }},
      {"Insert", [](auto& c) { c.Insert(); }},
      {"Edit", [](auto& c) { c.Edit(); }},
      {"Post", [](auto& c) { c.Post(); }},
      {"Cancel", [](auto& c) { c.Cancel(); }},
      {"Open", [](auto& c) { c.Open(); }},
      {"Close", [](auto& c) { c.Close(); }},
      {"GetActive", [](auto& c) { c.GetActive(); }},
      {"SetActive", [](auto& c) { c.SetActive(true); }},
      {"First", [](auto& c) { c.First(); }},
      {"Last", [](auto& c) { c.Last(); }},
      {"Next", [](auto& c) { c.Next(); }},
      {"Prior", [](auto& c) { c.Prior(); }},
      {"Eof", [](auto& c) { c.Eof(); }},
      {"IsEmpty", [](auto& c) { c.IsEmpty(); }},
      {"GetRecNo", [](auto& c) { c.GetRecNo(); }},
      {"SetRecNo", [](auto& c) { c.SetRecNo(1); }},
      {"GetRecordCount", [](auto& c) { c.GetRecordCount(); }},
      {"GetState", [](auto& c) { c.GetState(); }},
      {"Locate", [](auto& c) { c.Locate("Id", Variant(1), {}); }},
      {"FieldByName", [](auto& c) { c.FieldByName("Id"); }},
      {"FindField", [](auto& c) { c.FindField("Id"); }},
      {"GetField", [](auto& c) { c.GetField(); }},
      {"GetFieldList", [](auto& c) { c.GetFieldList(); }},
      {"GetFieldCount", [](auto& c) { c.GetFieldCount(); }},
      {"GetFieldDefs", [](auto& c) { c.GetFieldDefs(); }},
      {"SetFieldDefs", [defs](auto& c) { c.SetFieldDefs(defs); }},
      {"GetDetailDataSets",
       [](auto& c) {
         // GetDetailDataSets fills a list passed in by the caller, so the entry needs a local one
         // to pass.
         TList l;
         c.GetDetailDataSets(l);
       }},
      {"GetName", [](auto& c) { c.GetName(); }},
      {"SetName", [](auto& c) { c.SetName("x"); }},
      {"Getfilter", [](auto& c) { c.Getfilter(); }},
      {"SetFilter", [](auto& c) { c.SetFilter("Id = 1"); }},
      {"GetFiltered", [](auto& c) { c.GetFiltered(); }},
      {"SetFiltered", [](auto& c) { c.SetFiltered(true); }},
      {"GetMasterDataSource", [](auto& c) { c.GetMasterDataSource(); }},
      {"SetMasterDataSource", [](auto& c) { c.SetMasterDataSource(nullptr); }},
      {"GetIndexFieldNames", [](auto& c) { c.GetIndexFieldNames(); }},
      {"GetMasterFields", [](auto& c) { c.GetMasterFields(); }},
      {"SetIndexFieldNames", [](auto& c) { c.SetIndexFieldNames("Id"); }},
      {"SetMasterFields", [](auto& c) { c.SetMasterFields("Id"); }},
      {"CreateDataSet", [](auto& c) { c.CreateDataSet(); }},
      {"EmptyDataSet", [](auto& c) { c.EmptyDataSet(); }},
  };
}

// Frees the inner dataset of `c` and leaves it without one.
void DropInnerDataSet(TzorBaseDataSetComponent& c) {
  // The order matters: GetDataSet raises once the component has no dataset, so the pointer is
  // taken first. SetDataSet(nullptr) detaches without freeing, which leaves the delete to this
  // helper. Detaching before the delete also means the component holds no pointer to the dataset
  // while it is destroyed.
  TDataSet* ds = c.GetDataSet();
  c.SetDataSet(nullptr);
  delete ds;
}

// The error text holds letters outside ASCII, so it is compared under two code pages. The letter
// U+00E3, for example, is the one byte E3 in WINDOWS-1252 and the two bytes C3 A3 in UTF-8.
TEST(MissingDataSetTest, EveryOperationNamesTheComponentClass) {
  for (const char* codePage : {"WINDOWS-1252", "UTF-8"}) {
    zortest::CodePageGuard guard(codePage);
    // Converted while the guard is in force, so the expected bytes follow the same code page as
    // the message raised below.
    const std::string expected = ToAnsi(u"FDataSet n\u00e3o est\u00e1 instanciado em ") + "TzorDataSet";
    zorDataSet::TzorDataSet component;
    DropInnerDataSet(component);
    for (const auto& [name, call] : ForwardingCalls()) {
      // The calls share one loop body, so the trace is what tells which code page and operation a
      // failure belongs to.
      SCOPED_TRACE(std::string(codePage) + " " + name);
      try {
        // A call that returns normally falls through to ADD_FAILURE, which records the failure
        // without ending the test, so the remaining operations still run. An exception of another
        // class is not caught here and ends the test.
        call(component);
        ADD_FAILURE() << "no error";
      } catch (const EzorDataSetException& e) {
        EXPECT_EQ(e.what(), expected);
      }
    }
  }
  // The loop compares against text made with ToAnsi, so a wrong conversion could cancel out on
  // both sides. Here the bytes are written out by hand instead. The handler takes the common
  // platform class, which shows that general handlers receive this error too.
  zortest::CodePageGuard guard("WINDOWS-1252");
  zorDataSet::TzorDataSet component;
  DropInnerDataSet(component);
  try {
    component.First();
    ADD_FAILURE() << "no error";
  } catch (const platform::Exception& e) {
    EXPECT_EQ(std::string(e.what()), "FDataSet n\xE3o est\xE1 instanciado em TzorDataSet");
  }
  // A base component starts without a dataset, so nothing has to be dropped first. Its message
  // ends in its own class name, which shows that the name follows the object's class and is not
  // fixed text.
  TzorBaseDataSetComponent base;
  EXPECT_THROW(base.Next(), EzorDataSetException);
  try {
    base.GetFieldCount();
    ADD_FAILURE() << "no error";
  } catch (const EzorDataSetException& e) {
    EXPECT_EQ(std::string(e.what()), "FDataSet n\xE3o est\xE1 instanciado em TzorBaseDataSetComponent");
  }
}

// A TzorDataSet whose inner client dataset has Id (integer) and Name.
class Component : public ::testing::Test {
 protected:
  // The definitions come before CreateDataSet because it builds the fields from them. The rows go
  // in through both forms of AppendRecord, the braced list and the vector of Variants. Tests below
  // rely on the Ids 1 to 3 matching the record numbers.
  void SetUp() override {
    component.GetFieldDefs().Add(u"Id", ftInteger);
    component.GetFieldDefs().Add(u"Name", ftString, 10);
    component.CreateDataSet();
    component.AppendRecord({1, "ann"});
    component.AppendRecord(std::vector<Variant>{2, "bob"});
    component.AppendRecord({3, "cy"});
  }
  // Asks the component anew on each use, so the result follows a later SetDataSet. It raises if
  // the component has lost its dataset.
  TDataSet& inner() { return *component.GetDataSet(); }

  zorDataSet::TzorDataSet component;
};

// Most steps act on the component and look at the inner dataset, or the other way round, so a
// component that kept a state of its own would be noticed. The steps build on one another: each
// starts from the row and state the previous one left.
TEST_F(Component, ForwardsNavigationAndEditing) {
  EXPECT_EQ(inner().ClassName(), "TClientDataSet");
  EXPECT_TRUE(component.GetActive());
  EXPECT_EQ(component.GetRecordCount(), 3);
  EXPECT_EQ(component.GetFieldCount(), 2);
  component.First();
  EXPECT_EQ(inner().RecNo(), 1);
  component.Next();
  EXPECT_EQ(component.GetRecNo(), 2);
  component.Last();
  EXPECT_TRUE(component.Eof());
  // Last stopped on row 3, so one step back gives row 2, "bob".
  component.Prior();
  EXPECT_EQ(inner().FieldByName(u"Name")->AsString(), "bob");
  component.SetRecNo(1);
  component.Edit();
  EXPECT_EQ(component.GetState(), dsEdit);
  component.FieldByName("Name")->SetAsString("ANN");
  component.Post();
  EXPECT_EQ(inner().FieldByName(u"Name")->AsString(), "ANN");
  // Neither the cancelled Insert nor the cancelled Append may leave a row behind, so the count is
  // still 3 afterwards.
  component.Insert();
  EXPECT_EQ(inner().State(), dsInsert);
  component.Cancel();
  component.Append();
  component.Cancel();
  EXPECT_EQ(component.GetRecordCount(), 3);
  EXPECT_FALSE(component.IsEmpty());
  // The field name is matched without regard to case, and the partial, case-insensitive key "c"
  // finds "cy" in row 3.
  EXPECT_TRUE(component.Locate("NAME", Variant("c"), {loPartialKey, loCaseInsensitive}));
  EXPECT_EQ(component.GetRecNo(), 3);
  // The filter text and the switch that applies it are separate properties. With the switch on,
  // Ids 1 and 2 pass and 3 does not, so the count drops from 3 to 2.
  component.SetFilter("Id < 3");
  EXPECT_EQ(inner().Filter(), u"Id < 3");
  EXPECT_EQ(component.Getfilter(), "Id < 3");
  component.SetFiltered(true);
  EXPECT_TRUE(inner().Filtered());
  EXPECT_TRUE(component.GetFiltered());
  EXPECT_EQ(component.GetRecordCount(), 2);
  component.Close();
  EXPECT_FALSE(inner().Active());
  component.SetActive(true);
  EXPECT_TRUE(inner().Active());
  component.EmptyDataSet();
  EXPECT_TRUE(inner().IsEmpty());
  component.Open();  // already open: nothing happens
}

// The addresses are compared, not the contents: callers get the inner dataset's own collections,
// so a change made through the component reaches the dataset.
TEST_F(Component, ForwardsFieldsAndTheirErrors) {
  EXPECT_EQ(&component.GetField(), &inner().Fields());
  EXPECT_EQ(&component.GetFieldList(), &inner().FieldList());
  EXPECT_EQ(&component.GetFieldDefs(), &inner().FieldDefs());
  EXPECT_EQ(component.FieldByName("name"), inner().Fields()[1]);
  // An unknown name gives null from FindField but an exception from FieldByName, so a caller of
  // FindField has to test the result.
  EXPECT_EQ(component.FindField("Nope"), nullptr);
  try {
    component.FieldByName("Nope");
    FAIL() << "no error";
  } catch (const EDatabaseError& e) {
    EXPECT_STREQ(e.what(), "Field 'Nope' not found");
  }
  // Assigning replaces the definitions and does not add to them: the two from SetUp give way to
  // the single "Other".
  TFieldDefs defs;
  defs.Add(u"Other", ftString);
  component.SetFieldDefs(defs);
  ASSERT_EQ(inner().FieldDefs().Count(), 1);
  EXPECT_EQ(inner().FieldDefs()[0].name, u"Other");
  EXPECT_THROW(component.SetRecNo(9), EDatabaseError);  // errors of the dataset pass through
}

// There are two names in play. SetName and GetName of the component work on the inner dataset,
// while Name() reads the component's own. The qualified call is needed to reach the inherited
// SetName, which the component's own SetName hides.
TEST_F(Component, SetNameRenamesOnlyTheInnerDataset) {
  component.TComponent::SetName("own");
  component.SetName("inner name");
  EXPECT_EQ(inner().Name(), "inner name");
  EXPECT_EQ(component.GetName(), "inner name");
  EXPECT_EQ(component.Name(), "own");
}

TEST_F(Component, MasterDetailThroughTheComponent) {
  // Declared before `detail`, so it is destroyed after it and the detail does not outlive its
  // master source.
  TDataSource overInner;
  overInner.SetDataSet(&inner());
  zorDataSet::TzorDataSet detail;
  detail.GetFieldDefs().Add(u"Id", ftInteger);
  detail.GetFieldDefs().Add(u"Item", ftString);
  detail.SetMasterDataSource(&overInner);
  detail.SetIndexFieldNames("Id");
  detail.SetMasterFields("Id");
  detail.CreateDataSet();
  EXPECT_EQ(detail.GetMasterDataSource(), &overInner);
  EXPECT_EQ(detail.GetIndexFieldNames(), "Id");
  EXPECT_EQ(detail.GetMasterFields(), "Id");
  // The detail row is posted while the master stands on Id 1. When the master moves to Id 2 the
  // row no longer matches, so the detail looks empty although the row still exists.
  component.First();
  detail.Append();
  detail.FieldByName("Item")->SetAsString("for ann");
  detail.Post();
  component.Next();
  EXPECT_TRUE(detail.IsEmpty());
  // The list receives the inner dataset of the detail, not the component around it.
  TList details;
  component.GetDetailDataSets(details);
  ASSERT_EQ(details.Count(), 1);
  EXPECT_EQ(details[0], detail.GetDataSet());
  // Without a master nothing restricts the detail, and the row hidden a moment ago is counted
  // again.
  detail.SetMasterDataSource(nullptr);
  EXPECT_EQ(detail.GetMasterDataSource(), nullptr);
  EXPECT_EQ(detail.GetRecordCount(), 1);
}

// The component takes and returns names as bytes in the active code page, while the client dataset
// keeps them as UTF-16. Text going in is widened without loss here, but text coming out loses what
// WINDOWS-1252 cannot hold.
TEST_F(Component, NamesOutsideTheCodePageLoseTheirCharacter) {
  zortest::CodePageGuard guard("WINDOWS-1252");
  // The cast relies on the component creating a TClientDataSet, which the navigation test confirms
  // by class name.
  auto& cds = static_cast<TClientDataSet&>(inner());
  component.SetIndexFieldNames("Name");
  EXPECT_EQ(cds.IndexFieldNames(), u"Name");
  component.SetMasterFields("Caf\xE9");
  EXPECT_EQ(cds.MasterFields(), u"Caf\u00e9");
  EXPECT_EQ(component.GetMasterFields(), "Caf\xE9");
  // Set directly on the dataset, because such a name cannot be expressed through the component.
  // Reading gives "Id?", so writing back what was read would change the name.
  cds.SetMasterFields(u"Id\u4e2d");
  EXPECT_EQ(component.GetMasterFields(), "Id?");
  // An open dataset rejects an index field it does not have, so it is closed before the unknown
  // name is set.
  cds.Close();
  cds.SetIndexFieldNames(u"\u4e2d");
  EXPECT_EQ(component.GetIndexFieldNames(), "?");
}

TEST(ComponentKindsTest, BaseClassLeavesClientOperationsAbstract) {
  TzorBaseDataSetComponent base;
  // With a dataset in place the missing-dataset error cannot occur, so the abstract error is the
  // one left to see.
  base.SetDataSet(new TClientDataSet());  // the component frees it
  const std::vector<std::pair<const char*, std::function<void()>>> calls = {
      {"GetMasterDataSource", [&] { base.GetMasterDataSource(); }},
      {"SetMasterDataSource", [&] { base.SetMasterDataSource(nullptr); }},
      {"GetIndexFieldNames", [&] { base.GetIndexFieldNames(); }},
      {"GetMasterFields", [&] { base.GetMasterFields(); }},
      {"SetIndexFieldNames", [&] { base.SetIndexFieldNames("x"); }},
      {"SetMasterFields", [&] { base.SetMasterFields("x"); }},
      {"CreateDataSet", [&] { base.CreateDataSet(); }},
      {"EmptyDataSet", [&] { base.EmptyDataSet(); }},
  };
  for (const auto& [name, call] : calls) {
    SCOPED_TRACE(name);
    try {
      call();
      ADD_FAILURE() << "no error";
    } catch (const EAbstractError& e) {
      // The table's names double as the expected ends of the messages, so each must be spelled
      // exactly like its method.
      EXPECT_EQ(e.what(), std::string("Abstract Error: TzorBaseDataSetComponent.") + name);
    }
  }
  EXPECT_EQ(base.GetFieldCount(), 0);  // implemented in the base
}

TEST(ComponentKindsTest, ClientOperationsRefuseAnotherDatasetClass) {
  zorCDSDataSetComponent::TzorCDSDataSetComponent component;
  // SetDataSet does not free the dataset it replaces, so this pointer is needed to put it back.
  // The component deletes whatever it holds when destroyed, and `plain` is a local object that
  // must not be deleted.
  TDataSet* own = component.GetDataSet();
  TDataSet plain;
  component.SetDataSet(&plain);
  const std::vector<std::function<void()>> calls = {
      [&] { component.GetMasterDataSource(); },   [&] { component.SetMasterDataSource(nullptr); },
      [&] { component.GetIndexFieldNames(); },    [&] { component.GetMasterFields(); },
      [&] { component.SetIndexFieldNames("x"); }, [&] { component.SetMasterFields("x"); },
      [&] { component.CreateDataSet(); },         [&] { component.EmptyDataSet(); },
  };
  // A dataset is present but is no TClientDataSet, so the error is a failed cast and not the
  // missing-dataset one.
  for (const auto& call : calls) EXPECT_THROW(call(), EInvalidCast);
  EXPECT_EQ(component.GetFieldCount(), 0);  // the forwarding operations still work
  component.SetDataSet(own);                // give it back its own before it is freed
  EXPECT_EQ(component.ClassName(), "TzorCDSDataSetComponent");
}

TEST(ComponentKindsTest, OwnerOwnsTheInnerDatasetNotTheComponent) {
  TComponent owner;
  {
    // The constructor's argument goes to the inner dataset. The component itself has no owner, so
    // it may live on the stack without the owner trying to delete it.
    zorDataSet::TzorDataSet component(&owner);
    EXPECT_EQ(component.Owner(), nullptr);
    ASSERT_EQ(owner.ComponentCount(), 1);
    EXPECT_EQ(owner.Components(0), component.GetDataSet());
    EXPECT_EQ(component.GetDataSet()->Owner(), &owner);
  }  // the component frees its dataset, which leaves the owner
  EXPECT_EQ(owner.ComponentCount(), 0);
  auto* kept = new zorDataSet::TzorDataSet(&owner);
  TDataSet* inner = kept->GetDataSet();
  kept->SetDataSet(nullptr);  // detached: the owner alone frees the dataset
  delete kept;
  ASSERT_EQ(owner.ComponentCount(), 1);
  EXPECT_EQ(owner.Components(0), inner);
}

TEST(ComponentKindsTest, OwnerFreedFirstLeavesTheComponentWithoutADataset) {
  auto* owner = new TComponent();
  // The owner is on the heap so that it can be destroyed before the component, the reverse of the
  // usual order.
  zorDataSet::TzorDataSet component(owner);
  component.GetFieldDefs().Add(u"A", ftString);
  delete owner;  // frees the inner dataset; the component is told
  // The component has to forget the freed dataset; a pointer kept here would lead into released
  // memory instead of to the exception.
  EXPECT_THROW(component.First(), EzorDataSetException);
}  // destroying the component frees nothing more

TEST(ComponentKindsTest, ReplacingTheDatasetFreesNeitherAndDestroyingWithoutOneIsQuiet) {
  auto* component = new zorDataSet::TzorDataSet();
  TDataSet* first = component->GetDataSet();
  auto* second = new TClientDataSet();
  // Replacing merely swaps the pointer. From here on `first` belongs to the test and `second` to
  // the component.
  component->SetDataSet(second);
  EXPECT_EQ(component->GetDataSet(), second);
  delete first;      // still ours to free
  delete component;  // frees `second`
  EXPECT_NO_THROW({
    auto* c = new TzorBaseDataSetComponent();
    delete c;
  });
}

TEST(ComponentKindsTest, ModuleClassesAndExceptions) {
  // Two classes share the name TzorDataSet. The one in zorDataSet2 is itself a client dataset, as
  // the plain pointer conversion below shows, while the one in zorDataSet is a component that
  // holds one.
  zorDataSet2::TzorDataSet cds;
  TClientDataSet* asClient = &cds;
  EXPECT_EQ(asClient->ClassName(), "TzorDataSet");
  cds.FieldDefs().Add(u"A", ftString);
  cds.CreateDataSet();
  cds.AppendRecord({"x"});
  EXPECT_EQ(cds.RecordCount(), 1);
  TComponent owner;
  // Not deleted here, since `owner` frees it at the end of the test.
  auto* owned = new zorDataSet2::TzorDataSet(&owner);
  EXPECT_EQ(owned->Owner(), &owner);
  zorDataSet::TzorDataSet component;
  EXPECT_EQ(component.ClassName(), "TzorDataSet");
  EXPECT_NE(dynamic_cast<zorCDSDataSetComponent::TzorCDSDataSetComponent*>(&component), nullptr);
  // Three distinct classes, each a platform exception.
  EXPECT_THROW(throw zorDataSet::EzorDataSetException("a"), platform::Exception);
  EXPECT_THROW(throw zorDataSet2::EzorDataSetException("b"), platform::Exception);
  try {
    // The first matching handler wins, so the two foreign classes are listed ahead of the right
    // one. If the three were aliases or derived from one another in that direction, an earlier
    // handler would catch the exception and fail the test.
    throw zorDataSet::EzorDataSetException("c");
  } catch (const zorDataSet2::EzorDataSetException&) {
    FAIL() << "caught as another module's class";
  } catch (const zorBaseDataSetComponent::EzorDataSetException&) {
    FAIL() << "caught as another module's class";
  } catch (const zorDataSet::EzorDataSetException& e) {
    EXPECT_STREQ(e.what(), "c");
  }
}

}  // namespace
