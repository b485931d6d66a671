// docjson: values reached by JSON Pointer (RFC 6901, json/pointer.h).
//
//   IDocValue doc = DVUtf8(R"({"a":[1,2]})");
//   TJsonPointer p = TJsonPointer::Parse("/a/1");
//   PointerGet(doc, p)->AsInteger();                                // 2
//   PointerAdd(doc, TJsonPointer::Parse("/a/-"), IDocValue(new TDocValue(3)));  // {"a":[1,2,3]}
//
// A member without a value and an empty array slot are reached (they read as
// null): PointerFind gives them as none inside the optional. A pointer that
// reaches nothing never gives another value: PointerFind gives no optional
// and the other calls raise EJsonPointerError, whose message says where and
// why ("the object at \"/a\" has no member \"b\"", "the array at \"/a\" has
// no element 5 (it has 2)", "\"01\" is not an index of the array at \"/a\"").
// The edits change nothing when they raise. Values handed in are stored
// themselves (a counted reference, not a copy), as PutO stores them.
#pragma once

#include <optional>

#include "docjson/value.h"
#include "json/pointer.h"
#include "zor_export.h"

namespace docjson {

using zor_json::EJsonPointerError;
using zor_json::TJsonPointer;

// What the pointer reaches, or no optional when it reaches nothing.
ZOR_EXPORT std::optional<IDocValue> PointerFind(const IDocValue& document, const TJsonPointer& pointer);
// What the pointer reaches; raises EJsonPointerError when it reaches nothing.
ZOR_EXPORT IDocValue PointerGet(const IDocValue& document, const TJsonPointer& pointer);
// RFC 6902 "add": the empty pointer replaces the document; a member is added
// (or replaced when present); an element is inserted before the index, or
// appended at "-" or at the array's length. Returns the value it displaced
// (none when nothing was there).
ZOR_EXPORT IDocValue PointerAdd(IDocValue& document, const TJsonPointer& pointer, const IDocValue& value);
// Replaces the value at a place that exists and returns the old one.
ZOR_EXPORT IDocValue PointerReplace(IDocValue& document, const TJsonPointer& pointer, const IDocValue& value);
// Removes the member or element and returns it. The whole document cannot
// be removed (EJsonPointerError).
ZOR_EXPORT IDocValue PointerRemove(IDocValue& document, const TJsonPointer& pointer);

}  // namespace docjson
