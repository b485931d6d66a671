// docjson: JSON Patch (RFC 6902), JSON Merge Patch (RFC 7396) and diff over
// the document model; what they do is described in json/patch.h.
//
//   IDocValue doc = DVUtf8(R"({"a":1})");
//   ApplyPatch(doc, DVUtf8(R"([{"op":"add","path":"/b","value":2}])"));  // {"a":1,"b":2}
//   ApplyMergePatch(doc, DVUtf8(R"({"a":null})"));                         // {"b":2}
//   IDocValue ops = Diff(DVUtf8("[1,2,3]"), DVUtf8("[1,3]"));              // [{"op":"remove","path":"/1"}]
//
// The document changes in place (other holders of its values see the
// changes); values taken from a patch are copies. Members stand in the
// model's own order (by name hash) whatever order they are added in.
#pragma once

#include "docjson/value.h"
#include "json/patch.h"
#include "zor_export.h"

namespace docjson {

using zor_json::EJsonPatchError;

// Applies the patch (an array of operations) atomically: on any failure the
// document is left as it was and EJsonPatchError names the operation, its op
// and why.
ZOR_EXPORT void ApplyPatch(IDocValue& document, const IDocValue& patch);
// Merges the patch into the document (null members remove, objects merge,
// anything else replaces).
ZOR_EXPORT void ApplyMergePatch(IDocValue& document, const IDocValue& patch);
// A new array of "add", "remove" and "replace" operations that turns `from`
// into `to` (empty when they are equal); ApplyPatch of it to a copy of
// `from` gives a value equal to `to`.
ZOR_EXPORT IDocValue Diff(const IDocValue& from, const IDocValue& to);
// Equality as the "test" operation sees it: numbers by value (the integer 1
// equals the double 1.0 and the currency 1), objects whatever the order of
// their members; none reads as null.
ZOR_EXPORT bool JsonEqual(const IDocValue& a, const IDocValue& b);

}  // namespace docjson
