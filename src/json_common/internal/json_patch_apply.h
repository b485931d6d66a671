// Applying a JSON Patch (RFC 6902) to a value of either model, atomically.
#pragma once

#include <string>

#include "json/patch.h"
#include "json/pointer.h"
#include "json_common/internal/json_equal.h"
#include "json_common/internal/json_model.h"
#include "json_common/internal/json_pointer_walk.h"
#include "platform/strings.h"

namespace zor_json::internal {

template <JsonModel M>
class PatchApplier {
 public:
  using Node = typename M::Node;
  using Owned = typename M::Owned;

  // Applies every operation of `patch` to `root` in order. When one fails,
  // the edits before it are undone, so `root` is as it was, and
  // EJsonPatchError names the operation.
  static void Apply(Owned& root, Node patch) {
    if (M::KindOf(patch) != JsonKind::kArray)
      throw EJsonPatchError("a patch is an array of operations, not " + std::string(KindName(M::KindOf(patch))), -1,
                            "");
    // What an operation removes stays in the log until the end, so a patch
    // that is part of the document itself stays alive; its length is read
    // again at every step in case an operation changed it.
    EditLog<M> log;
    for (size_t i = 0; i < M::Size(patch); ++i) {
      std::string op;
      try {
        ApplyOne(root, M::ElementAt(patch, i), op, log);
      } catch (const EJsonPointerError& e) {
        log.Undo(root);
        throw Failure(i, op, e.what());
      } catch (const EJsonPatchError& e) {
        log.Undo(root);
        throw Failure(i, op, e.what());
      } catch (...) {
        log.Undo(root);
        throw;
      }
    }
  }

 private:
  static EJsonPatchError Failure(size_t index, const std::string& op, const std::string& why) {
    const std::string head = "operation " + std::to_string(index) + (op.empty() ? "" : " (" + op + ")");
    return EJsonPatchError(head + ": " + why, static_cast<ptrdiff_t>(index), op);
  }

  // A reason without an operation; Apply adds which one.
  [[noreturn]] static void Fail(const std::string& why) { throw EJsonPatchError(why, -1, ""); }

  // A member the operation must have once (a model that keeps repeated
  // names shows them; the other keeps one of them).
  static Node Member(Node operation, std::u16string_view name) {
    Node value{};
    if (!M::FindMember(operation, name, value)) Fail("no \"" + platform::ToUtf8(name) + "\" member");
    if constexpr (M::kKeepsRepeatedNames) {
      size_t count = 0;
      M::ForEachMember(operation, [&](std::u16string_view member, Node) { count += member == name; });
      if (count > 1) Fail("more than one \"" + platform::ToUtf8(name) + "\" member");
    }
    return value;
  }

  static TJsonPointer PointerMember(Node operation, std::u16string_view name) {
    const Node text = Member(operation, name);
    if (M::KindOf(text) != JsonKind::kString)
      Fail("\"" + platform::ToUtf8(name) + "\" is " + KindName(M::KindOf(text)) + ", not a pointer string");
    try {
      return TJsonPointer::Parse(std::u16string_view(M::TextOf(text)));
    } catch (const EJsonPointerError& e) {
      Fail("\"" + platform::ToUtf8(name) + "\": " + e.what());
    }
  }

  static void ApplyOne(Owned& root, Node operation, std::string& op, EditLog<M>& log) {
    if (M::KindOf(operation) != JsonKind::kObject)
      Fail("an operation is an object, not " + std::string(KindName(M::KindOf(operation))));
    const Node opText = Member(operation, u"op");
    if (M::KindOf(opText) != JsonKind::kString)
      Fail("\"op\" is " + std::string(KindName(M::KindOf(opText))) + ", not a string");
    op = platform::ToUtf8(M::TextOf(opText));
    using Edits = PointerEdits<M>;
    if (op == "add") {
      const TJsonPointer path = PointerMember(operation, u"path");
      Owned value = M::Clone(Member(operation, u"value"));
      Edits::Add(root, path, value, &log);
    } else if (op == "remove") {
      Edits::Remove(root, PointerMember(operation, u"path"), &log);
    } else if (op == "replace") {
      const TJsonPointer path = PointerMember(operation, u"path");
      Owned value = M::Clone(Member(operation, u"value"));
      Edits::Replace(root, path, value, &log);
    } else if (op == "move") {
      const TJsonPointer from = PointerMember(operation, u"from");
      const TJsonPointer path = PointerMember(operation, u"path");
      if (from.IsProperPrefixOf(path))
        Fail("\"from\" \"" + from.ToUtf8() + "\" is a proper prefix of \"path\" \"" + path.ToUtf8() +
             "\" (a value cannot move into itself)");
      if (from == path) {
        Reach<M>(M::Get(root), from, from.Size());
        return;
      }
      Edits::Remove(root, from, &log);
      Owned value = log.Carry();
      try {
        Edits::Add(root, path, value, &log);
      } catch (...) {
        log.Uncarry(std::move(value));
        throw;
      }
    } else if (op == "copy") {
      const TJsonPointer from = PointerMember(operation, u"from");
      const TJsonPointer path = PointerMember(operation, u"path");
      Owned value = M::Clone(Reach<M>(M::Get(root), from, from.Size()));
      Edits::Add(root, path, value, &log);
    } else if (op == "test") {
      const TJsonPointer path = PointerMember(operation, u"path");
      const Node expected = Member(operation, u"value");
      if (!JsonEqual<M>(Reach<M>(M::Get(root), path, path.Size()), expected))
        Fail("the value at " + PlaceName(path, path.Size()) + " is not equal to the one given");
    } else {
      Fail("unknown op");
    }
  }
};

}  // namespace zor_json::internal
