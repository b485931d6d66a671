// Reads along a plain path without the tokenizer.
//
// A plain path is names of plain units joined by '.', each name optionally
// followed by non-negative bracket indexes: `a.b[2].c`, `items[0][3]`. On an
// object it is walked member by member and element by element, with exactly
// the result the full path evaluation gives. Whatever the walk cannot
// answer that way (other syntax, a first name that is a literal, a step that
// reaches a missing value, a value of another kind or a method) is left to
// the full evaluation.
//
// Private to the docjson module.
#pragma once

#include <string_view>

#include "docjson.h"

namespace docjson::internal {

// The outcome of a plain read.
struct PlainRead {
  bool answered = false;         // false: evaluate the path in full
  TDocValue* reached = nullptr;  // when answered: the value reached (not counted), or none
};

// Walks `path` (up to its first NUL) from `root`. Reads only: nothing is
// created, called or counted.
PlainRead ReadPlainPath(const TDocValue& root, std::u16string_view path) noexcept;

}  // namespace docjson::internal
