// The platform's root object class, components and pointer lists.
//
// TObject: the root of every class that lives in lists and owner trees; it has
// a virtual destructor and a virtual ClassName().
//
// TComponent: an object with an optional owner, a name and a tag. An owner
// keeps a list of the components it owns and frees them, last first, when it
// is destroyed; a component freed earlier leaves its owner's list on its own.
// Names are free text (8-bit, system code page): any name is accepted, empty,
// with spaces or accents included, and names need not be unique.
//
// TList: an ordered list of object pointers that owns nothing.
// TObjectList: a TList that frees its items when they leave it (Delete,
// Remove, Clear, destruction) if it owns them; Extract never frees.
//
// Thread contract: one thread at a time per object tree.
#pragma once

#include "zor_export.h"

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

class ZOR_EXPORT TObject {
 public:
  TObject() = default;
  TObject(const TObject&) = delete;
  TObject& operator=(const TObject&) = delete;
  virtual ~TObject() = default;
  // The name of the object's actual class ("TComponent", "TClientDataSet").
  virtual std::string ClassName() const { return "TObject"; }
};

// What a component is told about another one (Notification).
enum TOperation { opInsert, opRemove };

class ZOR_EXPORT TComponent : public TObject {
 public:
  // `owner` (may be null) takes ownership: it frees this component when it is
  // destroyed, unless the component was freed first.
  explicit TComponent(TComponent* owner = nullptr);
  // Tells the components registered through FreeNotification, frees every
  // owned component (last first), then leaves the owner's list.
  ~TComponent() override;
  std::string ClassName() const override { return "TComponent"; }

  TComponent* Owner() const { return owner_; }
  int ComponentCount() const { return static_cast<int>(components_.size()); }
  // REQUIRES: 0 <= index < ComponentCount(); otherwise raises EListError.
  TComponent* Components(int index) const;
  // The first owned component of that name (exact, case-insensitive for
  // ASCII letters), or null.
  TComponent* FindComponent(const std::string& name) const;
  // Takes ownership of `component`, moving it from its previous owner.
  // A null component or the component itself raises EComponentError.
  void InsertComponent(TComponent* component);
  // Gives up ownership of `component` (the caller owns it then); a component
  // not owned by this one is ignored.
  void RemoveComponent(TComponent* component);

  // Asks that `other` be told, through other->Notification(this, opRemove),
  // when this component is freed (and this one when `other` is). Lets a
  // component that refers to another without owning it drop the reference
  // in time. Null or this component itself is ignored.
  void FreeNotification(TComponent* other);
  // Undoes FreeNotification in both directions.
  void RemoveFreeNotification(TComponent* other);

  const std::string& Name() const { return name_; }
  void SetName(const std::string& name) { name_ = name; }
  intptr_t Tag() const { return tag_; }
  void SetTag(intptr_t tag) { tag_ = tag; }

 protected:
  // Called when a component this one asked about (or that asked about this
  // one) is being freed; `component` must not be used beyond comparing it.
  virtual void Notification(TComponent* /*component*/, TOperation /*operation*/) {}

 private:
  std::vector<TComponent*> free_notifies_;
  TComponent* owner_ = nullptr;
  std::vector<TComponent*> components_;
  std::string name_;
  intptr_t tag_ = 0;
};

class ZOR_EXPORT TList : public TObject {
 public:
  TList() = default;
  ~TList() override = default;
  std::string ClassName() const override { return "TList"; }

  int Count() const { return static_cast<int>(items_.size()); }
  // REQUIRES: 0 <= index < Count(); otherwise raises EListError
  // ("List index out of bounds (5)").
  TObject* Items(int index) const;
  TObject* operator[](int index) const { return Items(index); }
  void SetItems(int index, TObject* item);
  // Appends and returns the new index; null items are allowed.
  int Add(TObject* item);
  // REQUIRES: 0 <= index <= Count().
  void Insert(int index, TObject* item);
  // Removes the item at `index` (frees it in an owning TObjectList).
  void Delete(int index);
  // Removes the first occurrence; returns its former index or -1.
  int Remove(TObject* item);
  int IndexOf(const TObject* item) const;
  // Removes the first occurrence without ever freeing it; returns it or null.
  TObject* Extract(TObject* item);
  // Removes every item (frees them in an owning TObjectList).
  virtual void Clear();

 protected:
  // Called for an item leaving the list through Delete, Remove or Clear.
  virtual void ItemRemoved(TObject*) {}
  std::vector<TObject*> items_;
};

class ZOR_EXPORT TObjectList : public TList {
 public:
  // `ownsObjects`: whether items leaving the list (and those still in it at
  // destruction) are freed.
  explicit TObjectList(bool ownsObjects = true) : owns_objects_(ownsObjects) {}
  ~TObjectList() override;
  std::string ClassName() const override { return "TObjectList"; }

  // An item listed more than once is freed once, when its last entry leaves.
  void Clear() override;
  bool OwnsObjects() const { return owns_objects_; }
  void SetOwnsObjects(bool owns) { owns_objects_ = owns; }

 protected:
  void ItemRemoved(TObject* item) override;

 private:
  bool owns_objects_;
};

}  // namespace platform
