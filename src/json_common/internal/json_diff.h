// The JSON Patch that turns one value into another, over either model:
// "replace" for a changed scalar (or a change of kind), "remove" and "add"
// for members, and arrays aligned on their equal elements so that an
// insertion or removal anywhere is one operation.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "json/patch.h"
#include "json/pointer.h"
#include "json_common/internal/json_equal.h"
#include "json_common/internal/json_model.h"
#include "json_common/internal/sequence_alignment.h"

namespace zor_json::internal {

template <JsonModel M>
class Differ {
 public:
  using Node = typename M::Node;
  using Owned = typename M::Owned;

  // A new array of the operations that turn `from` into `to`.
  static Owned Diff(Node from, Node to) {
    Differ differ;
    differ.Walk(from, to, 0);
    return std::move(differ.patch_);
  }

 private:
  Differ() : patch_(M::NewArray()) {}

  void Emit(std::u16string_view op, const Node* value) {
    Owned operation = M::NewObject();
    const Node object = M::Get(operation);
    M::AddMember(object, u"op", M::NewString(op));
    M::AddMember(object, u"path", M::NewString(path_));
    if (value != nullptr) M::AddMember(object, u"value", M::Clone(*value));
    const Node patch = M::Get(patch_);
    M::InsertElement(patch, M::Size(patch), std::move(operation));
  }

  // Walks below the member or element named `token`, then comes back.
  template <typename Body>
  void Below(std::u16string_view token, Body body) {
    const size_t length = path_.size();
    path_ += u'/';
    TJsonPointer::AppendEscaped(token, path_);
    body();
    path_.resize(length);
  }

  static std::u16string IndexToken(size_t index) {
    const std::string digits = std::to_string(index);
    return std::u16string(digits.begin(), digits.end());
  }

  void Walk(Node from, Node to, size_t depth) {
    if (from == to) return;  // one value: nothing changed
    const JsonKind kind = M::KindOf(from);
    if (kind == M::KindOf(to) && (kind == JsonKind::kObject || kind == JsonKind::kArray)) {
      if (depth >= kPatchMostNesting) ThrowTooDeep();
      if (kind == JsonKind::kObject)
        WalkObjects(from, to, depth);
      else
        WalkArrays(from, to, depth);
    } else if (!JsonEqual<M>(from, to, depth)) {
      Emit(u"replace", &to);
    }
  }

  // An object with a repeated name is replaced whole when it changed: a
  // pointer reaches only the first member of a name.
  void WalkObjects(Node from, Node to, size_t depth) {
    if constexpr (M::kKeepsRepeatedNames) {
      if (M::HasRepeatedNames(from) || M::HasRepeatedNames(to)) {
        if (!JsonEqual<M>(from, to, depth)) Emit(u"replace", &to);
        return;
      }
    }
    M::ForEachMember(from, [&](std::u16string_view name, Node value) {
      Node other{};
      if (M::FindMember(to, name, other))
        Below(name, [&] { Walk(value, other, depth + 1); });
      else
        Below(name, [&] { Emit(u"remove", nullptr); });
    });
    M::ForEachMember(to, [&](std::u16string_view name, Node value) {
      Node other{};
      if (!M::FindMember(from, name, other)) Below(name, [&] { Emit(u"add", &value); });
    });
  }

  // Common head and tail are skipped; the middle is aligned on equal
  // elements (hashes first, then a full comparison). Between two aligned
  // elements, the elements of both sides are paired in order and walked;
  // what is left over on one side is removed or added.
  void WalkArrays(Node from, Node to, size_t depth) {
    const size_t n = M::Size(from), m = M::Size(to);
    size_t head = 0;
    while (head < n && head < m && JsonEqual<M>(M::ElementAt(from, head), M::ElementAt(to, head), depth + 1)) ++head;
    size_t tail = 0;
    while (tail < n - head && tail < m - head &&
           JsonEqual<M>(M::ElementAt(from, n - 1 - tail), M::ElementAt(to, m - 1 - tail), depth + 1))
      ++tail;
    const size_t la = n - head - tail, lb = m - head - tail;
    std::vector<std::pair<size_t, size_t>> matches;
    if (la > 0 && lb > 0) {
      std::vector<uint64_t> ha(la), hb(lb);
      for (size_t i = 0; i < la; ++i) ha[i] = JsonHash<M>(M::ElementAt(from, head + i), kHashLevels);
      for (size_t j = 0; j < lb; ++j) hb[j] = JsonHash<M>(M::ElementAt(to, head + j), kHashLevels);
      auto equal = [&](size_t i, size_t j) {
        return ha[i] == hb[j] && JsonEqual<M>(M::ElementAt(from, head + i), M::ElementAt(to, head + j), depth + 1);
      };
      AlignSequences(la, lb, equal, kDiffAlignmentMostEdits, matches);
    }
    matches.emplace_back(la, lb);  // the end closes the last gap
    size_t position = head, i = 0, j = 0;
    for (const auto& [mi, mj] : matches) {
      const size_t gapA = mi - i, gapB = mj - j, paired = std::min(gapA, gapB);
      for (size_t t = 0; t < paired; ++t, ++position)
        Below(IndexToken(position),
              [&] { Walk(M::ElementAt(from, head + i + t), M::ElementAt(to, head + j + t), depth + 1); });
      for (size_t t = paired; t < gapA; ++t) Below(IndexToken(position), [&] { Emit(u"remove", nullptr); });
      for (size_t t = paired; t < gapB; ++t, ++position) {
        const Node added = M::ElementAt(to, head + j + t);
        Below(IndexToken(position), [&] { Emit(u"add", &added); });
      }
      ++position;  // the aligned element itself
      i = mi + 1;
      j = mj + 1;
    }
  }

  // How deep the alignment's hashes look into an element.
  static constexpr size_t kHashLevels = 3;

  Owned patch_;
  std::u16string path_;
};

}  // namespace zor_json::internal
