// The widened and strict grammars over UTF-8: the text converted to UTF-16
// a piece at a time into one buffer that stays in cache, each piece fed to
// one tokenizer, in place of converting the whole text first.
//
// Private to the docjson module.
#pragma once

#include <cstddef>
#include <string_view>

#include "docjson/utf8.h"

namespace docjson::internal {

// Bytes converted per piece (a 32 KiB buffer of units).
inline constexpr size_t kUtf8PieceBytes = 16 * 1024;

// ParseUtf8(text, strict, partial, check) for a text without its byte-order
// mark, read in pieces of about `pieceBytes` (a piece never ends inside a
// character). True with the outcome in `result` when the parse succeeded;
// false on any failure, any malformed sequence under ucRefuse, and, with
// `partial` off, any data after the value: the caller then reads the whole
// text at once, which says what failed and where.
bool ParseUtf8InPieces(std::string_view text, bool strict, bool partial, TDocUtf8Check check, size_t pieceBytes,
                       TDocParseResult& result);

}  // namespace docjson::internal
