// The parser's fast path (see internal/parse_fast.h): whole tokens inside
// containers, values made straight from the text.
#include "docjson/internal/parse_fast.h"

#include <cstdint>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "docjson/internal/number_token.h"
#include "docjson/internal/parse_machine.h"
#include "docjson/internal/table_builder.h"
#include "docjson/internal/text_scan.h"
#include "json_common/internal/text_tables.h"

namespace docjson::internal {

namespace {

// The position count over the units read: Line, and the Column of every
// unit before `p` counted (a tab 4, a line feed starts column 0).
struct Place {
  int32_t line;
  uint32_t column;       // the column counted up to `from`
  const char16_t* from;  // where the count of the current line resumes
  uint32_t tabs;         // tabs since `from`, 3 more columns each

  int32_t ColumnAt(const char16_t* p) const noexcept {
    return static_cast<int32_t>(column + static_cast<uint32_t>(p - from) +
                                (zor_json::internal::TextPosition::kTabColumns - 1u) * tabs);
  }
  void LineFeedAt(const char16_t* p) noexcept {
    ++line;
    column = 0;
    from = p + 1;
    tabs = 0;
  }
  // Counts a unit below U+000B that a scan stopped at (every other unit
  // counts one column, which ColumnAt already gives).
  void Control(char16_t c, const char16_t* p) noexcept {
    if (c == '\t') {
      ++tabs;
    } else if (c == '\n') {
      LineFeedAt(p);
    }
  }
};

// Whitespace from `p` on, counted.
inline const char16_t* SkipBlank(const char16_t* p, const char16_t* end, Place& place) noexcept {
  while (p != end) {
    const char16_t c = *p;
    if (c > ' ') break;
    if (c == ' ') {
      p = SkipSpaces(p + 1, end);
      continue;
    }
    if (!IsWhitespace(c)) break;
    place.Control(c, p);
    ++p;
  }
  return p;
}

// The powers of ten up to 10^8.
constexpr uint64_t kPowersOfTen[9] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000};

#if defined(__SSE2__)
// The inverse of 5^m modulo 2^64 (Newton's iteration doubles the correct
// low bits each step). A multiple of 10^m divided by it exactly is a shift
// by m and a product with this.
constexpr uint64_t InverseOfPowerOfFive(int m) {
  uint64_t a = 1;
  for (int i = 0; i < m; ++i) a *= 5;
  uint64_t x = a;
  for (int i = 0; i < 6; ++i) x *= 2 - a * x;
  return x;
}
constexpr uint64_t kInversesOfFive[9] = {InverseOfPowerOfFive(0), InverseOfPowerOfFive(1), InverseOfPowerOfFive(2),
                                         InverseOfPowerOfFive(3), InverseOfPowerOfFive(4), InverseOfPowerOfFive(5),
                                         InverseOfPowerOfFive(6), InverseOfPowerOfFive(7), InverseOfPowerOfFive(8)};
#endif

#if defined(__SSE2__)
// The units of `v` as digits (each unit less '0'), and the mask of those
// that are digits: a bit pair per unit.
inline __m128i DigitValues(const char16_t* p) noexcept {
  return _mm_sub_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), _mm_set1_epi16('0'));
}
inline unsigned DigitMask(__m128i digits) noexcept {
  const __m128i isDigit = _mm_cmpeq_epi16(_mm_subs_epu16(digits, _mm_set1_epi16(9)), _mm_setzero_si128());
  return static_cast<unsigned>(_mm_movemask_epi8(isDigit));
}
// The first n (0 to 8) digits of `digits` as one number: read as an
// 8-digit number with zeros after them, then divided back exactly.
inline uint64_t LeadingDigits(__m128i digits, int n) noexcept {
  const __m128i keep = _mm_cmplt_epi16(_mm_set_epi16(7, 6, 5, 4, 3, 2, 1, 0), _mm_set1_epi16(static_cast<short>(n)));
  const __m128i kept = _mm_and_si128(digits, keep);
  const __m128i pairs = _mm_madd_epi16(kept, _mm_set_epi16(1, 10, 1, 10, 1, 10, 1, 10));
  const __m128i quads = _mm_madd_epi16(_mm_packs_epi32(pairs, pairs), _mm_set_epi16(1, 100, 1, 100, 1, 100, 1, 100));
  const auto high = static_cast<uint64_t>(static_cast<uint32_t>(_mm_cvtsi128_si32(quads)));
  const auto low = static_cast<uint64_t>(static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_srli_si128(quads, 4))));
  const int zeros = 8 - n;
  return ((high * 10000 + low) >> zeros) * kInversesOfFive[zeros];
}
#endif

// Reads the run of digits at `p` (up to `end`) into w (w * 10^n plus their
// value, wrapping past 2^64; the caller counts the digits). Sixteen or eight
// units at a time, so the run's length costs no branch.
inline const char16_t* ReadDigits(const char16_t* p, const char16_t* end, uint64_t& w) noexcept {
#if defined(__SSE2__)
  while (end - p >= 16) {
    const __m128i first = DigitValues(p);
    const __m128i second = DigitValues(p + 8);
    const uint64_t mask = DigitMask(first) | (uint64_t{DigitMask(second)} << 16);
    const int n = __builtin_ctzll(~mask) / 2;  // leading digits, 0 to 16
    if (n >= 8) {
      w = w * kPowersOfTen[8] + LeadingDigits(first, 8);
      w = w * kPowersOfTen[n - 8] + LeadingDigits(second, n - 8);
    } else {
      w = w * kPowersOfTen[n] + LeadingDigits(first, n);
    }
    p += n;
    if (n < 16) return p;
  }
  while (end - p >= 8) {
    const __m128i digits = DigitValues(p);
    const int n = __builtin_ctz(~DigitMask(digits)) / 2;  // leading digits, 0 to 8
    w = w * kPowersOfTen[n] + LeadingDigits(digits, n);
    p += n;
    if (n < 8) return p;
  }
#endif
  while (p != end && IsDigit(*p)) w = w * 10 + static_cast<unsigned>(*p++ - '0');
  return p;
}

// TDocAvlEntry::Hash of the units, four at a time (h * 129 + unit + c per
// unit, unrolled: the products by powers of 129 run side by side).
inline uint32_t NameHash(const char16_t* p, const char16_t* end) noexcept {
  constexpr uint32_t kStep = 0x9E370001u;
  constexpr uint32_t k1 = 129u, k2 = k1 * k1, k3 = k2 * k1, k4 = k3 * k1;
  uint32_t h = 0;
  for (; end - p >= 4; p += 4) {
    h = h * k4 + (p[0] + kStep) * k3 + (p[1] + kStep) * k2 + (p[2] + kStep) * k1 + (p[3] + kStep);
  }
  for (; p != end; ++p) h = h * k1 + *p + kStep;
  return h;
}

constexpr int64_t kCurrencyScale[5] = {10000, 1000, 100, 10, 1};

class FastParser {
 public:
  FastParser(TDocTokenizer& tok, const char16_t* from, const char16_t* end) noexcept
      : tok_(tok), p_(from), end_(end), place_{tok.Line, static_cast<uint32_t>(tok.Column), from, 0} {}
  // Whatever stopped the parse, every table gets the members read into it.
  ~FastParser() { BuildOpenTables(); }
  FastParser(const FastParser&) = delete;
  FastParser& operator=(const FastParser&) = delete;

  const char16_t* Run() {
    if (!Enter()) return p_;
    while (Step()) {
    }
    Leave();
    return p_;
  }

 private:
  bool Enter();
  bool Step();
  void Leave();
  // Binds the container of `level` (its kind was checked).
  void Bind(const TDocTokenerSrec& level, bool array) {
    if (array) {
      array_ = level.Node->AsArray();
    } else {
      table_ = level.Node->AsObject();
      if (!(gathering_ & (uint32_t{1} << level_))) {
        gathering_ |= uint32_t{1} << level_;
        marks_[level_] = tables_.Mark();
      }
    }
  }
  // The members of level `index`'s object (`table`), read since it was
  // bound, go into its table: the object is complete, or the fast path
  // stops. Nothing for an array level.
  void BuildTable(int32_t index, TDocTableString* table) noexcept {
    const uint32_t bit = uint32_t{1} << index;
    if (gathering_ & bit) {
      tables_.Build(marks_[index], *table);
      gathering_ &= ~bit;
    }
  }
  // Innermost first: each object's members stand above its parent's.
  void BuildOpenTables() noexcept {
    while (gathering_ != 0) {
      const int index = 31 - __builtin_clz(gathering_);
      BuildTable(index, tok_.LevelStack[index].Node->AsObject());
    }
  }
  // The member name of an object level that waits for a value.
  void NameFromLevel(const TDocTokenerSrec& level) noexcept {
    name_ = level.MemberName;
    hash_ = TDocAvlEntry::Hash(name_);
    name_in_level_ = true;
  }
  // The name of the member whose container value opened on the level
  // above `index`: kept here while that level is open (TDocTokenerSrec
  // gets it only when the fast path stops), or read from the level.
  void KeepName(int32_t index) noexcept {
    kept_name_[index] = name_.data();
    kept_length_[index] = static_cast<uint32_t>(name_.size());
    kept_hash_[index] = hash_;
    (name_in_level_ ? hashed_ : kept_) |= uint32_t{1} << index;
  }
  void NameBack(int32_t index, const TDocTokenerSrec& level) noexcept {
    const uint32_t bit = uint32_t{1} << index;
    if (kept_ & bit) {
      name_ = std::u16string_view(kept_name_[index], kept_length_[index]);
      hash_ = kept_hash_[index];
      name_in_level_ = false;
    } else if (hashed_ & bit) {
      name_ = level.MemberName;
      hash_ = kept_hash_[index];
      name_in_level_ = true;
    } else {
      NameFromLevel(level);
    }
    kept_ &= ~bit;
    hashed_ &= ~bit;
  }
  void TokenIs(const char16_t* begin, const char16_t* end) noexcept {
    token_begin_ = begin;
    token_end_ = end;
  }
  // A level about to take a value starts over as ResetLevel leaves it.
  void CleanLevel(int32_t index) {
    TDocTokenerSrec& level = tok_.LevelStack[index];
    if (level.Node || level.Argument || level.Container || level.Owner || !level.MemberName.empty()) {
      tok_.ResetLevel(index);
    } else {
      level.CurrentState = tsEatws;
      level.ResumeState = tsStart;
    }
  }
  // Stops with the level complete: tsFinish after whitespace.
  bool StopFinished(int32_t index) noexcept {
    TDocTokenerSrec& level = tok_.LevelStack[index];
    level.CurrentState = tsEatws;
    level.ResumeState = tsFinish;
    tok_.LevelIndex = index;
    written_ = true;
    return false;
  }

  bool Value(char16_t c);
  bool Open(bool array);
  bool Close();
  bool PopLevel();
  bool Complete(IDocValue value);
  bool Name(char16_t quote);
  bool String(char16_t quote);
  bool EscapedString(const char16_t* open, const char16_t* q, Place place);
  bool Literal(char16_t c);
  bool Number();

  TDocTokenizer& tok_;
  const char16_t* p_;
  const char16_t* const end_;
  Place place_;
  int32_t level_ = 0;
  // What the current level waits for: its ResumeState when it stops.
  TDocTokenerState state_ = tsEatws;
  TDocArray* array_ = nullptr;
  TDocTableString* table_ = nullptr;
  // The member name waiting for its value, and its hash; in the level's
  // MemberName already, or viewing the text.
  std::u16string_view name_;
  uint32_t hash_ = 0;
  bool name_in_level_ = false;
  // Per level (bit i for level i): a kept name not yet in its MemberName,
  // or one in it whose hash is known.
  uint32_t kept_ = 0;
  uint32_t hashed_ = 0;
  const char16_t* kept_name_[TDocTokenizer::kLevelCount];
  uint32_t kept_length_[TDocTokenizer::kLevelCount];
  uint32_t kept_hash_[TDocTokenizer::kLevelCount];
  // The last token's units in the text (TokenText gets them when the fast
  // path stops); null when TokenText holds the last token already.
  const char16_t* token_begin_ = nullptr;
  const char16_t* token_end_ = nullptr;
  // The levels' states were written where the fast path stopped.
  bool written_ = false;
  // Members of the open objects, gathered until each one closes; bit i
  // of `gathering_` for level i's object, its members from marks_[i] on.
  TableBuilder tables_;
  uint32_t gathering_ = 0;
  size_t marks_[TDocTokenizer::kLevelCount];
};

bool FastParser::Enter() {
  level_ = tok_.LevelIndex;
  const TDocTokenerSrec& level = tok_.LevelStack[level_];
  state_ = level.ResumeState;
  const bool array = state_ == tsArray || state_ == tsArraySep;
  const TDocValue* node = level.Node.Get();
  if (!node || !node->IsType(array ? stArray : stObject)) return false;
  Bind(level, array);
  if (state_ == tsObjectFieldEnd || state_ == tsObjectValue) NameFromLevel(level);
  return true;
}

void FastParser::Leave() {
  BuildOpenTables();
  if (!written_) {
    TDocTokenerSrec& level = tok_.LevelStack[level_];
    level.CurrentState = tsEatws;
    level.ResumeState = state_;
    if ((state_ == tsObjectFieldEnd || state_ == tsObjectValue) && !name_in_level_) level.MemberName.assign(name_);
    tok_.LevelIndex = level_;
  }
  for (uint32_t kept = kept_; kept != 0; kept &= kept - 1) {
    const int index = __builtin_ctz(kept);
    tok_.LevelStack[index].MemberName.assign(kept_name_[index], kept_length_[index]);
  }
  tok_.Line = place_.line;
  tok_.Column = place_.ColumnAt(p_);
  if (token_begin_) {
    tok_.TokenText.Reset();
    tok_.TokenText.Append(token_begin_, static_cast<int32_t>(token_end_ - token_begin_));
  }
}

// One step at the current level; false to stop.
bool FastParser::Step() {
  p_ = SkipBlank(p_, end_, place_);
  if (p_ == end_) return false;
  const char16_t c = *p_;
  switch (state_) {
    case tsArray:
      if (c == ']') return Close();
      return Value(c);
    case tsArraySep:
      if (c == ',') {
        ++p_;
        state_ = tsArray;
        return true;
      }
      return c == ']' && Close();
    case tsObjectFieldStart:
      if (c == '}') return Close();
      return (c == '"' || c == '\'') && Name(c);
    case tsObjectFieldEnd:
      if (c != ':') return false;
      ++p_;
      state_ = tsObjectValue;
      return true;
    case tsObjectValue: return Value(c);
    case tsObjectSep:
      if (c == ',') {
        ++p_;
        state_ = tsObjectFieldStart;
        return true;
      }
      return c == '}' && Close();
    default: return false;
  }
}

bool FastParser::Value(char16_t c) {
  // A value would take level 32: the machine reports teDepth.
  if (level_ >= TDocTokenizer::kLevelCount - 1) return false;
  switch (c) {
    case '"':
    case '\'': return String(c);
    case '[': return Open(true);
    case '{': return Open(false);
    case 'n':
    case 't':
    case 'f': return Literal(c);
    default: return (c == '-' || IsDigit(c)) && Number();
  }
}

// A child level for a container, as the machine opens it.
bool FastParser::Open(bool array) {
  TDocTokenerSrec& parent = tok_.LevelStack[level_];
  parent.ResumeState = state_;
  parent.CurrentState = state_ == tsArray ? tsArrayAdd : tsObjectValueAdd;
  if (state_ == tsObjectValue) KeepName(level_);
  CleanLevel(level_ + 1);
  TDocTokenerSrec& child = tok_.LevelStack[level_ + 1];
  child.Node = IDocValue(TDocValue::Make(array ? stArray : stObject));
  tok_.LevelIndex = ++level_;
  state_ = array ? tsArray : tsObjectFieldStart;
  Bind(child, array);
  ++p_;
  return true;
}

// The closer at p_ ends the current container.
bool FastParser::Close() {
  ++p_;
  return PopLevel() && Complete(nullptr);
}

// The current level's container is complete: back to its parent, which
// waits for it as a value. False (stopped) on level 0, or when the parent
// is not waiting as the machine would have left it.
bool FastParser::PopLevel() {
  BuildTable(level_, table_);
  if (level_ == 0) return StopFinished(0);
  const TDocTokenerSrec& parent = tok_.LevelStack[level_ - 1];
  const TDocTokenerState resume = parent.ResumeState;
  const TDocValue* node = parent.Node.Get();
  const bool fits =
      node && ((parent.CurrentState == tsArrayAdd && resume == tsArray && node->IsType(stArray)) ||
               (parent.CurrentState == tsObjectValueAdd && resume == tsObjectValue && node->IsType(stObject)));
  if (!fits) return StopFinished(level_);
  tok_.LevelIndex = --level_;
  state_ = resume;
  Bind(parent, resume == tsArray);
  if (resume == tsObjectValue) NameBack(level_, parent);
  return true;
}

// A value for the current level (tsArray or tsObjectValue) is complete:
// `value`, or when none the closed container on the level above. It goes
// into the container when a separator follows; otherwise the machine takes
// over with the value finished on its own level, as it would stand there.
bool FastParser::Complete(IDocValue value) {
  for (;;) {
    const char16_t* q = SkipBlank(p_, end_, place_);
    const bool inArray = state_ == tsArray;
    const char16_t c = q != end_ ? *q : 0;
    if (c != ',' && c != (inArray ? ']' : '}')) {
      p_ = q;
      if (value) {
        CleanLevel(level_ + 1);
        tok_.LevelStack[level_ + 1].Node = std::move(value);
      }
      TDocTokenerSrec& parent = tok_.LevelStack[level_];
      parent.ResumeState = state_;
      parent.CurrentState = inArray ? tsArrayAdd : tsObjectValueAdd;
      if (!inArray && !name_in_level_) parent.MemberName.assign(name_);
      return StopFinished(level_ + 1);
    }
    if (!value) {
      value = std::move(tok_.LevelStack[level_ + 1].Node);
      CleanLevel(level_ + 1);
    }
    if (inArray) {
      array_->Add(std::move(value));
    } else {
      tables_.Add(name_, hash_, std::move(value));
      if (name_in_level_) tok_.LevelStack[level_].MemberName.clear();
      name_in_level_ = false;
    }
    p_ = q + 1;
    if (c == ',') {
      state_ = inArray ? tsArray : tsObjectFieldStart;
      return true;
    }
    if (!PopLevel()) return false;
  }
}

bool FastParser::Name(char16_t quote) {
  const char16_t* const open = p_;
  const char16_t* q = open + 1;
  Place place = place_;
  for (;;) {
    q = QuotedRunEnd(q, end_, quote);
    if (q == end_) return false;
    const char16_t u = *q;
    if (u == quote) break;
    if (u == '\\' || u == 0) return false;
    place.Control(u, q++);
  }
  const uint32_t hash = NameHash(open + 1, q);
  name_ = std::u16string_view(open + 1, static_cast<size_t>(q - open - 1));
  hash_ = hash;
  name_in_level_ = false;
  tok_.QuoteChar = quote;
  TokenIs(open + 1, q);
  place_ = place;
  p_ = q + 1;
  if (p_ == end_ || *p_ != ':') {
    state_ = tsObjectFieldEnd;
    return true;
  }
  // The colon right after the name, and the value after it.
  ++p_;
  state_ = tsObjectValue;
  p_ = SkipBlank(p_, end_, place_);
  return p_ != end_ && Value(*p_);
}

bool FastParser::String(char16_t quote) {
  const char16_t* const open = p_;
  Place place = place_;
  const char16_t* q = open + 1;
  for (;;) {
    q = QuotedRunEnd(q, end_, quote);
    if (q == end_) return false;
    const char16_t u = *q;
    if (u == quote) break;
    if (u == '\\') return EscapedString(open, q, place);
    if (u == 0) return false;
    place.Control(u, q);
    ++q;
  }
  tok_.QuoteChar = quote;
  TokenIs(open + 1, q);
  place_ = place;
  p_ = q + 1;
  return Complete(IDocValue(TDocValue::Make(std::u16string_view(open + 1, static_cast<size_t>(q - open - 1)))));
}

// A string with escapes, decoded into TokenText as the machine decodes it;
// `q` is at its first backslash.
bool FastParser::EscapedString(const char16_t* open, const char16_t* q, Place place) {
  TDocWriterString& token = tok_.TokenText;
  const char16_t quote = *open;
  token.Reset();
  const char16_t* run = open + 1;
  for (;;) {
    if (q == end_) return false;
    const char16_t u = *q;
    if (u == quote) break;
    if (u != '\\') {
      if (u == 0) return false;
      place.Control(u, q);
      q = QuotedRunEnd(q + 1, end_, quote);
      continue;
    }
    token.Append(run, static_cast<int32_t>(q - run));
    if (end_ - q < 2 || q[1] == 0) return false;
    const char16_t e = q[1];
    if (e <= 0x0A) place.Control(e, q + 1);
    char16_t unit = SimpleEscapeUnit(e);
    int32_t length = 2;
    switch (e) {
      case 'u':
      case 'x': {
        const int32_t digits = e == 'u' ? 4 : 2;
        if (end_ - (q + 2) < digits) return false;
        int value = 0;
        for (int32_t i = 0; i < digits; ++i) {
          const int digit = HexValue(q[2 + i]);
          if (digit < 0) return false;
          value = value * 16 + digit;
        }
        unit = static_cast<char16_t>(value);
        tok_.EscapeUnit = static_cast<uint16_t>(value);
        tok_.MatchCount = digits;
        length += digits;
        break;
      }
      default: break;
    }
    token.AppendUnit(unit);
    q += length;
    run = q;
    q = QuotedRunEnd(q, end_, quote);
  }
  token.Append(run, static_cast<int32_t>(q - run));
  tok_.QuoteChar = quote;
  token_begin_ = nullptr;
  place_ = place;
  p_ = q + 1;
  return Complete(IDocValue(TDocValue::Make(token.View())));
}

// "null", "true" or "false" whole in the piece with the unit after it, as
// the machine's shortcut for literals takes them.
bool FastParser::Literal(char16_t c) {
  const std::u16string_view literal = c == 'n' ? u"null" : c == 't' ? u"true" : u"false";
  const auto n = static_cast<ptrdiff_t>(literal.size());
  if (end_ - p_ <= n || std::u16string_view(p_, literal.size()) != literal || IsNameContinuation(p_[n])) return false;
  tok_.MatchCount = static_cast<int32_t>(n);
  TokenIs(p_, p_ + n + 1);
  p_ += n;
  return Complete(IDocValue(c == 'n' ? TDocValue::Make(stNull) : TDocValue::Make(c == 't')));
}

// A number token, its digits converted where they stand: -?d*(.d*)?([eE][+-]?d*)?
// ending in the piece at a unit that is no number character. Other runs of
// number characters take the machine's flags and conversions.
bool FastParser::Number() {
  const char16_t* const start = p_;
  const char16_t* p = start;
  const bool negative = *p == '-';
  if (negative) ++p;
  uint64_t w = 0;
  const char16_t* const whole = p;
  while (p != end_ && IsDigit(*p)) w = w * 10 + static_cast<unsigned>(*p++ - '0');
  const ptrdiff_t wholeDigits = p - whole;
  ptrdiff_t fractionDigits = -1;  // no '.'
  if (p != end_ && *p == '.') {
    const char16_t* const fraction = ++p;
    p = ReadDigits(p, end_, w);
    fractionDigits = p - fraction;
  }
  bool exponent = false;
  bool plainExponent = true;  // 1 to 5 digits
  int64_t e = 0;
  if (p != end_ && (*p == 'e' || *p == 'E')) {
    exponent = true;
    ++p;
    bool minus = false;
    if (p != end_ && (*p == '+' || *p == '-')) minus = *p++ == '-';
    const char16_t* const from = p;
    for (; p != end_ && IsDigit(*p); ++p) {
      if (p - from < 5) e = e * 10 + (*p - '0');
    }
    plainExponent = p != from && p - from <= 5;
    if (minus) e = -e;
  }
  if (p == end_) return false;  // the next piece may hold more of it
  const std::u16string_view text(start, static_cast<size_t>(p - start));
  int32_t decimal = fractionDigits >= 0 || exponent ? 1 : 0;
  int32_t fraction = exponent || fractionDigits < 0 || fractionDigits > 4 ? -1 : static_cast<int32_t>(fractionDigits);
  const ptrdiff_t digits = wholeDigits + (fractionDigits > 0 ? fractionDigits : 0);
  IDocValue value;
  if (IsNumberChar(*p)) {
    // Another shape ("1-2", "1.2.3", "1e5e"): the machine's reading.
    decimal = 0;
    fraction = -1;
    p = NumberRun(start, end_, decimal, fraction);
    if (p == end_) return false;
    value = NumberTokenValue(std::u16string_view(start, static_cast<size_t>(p - start)), decimal, fraction);
  } else if (decimal == 0 && wholeDigits >= 1 && wholeDigits <= 18) {
    value = IDocValue(TDocValue::Make(negative ? -static_cast<int64_t>(w) : static_cast<int64_t>(w)));
  } else if (int64_t ticks = 0; fraction >= 0 && digits <= 18 &&
                                !__builtin_mul_overflow(negative ? -static_cast<int64_t>(w) : static_cast<int64_t>(w),
                                                        kCurrencyScale[fraction], &ticks)) {
    value = IDocValue(TDocValue::Make(platform::Currency::FromTicks(ticks)));
  } else if (decimal == 1 && fraction < 0 && wholeDigits >= 1 && fractionDigits != 0 && plainExponent && digits <= 19) {
    const int64_t q = e - (fractionDigits > 0 ? fractionDigits : 0);
    value = IDocValue(TDocValue::Make(DecimalPartsToDouble(negative, w, q, text)));
  } else {
    // Long digit runs, values beyond an integer's or a currency's range.
    value = NumberTokenValue(text, decimal, fraction);
  }
  tok_.DecimalSeen = decimal;
  tok_.FractionDigits = fraction;
  TokenIs(start, p);
  p_ = p;
  return Complete(std::move(value));
}

}  // namespace

const char16_t* ParseFast(TDocTokenizer& tok, const char16_t* from, const char16_t* end) {
  FastParser parser(tok, from, end);
  return parser.Run();
}

}  // namespace docjson::internal
