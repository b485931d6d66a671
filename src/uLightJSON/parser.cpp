// The reader: a recursive-descent parser over the bytes of an 8-bit text.
//
// Each recognizer starts at the current position and moves it only when it
// succeeds. A failing list, object or member frees what it built (the
// unique_ptrs) before it reports failure, so nothing of a failed parse
// survives. Nesting is bounded by TLightJSON::kMaxNestingDepth.
#include <memory>
#include <string_view>

#include "platform/strings.h"
#include "uLightJSON.h"
#include "uLightJSON/internal/text.h"

namespace uLightJSON {

namespace {

class Reader {
 public:
  explicit Reader(std::string_view text) : begin_(text.data()), end_(text.data() + text.size()) {}

  // One value at `p`, or nullptr (p unchanged).
  // The recognizers are tried in the order true/false, null, number,
  // string, list, object; each fails at once unless the value starts with
  // its own first byte, so the first byte picks the only one that can match.
  TLightJSONbase* Value(const char*& p) {
    const char* q = p;
    SkipBlanks(q);
    if (q == end_) return nullptr;
    TLightJSONbase* value;
    switch (*q) {
      case 't': value = Literal(q, "true", 4) ? TLightJSONboolean::Generate(true) : nullptr; break;
      case 'f': value = Literal(q, "false", 5) ? TLightJSONboolean::Generate(false) : nullptr; break;
      case 'n': value = Literal(q, "null", 4) ? TLightJSONnull::Generate() : nullptr; break;
      case '"': value = String(q); break;
      case '[': value = List(q); break;
      case '{': value = Object(q); break;
      default: value = Number(q); break;
    }
    if (value) p = q;
    return value;
  }

 private:
  void SkipBlanks(const char*& p) const {
    while (p < end_ && static_cast<unsigned char>(*p) <= 0x20) ++p;
  }

  bool Literal(const char*& p, const char* word, size_t length) const {
    if (static_cast<size_t>(end_ - p) < length || std::string_view(p, length) != std::string_view(word, length))
      return false;
    p += length;
    return true;
  }

  static bool IsDigit(char c) { return c >= '0' && c <= '9'; }

  TLightJSONbase* Number(const char*& p) const {
    const char* q = p;
    if (q < end_ && (*q == '+' || *q == '-')) ++q;
    const char* digits = q;
    while (q < end_ && IsDigit(*q)) ++q;
    if (q == digits) return nullptr;
    if (q < end_ && *q == '.') {
      const char* fraction = ++q;
      while (q < end_ && IsDigit(*q)) ++q;
      if (q == fraction) return nullptr;
    }
    if (q < end_ && (*q == 'e' || *q == 'E')) {
      ++q;
      if (q < end_ && (*q == '+' || *q == '-')) ++q;
      const char* exponent = q;
      while (q < end_ && IsDigit(*q)) ++q;
      if (q == exponent) return nullptr;
    }
    long double value = 0;
    if (!internal::ReadNumberText(std::string_view(p, static_cast<size_t>(q - p)), value)) return nullptr;
    p = q;
    return TLightJSONnumber::Generate(value);
  }

  // The UTF-8 bytes of a \u escape's value; false when its bytes are not
  // hexadecimal. `hex` holds the (up to four) bytes after the "\u".
  static bool UnicodeEscape(std::string_view hex, std::string& bytes) {
    uint32_t unit = 0;
    bool plain = hex.size() == 4;
    for (size_t k = 0; plain && k < 4; ++k) {
      char c = hex[k];
      uint32_t nibble;
      if (c >= '0' && c <= '9')
        nibble = static_cast<uint32_t>(c - '0');
      else if (c >= 'a' && c <= 'f')
        nibble = static_cast<uint32_t>(c - 'a' + 10);
      else if (c >= 'A' && c <= 'F')
        nibble = static_cast<uint32_t>(c - 'A' + 10);
      else
        plain = false, nibble = 0;
      unit = unit * 16 + nibble;
    }
    if (!plain) {
      // Anything else goes through the platform's integer text, as "$xxxx".
      char text[8] = {'$'};
      hex.copy(text + 1, hex.size());
      int64_t wide = 0;
      if (!platform::TryStrToInt64(std::string_view(text, hex.size() + 1), wide) || wide < 0 || wide > 0xFFFF)
        return false;
      unit = static_cast<uint32_t>(wide);
    }
    internal::AppendCodeUnitAsUtf8(unit, bytes);
    return true;
  }

  TLightJSONstring* String(const char*& p) {
    if (p == end_ || *p != '"') return nullptr;
    const char* q = p + 1;
    bool plain = true;  // no escape and no byte from 80 hex up
    while (q < end_ && *q != '"') {
      if (*q == '\\') {
        plain = false;
        q += 2;
      } else {
        if (static_cast<unsigned char>(*q) >= 0x80) plain = false;
        ++q;
      }
    }
    if (q >= end_) return nullptr;
    std::string_view content(p + 1, static_cast<size_t>(q - p - 1));
    auto string = std::make_unique<TLightJSONstring>();
    if (plain) {
      string->TextValue.assign(content.begin(), content.end());
    } else {
      bytes_.clear();
      for (size_t i = 0; i < content.size(); ++i) {
        char c = content[i];
        if (c != '\\') {
          bytes_.push_back(c);
          continue;
        }
        char escaped = ++i < content.size() ? content[i] : '\0';
        switch (escaped) {
          case '"': bytes_.push_back('"'); break;
          case '\'': bytes_.push_back('\''); break;
          case '/': bytes_.push_back('/'); break;
          case '\\': bytes_.push_back('\\'); break;
          case 'b': bytes_.push_back('\b'); break;
          case 'f': bytes_.push_back('\f'); break;
          case 'n': bytes_.push_back('\n'); break;
          case 'r': bytes_.push_back('\r'); break;
          case 't': bytes_.push_back('\t'); break;
          case 'u': {
            std::string_view hex = content.substr(i + 1, 4);
            if (!UnicodeEscape(hex, bytes_)) return nullptr;
            i += hex.size();
            break;
          }
          default: break;  // an unknown escape is dropped with its backslash
        }
      }
      internal::AppendUtf8AsUtf16(bytes_, string->TextValue);
    }
    p = q + 1;
    return string.release();
  }

  // Guards the nesting depth of one list or object.
  struct Nesting {
    explicit Nesting(int& depth) : depth_(depth) { ++depth_; }
    ~Nesting() { --depth_; }
    int& depth_;
  };

  TLightJSONbase* List(const char*& p) {
    Nesting nesting(depth_);
    if (depth_ > TLightJSON::kMaxNestingDepth) return nullptr;
    const char* q = p;
    SkipBlanks(q);
    if (q == end_ || *q != '[') return nullptr;
    ++q;
    auto list = std::make_unique<TLightJSONlist>();
    while (std::unique_ptr<TLightJSONbase> element{Value(q)}) {
      list->_Add(element.get());
      element.release();
      SkipBlanks(q);
      if (q < end_ && *q == ',') ++q;
    }
    SkipBlanks(q);
    if (q == end_ || *q != ']') return nullptr;
    p = q + 1;
    return list.release();
  }

  TLightJSONbase* Object(const char*& p) {
    Nesting nesting(depth_);
    if (depth_ > TLightJSON::kMaxNestingDepth) return nullptr;
    const char* q = p;
    SkipBlanks(q);
    if (q == end_ || *q != '{') return nullptr;
    ++q;
    auto object = std::make_unique<TLightJSONobject>(true);
    while (std::unique_ptr<TLightJSONobjectmethod> entry = Member(q)) {
      int32_t position = object->_Add(entry.get());
      TLightJSONobjectmethod* added = entry.release();
      // A name already indexed keeps the position of its first member.
      object->GetHashTable()->Insert(added->EntryName, position);
      SkipBlanks(q);
      if (q < end_ && *q == ',') ++q;
    }
    SkipBlanks(q);
    if (q == end_ || *q != '}') return nullptr;
    p = q + 1;
    return object.release();
  }

  std::unique_ptr<TLightJSONobjectmethod> Member(const char*& p) {
    const char* q = p;
    SkipBlanks(q);
    if (q == end_) return nullptr;
    std::unique_ptr<TLightJSONstring> name(String(q));
    if (!name) return nullptr;
    SkipBlanks(q);
    if (q == end_ || *q != ':') return nullptr;
    ++q;
    auto entry = std::make_unique<TLightJSONobjectmethod>();
    entry->EntryName = std::move(name->TextValue);
    entry->EntryValue = Value(q);
    if (!entry->EntryValue) return nullptr;
    p = q;
    return entry;
  }

  const char* begin_;
  const char* end_;
  int depth_ = 0;
  std::string bytes_;  // scratch for unescaped string contents
};

}  // namespace

TLightJSONbase* TLightJSON::ParseText(const std::string& text) {
  if (text.empty()) return nullptr;
  std::string_view view(text);
  if (view.substr(0, 3) == "\xEF\xBB\xBF") view.remove_prefix(3);
  if (view.empty()) return nullptr;
  try {
    Reader reader(view);
    const char* p = view.data();
    return reader.Value(p);
  } catch (const std::exception&) {
    return nullptr;  // no partial tree: every level released its own part
  }
}

}  // namespace uLightJSON
