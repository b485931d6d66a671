// RFC 8259 UTF-8 text into document values through the event reader.
//
// Private to the docjson module.
#pragma once

#include <string_view>

#include "docjson/utf8.h"

namespace docjson::internal {

// ParseUtf8 with the grRfc8259 grammar (options.Grammar is not read): the
// fast path below, and the event reader wherever it gives up.
TDocParseResult ParseUtf8Standard(std::string_view text, const TDocUtf8Options& options);
// The same through the event reader alone (the fast path's reference).
TDocParseResult ParseUtf8ThroughReader(std::string_view text, const TDocUtf8Options& options);

// The fast path: true with the tree in `out` for well-formed JSON within
// the options' depth; false wherever it is not sure (any fault, a lone
// surrogate escape, an exponent of more than five digits, a number of more
// than 64 characters), the reader then deciding. Where it answers, the tree
// is the reader's.
bool ParseUtf8Fast(std::string_view text, const TDocUtf8Options& options, IDocValue& out);

// The same reading within the tokenizer's levels: true for an RFC 8259
// value, at most 31 containers open at once, with only white space after it
// to the end of the text. A mark (EF BB BF) at the start is skipped: the
// caller decides about it first.
bool ParseUtf8FastAsTokenized(std::string_view text, IDocValue& out);

}  // namespace docjson::internal
