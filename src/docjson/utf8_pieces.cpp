// UTF-8 text read by the widened and strict grammars a piece at a time.
#include "docjson/internal/utf8_pieces.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "docjson.h"
#include "platform/strings.h"

namespace docjson::internal {

namespace {

bool IsContinuation(char byte) noexcept { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

// Where the piece from `at` ends: about `size` bytes on, moved forward past
// the continuation bytes of a character begun before the cut (at most three
// follow a lead byte, so a sequence is never split and a stray continuation
// byte decodes the same on either side).
size_t PieceEnd(std::string_view text, size_t at, size_t size) noexcept {
  size_t end = std::min(text.size(), at + std::max<size_t>(size, 1));
  for (int step = 0; step < 3 && end < text.size() && IsContinuation(text[end]); ++step) ++end;
  return end;
}

}  // namespace

bool ParseUtf8InPieces(std::string_view text, bool strict, bool partial, TDocUtf8Check check, size_t pieceBytes,
                       TDocParseResult& result) {
  // The parser reads up to the first NUL (a NUL byte is a NUL unit and
  // never part of a sequence); with partial off a NUL anywhere is data
  // after the value, which the whole-text reading reports.
  // Under ucRefuse the whole text must be well-formed, also past the end
  // of the value: a reading that stops early leaves that to the caller.
  if (const void* nul = std::memchr(text.data(), 0, text.size())) {
    if (!partial || check == ucRefuse) return false;
    text = text.substr(0, static_cast<size_t>(static_cast<const char*>(nul) - text.data()));
  }
  TDocTokenizer tok;
  std::u16string units;
  units.reserve(std::min(text.size(), pieceBytes + 3));
  IDocValue value;
  for (size_t at = 0; at < text.size();) {
    const size_t end = PieceEnd(text, at, pieceBytes);
    units.clear();
    platform::AppendUtf8AsUtf16(text.substr(at, end - at), units, false);
    if (check == ucRefuse && units.find(u'\uFFFD') != std::u16string::npos) return false;
    const auto length = static_cast<int32_t>(units.size());
    IDocValue reached = TDocValue::ParseEx(tok, units.data(), length, strict, nullptr, {}, nullptr, stNull);
    if (tok.Error == teSuccess) {
      if (!value) value = std::move(reached);
      // Stopped inside the piece: something other than whitespace and
      // comments follows the value.
      if (tok.Consumed < length) {
        if (!partial || (check == ucRefuse && end < text.size())) return false;
        break;
      }
    } else if (tok.Error != teContinue) {
      return false;
    }
    at = end;
  }
  // As for the whole text: unless the tokenizer stands complete at its end
  // (a value still open, a comment after it still open, or nothing read), a
  // NUL completes or fails what is open, and gives the value.
  if (tok.Error != teSuccess || text.empty()) {
    static constexpr char16_t kNul[1] = {0};
    value = TDocValue::ParseEx(tok, kNul, 1, strict, nullptr, {}, nullptr, stNull);
    if (tok.Error != teSuccess) return false;
  }
  result.Value = std::move(value);
  result.Error = tok.Error;
  result.Line = tok.Line;
  result.Column = tok.Column;
  return true;
}

}  // namespace docjson::internal
