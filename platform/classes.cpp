// TComponent ownership trees and the pointer lists.
#include "platform/classes.h"

#include <algorithm>

#include "platform/exceptions.h"
#include "platform/strings.h"

namespace platform {
namespace {

[[noreturn]] void ListIndexError(int index) { throw EListError("List index out of bounds (" + IntToStr(index) + ")"); }

}  // namespace

// --- TComponent -------------------------------------------------------------

TComponent::TComponent(TComponent* owner) {
  if (owner != nullptr) owner->InsertComponent(this);
}

TComponent::~TComponent() {
  // The list is swapped into a local before the loop, so a Notification override that changes this
  // component's links cannot invalidate the iteration.
  std::vector<TComponent*> notifies;
  notifies.swap(free_notifies_);
  for (TComponent* other : notifies) {
    auto& list = other->free_notifies_;
    // The back link goes before the call; otherwise `other` would later notify this component
    // after it is gone.
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    other->Notification(this, opRemove);
  }
  // Each owned component leaves components_ itself while it is destroyed.
  while (!components_.empty()) {
    TComponent* last = components_.back();
    components_.pop_back();
    // With the child already popped and its owner cleared, its destructor skips RemoveComponent.
    // Reading back() afresh each round also copes with a child whose destruction frees a sibling.
    last->owner_ = nullptr;
    delete last;
  }
  if (owner_ != nullptr) owner_->RemoveComponent(this);
}

TComponent* TComponent::Components(int index) const {
  if (index < 0 || index >= ComponentCount()) ListIndexError(index);
  return components_[static_cast<size_t>(index)];
}

// Searches direct children only, in insertion order; it does not descend into what they own.
TComponent* TComponent::FindComponent(const std::string& name) const {
  for (TComponent* c : components_) {
    if (SameTextAscii(c->name_, name)) return c;
  }
  return nullptr;
}

void TComponent::InsertComponent(TComponent* component) {
  if (component == nullptr) throw EComponentError("InsertComponent: no component given");
  if (component == this) throw EComponentError("A component cannot own itself");
  // Walks up the owner chain. If A owns B, B.InsertComponent(A) meets A on the first step and
  // raises; a cycle would make this walk endless.
  for (TComponent* up = owner_; up != nullptr; up = up->owner_) {
    if (up == component) throw EComponentError("A component cannot own its own owner");
  }
  if (component->owner_ == this) return;
  // Detaching first keeps a component in at most one owner's list. owner_ is set only after
  // push_back, so if that throws the component is left without an owner.
  if (component->owner_ != nullptr) component->owner_->RemoveComponent(component);
  components_.push_back(component);
  component->owner_ = this;
}

void TComponent::RemoveComponent(TComponent* component) {
  auto it = std::find(components_.begin(), components_.end(), component);
  if (it == components_.end()) return;
  components_.erase(it);
  component->owner_ = nullptr;
}

void TComponent::FreeNotification(TComponent* other) {
  if (other == nullptr || other == this) return;
  // Looking at one side is enough, because each link is entered in both lists and removed from
  // both.
  if (std::find(free_notifies_.begin(), free_notifies_.end(), other) == free_notifies_.end()) {
    free_notifies_.push_back(other);
    other->free_notifies_.push_back(this);
  }
}

void TComponent::RemoveFreeNotification(TComponent* other) {
  if (other == nullptr) return;
  free_notifies_.erase(std::remove(free_notifies_.begin(), free_notifies_.end(), other), free_notifies_.end());
  auto& list = other->free_notifies_;
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

// --- TList ------------------------------------------------------------------

TObject* TList::Items(int index) const {
  if (index < 0 || index >= Count()) ListIndexError(index);
  return items_[static_cast<size_t>(index)];
}

void TList::SetItems(int index, TObject* item) {
  if (index < 0 || index >= Count()) ListIndexError(index);
  // The old pointer is overwritten without a call to ItemRemoved, so an owning list does not free
  // it here.
  items_[static_cast<size_t>(index)] = item;
}

int TList::Add(TObject* item) {
  items_.push_back(item);
  return Count() - 1;
}

void TList::Insert(int index, TObject* item) {
  // Unlike the other index checks, index == Count() is accepted and appends.
  if (index < 0 || index > Count()) ListIndexError(index);
  items_.insert(items_.begin() + index, item);
}

void TList::Delete(int index) {
  if (index < 0 || index >= Count()) ListIndexError(index);
  TObject* item = items_[static_cast<size_t>(index)];
  // The entry must be gone before ItemRemoved runs, since TObjectList searches the remaining
  // entries. With [a, b, a], Delete(0) still finds a and keeps it; Delete(1) then frees it.
  items_.erase(items_.begin() + index);
  ItemRemoved(item);
}

int TList::Remove(TObject* item) {
  int index = IndexOf(item);
  if (index >= 0) Delete(index);
  return index;
}

int TList::IndexOf(const TObject* item) const {
  auto it = std::find(items_.begin(), items_.end(), item);
  return it == items_.end() ? -1 : static_cast<int>(it - items_.begin());
}

TObject* TList::Extract(TObject* item) {
  int index = IndexOf(item);
  if (index < 0) return nullptr;
  // Erases directly instead of through Delete, so ItemRemoved is not called. Further entries of
  // the same item stay listed.
  items_.erase(items_.begin() + index);
  return item;
}

void TList::Clear() {
  // Items leave the list one by one, last first, so that an item whose
  // destruction looks at the list sees it consistent.
  while (!items_.empty()) {
    TObject* item = items_.back();
    items_.pop_back();
    ItemRemoved(item);
  }
}

// --- TObjectList ------------------------------------------------------------

TObjectList::~TObjectList() { Clear(); }

void TObjectList::Clear() {
  if (!owns_objects_) {
    TList::Clear();
    return;
  }
  // An item listed twice is freed once.
  std::vector<TObject*> items;
  // The swap empties the list before anything is freed, so a destructor that looks at it finds no
  // dangling pointers.
  items.swap(items_);
  // Sorting puts equal pointers side by side for unique: [b, a, b] becomes [a, b]. Items are
  // therefore freed in pointer order, not list order.
  std::sort(items.begin(), items.end());
  items.erase(std::unique(items.begin(), items.end()), items.end());
  for (TObject* item : items) delete item;
}

void TObjectList::ItemRemoved(TObject* item) {
  // An item still listed at another index stays alive until its last entry goes.
  if (owns_objects_ && std::find(items_.begin(), items_.end(), item) == items_.end()) delete item;
}

}  // namespace platform
