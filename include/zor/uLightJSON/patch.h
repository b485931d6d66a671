// uLightJSON: JSON Pointer (RFC 6901, json/pointer.h), JSON Patch (RFC 6902),
// JSON Merge Patch (RFC 7396) and diff over the light model; what the patch
// operations do is described in json/patch.h.
//
//   TLightJSONbase* doc = ParseUtf8Text(R"({"a":1,"b":[1,2]})");
//   ApplyPatch(doc, patch);                          // atomic; raises EJsonPatchError
//   TLightJSONbase* ops = Diff(before, doc);         // the caller owns ops
//   PointerGet(doc, TJsonPointer::Parse("/b/1"));    // still owned by doc
//
// Members keep their order: a replaced member stays where it was, a removed
// one leaves the others in order (unlike TLightJSONobject::Delete), and new
// members go last. A member without a value and an empty list slot read as
// null. A pointer that reaches nothing never gives another value: PointerFind
// gives no optional and the other calls raise EJsonPointerError saying where
// and why. The edits change nothing when they raise; the caller then keeps
// the value it handed in.
//
// Ownership: `document` is the root the caller owns; an edit of the whole
// document (the empty pointer) puts another root there. Values handed to
// PointerAdd and PointerReplace pass to the document when the call succeeds;
// the values they displace, and the results of PointerRemove, Diff and
// CloneValue, pass to the caller.
#pragma once

#include <optional>

#include "json/patch.h"
#include "json/pointer.h"
#include "uLightJSON.h"
#include "zor_export.h"

namespace uLightJSON {

using zor_json::EJsonPatchError;
using zor_json::EJsonPointerError;
using zor_json::TJsonPointer;

// What the pointer reaches (still owned by the document; nullptr for an
// empty slot), or no optional when it reaches nothing.
ZOR_EXPORT std::optional<TLightJSONbase*> PointerFind(TLightJSONbase* document, const TJsonPointer& pointer);
// What the pointer reaches; raises EJsonPointerError when it reaches nothing.
ZOR_EXPORT TLightJSONbase* PointerGet(TLightJSONbase* document, const TJsonPointer& pointer);
// RFC 6902 "add": the empty pointer replaces the document; a member is added
// last (or its value replaced when present); an element is inserted before
// the index, or appended at "-" or at the list's length. Returns what it
// displaced (nullptr when nothing was there).
ZOR_EXPORT TLightJSONbase* PointerAdd(TLightJSONbase*& document, const TJsonPointer& pointer, TLightJSONbase* value);
// Replaces the value at a place that exists and returns the old one.
ZOR_EXPORT TLightJSONbase* PointerReplace(TLightJSONbase*& document, const TJsonPointer& pointer,
                                          TLightJSONbase* value);
// Removes the member or element and returns it. The whole document cannot
// be removed (EJsonPointerError).
ZOR_EXPORT TLightJSONbase* PointerRemove(TLightJSONbase*& document, const TJsonPointer& pointer);

// Applies the patch (a list of operation objects) atomically: on any failure
// the document is left as it was, byte for byte, and EJsonPatchError names
// the operation, its op and why. The patch is only read.
ZOR_EXPORT void ApplyPatch(TLightJSONbase*& document, const TLightJSONbase* patch);
// Merges the patch into the document (null members remove, objects merge,
// anything else replaces); kept members stay in place, new ones go last.
ZOR_EXPORT void ApplyMergePatch(TLightJSONbase*& document, const TLightJSONbase* patch);
// A new list of "add", "remove" and "replace" operations that turns `from`
// into `to` (empty when they are equal).
ZOR_EXPORT TLightJSONbase* Diff(const TLightJSONbase* from, const TLightJSONbase* to);
// Equality as the "test" operation sees it (numbers by value, objects
// whatever the order of their members; nullptr reads as null).
ZOR_EXPORT bool JsonEqual(const TLightJSONbase* a, const TLightJSONbase* b);
// A deep copy (nullptr gives a null value); member order and the objects'
// name-index setting are kept.
ZOR_EXPORT TLightJSONbase* CloneValue(const TLightJSONbase* value);

}  // namespace uLightJSON
