#include "platform/strings.h"

#include <cfloat>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <string>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/exceptions.h"
#include "platform/internal/ascii.h"

namespace platform {
namespace {

// A high surrogate at i followed by a low one.
bool IsPairAt(const char16_t* text, size_t n, size_t i) {
  // The caller guarantees i < n. The bound on i + 1 comes before the second read, so a high
  // surrogate in the last position counts as unpaired instead of reading past the end.
  return text[i] >= 0xD800 && text[i] < 0xDC00 && i + 1 < n && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000;
}

// Bytes of the UTF-8 form of `text` (an unpaired surrogate as U+FFFD).
size_t Utf8Length(std::u16string_view text) {
  // Must classify units exactly as the loop in ToUtf8 does: that loop writes through a raw pointer
  // into a buffer of this size and checks no bounds.
  const char16_t* src = text.data();
  const size_t n = text.size();
  size_t bytes = 0;
  for (size_t i = 0; i < n;) {
    const char16_t c = src[i];
    if (c < 0x80) {
      const size_t run = internal::AsciiPrefixLength(src + i, n - i);
      bytes += run;
      i += run;
    } else if (c < 0x800) {
      bytes += 2;
      ++i;
    } else if (IsPairAt(src, n, i)) {
      bytes += 4;
      i += 2;
    } else {
      // Covers the rest of the basic plane and unpaired surrogates alike, because the replacement
      // U+FFFD also takes three bytes (EF BF BD).
      bytes += 3;
      ++i;
    }
  }
  return bytes;
}

bool IsBlank(char32_t c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Returns a view into the same characters, so it lives no longer than the caller's text. Text made
// only of blanks becomes empty, which both number parsers reject.
std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsBlank(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  while (!text.empty() && IsBlank(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  return text;
}

// Narrows UTF-16 number text to ASCII; false when it holds anything else.
bool NarrowNumberText(std::u16string_view text, std::string& out) {
  // On failure `out` holds only the part before the offending unit, so callers must test the
  // result first. A no-break space fails here and is not trimmed as a blank.
  out.clear();
  out.reserve(text.size());
  for (char16_t c : text) {
    if (c >= 0x80) return false;
    out.push_back(static_cast<char>(c));
  }
  return true;
}

}  // namespace

std::string ToUtf8(std::u16string_view text) {
  const char16_t* src = text.data();
  const size_t n = text.size();
  // One byte per unit until the first unit that is not ASCII; then the
  // exact size of the rest, so the text is written in place.
  std::string out(n, '\0');
  size_t i = internal::NarrowAsciiPrefix(src, n, out.data());
  if (i == n) return out;
  // Each unit needs at least one byte and a pair needs four, so total is not below n. For "a"
  // followed by U+00E9, i is 1 and total is 1 + 2 = 3.
  const size_t total = i + Utf8Length(text.substr(i));
  if (total > out.capacity()) {
    // A new buffer of the exact size that takes only the prefix (growing
    // this one would copy all n bytes and double its capacity).
    std::string exact(total, '\0');
    std::char_traits<char>::copy(exact.data(), out.data(), i);
    out.swap(exact);
  } else {
    out.resize(total);
  }
  // Taken only after the swap or resize, since swapping in the new buffer changes where data()
  // points.
  char* dst = out.data() + i;
  while (i < n) {
    uint32_t c = src[i];
    if (c < 0x80) {
      // At least one byte per unit remains, so a block of ASCII fits.
      const size_t run = internal::NarrowAsciiPrefix(src + i, n - i, dst);
      i += run;
      dst += run;
      continue;
    }
    if (IsPairAt(src, n, i)) {
      // Each half carries ten bits. D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The
      // extra ++i here and the common one below together skip both units.
      c = 0x10000 + ((c - 0xD800) << 10) + (src[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c < 0xE000) {
      c = 0xFFFD;
    }
    ++i;
    if (c < 0x800) {
      *dst++ = static_cast<char>(0xC0 | (c >> 6));
      *dst++ = static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      *dst++ = static_cast<char>(0xE0 | (c >> 12));
      *dst++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      *dst++ = static_cast<char>(0x80 | (c & 0x3F));
    } else {
      *dst++ = static_cast<char>(0xF0 | (c >> 18));
      *dst++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      *dst++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      *dst++ = static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

void AppendUtf8AsUtf16(std::string_view text, std::u16string& out, bool acceptEncodedSurrogates) {
  // At most one unit per byte: write into room made up front, then trim.
  const size_t start = out.size();
  out.resize(start + text.size());
  char16_t* unit = out.data() + start;
  const auto* p = reinterpret_cast<const uint8_t*>(text.data());
  const auto* end = p + text.size();
  auto continuation = [&](const uint8_t* q, uint8_t lo, uint8_t hi) { return q < end && *q >= lo && *q <= hi; };
  while (p < end) {
    uint8_t b = *p;
    if (b < 0x80) {
      // No more units than bytes so far, so a block of ASCII fits.
      const size_t run =
          internal::WidenAsciiPrefix(reinterpret_cast<const char*>(p), static_cast<size_t>(end - p), unit);
      unit += run;
      p += run;
      continue;
    }
    // The common well-formed two- and three-byte forms (leads whose first
    // continuation byte may be any of 80..BF), decoded at once.
    if (b >= 0xC2 && b <= 0xDF && end - p >= 2 && (p[1] & 0xC0) == 0x80) {
      *unit++ = static_cast<char16_t>(((b & 0x1F) << 6) | (p[1] & 0x3F));
      p += 2;
      continue;
    }
    // E0 and ED are left to the general path because their second byte has a narrower range; a
    // form cut short by the end of the text goes there too.
    if (b >= 0xE1 && b <= 0xEF && b != 0xED && end - p >= 3 && (p[1] & 0xC0) == 0x80 && (p[2] & 0xC0) == 0x80) {
      *unit++ = static_cast<char16_t>(((b & 0x0F) << 12) | ((p[1] & 0x3F) << 6) | (p[2] & 0x3F));
      p += 3;
      continue;
    }
    // Lead byte: how many continuation bytes, and the range of the first one
    // (which excludes overlong forms, values above 10FFFF and, unless
    // accepted, encoded surrogates).
    size_t need = 0;
    // The defaults suit most leads. E0 80 80 would be an overlong U+0000, hence A0 as the lower
    // bound after E0; ED A0 80 would be the surrogate D800, hence 9F as the upper bound after ED
    // unless surrogates are accepted.
    uint8_t lo = 0x80, hi = 0xBF;
    uint32_t cp = 0;
    if (b >= 0xC2 && b <= 0xDF) {
      need = 1;
      cp = b & 0x1F;
    } else if (b >= 0xE0 && b <= 0xEF) {
      need = 2;
      cp = b & 0x0F;
      if (b == 0xE0) lo = 0xA0;
      if (b == 0xED && !acceptEncodedSurrogates) hi = 0x9F;
    } else if (b >= 0xF0 && b <= 0xF4) {
      need = 3;
      cp = b & 0x07;
      if (b == 0xF0) lo = 0x90;
      if (b == 0xF4) hi = 0x8F;
    } else {
      *unit++ = 0xFFFD;
      ++p;
      continue;
    }
    const uint8_t* q = p + 1;
    size_t got = 0;
    // Only the first continuation byte has the special range; later ones may be anything from 80
    // to BF.
    while (got < need && continuation(q, got == 0 ? lo : 0x80, got == 0 ? hi : 0xBF)) {
      cp = (cp << 6) | (*q & 0x3F);
      ++q;
      ++got;
    }
    if (got < need) {
      // One replacement for the maximal valid prefix (the Unicode
      // "substitution of maximal subparts").
      *unit++ = 0xFFFD;
    } else if (cp >= 0x10000) {
      cp -= 0x10000;
      *unit++ = static_cast<char16_t>(0xD800 + (cp >> 10));
      *unit++ = static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    } else {
      *unit++ = static_cast<char16_t>(cp);
    }
    // q stops at the first byte that did not fit, which is then read as a new lead. E2 82 41 gives
    // U+FFFD and "A", while a refused ED A0 80 gives three U+FFFD, one per byte.
    p = q;
  }
  out.resize(static_cast<size_t>(unit - out.data()));
}

std::u16string FromUtf8(std::string_view text) {
  std::u16string out;
  AppendUtf8AsUtf16(text, out, false);
  return out;
}

bool SameTextAscii(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x + 32);
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y + 32);
    if (x != y) return false;
  }
  return true;
}

std::u16string Widen(std::string_view bytes) {
  std::u16string out(bytes.size(), u'\0');
  internal::WidenBytes(bytes.data(), bytes.size(), out.data());
  return out;
}

// Works in a fixed order: blanks, one sign, base prefix, digits. The digits are read as an
// unsigned magnitude and the sign is applied last, so the full signed range can be reached.
bool TryStrToInt64(std::string_view text, int64_t& value) {
  text = Trim(text);
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  int base = 10;
  if (!text.empty() && text.front() == '$') {
    base = 16;
    // The size test demands a digit position after the prefix. A bare "0x" stays decimal and fails
    // on the leftover "x"; a bare "$" leaves an empty text, rejected below.
    text.remove_prefix(1);
  } else if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    text.remove_prefix(2);
  }
  // Rejects a second sign, as in "+-5", and a sign after the prefix, as in "$-1".
  if (text.empty() || text.front() == '+' || text.front() == '-') return false;
  uint64_t magnitude = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), magnitude, base);
  if (ec != std::errc() || end != text.data() + text.size()) return false;
  // Unsigned hex is taken as a bit pattern, so "$FFFFFFFFFFFFFFFF" yields -1. With a minus sign it
  // is a magnitude and has to pass the range test below.
  if (base == 16 && !negative) {
    value = static_cast<int64_t>(magnitude);  // hex texts may use all 64 bits
    return true;
  }
  if (negative) {
    // One more than INT64_MAX is allowed so that "-9223372036854775808" parses. Negating in
    // unsigned arithmetic avoids the signed overflow that this value would cause.
    if (magnitude > static_cast<uint64_t>(INT64_MAX) + 1) return false;
    value = static_cast<int64_t>(0 - magnitude);
  } else {
    if (magnitude > static_cast<uint64_t>(INT64_MAX)) return false;
    value = static_cast<int64_t>(magnitude);
  }
  return true;
}

namespace {

// `text` (a well-formed unsigned decimal number that from_chars found out of
// range) read by the C library in the "C" locale, which rounds an underflow
// to the nearest subnormal or zero where from_chars gives no value. False
// when the text overflows.
bool ReadUnderflow(std::string_view text, long double& value) {
  static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", nullptr);
  if (cLocale == nullptr) return false;
  const std::string terminated(text);
  const long double parsed = strtold_l(terminated.c_str(), nullptr, cLocale);
  if (std::isinf(parsed)) return false;
  value = parsed;
  return true;
}

}  // namespace

bool TryStrToFloat(std::string_view text, long double& value) {
  text = Trim(text);
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) return false;
  if (SameTextAscii(text, "INF") || SameTextAscii(text, "INFINITY")) {
    value = negative ? -HUGE_VALL : HUGE_VALL;
    return true;
  }
  if (SameTextAscii(text, "NAN")) {
    value = NAN;
    return true;
  }
  char c = text.front();
  if (!((c >= '0' && c <= '9') || c == '.')) return false;
  long double parsed = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), parsed, std::chars_format::general);
  if (end != text.data() + text.size()) return false;
  if (ec == std::errc::result_out_of_range) {
    // Overflow is an error; underflow reads as the nearest value, a
    // subnormal or zero, however it is written (0.000…1 as well as 1e-5000).
    if (!ReadUnderflow(text, parsed)) return false;
  } else if (ec != std::errc()) {
    return false;
  }
  value = negative ? -parsed : parsed;
  return true;
}

bool TryStrToFloat(std::string_view text, double& value) {
  long double wide = 0;
  if (!TryStrToFloat(text, wide)) return false;
  // A value such as 1E400 can be finite as long double yet too large for double, and must fail
  // instead of turning into infinity. An explicit "INF" is not finite, skips this test and is
  // accepted.
  if (std::isfinite(wide) && std::fabs(wide) > static_cast<long double>(DBL_MAX)) return false;
  value = static_cast<double>(wide);
  return true;
}

bool TryStrToInt64(std::u16string_view text, int64_t& value) {
  std::string narrow;
  return NarrowNumberText(text, narrow) && TryStrToInt64(std::string_view(narrow), value);
}

bool TryStrToFloat(std::u16string_view text, long double& value) {
  std::string narrow;
  return NarrowNumberText(text, narrow) && TryStrToFloat(std::string_view(narrow), value);
}

bool TryStrToFloat(std::u16string_view text, double& value) {
  std::string narrow;
  return NarrowNumberText(text, narrow) && TryStrToFloat(std::string_view(narrow), value);
}

int64_t StrToInt64(std::string_view text) {
  int64_t value = 0;
  // The message quotes the text as given, with its blanks, not the trimmed form.
  if (!TryStrToInt64(text, value)) throw EConvertError("'" + std::string(text) + "' is not a valid integer value");
  return value;
}

long double StrToFloat(std::string_view text) {
  long double value = 0;
  if (!TryStrToFloat(text, value))
    throw EConvertError("'" + std::string(text) + "' is not a valid floating point value");
  return value;
}

std::string IntToStr(int64_t value) {
  // The longest result, "-9223372036854775808", has 20 characters. to_chars writes no terminator,
  // so the string is built from the pointer range.
  char buffer[24];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  (void)ec;
  return std::string(buffer, end);
}

std::string IntToHex(uint64_t value, int digits) {
  char buffer[24];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, 16);
  (void)ec;
  std::string out(buffer, end);
  for (char& c : out)
    if (c >= 'a' && c <= 'f') c = static_cast<char>(c - 32);
  // Padding only lengthens: 255 with digits 4 gives "00FF", with digits 1 still "FF". The
  // comparison is signed so that a negative `digits` adds nothing.
  if (static_cast<int>(out.size()) < digits) out.insert(0, digits - out.size(), '0');
  return out;
}

std::string FloatToStrGeneral(long double value, int precision) {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
  if (value == 0) return "0";
  if (precision < 1) precision = 1;
  if (precision > 18) precision = 18;
  // Scientific digits, correctly rounded: "d.ddde+XX".
  char buffer[64];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, precision - 1);
  (void)ec;
  std::string_view sci(buffer, end - buffer);
  bool negative = sci.front() == '-';
  if (negative) sci.remove_prefix(1);
  size_t ePos = sci.find('e');
  std::string digits;
  for (char c : sci.substr(0, ePos))
    if (c != '.') digits.push_back(c);
  int exponent = 0;
  std::string_view expText = sci.substr(ePos + 1);
  bool expNegative = expText.front() == '-';
  std::from_chars(expText.data() + 1, expText.data() + expText.size(), exponent);
  if (expNegative) exponent = -exponent;
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

  std::string out = negative ? "-" : "";
  if (exponent + 1 <= precision && exponent >= -5) {
    if (exponent >= 0) {
      size_t whole = static_cast<size_t>(exponent) + 1;
      if (digits.size() <= whole) {
        out += digits;
        out.append(whole - digits.size(), '0');
      } else {
        out += digits.substr(0, whole);
        out += '.';
        out += digits.substr(whole);
      }
    } else {
      out += "0.";
      out.append(static_cast<size_t>(-exponent - 1), '0');
      out += digits;
    }
  } else {
    out += digits.substr(0, 1);
    if (digits.size() > 1) {
      out += '.';
      out += digits.substr(1);
    }
    out += 'E';
    if (exponent < 0) out += '-';
    out += std::to_string(exponent < 0 ? -exponent : exponent);
  }
  return out;
}

std::string FloatToTextG(double value, int digits) {
  // Handled before to_chars, which may put a sign on a NaN.
  if (std::isnan(value)) return "nan";
  if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
  char buffer[64];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, digits);
  (void)ec;
  return std::string(buffer, end);
}

namespace {

// How many leading units of src[0, n) are not surrogates, eight at a time
// with SSE2.
size_t NonSurrogatePrefixLength(const char16_t* src, size_t n) noexcept {
  size_t i = 0;
#if defined(__SSE2__)
  // Surrogates D800 to DFFF share their top five bits, so masking with F800 leaves D800 for
  // exactly those units.
  const __m128i mask = _mm_set1_epi16(static_cast<short>(0xF800));
  const __m128i surrogate = _mm_set1_epi16(static_cast<short>(0xD800));
  for (; i + 8 <= n; i += 8) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
    // The mask has two bits per unit, so the lowest set bit is halved: a first hit in unit 3 sets
    // bits 6 and 7, and 6 / 2 = 3.
    const int hits = _mm_movemask_epi8(_mm_cmpeq_epi16(_mm_and_si128(v, mask), surrogate));
    if (hits != 0) return i + static_cast<size_t>(__builtin_ctz(static_cast<unsigned>(hits))) / 2;
  }
#endif
  while (i < n && (src[i] & 0xF800) != 0xD800) ++i;
  return i;
}

}  // namespace

size_t FindUnpairedSurrogate(std::u16string_view text, size_t from) noexcept {
  const size_t n = text.size();
  // A `from` at or past the end gives npos. A `from` between the halves of a pair reports the low
  // half, since only units from there on are examined.
  for (size_t i = from; i < n;) {
    i += NonSurrogatePrefixLength(text.data() + i, n - i);
    if (i == n) break;
    if (IsPairAt(text.data(), n, i)) {
      i += 2;
      continue;
    }
    return i;
  }
  return std::u16string_view::npos;
}

}  // namespace platform
