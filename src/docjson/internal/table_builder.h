// Member tables built in one go when their object closes.
//
// Private to the docjson module. A parser that reads an object gathers its
// members here while the object is open (each one an entry with its name
// copied and hashed) and, at the closing bracket, builds the table. The
// table ends up exactly as successive PutO calls in reading order would
// leave it: the same members in the same order, a repeated name keeping
// its first entry with the value put last (the earlier values are
// released, not cleared), the same count, and the same tree: root, links
// and balance factors, which callers can see through GetRoot, GetLess,
// GetGreater and GetBalance.
//
// It gets there by doing those insertions, rotation for rotation as
// TDocAvlTree::Insert does them, on a small node kept beside each gathered
// member (children as positions on the stack, all of it in cache) and
// comparing the hashes kept there; the entries are touched only to compare
// names of equal hash and, at the end, to be linked in one pass. Documents
// repeat objects of the same names in the same order (records of a kind):
// the tree of such an object, where no two hashes were equal, is kept per
// thread keyed by its sequence of hashes, and an object with the same
// sequence takes it without inserting at all (the same comparisons would
// give the same tree).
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
    members_.push_back({TDocAvlEntry::Create(name, hash, std::move(value)).release(), hash, {0, 0}, 0});
  }
  void Add(std::u16string_view name, IDocValue&& value) { Add(name, TDocAvlEntry::Hash(name), std::move(value)); }
  // Puts the members gathered since `mark` into `table` and drops them from
  // the stack. An empty table is built in one go; one that has members
  // already takes them one Insert at a time.
  void Build(size_t mark, TDocTableString& table) noexcept;

 private:
  // A gathered member and its node in the tree being shaped: children as
  // positions counted from the object's first member plus one (0: none),
  // the balance factor as the entry will have it.
  struct Member {
    TDocAvlEntry* entry;
    uint32_t hash;
    uint32_t child[2];  // less, greater
    int32_t balance;
  };

  void Grow();
  // The members (`count` of them, in reading order) inserted one after the
  // other on their nodes; returns the root's position plus one and counts
  // the distinct names into `distinct`. A later entry of a repeated name is
  // released there and its slot's entry set to null, the first entry
  // taking its value. `namesCompared` tells whether two hashes were equal
  // anywhere (names decided a step, so the tree is not the hashes' alone).
  static uint32_t Shape(Member* members, size_t count, TDocTableString& table, size_t& distinct,
                        bool& namesCompared) noexcept;
  // The rotation TDocAvlTree::balance does, on the nodes, at the node in
  // position `at` - 1; returns the new subtree root's position plus one.
  static uint32_t Rotate(Member* members, uint32_t at) noexcept;
  // Trees kept for reuse (up to kShapedMost members, all hashes distinct),
  // children as positions plus one as on the nodes.
  static constexpr size_t kShapedMost = 64;
  struct KeptShape {
    uint64_t key;
    uint32_t count;
    uint32_t root;
    uint32_t hash[kShapedMost];
    uint8_t child[kShapedMost][2];
    int8_t balance[kShapedMost];
  };
  static constexpr size_t kKeptShapes = 16;
  static KeptShape* KeptShapes() noexcept;
  // The tree of `count` members put on their nodes, from a kept shape or by
  // Shape (keeping what it gives when it can); returns the root's position
  // plus one.
  static uint32_t ShapeOrReuse(Member* members, size_t count, TDocTableString& table, size_t& distinct) noexcept;
  // The thread's gathering stack, kept between builders so that a parse
  // does not start by growing a new one (taken at the first member).
  static std::vector<Member>& Kept() noexcept;

  std::vector<Member> members_;
};

}  // namespace docjson::internal
