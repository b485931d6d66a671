// JSON Patch (RFC 6902), JSON Merge Patch (RFC 7396) and diff, as both JSON
// models offer them (docjson/patch.h, uLightJSON/patch.h): what they share.
//
// Applying a patch: the patch is an array of operation objects, each with an
// "op" ("add", "remove", "replace", "move", "copy" or "test") and a "path"
// (a JSON Pointer, json/pointer.h); "add", "replace" and "test" take a
// "value", "move" and "copy" a "from" pointer. Operations run in order on
// the value itself. A patch is atomic: when an operation fails, those before
// it are undone, the value is left exactly as it was and EJsonPatchError
// names the operation. `test` compares by JSON value: numbers by their value
// (1 equals 1.0), strings by their units, objects by their members whatever
// their order, arrays element by element.
//
// Merge patch: an object in the patch is merged member by member (a null
// member removes the member, any other value merges into it); anything else
// replaces the value. Never fails for a well-formed value.
//
// Diff: a patch of "add", "remove" and "replace" operations that turns the
// first value into the second: nothing for equal values; one "replace" for
// each changed scalar; one "add" or "remove" for each added or removed
// member; arrays are aligned on their equal elements, so that an append, an
// insertion or a removal anywhere is one operation (alignment gives up past
// kDiffAlignmentMostEdits edits and compares the rest position by position).
#pragma once

#include <cstddef>
#include <string>

#include "platform/exceptions.h"
#include "zor_export.h"

namespace zor_json {

// A patch that could not be applied. Index() is the operation's position in
// the patch (-1 when the patch as a whole is at fault, e.g. not an array) and
// Op() its "op" ("" when it has none); the message says which and why:
//   operation 2 (test): the value at "/a" is not equal to the one given
//   operation 0 (remove): the object at "/a" has no member "b"
//   operation 1 (move): "from" "/a" is a proper prefix of "path" "/a/b"
//   operation 3 (frobnicate): unknown op
//   operation 0: no "op" member
class ZOR_EXPORT EJsonPatchError : public platform::Exception {
 public:
  EJsonPatchError(const std::string& message, ptrdiff_t index, std::string op)
      : platform::Exception(message), index_(index), op_(std::move(op)) {}
  ptrdiff_t Index() const noexcept { return index_; }
  const std::string& Op() const noexcept { return op_; }

 private:
  ptrdiff_t index_;
  std::string op_;
};

// Containers nested deeper than this are refused by test, merge and diff
// (EJsonPatchError), which walk values recursively; so is a document that
// contains itself.
inline constexpr size_t kPatchMostNesting = 4000;

// The most edits the alignment of two arrays considers.
inline constexpr size_t kDiffAlignmentMostEdits = 1000;

}  // namespace zor_json
