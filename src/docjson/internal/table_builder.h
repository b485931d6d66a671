// Member tables built in one go when their object closes.
//
// Private to the docjson module. A parser that reads an object gathers its
// members here while the object is open (each one an entry with its name
// copied and hashed) and, at the closing bracket, builds the table: the
// entries sorted into member order and linked as a balanced AVL tree in
// one pass, instead of one tree insertion per member. The table ends up
// holding what successive PutO calls in reading order would leave in it:
// the same members in the same order, a repeated name keeping its first
// entry with the value put last (the earlier values are released, not
// cleared), the same count. Only the tree's shape may differ; it is a
// valid AVL tree of the least height.
//
// Objects nest: the members of every open object share one stack, each
// object's starting at the Mark taken when it opened, and an inner object
// is built (and its members leave the stack) before its parent goes on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "docjson.h"

namespace docjson::internal {

class TableBuilder {
 public:
  TableBuilder() noexcept;
  // Frees the members of objects never built (a parse that gave up).
  ~TableBuilder();
  TableBuilder(const TableBuilder&) = delete;
  TableBuilder& operator=(const TableBuilder&) = delete;

  // Where the members of an object opened now start.
  size_t Mark() const noexcept { return members_.size(); }
  // A member of the innermost open object, after those gathered before.
  // REQUIRES: hash == TDocAvlEntry::Hash(name).
  void Add(std::u16string_view name, uint32_t hash, IDocValue&& value) {
    if (members_.size() == members_.capacity()) Grow();
    // 32 bits of position are plenty: the stack's entries are all allocated.
    const auto order = static_cast<uint32_t>(members_.size());
    members_.push_back({KeyOf(hash, order), TDocAvlEntry::Create(name, hash, std::move(value)).release()});
  }
  void Add(std::u16string_view name, IDocValue&& value) { Add(name, TDocAvlEntry::Hash(name), std::move(value)); }
  // Puts the members gathered since `mark` into `table` and drops them from
  // the stack. An empty table is built in one go; one that has members
  // already takes them one Insert at a time.
  void Build(size_t mark, TDocTableString& table) noexcept;

 private:
  // The sort key: the hash inverted above (a higher hash first), the
  // position on the stack below (equal hashes in reading order).
  struct Member {
    uint64_t key;
    TDocAvlEntry* entry;
    uint32_t Hash() const noexcept { return ~static_cast<uint32_t>(key >> 32); }
  };
  static uint64_t KeyOf(uint32_t hash, uint32_t order) noexcept { return uint64_t{~hash} << 32 | order; }
  void Grow();
  static bool Before(const Member& a, const Member& b) noexcept;
  static void Sort(Member* first, Member* last) noexcept;
  static TDocAvlEntry* Link(const Member* members, size_t count) noexcept;
  // The thread's gathering stack, kept between builders so that a parse
  // does not start by growing a new one (taken at the first member).
  static std::vector<Member>& Kept() noexcept;

  std::vector<Member> members_;
};

}  // namespace docjson::internal
