// UTF-8 text into document values, with the code, place and message of a
// failure.
#include <cstdint>
#include <string>
#include <string_view>

#include "docjson.h"
#include "docjson/internal/parse_view.h"
#include "docjson/internal/utf8_pieces.h"
#include "docjson/internal/utf8_tree.h"
#include "docjson/internal/utf8_widened.h"
#include "docjson/utf8.h"
#include "json_common/internal/text_tables.h"
#include "platform/exceptions.h"
#include "platform/streams.h"
#include "platform/strings.h"

namespace docjson {

namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view kReplacementBytes = "\xEF\xBF\xBD";
constexpr size_t kNowhere = std::string_view::npos;

// The unit index of the first malformed sequence of `bytes`, or kNowhere.
// `units` is the platform's decoding of `bytes`, which turns every malformed
// sequence into U+FFFD: walking both, a U+FFFD whose bytes are not its own
// encoding marks one.
size_t FirstMalformedUnit(std::string_view bytes, std::u16string_view units) {
  if (units.find(u'\uFFFD') == std::u16string_view::npos) return kNowhere;
  size_t at = 0;
  for (size_t i = 0; i < units.size(); ++i) {
    const char16_t unit = units[i];
    if (unit == 0xFFFD && bytes.substr(at, 3) != kReplacementBytes) return i;
    if (unit < 0x80) {
      at += 1;
    } else if (unit < 0x800) {
      at += 2;
    } else if (unit >= 0xD800 && unit < 0xDC00) {
      at += 4;  // a pair from one four-byte form (decoding leaves no lone surrogate)
      ++i;
    } else {
      at += 3;
    }
  }
  return kNowhere;
}

// The tokenizer's place of the unit at `index`, counted as it counts.
void PlaceOfUnit(std::u16string_view units, size_t index, int32_t& line, int32_t& column) {
  zor_json::internal::TextPosition place;
  for (size_t i = 0; i <= index && i < units.size(); ++i) place.Count(units[i]);
  if (index >= units.size()) ++place.column;  // the end of the text
  line = place.line;
  column = place.column;
}

TDocParseResult Failed(TDocParseResult result, std::string what) {
  result.Value.Reset();
  result.Message =
      std::move(what) + " at line " + std::to_string(result.Line) + ", column " + std::to_string(result.Column);
  return result;
}

}  // namespace

TDocParseResult ParseUtf8(std::string_view text, bool strict, bool partial) {
  return ParseUtf8(text, strict, partial, strict ? ucRefuse : ucReplace);
}

TDocParseResult ParseUtf8(std::string_view text, bool strict, bool partial, TDocUtf8Check check) {
  std::string_view body = text;
  if (body.substr(0, kUtf8Mark.size()) == kUtf8Mark) body.remove_prefix(kUtf8Mark.size());
  // RFC 8259 text reads the same in every grammar: in one pass, straight
  // into the tree.
  if (TDocParseResult result; internal::ParseUtf8WidenedFast(body, result)) return result;
  return internal::ParseUtf8Tokenized(text, strict, partial, check);
}

namespace internal {

TDocParseResult ParseUtf8Tokenized(std::string_view text, bool strict, bool partial, TDocUtf8Check check) {
  if (text.substr(0, kUtf8Mark.size()) == kUtf8Mark) text.remove_prefix(kUtf8Mark.size());
  TDocParseResult result;
  // A text that parses is read a piece at a time; a failure is read again
  // whole, which places it.
  if (internal::ParseUtf8InPieces(text, strict, partial, check, internal::kUtf8PieceBytes, result)) return result;
  const std::u16string units = platform::FromUtf8(text);
  if (check == ucRefuse) {
    const size_t bad = FirstMalformedUnit(text, units);
    if (bad != kNowhere) {
      result.Fault = ufInvalidUtf8;
      PlaceOfUnit(units, bad, result.Line, result.Column);
      return Failed(std::move(result), "invalid UTF-8");
    }
  }
  TDocTokenizer tok;
  bool atEnd = false;
  result.Value = internal::ParseView(tok, units, strict, nullptr, {}, nullptr, stNull, atEnd);
  result.Error = tok.Error;
  result.Line = tok.Line;
  result.Column = tok.Column;
  if (tok.Error != teSuccess) return Failed(std::move(result), TokenizerErrorMessage(tok.Error));
  if (!partial) {
    const size_t nul = units.find(u'\0');
    if (!atEnd || nul != std::u16string::npos) {
      result.Fault = ufTrailingData;
      if (atEnd) PlaceOfUnit(units, nul, result.Line, result.Column);
      return Failed(std::move(result), "data after the value");
    }
  }
  return result;
}

}  // namespace internal

TDocParseResult ParseUtf8(std::string_view text, const TDocUtf8Options& options) {
  if (options.Grammar == grRfc8259) return internal::ParseUtf8Standard(text, options);
  return ParseUtf8(text, options.Grammar == grStrict, options.Partial, options.Check);
}

TDocParseResult ParseUtf8File(const std::string& fileName, bool strict, bool partial) {
  platform::TFileStream file(fileName, platform::fmOpenRead | platform::fmShareDenyWrite);
  const int64_t size = file.GetSize();
  const std::string bytes = file.ReadRemaining();
  // A short read is a failure to report, not a shorter text to parse.
  if (static_cast<int64_t>(bytes.size()) != size) throw platform::EReadError(file.ReadErrorMessage());
  return ParseUtf8(bytes, strict, partial);
}

IDocValue DVUtf8(std::string_view text) { return ParseUtf8(text, false, true).Value; }

}  // namespace docjson
