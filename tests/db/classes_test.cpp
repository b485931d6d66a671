// Components (ownership trees, names) and the pointer lists.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/classes.h"
#include "platform/exceptions.h"

namespace {

using platform::TComponent;
using platform::TList;
using platform::TObject;
using platform::TObjectList;

// Records its name in `log` when destroyed.
class Probe : public TComponent {
 public:
  // The log is borrowed and must outlive the probe. The tests declare it before their probes, so
  // it is destroyed after them.
  Probe(TComponent* owner, std::string name, std::vector<std::string>* log) : TComponent(owner), log_(log) {
    SetName(std::move(name));
  }
  // The name can still be read here because the TComponent part is destroyed after this body.
  ~Probe() override { log_->push_back(Name()); }

 private:
  std::vector<std::string>* log_;
};

// Keeps a count of living instances in an integer owned by the test, so a missing delete shows as
// a count that is too high and a double one as too low.
class Counted : public TObject {
 public:
  explicit Counted(int* alive) : alive_(alive) { ++*alive_; }
  ~Counted() override { --*alive_; }

 private:
  int* alive_;
};

TEST(ComponentTest, OwnerFreesWhatItOwnsLastFirst) {
  std::vector<std::string> log;
  auto* owner = new Probe(nullptr, "owner", &log);
  // The pointers are not kept: passing the owner to the constructor registers the probe, and the
  // owner frees it.
  new Probe(owner, "a", &log);
  new Probe(owner, "b", &log);
  new Probe(owner, "c", &log);
  ASSERT_EQ(owner->ComponentCount(), 3);
  EXPECT_EQ(owner->Components(1)->Name(), "b");
  delete owner;  // its own destructor body runs first, then it frees c, b, a
  EXPECT_EQ(log, (std::vector<std::string>{"owner", "c", "b", "a"}));
}

TEST(ComponentTest, ComponentFreedFirstLeavesItsOwner) {
  std::vector<std::string> log;
  Probe owner(nullptr, "owner", &log);
  auto* a = new Probe(&owner, "a", &log);
  auto* b = new Probe(&owner, "b", &log);
  // The destructor has to take `a` off the owner's list, or the owner would free it a second time
  // at the end of the test. `b` is left for the owner to free.
  delete a;
  ASSERT_EQ(owner.ComponentCount(), 1);
  EXPECT_EQ(owner.Components(0), b);
  EXPECT_EQ(b->Owner(), &owner);
}

TEST(ComponentTest, InsertMovesOwnershipAndRejectsLoops) {
  std::vector<std::string> log;
  Probe first(nullptr, "first", &log);
  Probe second(nullptr, "second", &log);
  auto* child = new Probe(&first, "child", &log);
  // Inserting takes the child away from its former owner, with no RemoveComponent call beforehand.
  second.InsertComponent(child);
  EXPECT_EQ(first.ComponentCount(), 0);
  EXPECT_EQ(second.ComponentCount(), 1);
  EXPECT_EQ(child->Owner(), &second);
  EXPECT_THROW(second.InsertComponent(&second), platform::EComponentError);
  EXPECT_THROW(child->InsertComponent(&second), platform::EComponentError);  // would own its owner
  EXPECT_THROW(second.InsertComponent(nullptr), platform::EComponentError);
  // The three refused insertions changed nothing, so the child is still owned by `second`. Once
  // removed it has no owner, and the test must delete it itself.
  second.RemoveComponent(child);
  EXPECT_EQ(child->Owner(), nullptr);
  delete child;
  EXPECT_EQ(log, (std::vector<std::string>{"child"}));
}

TEST(ComponentTest, AnyNameIsAcceptedAndFound) {
  TComponent owner;
  for (const char* name : {"", "two words", "a\xE7\xE3o", "1st", "same", "same"}) {
    auto* c = new TComponent(&owner);
    c->SetName(name);
    EXPECT_EQ(c->Name(), name);
  }
  // The search ignores case. The six children have the indexes 0 to 5 in order of creation, so
  // "two words" is 1 and index 6 is already out of range.
  EXPECT_EQ(owner.FindComponent("TWO WORDS"), owner.Components(1));
  EXPECT_EQ(owner.FindComponent("same"), owner.Components(4));  // the first of that name
  EXPECT_EQ(owner.FindComponent("missing"), nullptr);
  EXPECT_THROW(owner.Components(6), platform::EListError);
}

// Holds a reference to another component without owning it.
class Watcher : public TComponent {
 public:
  // Registering makes `c` call Notification on this watcher when it is destroyed, which is what
  // keeps `watched` from dangling.
  void Watch(TComponent* c) {
    watched = c;
    c->FreeNotification(this);
  }
  TComponent* watched = nullptr;
  int told = 0;

 protected:
  // `told` goes up for any notification, related or not, so the tests can also detect one that is
  // too many.
  void Notification(TComponent* c, platform::TOperation op) override {
    if (op == platform::opRemove && c == watched) watched = nullptr;
    ++told;
  }
};

TEST(ComponentTest, FreeNotificationTellsBothWaysAndCanBeUndone) {
  Watcher w;
  auto* a = new TComponent();
  w.Watch(a);
  w.Watch(a);  // asking twice registers once
  delete a;
  EXPECT_EQ(w.watched, nullptr);
  EXPECT_EQ(w.told, 1);
  auto* b = new TComponent();
  w.Watch(b);
  // After this the watcher is no longer told, so `watched` is not cleared when `b` goes. That is
  // why the count is checked here and not the pointer.
  b->RemoveFreeNotification(&w);
  delete b;
  EXPECT_EQ(w.told, 1);
  auto* early = new Watcher();
  Watcher late;
  late.Watch(early);
  delete early;  // freed first: `late` is told, and later frees touch nothing
  EXPECT_EQ(late.watched, nullptr);
}

TEST(ListTest, EditsKeepOrderAndReportBadIndexes) {
  int alive = 0;
  // These are local objects, so a list that tried to free them would break the test.
  Counted a(&alive), b(&alive), c(&alive);
  TList list;
  EXPECT_EQ(list.Add(&a), 0);
  EXPECT_EQ(list.Add(&c), 1);
  list.Insert(1, &b);
  EXPECT_EQ(list.Count(), 3);
  EXPECT_EQ(list[0], &a);
  EXPECT_EQ(list[1], &b);
  EXPECT_EQ(list[2], &c);
  EXPECT_EQ(list.IndexOf(&c), 2);
  // Remove returns the index the item had, or -1 when it is not in the list.
  EXPECT_EQ(list.Remove(&a), 0);
  EXPECT_EQ(list.Remove(&a), -1);
  EXPECT_EQ(list.Extract(&c), &c);
  EXPECT_EQ(list.Count(), 1);
  try {
    list.Items(5);
    FAIL() << "no error";
  } catch (const platform::EListError& e) {
    EXPECT_STREQ(e.what(), "List index out of bounds (5)");
  }
  // One item is left, so inserting is possible at 0 or 1 and 3 lies outside.
  EXPECT_THROW(list.Insert(3, &a), platform::EListError);
  EXPECT_THROW(list.Delete(-1), platform::EListError);
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(alive, 3);  // a plain list frees nothing
}

TEST(ObjectListTest, OwningListFreesItemsThatLeave) {
  int alive = 0;
  {
    TObjectList list;  // owns by default
    // The count runs 4 after the adds, 3 after Delete, 3 after Extract, 2 once `kept` is deleted
    // by hand, 1 after Remove, 2 with `twice`, and 0 when the list goes out of scope.
    auto* kept = new Counted(&alive);
    list.Add(new Counted(&alive));
    list.Add(kept);
    list.Add(new Counted(&alive));
    list.Add(new Counted(&alive));
    EXPECT_EQ(alive, 4);
    list.Delete(0);
    EXPECT_EQ(alive, 3);
    EXPECT_EQ(list.Extract(kept), kept);  // handed back, not freed
    EXPECT_EQ(alive, 3);
    delete kept;
    list.Remove(list[0]);
    EXPECT_EQ(alive, 1);
    auto* twice = new Counted(&alive);
    list.Add(twice);
    list.Add(twice);  // listed twice, freed once
  }
  EXPECT_EQ(alive, 0);
}

TEST(ObjectListTest, NonOwningListFreesNothing) {
  int alive = 0;
  Counted a(&alive), b(&alive);
  {
    // Items leave in three ways, through Delete, Clear and the list's destructor, and none of them
    // may free the local objects.
    TObjectList list(false);
    list.Add(&a);
    list.Add(&b);
    list.Delete(0);
    list.Clear();
    list.Add(&b);
  }
  EXPECT_EQ(alive, 2);
}

}  // namespace
