// UTF-8 sequences in bytes that may be cut: how long a well-formed one is,
// or how much of a malformed one to read as one U+FFFD (its maximal part).
#pragma once

#include <cstdint>

namespace zor_json::internal {

// For a sequence whose lead byte p[0] is 0x80 or above: its length (2 to 4)
// when it is well formed, 0 when the bytes up to `end` are a well-formed
// start of one (more bytes are needed), or -n when it is malformed and its
// first n bytes (n >= 1) make up the maximal malformed part. `code` gets the
// code point of a well-formed sequence.
inline int Utf8Sequence(const unsigned char* p, const unsigned char* end, uint32_t* code = nullptr) noexcept {
  const unsigned lead = p[0];
  int need;
  unsigned lo = 0x80, hi = 0xBF;
  uint32_t value;
  if (lead >= 0xC2 && lead <= 0xDF) {
    need = 1;
    value = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    need = 2;
    value = lead & 0x0F;
    if (lead == 0xE0) lo = 0xA0;
    if (lead == 0xED) hi = 0x9F;  // no encoded surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    need = 3;
    value = lead & 0x07;
    if (lead == 0xF0) lo = 0x90;
    if (lead == 0xF4) hi = 0x8F;  // nothing above U+10FFFF
  } else {
    return -1;
  }
  for (int i = 1; i <= need; ++i) {
    if (p + i >= end) return 0;
    const unsigned b = p[i];
    if (b < (i == 1 ? lo : 0x80u) || b > (i == 1 ? hi : 0xBFu)) return -i;
    value = (value << 6) | (b & 0x3F);
  }
  if (code != nullptr) *code = value;
  return need + 1;
}

// Appends the UTF-8 form of a code point below 0x110000 (surrogates too: the
// three-byte form that carries a lone surrogate to a UTF-16 conversion).
template <class String>
inline void AppendUtf8(String& out, uint32_t code) {
  if (code < 0x80) {
    out.push_back(static_cast<char>(code));
  } else if (code < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (code >> 6)));
    out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  } else if (code < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (code >> 12)));
    out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (code >> 18)));
    out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  }
}

}  // namespace zor_json::internal
