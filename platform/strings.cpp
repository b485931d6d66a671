#include "platform/strings.h"

#include <iconv.h>

#include <cerrno>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstring>
#include <mutex>

#include "platform/exceptions.h"

namespace platform {
namespace {

// The process-wide code page. Guarded so that a conversion on another thread
// never sees a half-written name.
std::mutex code_page_mutex;
std::string code_page_name = "WINDOWS-1252";
uint64_t code_page_generation = 0;

bool IsUtf8Name(const std::string& name) {
  std::string upper;
  for (char c : name) upper += static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
  return upper == "UTF-8" || upper == "UTF8" || upper == "CP65001";
}

struct CodePage {
  std::string name;
  uint64_t generation = 0;
  bool utf8 = false;
};

CodePage CurrentCodePage() {
  std::lock_guard<std::mutex> lock(code_page_mutex);
  return {code_page_name, code_page_generation, IsUtf8Name(code_page_name)};
}

// iconv descriptors are not thread-safe, so each thread keeps its own pair,
// reopened when the code page changes.
class IconvPair {
 public:
  ~IconvPair() { CloseAll(); }
  iconv_t Encoder(const CodePage& cp) {
    Refresh(cp);
    return encoder_;
  }
  iconv_t Decoder(const CodePage& cp) {
    Refresh(cp);
    return decoder_;
  }

 private:
  void Refresh(const CodePage& cp) {
    if (open_ && generation_ == cp.generation) return;
    CloseAll();
    encoder_ = iconv_open(cp.name.c_str(), "UTF-16LE");
    decoder_ = iconv_open("UTF-16LE", cp.name.c_str());
    if (encoder_ == reinterpret_cast<iconv_t>(-1) || decoder_ == reinterpret_cast<iconv_t>(-1)) {
      CloseAll();
      throw EConvertError("No conversion available for code page " + cp.name);
    }
    generation_ = cp.generation;
    open_ = true;
  }
  void CloseAll() {
    if (encoder_ != reinterpret_cast<iconv_t>(-1)) iconv_close(encoder_);
    if (decoder_ != reinterpret_cast<iconv_t>(-1)) iconv_close(decoder_);
    encoder_ = decoder_ = reinterpret_cast<iconv_t>(-1);
    open_ = false;
  }
  iconv_t encoder_ = reinterpret_cast<iconv_t>(-1);
  iconv_t decoder_ = reinterpret_cast<iconv_t>(-1);
  uint64_t generation_ = 0;
  bool open_ = false;
};

thread_local IconvPair thread_iconv;

template <typename Char>
bool IsAscii(std::basic_string_view<Char> text) {
  for (Char c : text)
    if (static_cast<uint32_t>(c) >= 0x80) return false;
  return true;
}

std::string EncodeWithIconv(iconv_t cd, std::u16string_view text) {
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  std::string out;
  out.resize(text.size() * 4 + 16);
  char* in = const_cast<char*>(reinterpret_cast<const char*>(text.data()));
  size_t in_left = text.size() * 2;
  char* dst = out.data();
  size_t dst_left = out.size();
  while (in_left > 0) {
    if (iconv(cd, &in, &in_left, &dst, &dst_left) != static_cast<size_t>(-1)) break;
    if (errno == E2BIG) {
      size_t used = dst - out.data();
      out.resize(out.size() * 2);
      dst = out.data() + used;
      dst_left = out.size() - used;
      continue;
    }
    // A character the code page lacks (or a broken surrogate): one '?'.
    if (dst_left == 0) {
      size_t used = dst - out.data();
      out.resize(out.size() * 2);
      dst = out.data() + used;
      dst_left = out.size() - used;
    }
    *dst++ = '?';
    --dst_left;
    char16_t unit = static_cast<char16_t>(static_cast<uint8_t>(in[0]) | (static_cast<uint8_t>(in[1]) << 8));
    size_t skip = 2;
    if (unit >= 0xD800 && unit < 0xDC00 && in_left >= 4) {
      char16_t next = static_cast<char16_t>(static_cast<uint8_t>(in[2]) | (static_cast<uint8_t>(in[3]) << 8));
      if (next >= 0xDC00 && next < 0xE000) skip = 4;
    }
    in += skip;
    in_left -= skip;
  }
  out.resize(dst - out.data());
  return out;
}

std::u16string DecodeWithIconv(iconv_t cd, std::string_view text) {
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  std::u16string out;
  out.resize(text.size() + 8);
  char* in = const_cast<char*>(text.data());
  size_t in_left = text.size();
  char* dst = reinterpret_cast<char*>(out.data());
  size_t dst_left = out.size() * 2;
  auto grow = [&] {
    size_t used = dst - reinterpret_cast<char*>(out.data());
    out.resize(out.size() * 2);
    dst = reinterpret_cast<char*>(out.data()) + used;
    dst_left = out.size() * 2 - used;
  };
  while (in_left > 0) {
    if (iconv(cd, &in, &in_left, &dst, &dst_left) != static_cast<size_t>(-1)) break;
    if (errno == E2BIG) {
      grow();
      continue;
    }
    if (dst_left < 2) grow();
    char16_t replacement = 0xFFFD;
    std::memcpy(dst, &replacement, 2);
    dst += 2;
    dst_left -= 2;
    ++in;
    --in_left;
  }
  out.resize((dst - reinterpret_cast<char*>(out.data())) / 2);
  return out;
}

bool IsBlank(char32_t c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsBlank(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  while (!text.empty() && IsBlank(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  return text;
}

// Narrows UTF-16 number text to ASCII; false when it holds anything else.
bool NarrowNumberText(std::u16string_view text, std::string& out) {
  out.clear();
  out.reserve(text.size());
  for (char16_t c : text) {
    if (c >= 0x80) return false;
    out.push_back(static_cast<char>(c));
  }
  return true;
}

}  // namespace

void SetSystemCodePage(const std::string& name) {
  if (!IsUtf8Name(name)) {
    iconv_t probe = iconv_open(name.c_str(), "UTF-16LE");
    if (probe == reinterpret_cast<iconv_t>(-1)) throw EConvertError("Unknown code page: " + name);
    iconv_close(probe);
  }
  std::lock_guard<std::mutex> lock(code_page_mutex);
  code_page_name = name;
  ++code_page_generation;
}

std::string GetSystemCodePage() {
  std::lock_guard<std::mutex> lock(code_page_mutex);
  return code_page_name;
}

std::string ToAnsi(std::u16string_view text) {
  if (IsAscii(text)) return std::string(text.begin(), text.end());
  CodePage cp = CurrentCodePage();
  if (cp.utf8) return ToUtf8(text);
  return EncodeWithIconv(thread_iconv.Encoder(cp), text);
}

std::u16string FromAnsi(std::string_view text) {
  if (IsAscii(text)) return std::u16string(text.begin(), text.end());
  CodePage cp = CurrentCodePage();
  if (cp.utf8) return FromUtf8(text);
  return DecodeWithIconv(thread_iconv.Decoder(cp), text);
}

std::string ToUtf8(std::u16string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 2);
  for (size_t i = 0; i < text.size(); ++i) {
    uint32_t c = text[i];
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c < 0xE000) {
      c = 0xFFFD;
    }
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (c >> 6)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (c >> 12)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (c >> 18)));
      out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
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
      *unit++ = b;
      ++p;
      continue;
    }
    // Lead byte: how many continuation bytes, and the range of the first one
    // (which excludes overlong forms, values above 10FFFF and, unless
    // accepted, encoded surrogates).
    size_t need = 0;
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
  for (size_t i = 0; i < bytes.size(); ++i) out[i] = static_cast<uint8_t>(bytes[i]);
  return out;
}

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
    text.remove_prefix(1);
  } else if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    text.remove_prefix(2);
  }
  if (text.empty() || text.front() == '+' || text.front() == '-') return false;
  uint64_t magnitude = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), magnitude, base);
  if (ec != std::errc() || end != text.data() + text.size()) return false;
  if (base == 16 && !negative) {
    value = static_cast<int64_t>(magnitude);  // hex texts may use all 64 bits
    return true;
  }
  if (negative) {
    if (magnitude > static_cast<uint64_t>(INT64_MAX) + 1) return false;
    value = static_cast<int64_t>(0 - magnitude);
  } else {
    if (magnitude > static_cast<uint64_t>(INT64_MAX)) return false;
    value = static_cast<int64_t>(magnitude);
  }
  return true;
}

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
    // Overflow is an error; underflow reads as zero.
    bool has_negative_exponent = false;
    for (size_t i = 0; i + 1 < text.size(); ++i)
      if ((text[i] == 'e' || text[i] == 'E') && text[i + 1] == '-') has_negative_exponent = true;
    if (!has_negative_exponent) return false;
    parsed = 0;
  } else if (ec != std::errc()) {
    return false;
  }
  value = negative ? -parsed : parsed;
  return true;
}

bool TryStrToFloat(std::string_view text, double& value) {
  long double wide = 0;
  if (!TryStrToFloat(text, wide)) return false;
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
  size_t e_pos = sci.find('e');
  std::string digits;
  for (char c : sci.substr(0, e_pos))
    if (c != '.') digits.push_back(c);
  int exponent = 0;
  std::string_view exp_text = sci.substr(e_pos + 1);
  bool exp_negative = exp_text.front() == '-';
  std::from_chars(exp_text.data() + 1, exp_text.data() + exp_text.size(), exponent);
  if (exp_negative) exponent = -exponent;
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
  if (std::isnan(value)) return "nan";
  if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
  char buffer[64];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, digits);
  (void)ec;
  return std::string(buffer, end);
}

}  // namespace platform
