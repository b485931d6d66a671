// Parsing a text given by length, the way ParseString parses a
// NUL-terminated one.
#pragma once

#include <string_view>

#include "docjson.h"

namespace docjson::internal {

// Feeds `text` up to its first NUL (or its end) to `tok`, then a NUL when
// the value still needs one, so the result, the code and the position in
// `tok` are those ParseString gives for the same units. Returns the value,
// or none when tok.Error is not teSuccess. `atEnd` tells whether only
// whitespace and comments followed the value before that NUL.
IDocValue ParseView(TDocTokenizer& tok, std::u16string_view text, bool strict, const IDocValue& target,
                    TDocFindOptions options, const IDocValue& payload, TDocType leafKind, bool& atEnd);

// ParseView on a tokenizer of its own, with ParseString's partial rule.
IDocValue ParseView(std::u16string_view text, bool strict, bool partial, const IDocValue& target,
                    TDocFindOptions options, const IDocValue& payload, TDocType leafKind);

}  // namespace docjson::internal
