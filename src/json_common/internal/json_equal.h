// Equality of two JSON values by value (numbers by their value, objects
// whatever the order of their members) and a hash that agrees with it.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "json/patch.h"
#include "json_common/internal/json_model.h"

namespace zor_json::internal {

// Raised when a walk goes deeper than kPatchMostNesting (or around a cycle).
inline void ThrowTooDeep() {
  throw EJsonPatchError("values are nested more than " + std::to_string(kPatchMostNesting) + " levels deep", -1, "");
}

template <JsonModel M>
bool JsonEqual(typename M::Node a, typename M::Node b, size_t depth = 0);

// Objects with a repeated name compare member by member, in order: a name
// alone does not tell which of its members is meant.
template <JsonModel M>
bool SameMembersInOrder(typename M::Node a, typename M::Node b, size_t depth) {
  std::vector<std::pair<std::u16string_view, typename M::Node>> members;
  M::ForEachMember(a, [&](std::u16string_view name, typename M::Node value) { members.emplace_back(name, value); });
  size_t i = 0;
  bool equal = true;
  M::ForEachMember(b, [&](std::u16string_view name, typename M::Node value) {
    equal =
        equal && i < members.size() && members[i].first == name && JsonEqual<M>(members[i].second, value, depth + 1);
    ++i;
  });
  return equal && i == members.size();
}

template <JsonModel M>
bool JsonEqual(typename M::Node a, typename M::Node b, size_t depth) {
  if (a == b) return true;  // one value (or both absent)
  const JsonKind kind = M::KindOf(a);
  if (kind != M::KindOf(b)) return false;
  switch (kind) {
    case JsonKind::kNull: return true;
    case JsonKind::kBoolean: return M::BooleanOf(a) == M::BooleanOf(b);
    case JsonKind::kNumber: return M::SameNumber(a, b);
    case JsonKind::kString: return std::u16string_view(M::TextOf(a)) == std::u16string_view(M::TextOf(b));
    case JsonKind::kOther: return M::SameOther(a, b);
    case JsonKind::kArray: {
      const size_t n = M::Size(a);
      if (n != M::Size(b)) return false;
      if (depth >= kPatchMostNesting) ThrowTooDeep();
      for (size_t i = 0; i < n; ++i)
        if (!JsonEqual<M>(M::ElementAt(a, i), M::ElementAt(b, i), depth + 1)) return false;
      return true;
    }
    case JsonKind::kObject: {
      if (M::Size(a) != M::Size(b)) return false;
      if (depth >= kPatchMostNesting) ThrowTooDeep();
      if constexpr (M::kKeepsRepeatedNames) {
        if (M::HasRepeatedNames(a) || M::HasRepeatedNames(b)) return SameMembersInOrder<M>(a, b, depth);
      }
      bool equal = true;
      M::ForEachMember(a, [&](std::u16string_view name, typename M::Node value) {
        typename M::Node other{};
        if (equal && !(M::FindMember(b, name, other) && JsonEqual<M>(value, other, depth + 1))) equal = false;
      });
      return equal;
    }
  }
  return false;
}

// Mixes one word into a hash (the 64-bit finalizer of MurmurHash3).
inline uint64_t MixHash(uint64_t h, uint64_t word) {
  h ^= word + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
  h ^= h >> 33;
  h *= 0xFF51AFD7ED558CCDull;
  h ^= h >> 33;
  return h;
}

inline uint64_t HashUnits(std::u16string_view text) {
  uint64_t h = 0xCBF29CE484222325ull;
  for (char16_t unit : text) h = (h ^ unit) * 0x100000001B3ull;
  return h;
}

// Equal values (JsonEqual) have equal hashes. Members are combined by
// addition, so their order does not count. Only `levels` levels are looked
// into; deeper containers count by their size alone (the hash sorts values
// out cheaply, JsonEqual decides).
template <JsonModel M>
uint64_t JsonHash(typename M::Node value, size_t levels) {
  const JsonKind kind = M::KindOf(value);
  uint64_t h = static_cast<uint64_t>(kind) + 1;
  if ((kind == JsonKind::kArray || kind == JsonKind::kObject) && levels == 0) return MixHash(h, M::Size(value));
  switch (kind) {
    case JsonKind::kNull:
    case JsonKind::kOther: return h;
    case JsonKind::kBoolean: return MixHash(h, M::BooleanOf(value));
    case JsonKind::kNumber: {
      const double number = M::NumberAsDouble(value);
      return MixHash(h, number == 0 ? 0 : std::bit_cast<uint64_t>(number));  // -0 equals 0
    }
    case JsonKind::kString: return MixHash(h, HashUnits(M::TextOf(value)));
    case JsonKind::kArray: {
      const size_t n = M::Size(value);
      for (size_t i = 0; i < n; ++i) h = MixHash(h, JsonHash<M>(M::ElementAt(value, i), levels - 1));
      return h;
    }
    case JsonKind::kObject: {
      uint64_t sum = 0;
      M::ForEachMember(value, [&](std::u16string_view name, typename M::Node member) {
        sum += MixHash(HashUnits(name), JsonHash<M>(member, levels - 1));
      });
      return MixHash(h, sum);
    }
  }
  return h;
}

}  // namespace zor_json::internal
