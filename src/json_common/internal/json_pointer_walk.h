// Following a JSON Pointer through a value, and the edits at the place it
// names (add, remove, replace), each recorded in an undo log when one is
// given, so that a patch can be taken back.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "json/pointer.h"
#include "json_common/internal/json_model.h"
#include "platform/strings.h"

namespace zor_json::internal {

// "the root" or "\"/a/b\"": the place the first `count` tokens reach, as
// messages name it.
inline std::string PlaceName(const TJsonPointer& pointer, size_t count) {
  if (count == 0) return "the root";
  std::u16string text;
  for (size_t i = 0; i < count; ++i) {
    text += u'/';
    TJsonPointer::AppendEscaped(pointer.Tokens()[i], text);
  }
  return "\"" + platform::ToUtf8(text) + "\"";
}

// Where token `index` starts in the pointer's written form.
inline size_t TokenPosition(const TJsonPointer& pointer, size_t index) {
  size_t position = 0;
  for (size_t i = 0; i < index; ++i) {
    std::u16string escaped;
    TJsonPointer::AppendEscaped(pointer.Tokens()[i], escaped);
    position += 1 + escaped.size();
  }
  return position;
}

[[noreturn]] inline void ThrowMiss(const TJsonPointer& pointer, size_t index, const std::string& reason) {
  throw EJsonPointerError(reason, TokenPosition(pointer, index));
}

inline std::string Quoted(std::u16string_view token) { return "\"" + platform::ToUtf8(token) + "\""; }

// The element index token `index` names in an array of `size` elements;
// with `forAdd`, also the end ("-" or the size itself). Raises
// EJsonPointerError for a token that names no such place.
inline size_t IndexInArray(const TJsonPointer& pointer, size_t index, size_t size, bool forAdd) {
  const std::u16string& token = pointer.Tokens()[index];
  if (token == u"-") {
    if (forAdd) return size;
    ThrowMiss(pointer, index,
              "\"-\" (after the last element) of the array at " + PlaceName(pointer, index) + " holds no value");
  }
  const std::optional<size_t> element = TJsonPointer::ArrayIndex(token);
  if (!element)
    ThrowMiss(pointer, index, Quoted(token) + " is not an index of the array at " + PlaceName(pointer, index));
  if (*element > size || (*element == size && !forAdd))
    ThrowMiss(pointer, index,
              "the array at " + PlaceName(pointer, index) + " has no element " + std::to_string(*element) +
                  " (it has " + std::to_string(size) + ")");
  return *element;
}

template <JsonModel M>
[[noreturn]] void ThrowNotContainer(typename M::Node value, const TJsonPointer& pointer, size_t index) {
  ThrowMiss(
      pointer, index,
      "the value at " + PlaceName(pointer, index) + " is " + KindName(M::KindOf(value)) + ", not an object or array");
}

// The value the first `count` tokens of the pointer reach; raises
// EJsonPointerError saying why when they reach nothing.
template <JsonModel M>
typename M::Node Reach(typename M::Node root, const TJsonPointer& pointer, size_t count) {
  typename M::Node at = root;
  for (size_t i = 0; i < count; ++i) {
    const JsonKind kind = M::KindOf(at);
    if (kind == JsonKind::kObject) {
      typename M::Node member{};
      if (!M::FindMember(at, pointer.Tokens()[i], member))
        ThrowMiss(pointer, i,
                  "the object at " + PlaceName(pointer, i) + " has no member " + Quoted(pointer.Tokens()[i]));
      at = member;
    } else if (kind == JsonKind::kArray) {
      at = M::ElementAt(at, IndexInArray(pointer, i, M::Size(at), false));
    } else {
      ThrowNotContainer<M>(at, pointer, i);
    }
  }
  return at;
}

// The same without raising: none when the pointer reaches nothing.
template <JsonModel M>
std::optional<typename M::Node> Find(typename M::Node root, const TJsonPointer& pointer) {
  typename M::Node at = root;
  for (const std::u16string& token : pointer.Tokens()) {
    const JsonKind kind = M::KindOf(at);
    if (kind == JsonKind::kObject) {
      typename M::Node member{};
      if (!M::FindMember(at, token, member)) return std::nullopt;
      at = member;
    } else if (kind == JsonKind::kArray) {
      const std::optional<size_t> element = TJsonPointer::ArrayIndex(token);
      if (!element || *element >= M::Size(at)) return std::nullopt;
      at = M::ElementAt(at, *element);
    } else {
      return std::nullopt;
    }
  }
  return at;
}

// The edits a patch has made so far, each with what it displaced, so that
// Undo can take them back in reverse order.
template <JsonModel M>
class EditLog {
 public:
  using Node = typename M::Node;
  using Owned = typename M::Owned;
  enum class What : uint8_t {
    kRoot,
    kAddedMember,
    kSwappedMember,
    kRemovedMember,
    kInserted,
    kSwappedElement,
    kRemovedElement
  };
  struct Entry {
    What what;
    Node parent;
    std::u16string name;
    size_t index;  // the element, or where a removed member stood
    Owned old;     // what the edit displaced
    bool carried;  // `old` was taken on by the next edit (a move)
  };

  void Push(What what, Node parent, std::u16string_view name, size_t index, Owned old) {
    entries_.push_back(Entry{what, parent, std::u16string(name), index, std::move(old), false});
  }
  // Takes the value the last edit removed on to the next edit (a move).
  Owned Carry() {
    entries_.back().carried = true;
    return std::move(entries_.back().old);
  }
  // Gives a carried value back when the next edit did not happen.
  void Uncarry(Owned value) {
    entries_.back().old = std::move(value);
    entries_.back().carried = false;
  }

  // Takes every edit back, last first: the value is then as before the first.
  void Undo(Owned& root) {
    Owned carry{};
    for (auto e = entries_.rbegin(); e != entries_.rend(); ++e) {
      Owned taken{};
      size_t position = 0;
      switch (e->what) {
        case What::kRoot:
          taken = std::move(root);
          root = std::move(e->old);
          break;
        case What::kAddedMember: taken = M::RemoveMember(e->parent, e->name, position); break;
        case What::kSwappedMember: taken = M::SwapMember(e->parent, e->name, std::move(e->old)); break;
        case What::kRemovedMember:
          M::RestoreMember(e->parent, e->index, e->name, e->carried ? std::move(carry) : std::move(e->old));
          break;
        case What::kInserted: taken = M::RemoveElement(e->parent, e->index); break;
        case What::kSwappedElement: taken = M::SwapElement(e->parent, e->index, std::move(e->old)); break;
        case What::kRemovedElement:
          M::InsertElement(e->parent, e->index, e->carried ? std::move(carry) : std::move(e->old));
          break;
      }
      carry = std::move(taken);
    }
    entries_.clear();
  }

 private:
  std::vector<Entry> entries_;
};

// The edits at the place a pointer names. Each raises EJsonPointerError
// before changing anything when the place is not there; a value handed in is
// then left with the caller. Without a log, what an edit displaces is given
// back; with one, the log keeps it.
template <JsonModel M>
class PointerEdits {
 public:
  using Node = typename M::Node;
  using Owned = typename M::Owned;
  using Log = EditLog<M>;
  using What = typename Log::What;

  // RFC 6902 "add": the whole document, a member (added, or replaced when
  // present) or an element inserted before the index ("-": appended).
  static Owned Add(Owned& root, const TJsonPointer& pointer, Owned& value, Log* log) {
    if (pointer.IsRoot()) {
      Owned old = std::move(root);
      root = std::move(value);
      return Keep(log, What::kRoot, Node{}, u"", 0, std::move(old));
    }
    const size_t last = pointer.Size() - 1;
    const Node parent = Reach<M>(M::Get(root), pointer, last);
    const std::u16string& token = pointer.Back();
    switch (M::KindOf(parent)) {
      case JsonKind::kObject: {
        Node existing{};
        if (M::FindMember(parent, token, existing))
          return Keep(log, What::kSwappedMember, parent, token, 0, M::SwapMember(parent, token, std::move(value)));
        M::AddMember(parent, token, std::move(value));
        return Keep(log, What::kAddedMember, parent, token, 0, Owned{});
      }
      case JsonKind::kArray: {
        const size_t index = IndexInArray(pointer, last, M::Size(parent), true);
        M::InsertElement(parent, index, std::move(value));
        return Keep(log, What::kInserted, parent, u"", index, Owned{});
      }
      default: ThrowNotContainer<M>(parent, pointer, last);
    }
  }

  // RFC 6902 "remove": the member or element (never the whole document).
  static Owned Remove(Owned& root, const TJsonPointer& pointer, Log* log) {
    if (pointer.IsRoot()) throw EJsonPointerError("the whole document cannot be removed", 0);
    const size_t last = pointer.Size() - 1;
    const Node parent = Reach<M>(M::Get(root), pointer, last);
    const std::u16string& token = pointer.Back();
    switch (M::KindOf(parent)) {
      case JsonKind::kObject: {
        Node existing{};
        if (!M::FindMember(parent, token, existing))
          ThrowMiss(pointer, last, "the object at " + PlaceName(pointer, last) + " has no member " + Quoted(token));
        size_t position = 0;
        Owned removed = M::RemoveMember(parent, token, position);
        return Keep(log, What::kRemovedMember, parent, token, position, std::move(removed));
      }
      case JsonKind::kArray: {
        const size_t index = IndexInArray(pointer, last, M::Size(parent), false);
        return Keep(log, What::kRemovedElement, parent, u"", index, M::RemoveElement(parent, index));
      }
      default: ThrowNotContainer<M>(parent, pointer, last);
    }
  }

  // RFC 6902 "replace": the value at a place that must exist.
  static Owned Replace(Owned& root, const TJsonPointer& pointer, Owned& value, Log* log) {
    if (pointer.IsRoot()) return Add(root, pointer, value, log);
    const size_t last = pointer.Size() - 1;
    const Node parent = Reach<M>(M::Get(root), pointer, last);
    const std::u16string& token = pointer.Back();
    switch (M::KindOf(parent)) {
      case JsonKind::kObject: {
        Node existing{};
        if (!M::FindMember(parent, token, existing))
          ThrowMiss(pointer, last, "the object at " + PlaceName(pointer, last) + " has no member " + Quoted(token));
        return Keep(log, What::kSwappedMember, parent, token, 0, M::SwapMember(parent, token, std::move(value)));
      }
      case JsonKind::kArray: {
        const size_t index = IndexInArray(pointer, last, M::Size(parent), false);
        return Keep(log, What::kSwappedElement, parent, u"", index, M::SwapElement(parent, index, std::move(value)));
      }
      default: ThrowNotContainer<M>(parent, pointer, last);
    }
  }

 private:
  static Owned Keep(Log* log, What what, Node parent, std::u16string_view name, size_t index, Owned displaced) {
    if (log == nullptr) return displaced;
    log->Push(what, parent, name, index, std::move(displaced));
    return Owned{};
  }
};

}  // namespace zor_json::internal
