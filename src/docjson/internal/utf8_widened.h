// The widened and strict grammars over UTF-8: a fast path for text that is
// RFC 8259 JSON from end to end, and the tokenizer's reading behind it.
//
// Private to the docjson module.
#pragma once

#include <string_view>

#include "docjson/utf8.h"

namespace docjson::internal {

// ParseUtf8(text, strict, partial, check) for a text without its mark, when
// the text is one RFC 8259 value (at most 31 containers deep, well-formed
// UTF-8, no lone surrogate escape) with only white space after it to the
// end and no second mark before it: true with the outcome in `result`, the
// tree and the Line and Column the tokenizer gives, whatever the flags (such
// text reads the same in both grammars, partial or not, under either
// check). False, nothing kept, for any other text.
bool ParseUtf8WidenedFast(std::string_view text, TDocParseResult& result);

// ParseUtf8(text, strict, partial, check) without that fast path (its
// reference): the text read in pieces through the tokenizer, then whole
// where that fails.
TDocParseResult ParseUtf8Tokenized(std::string_view text, bool strict, bool partial, TDocUtf8Check check);

}  // namespace docjson::internal
