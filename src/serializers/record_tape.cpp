/*
 * Checks a strict, ASCII-only subset of JSON in one forward pass and lays its nested lists out
 * flat, without a tree of nodes. Lists of objects and lists of records recurse into each other,
 * share the cursor p_, and refer to their items by first index and count in two vectors. Strings
 * are views into the caller's text or into decoded_, so both must stay alive and unchanged while
 * the results are used. Anything outside the subset gives false.
 */
#include "serializers/internal/record_tape.h"

#include "json_common/internal/text_tables.h"

namespace zorSerializerCore {
namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

bool TRecordTape::Parse(std::string_view text) {
  std::size_t length = 0;
  if (!ParseFirst(text, length)) return false;
  SkipSpace();
  return p_ == end_;
}

// Text after the closing bracket is left unread, and length tells where it starts. On false,
// elements_ and records_ may hold items of nested lists that had already closed, while top_ is not
// set.
bool TRecordTape::ParseFirst(std::string_view text, std::size_t& length) {
  p_ = text.data();
  end_ = text.data() + text.size();
  elements_.clear();
  records_.clear();
  pending_elements_.clear();
  pending_records_.clear();
  decoded_.clear();
  // Decoding never lengthens text (an escape of two or six characters becomes one), so this room
  // suffices and decoded_ never reallocates; a move would leave earlier views dangling.
  decoded_.reserve(text.size());
  if (!ParseRecord(0, top_)) return false;
  length = static_cast<std::size_t>(p_ - text.data());
  return true;
}

bool TRecordTape::ParseRecord(int depth, TRecord& record) {
  // Bounds the recursion: depth grows by one with each nested Items list, so hostile or broken
  // nesting cannot exhaust the stack.
  if (depth > kMaxDepth) return false;
  return ParseList(pending_elements_, elements_, record.firstElement, record.elementCount,
                   [&](TObject& object) { return ParseObject(depth, object); });
}

bool TRecordTape::ParseItems(int depth, TObject& object) {
  return ParseList(pending_records_, records_, object.firstRecord, object.recordCount,
                   [&](TRecord& record) { return ParseRecord(depth + 1, record); });
}

// A bracketed, comma-separated list whose items are parsed by `parseOne`.
// Items of nested lists are finished first, so each list's items gather on
// `pending` and move to `out` together when the list closes: the items of
// one list stay adjacent in `out`.
template <typename Item, typename ParseOne>
bool TRecordTape::ParseList(std::vector<Item>& pending, std::vector<Item>& out, std::size_t& first, std::size_t& count,
                            ParseOne parseOne) {
  if (!Take('[')) return false;
  // Items below mark belong to enclosing lists that are still open. In [{"Items":[[{},{}]]}] the
  // two inner objects move to out as 0 and 1, then the outer object as 2, so the top record gets
  // first 2 and count 1.
  const std::size_t mark = pending.size();
  SkipSpace();
  if (p_ != end_ && *p_ == ']') {
    ++p_;
  } else {
    for (;;) {
      Item item;
      if (!parseOne(item)) return false;
      pending.push_back(item);
      SkipSpace();
      if (p_ == end_) return false;
      const char c = *p_++;
      if (c == ']') break;
      if (c != ',') return false;
    }
  }
  first = out.size();
  count = pending.size() - mark;
  out.insert(out.end(), pending.begin() + static_cast<std::ptrdiff_t>(mark), pending.end());
  // Drops just this list's items, so the enclosing list finds its own at the end of pending again.
  pending.resize(mark);
  return true;
}

bool TRecordTape::ParseObject(int depth, TObject& object) {
  if (!Take('{')) return false;
  SkipSpace();
  if (p_ != end_ && *p_ == '}') {
    ++p_;
    return true;
  }
  for (;;) {
    TMember member;
    // A repeated member is refused, so no later value can overwrite an earlier one.
    if (!ParseMemberName(member) || object.Has(member) || !Take(':')) return false;
    object.members |= member;
    SkipSpace();
    if (member == kItems) {
      if (!ParseItems(depth, object)) return false;
    } else if (member == kName) {
      if (!ParseString(object.name)) return false;
    } else if (member == kValue) {
      if (!ParseString(object.value)) return false;
    } else if (p_ != end_ && *p_ == '"') {
      // The remaining members may hold a string or an integer; the value is checked and dropped,
      // and only the member's presence is recorded.
      std::string_view ignored;
      if (!ParseString(ignored)) return false;
    } else if (!ParseInteger()) {
      return false;
    }
    SkipSpace();
    if (p_ == end_) return false;
    const char c = *p_++;
    if (c == '}') return true;
    if (c != ',') return false;
  }
}

bool TRecordTape::ParseMemberName(TMember& member) {
  if (!Take('"')) return false;
  const char* start = p_;
  while (p_ != end_ && *p_ != '"') {
    // Names are compared as raw bytes, so an escaped spelling of a known name is refused rather
    // than decoded.
    if (*p_ == '\\') return false;
    ++p_;
  }
  if (p_ == end_) return false;
  const std::string_view name(start, static_cast<std::size_t>(p_ - start));
  ++p_;
  if (name == "Name") {
    member = kName;
  } else if (name == "Value") {
    member = kValue;
  } else if (name == "Size") {
    member = kSize;
  } else if (name == "Type") {
    member = kType;
  } else if (name == "Items") {
    member = kItems;
  } else if (name == "IndexFieldNames") {
    member = kIndexFieldNames;
  } else if (name == "MasterFields") {
    member = kMasterFields;
  } else {
    return false;
  }
  return true;
}

bool TRecordTape::ParseString(std::string_view& out) {
  if (p_ == end_ || *p_ != '"') return false;
  const char* start = ++p_;
  // The common case: no escapes, the view points into the text.
  while (p_ != end_) {
    const auto c = static_cast<unsigned char>(*p_);
    if (c == '"') {
      out = std::string_view(start, static_cast<std::size_t>(p_ - start));
      ++p_;
      return true;
    }
    if (c == '\\') break;
    if (c < 0x20 || c >= 0x80) return false;
    ++p_;
  }
  if (p_ == end_) return false;
  // From the first escape on, the string is built in decoded_, starting with the plain part
  // already scanned.
  const std::size_t at = decoded_.size();
  decoded_.append(start, static_cast<std::size_t>(p_ - start));
  while (p_ != end_) {
    const auto c = static_cast<unsigned char>(*p_++);
    if (c == '"') {
      out = std::string_view(decoded_.data() + at, decoded_.size() - at);
      return true;
    }
    if (c < 0x20 || c >= 0x80) return false;
    if (c != '\\') {
      decoded_ += static_cast<char>(c);
      continue;
    }
    if (p_ == end_) return false;
    char unit = 0;
    const char letter = *p_++;
    if (zor_json::internal::StandardEscapeChar(letter, unit)) {
      decoded_ += unit;
      continue;
    }
    switch (letter) {
      case 'u': {
        if (end_ - p_ < 4) return false;
        int code = 0;
        for (int i = 0; i < 4; ++i) {
          const int digit = HexDigit(p_[i]);
          if (digit < 0) return false;
          code = code * 16 + digit;
        }
        if (code < 1 || code >= 0x80) return false;
        p_ += 4;
        unit = static_cast<char>(code);
        break;
      }
      default: return false;
    }
    decoded_ += unit;
  }
  return false;
}

bool TRecordTape::ParseInteger() {
  if (p_ != end_ && *p_ == '-') ++p_;
  const char* digits = p_;
  while (p_ != end_ && *p_ >= '0' && *p_ <= '9') ++p_;
  const std::ptrdiff_t count = p_ - digits;
  // Eighteen digits always fit in an int64_t; nineteen might not. No digits at all also ends here,
  // which refuses true, null and nested values.
  if (count == 0 || count > 18) return false;
  // A leading zero, a fraction or an exponent leaves the ',' or '}' the
  // caller wants elsewhere, so such numbers are refused there.
  return *digits != '0' || count == 1;
}

}  // namespace zorSerializerCore
