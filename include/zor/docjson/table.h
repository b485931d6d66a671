// docjson: the name table of object values (an AVL tree of members ordered
// by name hash), its cursor, the value enumerator and the find functions.
// Included by docjson/value.h, which defines the inline members of IDocValue
// these classes use: include that header (or docjson.h).
#pragma once

#include "zor_export.h"

#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "docjson/types.h"
#include "platform/types.h"

namespace docjson {

namespace internal {
class TableBuilder;  // the parsers' bulk builder of member tables
}  // namespace internal

// ---------------------------------------------------------------------------
// The name table: an AVL tree of entries ordered by name hash, then name.
//
// Member order (the in-order walk) is: higher hash first; among equal hashes
// the name with the smaller code unit at the first difference first, a
// prefix before a longer name. Names are compared by their full length, so
// names that contain NUL units stay distinct.

// One member: a name and one counted reference to its value (or none). The
// name's code units are kept in the same allocation, right after the entry,
// so a member costs one allocation whatever the length of its name: 32 bytes
// plus 2 per unit of the name, rounded up to 8 (one pool block). Names are
// at most 2^30 - 1 units long.
class ZOR_EXPORT TDocAvlEntry final {
 public:
  // A new entry with a copy of the name, holding the reference given.
  static std::unique_ptr<TDocAvlEntry> Create(std::u16string_view name, IDocValue value);
  // The same with the name's hash already computed (the parser hashes a
  // name while it reads it). REQUIRES: hash == Hash(name).
  static std::unique_ptr<TDocAvlEntry> Create(std::u16string_view name, uint32_t hash, IDocValue value);
  ~TDocAvlEntry() = default;
  TDocAvlEntry(const TDocAvlEntry&) = delete;
  TDocAvlEntry& operator=(const TDocAvlEntry&) = delete;
  // Entries are made by Create only; deleting one frees its whole allocation
  // (entries and their names come from the document model's pool).
  static void operator delete(TDocAvlEntry* entry, std::destroying_delete_t) noexcept;

  // h = h * 129 + unit + 0x9E370001 over every code unit (uint32, wrapping).
  static uint32_t Hash(std::u16string_view name) noexcept;
  // One unit's step of Hash, from h = 0, for callers that hash while they scan.
  static constexpr uint32_t HashStep(uint32_t h, char16_t unit) noexcept {
    return h * 129u + static_cast<uint32_t>(unit) + 0x9E370001u;
  }
  const IDocValue& GetValue() const noexcept { return value_; }
  void SetValue(IDocValue value) noexcept { value_ = std::move(value); }
  std::u16string_view GetName() const noexcept { return {NameUnits(), name_length_}; }
  uint32_t GetHash() const noexcept { return hash_; }
  TDocAvlEntry* GetGreater() const noexcept { return greater_; }
  TDocAvlEntry* GetLess() const noexcept { return less_; }
  int32_t GetBalance() const noexcept { return balance_; }

 private:
  friend class TDocAvlTree;
  friend class TDocAvlIterator;
  friend class TDocValue;  // takes a dying or cleared object's members apart without recursion
  friend class internal::TableBuilder;
  TDocAvlEntry(uint32_t length, uint32_t hash, IDocValue value) noexcept
      : value_(std::move(value)), hash_(hash), name_length_(length) {}
  const char16_t* NameUnits() const noexcept { return reinterpret_cast<const char16_t*>(this + 1); }

  TDocAvlEntry* greater_ = nullptr;
  TDocAvlEntry* less_ = nullptr;
  IDocValue value_;
  uint32_t hash_;
  // The name's length and the balance share one word (32 bytes an entry).
  uint32_t name_length_ : 30;
  int32_t balance_ : 2 = 0;  // height(greater) - height(less): -1, 0 or 1
};

// The AVL tree under the name table. Owns its entries.
class ZOR_EXPORT TDocAvlTree {
 public:
  TDocAvlTree() = default;
  // Frees every entry (values lose one reference each, no recursive clear).
  virtual ~TDocAvlTree();
  TDocAvlTree(const TDocAvlTree&) = delete;
  TDocAvlTree& operator=(const TDocAvlTree&) = delete;

  // Disposes of an unlinked entry: frees it; the table also clears its value
  // first when `all` is set.
  virtual void doDeleteEntry(TDocAvlEntry* entry, bool all);
  // Code-unit order of the names after the hashes (negative: first is less).
  static int32_t CompareNodeNode(const TDocAvlEntry& a, const TDocAvlEntry& b) noexcept;
  static int32_t CompareKeyNode(std::u16string_view name, uint32_t hash, const TDocAvlEntry& e) noexcept;
  // Links `entry` in (the tree takes ownership). When a member of that name
  // exists, it takes the new entry's value, the new entry is disposed of
  // with the old value, and the existing entry is returned.
  TDocAvlEntry* Insert(std::unique_ptr<TDocAvlEntry> entry);
  // The entry of exactly `name` (stEQual), the last one before it (stLess),
  // the first one after it (stGreater), or with stEQual added either one
  // admitting the exact match; null when there is none.
  TDocAvlEntry* Search(std::u16string_view name, TDocAvlSearchTypes relations = {stEQual}) const noexcept;
  // Unlinks the member and returns its value; none when it is missing.
  IDocValue Delete(std::u16string_view name);
  // Removes every entry (with `all`, clearing each value first); needs no stack.
  void Clear(bool all = false);
  // Removes the members without a value; with `all`, packs the others.
  void Pack(bool all = false);
  bool IsEmpty() const noexcept { return root_ == nullptr; }
  int32_t Count() const noexcept { return count_; }
  TDocAvlEntry* GetRoot() const noexcept { return root_; }
  // A new cursor over this tree, not yet positioned (caller owns it).
  std::unique_ptr<TDocAvlIterator> GetEnumerator() const;

 private:
  friend class TDocAvlIterator;
  friend class TDocValue;  // takes a dying or cleared object's members apart without recursion
  friend class internal::TableBuilder;
  static TDocAvlEntry* balance(TDocAvlEntry* entry) noexcept;

  TDocAvlEntry* root_ = nullptr;
  int32_t count_ = 0;
};

// The member table of an object value. Every name here is a plain member
// name (no path syntax). Typed getters give false, 0, 0.0, 0, the empty text
// or null when the member is missing or has no value.
class ZOR_EXPORT TDocTableString : public TDocAvlTree {
 public:
  TDocTableString() = default;
  ~TDocTableString() override;
  void doDeleteEntry(TDocAvlEntry* entry, bool all) override;

  IDocValue GetO(std::u16string_view name) const;
  // Inserts or replaces the member (the table takes one reference; the old
  // value loses one). `value` may be none.
  void PutO(std::u16string_view name, const IDocValue& value);
  // The same, taking the reference over from `value` (which becomes none).
  void PutO(std::u16string_view name, IDocValue&& value);
  // PutO taking the reference over, with the name's hash already computed.
  // REQUIRES: hash == TDocAvlEntry::Hash(name).
  void PutHashed(std::u16string_view name, uint32_t hash, IDocValue&& value);
  std::u16string GetS(std::u16string_view name) const;
  void PutS(std::u16string_view name, std::u16string value);
  int64_t GetI(std::u16string_view name) const;
  void PutI(std::u16string_view name, int64_t value);
  double GetD(std::u16string_view name) const;
  void PutD(std::u16string_view name, double value);
  platform::Currency GetC(std::u16string_view name) const;
  void PutC(std::u16string_view name, platform::Currency value);
  bool GetB(std::u16string_view name) const;
  void PutB(std::u16string_view name, bool value);
  TDocMethodFunc GetM(std::u16string_view name) const;
  void PutM(std::u16string_view name, TDocMethodFunc value);
  // The member's value, or a new null value when missing or valueless.
  IDocValue GetN(std::u16string_view name) const;
  // Stores the value, or a new null value when it is none.
  void PutN(std::u16string_view name, const IDocValue& value);
  // A new array of the member names (as string values), in member order.
  IDocValue GetNames() const;
  // A new array of the member values (none stays an empty slot), in member order.
  IDocValue GetValues() const;
};

// A cursor over one tree: a fixed 31-slot path, no allocation while walking.
// It holds plain entry pointers and is valid only while its tree is unchanged.
// The path reaches the 31 levels nearest the root: an entry deeper than that,
// which only a tree of 9,227,464 members or more can have, is passed over
// (GetNames, GetValues, TDocEnumerator and the writers walk every member).
class ZOR_EXPORT TDocAvlIterator {
 public:
  explicit TDocAvlIterator(const TDocAvlTree& tree) noexcept : tree_(&tree) {}
  virtual ~TDocAvlIterator() = default;

  void First() noexcept;
  void Last() noexcept;
  // Moving past either end leaves no current entry; without one, nothing happens.
  void Next() noexcept;
  void Prior() noexcept;
  // The current entry, or null.
  TDocAvlEntry* GetIter() const noexcept;
  // First when there is no current entry, else Next; true when there is one now.
  bool MoveNext() noexcept;
  // Positions on what the tree's Search would return, or on nothing.
  void Search(std::u16string_view name, TDocAvlSearchTypes relations) noexcept;

 private:
  static constexpr int kPathSlots = 31;
  void WalkDown(TDocAvlEntry* from, bool greater) noexcept;

  const TDocAvlTree* tree_;
  uint32_t branch_mask_ = 0;  // bit d: the step from depth d went greater
  int32_t depth_ = -1;        // -1 none, 0 root, d > 0 path_[d - 1]
  TDocAvlEntry* path_[kPathSlots] = {};
};

// Walks the member values of an object (not their names) or the elements of
// an array. For any other value (and for none) MoveNext is false at once, so
// nothing is yielded; GetCurrent then gives the value itself. Keeps the value
// alive while it exists.
class ZOR_EXPORT TDocEnumerator {
 public:
  explicit TDocEnumerator(const IDocValue& value);
  virtual ~TDocEnumerator();
  TDocEnumerator(const TDocEnumerator&) = delete;
  TDocEnumerator& operator=(const TDocEnumerator&) = delete;

  bool MoveNext();
  IDocValue GetCurrent() const;

 private:
  IDocValue value_;
  std::vector<const TDocAvlEntry*> path_;  // an object's members still to come: the next one last
  const TDocAvlEntry* member_ = nullptr;   // the current member
  int32_t position_ = -1;                  // an array's current element
};

// The find record: the current member's name and value, and the cursor
// (created by ObjectFindFirst, freed by ObjectFindClose or with the record).
// The cursor is a TDocAvlIterator: in a table of 9,227,464 members or more
// the find functions may pass over members (see there); TDocEnumerator
// reaches them all.
struct ZOR_EXPORT TDocValueIter {
  std::u16string Name;
  IDocValue Value;
  std::unique_ptr<TDocAvlIterator> Cursor;
};

// False (record untouched) unless `value` is an object; otherwise creates the
// cursor and loads the first member, returning false for an empty object.
// Call ObjectFindClose after every ObjectFindFirst on an object.
ZOR_EXPORT bool ObjectFindFirst(const IDocValue& value, TDocValueIter& record);
// Loads the next member; false at the end.
ZOR_EXPORT bool ObjectFindNext(TDocValueIter& record);
// Frees the cursor and drops the value reference.
ZOR_EXPORT void ObjectFindClose(TDocValueIter& record);

}  // namespace docjson
