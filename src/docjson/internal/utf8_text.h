// The UTF-8 door's text, written by the write walk straight from the tree:
// the layout and escaping options and the string sink it writes into. Private to the docjson module.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "docjson.h"
#include "docjson/internal/write_text.h"
#include "json_common/internal/json_escapes.h"
#include "json_common/internal/shortest_double.h"
#include "json_common/internal/text_tables.h"
#include "json_common/internal/utf8_escape.h"

namespace docjson::internal {

// How the UTF-8 text is laid out and escaped.
struct Utf8Layout {
  bool indent = false;
  int32_t width = 2;  // spaces per level
  bool crlf = false;
  bool escape_slash = false;
  bool ascii_only = false;
  // AsJSon's layout: the level's low 8 bits drive the spaces, and an array's
  // elements follow its bracket on one line.
  bool house = false;
};

// A std::string filled in place. Never fails (an allocation that fails
// raises std::bad_alloc).
class Utf8StringSink {
 public:
  static constexpr size_t kLongestRunText = kInPlaceText;
  static constexpr int32_t Failure() noexcept { return 0; }

  // Room for `most` more bytes (and the 8 a line break may store past its end).
  char* Reserve(size_t most) {
    if (text_.size() - position_ < most + 8) Grow(most + 8);
    return text_.data() + position_;
  }
  int32_t Commit(char* start, char* end) noexcept {
    position_ = static_cast<size_t>(end - text_.data());
    return static_cast<int32_t>(end - start);
  }
  int32_t Append(const char* bytes, int32_t count) {
    char* out = Reserve(static_cast<size_t>(count));
    std::memcpy(out, bytes, static_cast<size_t>(count));
    return Commit(out, out + count);
  }
  std::string Take() {
    text_.resize(position_);
    return std::move(text_);
  }

 private:
  __attribute__((noinline)) void Grow(size_t most) {
    text_.resize(std::max({text_.size() * 2, position_ + most, size_t{256}}));
  }

  std::string text_;
  size_t position_ = 0;
};

}  // namespace docjson::internal

namespace docjson {

// The UTF-8 door's text: bytes; the layout and escaping of a Utf8Layout;
// doubles in their shortest form that reads back as the same double.
class TDocValue::Utf8Text {
 public:
  using Unit = char;

  explicit Utf8Text(const internal::Utf8Layout& layout) noexcept
      : layout_(layout), width_(std::clamp(layout.house ? 1 : layout.width, 0, 32)) {}

  bool Indent() const noexcept { return layout_.indent; }
  bool LinePerElement() const noexcept { return !layout_.house; }
  int32_t LineBreakMost(int32_t level) const noexcept { return 2 + Spaces(level) + 8; }
  // The line end and the level's spaces, eight at a time: up to eight bytes
  // past the end may be written over (the room reserved allows for it).
  char* PutLineBreak(char* out, int32_t level) const noexcept {
    if (layout_.crlf) *out++ = '\r';
    *out++ = '\n';
    const int32_t spaces = Spaces(level);
    for (int32_t i = 0; i < spaces; i += 8) std::memcpy(out + i, "        ", 8);
    return out + spaces;
  }
  // The shortest text, except that a fraction of one to four digits without
  // an exponent, which the model reads as a currency, takes an exponent where
  // the currency's ten-thousandths pass 2^53: beyond that they no longer
  // give the same double (or pass the currency's range).
  static char* PutDouble(char* out, double value) noexcept {
    if (!std::isfinite(value)) return internal::PutAscii(out, "null");
    if (value == 0) return zor_json::internal::PutShortestDouble(out, value);
    const zor_json::internal::ShortestDecimal decimal = zor_json::internal::ShortestDecimalOf(value);
    const double magnitude = std::fabs(value);
    // One to four fraction digits past the currency's exact range: scientific.
    const bool scientific =
        decimal.WritesScientific(magnitude) ||
        (decimal.exponent < 0 && decimal.exponent >= -4 && magnitude >= 9007199254740992.0 / 10000 && magnitude < 1e16);
    return zor_json::internal::PutShortestDecimal(out, value, decimal, scientific);
  }
  char* PutText(char* out, std::u16string_view text) const noexcept {
    return zor_json::internal::PutUtf8Escaped<false>(out, text.data(), text.size(), layout_.escape_slash,
                                                     layout_.ascii_only);
  }
  // A text too long for one run, in pieces of kInPlaceText units (a
  // surrogate pair is never split).
  template <typename Sink>
  void AppendText(Sink& sink, std::u16string_view text) const {
    for (size_t from = 0; from < text.size();) {
      size_t count = std::min(text.size() - from, internal::kInPlaceText);
      const char16_t last = text[from + count - 1];
      if (from + count < text.size() && last >= 0xD800 && last < 0xDC00) ++count;
      char* start = sink.Reserve(internal::kEscapedUnitMost * count);
      sink.Commit(start, PutText(start, text.substr(from, count)));
      from += count;
    }
  }

 private:
  int32_t Spaces(int32_t level) const noexcept {
    const int64_t levels = layout_.house ? (level & 0xFF) : level;
    return static_cast<int32_t>(std::min<int64_t>(levels * width_, INT32_MAX / 4));
  }

  const internal::Utf8Layout layout_;
  const int32_t width_;
};

}  // namespace docjson
