// docjson: TDocValue, the one class behind every document value, and the
// inline members of IDocValue.
#pragma once

#include "zor_export.h"

#include <atomic>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <type_traits>

#include "docjson/array.h"
#include "docjson/table.h"
#include "docjson/types.h"
#include "platform/exceptions.h"
#include "platform/streams.h"
#include "platform/types.h"

namespace docjson {

struct TDocUtf8WriteOptions;
namespace internal {
struct Utf8Layout;
}  // namespace internal

// ---------------------------------------------------------------------------
// TDocValue: one JSON value of any kind.
//
// Created with `new` and handed to an IDocValue at once (count 0 after
// construction). The destructor is not public: the last _Release frees the
// value, and Destroy refuses to free a value that is still referenced.
// The typed read-outs (AsBoolean .. AsMethod) never fail; a value without a
// sensible reading gives false, 0, 0.0 or the empty text.
class alignas(8) TDocValue {
 public:
  // An empty value of the kind: an empty object or array, an empty text,
  // false, zero or no method.
  explicit TDocValue(TDocType kind);
  explicit TDocValue(bool value);
  explicit TDocValue(int64_t value);
  // Any other integer type (except bool and the character types) is an integer value.
  template <typename T>
  requires(std::is_integral_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, int64_t> &&
           !std::is_same_v<T, char> && !std::is_same_v<T, char8_t> && !std::is_same_v<T, char16_t> &&
           !std::is_same_v<T, char32_t> && !std::is_same_v<T, wchar_t>) explicit TDocValue(T value)
      : TDocValue(static_cast<int64_t>(value)) {}
  explicit TDocValue(double value);
  explicit TDocValue(float value) : TDocValue(static_cast<double>(value)) {}
  explicit TDocValue(long double value) : TDocValue(static_cast<double>(value)) {}
  explicit TDocValue(platform::Currency value);
  // A string value; a null pointer gives the empty text.
  explicit TDocValue(std::u16string text);
  explicit TDocValue(const char16_t* text);
  // A string value of the units viewed (copied).
  explicit TDocValue(std::u16string_view text);
  explicit TDocValue(TDocMethodFunc method);
  // 8-bit text has no implicit meaning here (convert with platform::FromAnsi),
  // and other pointers must not silently become booleans.
  explicit TDocValue(const char*) = delete;
  template <typename T>
  explicit TDocValue(T*) = delete;

  TDocValue(const TDocValue&) = delete;
  TDocValue& operator=(const TDocValue&) = delete;

  // Values come from the document model's size-class pool, not from the
  // general heap; see docjson/internal/pool.h for the memory it holds. Any
  // thread may free a value another one made. `new TDocValue(...)` gives a
  // value the room of the largest kind (32 bytes); Make gives it exactly
  // what its kind needs (see the layout below).
  static void* operator new(size_t bytes);
  static void operator delete(void* memory) noexcept;

  // The same values as the constructors, each in a block of exactly the
  // room its kind needs: 8 bytes for null, 16 for a boolean, number or
  // method, 32 for an object or array, and for a text 24 bytes up to 6
  // units, then 8 more for each 4 units (see the layout below). Count 0, as
  // from `new`.
  // Raises std::bad_alloc when memory runs out (nothing is left then).
  // The argument types are those of the constructors: any integer type is
  // an integer value, a UTF-16 literal or pointer a text (null: the empty
  // text), and other pointers or 8-bit text do not compile.
  static TDocValue* Make(TDocType kind);
  static TDocValue* Make(bool value);
  static TDocValue* Make(int64_t value);
  template <typename T>
  requires(std::is_integral_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, int64_t> &&
           !std::is_same_v<T, char> && !std::is_same_v<T, char8_t> && !std::is_same_v<T, char16_t> &&
           !std::is_same_v<T, char32_t> && !std::is_same_v<T, wchar_t>) static TDocValue* Make(T value) {
    return Make(static_cast<int64_t>(value));
  }
  static TDocValue* Make(double value);
  static TDocValue* Make(float value) { return Make(static_cast<double>(value)); }
  static TDocValue* Make(long double value) { return Make(static_cast<double>(value)); }
  static TDocValue* Make(platform::Currency value);
  static TDocValue* Make(std::u16string_view text);
  static TDocValue* Make(const char16_t* text) {
    return Make(text ? std::u16string_view(text) : std::u16string_view());
  }
  static TDocValue* Make(TDocMethodFunc method);
  static TDocValue* Make(const char*) = delete;
  template <typename T>
  static TDocValue* Make(T*) = delete;

  // Frees `value` directly. Raises platform::Exception("Invalid pointer") and
  // leaves the value alive when references to it remain. Null is ignored.
  static void Destroy(TDocValue* value);

  // ---- The value interface, in its documented order ----
  // Stores a counted reference in `out` and returns 0 for IID_IDocValue;
  // returns 0x80004002 and stores nothing for any other identifier.
  int32_t QueryInterface(const TGUID& iid, IDocValue& out);
  // Atomic increment; returns the new count.
  int32_t _AddRef() noexcept { return refcount_.fetch_add(1, std::memory_order_relaxed) + 1; }
  // Atomic decrement; frees the value at 0; returns the new count.
  int32_t _Release() noexcept {
    const int32_t count = refcount_.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (count == 0) Free();
    return count;
  }
  // A new enumerator (caller owns it) over the member values of an object or
  // the elements of an array; for any other kind it yields nothing.
  std::unique_ptr<TDocEnumerator> GetEnumerator();
  TDocType GetDataType() const noexcept { return kind_; }
  bool GetProcessing() const noexcept { return processing_; }
  void SetProcessing(bool value) noexcept { processing_ = value; }

  // Path operations. A path is a path expression ("Items[2].Name"); a plain
  // member name is a one-step path. Reads give none, false, 0, 0.0 or the
  // empty text when nothing is reached.
  //
  // The typed reads (GetB, GetI, GetD, GetC, GetS, GetM) never fail: they
  // give the reading of what the path reaches in the kind asked for, as the
  // As... read-outs below do (a boolean reads as 1 or 0, a double rounds to
  // an integer, a text that spells a number reads as that number), and
  // false, 0 or 0.0 when it has none: GetD of "one", GetI of an object, an
  // array or null, and a path that reaches nothing all give 0. To tell an
  // absent member, a value that is not a number and a real 0 apart, read
  // the value itself: GetO(path) is none when nothing is reached, and
  // ObjectGetType(GetO(path)) gives its kind (stInt, stDouble, stCurrency
  // for numbers).
  IDocValue ForcePath(std::u16string_view path, TDocType kind = stObject);
  // Fills a template whose placeholders (between begin and end) are paths.
  std::u16string Format(std::u16string_view templ, char16_t begin = u'{', char16_t end = u'}');
  IDocValue GetO(std::u16string_view path);
  void PutO(std::u16string_view path, const IDocValue& value);
  bool GetB(std::u16string_view path);
  void PutB(std::u16string_view path, bool value);
  int64_t GetI(std::u16string_view path);
  void PutI(std::u16string_view path, int64_t value);
  double GetD(std::u16string_view path);
  void PutC(std::u16string_view path, platform::Currency value);
  platform::Currency GetC(std::u16string_view path);
  void PutD(std::u16string_view path, double value);
  std::u16string GetS(std::u16string_view path);
  void PutS(std::u16string_view path, const std::u16string& value);
  TDocMethodFunc GetM(std::u16string_view path);
  void PutM(std::u16string_view path, TDocMethodFunc value);
  // The element block of the array reached (owned by that value), or null.
  TDocArray* GetA(std::u16string_view path);
  // The value reached, or a new null value; never none.
  IDocValue GetN(std::u16string_view path);
  // Stores the value, or a new null value when it is none.
  void PutN(std::u16string_view path, const IDocValue& value);

  // Writes this value as JSON text to `writer`; `level` is the current
  // nesting depth (0 at the top). Returns the result of the last append of
  // this value's own text (0 for a string or method value), or the first
  // negative result the sink gave: the walk stops at a sink failure.
  // Members come in member order; method values and values being written
  // (cycles) are left out. Indenting breaks lines with CR LF and one space
  // per level. Doubles: 15 significant digits in %g style ("1.5", "1e+20"),
  // non-finite ones as null, negative zero as 0. Currencies: "1.5", "0.0005",
  // whole amounts "1.0". Escaping on: \b \t \n \f \r \" \\ \/ and \u00XX /
  // \uXXXX for the rest outside 0x20..0x7F (pure ASCII). Escaping off: the
  // same for controls, the quote, the slash and the backslash; everything
  // else raw. Any depth: the walk keeps its place on the heap, not the call
  // stack. Raises EDocCapacityError when the text outgrows a string sink.
  int32_t Write(TDocWriter& writer, bool indent, bool escape, int32_t level);
  // Writes to the stream (8-bit when escaping, else UTF-16LE; no byte-order
  // mark). Returns the stream's size (at most 2^31 - 1: larger sizes
  // saturate), or 0 (and an emptied stream) when any write to the stream
  // failed or took fewer bytes than it was given (a full disk). Stream
  // errors propagate.
  int32_t SaveTo(platform::TStream& stream, bool indent = false, bool escape = true);
  // Creates (or replaces) the file, named in the system code page, and
  // writes to it as above. File errors propagate; the file is always closed.
  int32_t SaveTo(const std::string& fileName, bool indent = false, bool escape = true);
  // Sends the 8-bit text over a connected socket; returns the sum of what
  // each send reported (saturating at 2^31 - 1), or 0 when any send failed.
  int32_t SaveTo(int socket, bool indent = false, bool escape = true);
  // The number of UTF-16 code units Write would produce, saturating at
  // 2^31 - 1 (CalcSize64 has the exact count); nothing is stored.
  int32_t CalcSize(bool indent = false, bool escape = true);
  // The same count, exact as a 64-bit number.
  int64_t CalcSize64(bool indent = false, bool escape = true);

  bool AsBoolean() const;
  int64_t AsInteger() const;
  double AsDouble() const;
  platform::Currency AsCurrency() const;
  // The text of a string value; for any other kind its compact JSON text
  // with minimal escaping.
  std::u16string AsString();
  // The element block (owned by this value, lives as long as it) or null.
  TDocArray* AsArray() const noexcept;
  // The name table (owned by this value, lives as long as it) or null.
  TDocTableString* AsObject() const noexcept;
  TDocMethodFunc AsMethod() const noexcept;
  // The JSON text. Raises EDocCapacityError when it would be longer than
  // the string sink holds (2^30 - 1 code units).
  std::u16string AsJSon(bool indent = false, bool escape = true);
  // Empties the value, keeping its kind; with `all`, every value below is
  // cleared first (this breaks reference cycles). Does nothing while the
  // processing flag is set.
  void Clear(bool all = false);
  // Removes valueless members and empty array slots; with `all`, also below.
  // Does nothing while the processing flag is set.
  void Pack(bool all = false);
  // Evaluates the path; when it ends at a method value, calls its function
  // with `param` and returns its result; otherwise returns what it reached.
  IDocValue call(std::u16string_view path, const IDocValue& param);
  // As above with the parameter parsed from text (none when it does not parse).
  IDocValue call(std::u16string_view path, const std::u16string& paramText);
  // A deep copy sharing nothing with this value; none for a null value.
  IDocValue Clone();
  // Removes what the path reaches and returns it (none when nothing).
  IDocValue Delete(std::u16string_view path);
  // Folds `source` into this value in place (same kinds only).
  void Merge(const IDocValue& source, bool byReference = false);
  void Merge(const std::u16string& text);
  // Checks this value against a schema; reports each violation to `callback`
  // (may be null) and returns whether the value satisfies the rules.
  bool Validate(const std::u16string& rules, const std::u16string& defs, TDocValidateReport callback = nullptr,
                void* sender = nullptr);
  bool Validate(const IDocValue& rules, const IDocValue& defs, TDocValidateReport callback = nullptr,
                void* sender = nullptr);
  // Orders this scalar against another value (cpError when impossible).
  TDocCompareResult Compare(const IDocValue& other);
  TDocCompareResult Compare(const std::u16string& text);
  bool IsType(TDocType kind) const noexcept { return kind_ == kind; }
  // A pointer for the host's own use; the package never reads or frees it.
  // Values are created without one. Kept beside the value (few values carry
  // one), so setting a pointer other than null may raise std::bad_alloc;
  // nothing changes then.
  void* GetDataPtr() const noexcept { return has_data_ptr_ ? LookUpDataPtr() : nullptr; }
  void SetDataPtr(void* value);

  // ---- Class-level parse operations ----
  // Feeds `length` UTF-16 units (-1: up to and including the terminating
  // NUL) to the tokenizer. Returns the value when complete, else none; the
  // tokenizer's error code says why (teContinue: feed more). A text whose
  // NUL lies 2^31 - 1 units or more away cannot be counted in 32 bits: with
  // -1 its first 2^31 - 1 units are fed as a piece, and the host goes on at
  // text + Consumed (ParseString and DV do that themselves).
  static IDocValue ParseEx(TDocTokenizer& tok, const char16_t* text, int32_t length, bool strict,
                           const IDocValue& target, TDocFindOptions options, const IDocValue& payload,
                           TDocType leafKind);
  // Parses one NUL-terminated text. With `partial` off, anything but
  // whitespace and comments after the value gives none.
  static IDocValue ParseString(const char16_t* text, bool strict = false, bool partial = true,
                               const IDocValue& target = nullptr, TDocFindOptions options = {},
                               const IDocValue& payload = nullptr, TDocType leafKind = stNull);
  // Parses a stream read in chunks of 1024 units. UTF-16LE after a 0xFF 0xFE
  // mark at the current position; otherwise the stream is rewound to its
  // beginning and read as UTF-16LE when it starts with that mark or, without
  // a mark, when its second byte is 0 and its first is not (how the unescaped
  // writer's output starts); any other stream is one unit per byte (no code
  // page is decoded) after a UTF-8 mark, which is skipped. At the end of the
  // stream a NUL is fed, so a bare number, literal or unquoted text completes
  // and an open container, string or comment fails.
  static IDocValue ParseStream(platform::TStream& stream, bool strict = false, bool partial = true,
                               const IDocValue& target = nullptr, TDocFindOptions options = {},
                               const IDocValue& payload = nullptr, TDocType leafKind = stNull);
  // Parses a file named in the system code page; open errors propagate (a
  // folder raises EFOpenError). A failed read, here and in ParseStream,
  // raises EReadError: it is not taken for the end of the text.
  static IDocValue ParseFile(const std::string& fileName, bool strict = false, bool partial = true,
                             const IDocValue& target = nullptr, TDocFindOptions options = {},
                             const IDocValue& payload = nullptr, TDocType leafKind = stNull);

 private:
  ~TDocValue();
  // A string value in a block that holds `room` of its units (Make).
  TDocValue(std::u16string_view text, uint8_t room);
  // Undoes the construction reference (the count is 1 while constructors
  // run). No other thread can reach a value under construction, so a plain
  // store does it.
  void FinishConstruction() noexcept {
    refcount_.store(refcount_.load(std::memory_order_relaxed) - 1, std::memory_order_relaxed);
  }
  // The last reference went: destroys and frees the value.
  void Free() noexcept;
  // The walks over a document, each in its own file: writing (a form of
  // text over a sink adapter), cloning, merging, clearing and packing.
  template <typename Form, typename Sink>
  class WriteWalk;
  class CloneWalk;
  class MergeWalk;
  class ClearWalk;
  class PackWalk;
  // The forms of text the write walk writes: the model's own UTF-16 text
  // and the UTF-8 door's.
  class Utf16Text;
  class Utf8Text;
  // The UTF-8 door's text of this value (docjson/utf8.h).
  ZOR_NO_EXPORT std::string WriteUtf8(const internal::Utf8Layout& layout);
  friend std::string AsJSonUtf8(const IDocValue& value, bool indent, bool escape);
  friend std::string AsJSonUtf8(const IDocValue& value, const TDocUtf8WriteOptions& options);

  // The data pointer in the side table (see SetDataPtr).
  void* LookUpDataPtr() const noexcept;
  void ForgetDataPtr() noexcept;

  // Layout (x86-64): the value is an 8-byte header, and what its kind
  // keeps follows it in the same block:
  //   0  reference count (4), processing flag (1), kind (1), data-pointer
  //      flag (1), the units a string's block holds (1);
  //   8  null: nothing (8 bytes in all); a boolean, number or method: the
  //      payload (16 in all); a text: its length (4) and then its units,
  //      inside the block, or the pointer to a longer text's own block (at
  //      16); an object's member table; an array's element block, holding
  //      up to 2 elements itself (24 each, 32 in all).
  // Make gives a text the block its units need (12 bytes and 2 per unit,
  // rounded up to 8, at least 24: up to 122 units); a longer text, or one
  // that outgrows the block later, takes a second pool block of exactly
  // its units (2 bytes each, rounded up to 8). A value from `new` has 32
  // bytes whatever its kind (a text of up to 10 units inside). Beyond the
  // value: an array of 3 or more elements one block of 8 bytes per slot (4,
  // 8, 16, 32 slots, then doubling); each member one entry (see
  // TDocAvlEntry). The host's data pointer, rarely set, lives in a side
  // table keyed by the value, and the flag says whether there is one.
  std::atomic<int32_t> refcount_{1};
  bool processing_ = false;
  TDocType kind_ = stNull;
  bool has_data_ptr_ = false;
  uint8_t text_room_ = 0;  // a string's units that fit inside its block
  union Payload {
    bool boolean;
    double number;
    int64_t integer;  // also the currency's ten-thousandths
    TDocMethodFunc method;
  };
  // The text of a string value, right after the header: its length, then
  // its units inside the value's block while they fit there (text_room_
  // units), else the pointer to one block of exactly its units from the
  // document model's pool (operator new past the pool's largest block).
  // Only the first 16 bytes are declared: a text's units run on to the end
  // of its value's block.
  class Text {
   public:
    // The units inside a block of `blockBytes` (header included).
    static constexpr uint8_t RoomOf(size_t blockBytes) noexcept {
      return static_cast<uint8_t>((blockBytes - sizeof(TDocValue) - kUnitsOffset) / sizeof(char16_t));
    }
    // Empty, or a copy of `text`; the value's text_room_ is set first.
    // Raises std::length_error past 2^31 units and std::bad_alloc when
    // memory runs out.
    Text() noexcept {}
    explicit Text(std::u16string_view text);
    ~Text() { clear(); }
    Text(const Text&) = delete;
    Text& operator=(const Text&) = delete;
    // Replaces the units (`text` may view this text's own units).
    Text& operator=(std::u16string_view text);
    size_t size() const noexcept { return size_; }
    bool empty() const noexcept { return size_ == 0; }
    const char16_t* data() const noexcept { return large_ ? Large() : Inside(); }
    operator std::u16string_view() const noexcept { return {data(), size_}; }
    void clear() noexcept;

   private:
    static constexpr size_t kUnitsOffset = sizeof(uint32_t);
    static constexpr size_t kLargeOffset = 8;
    char16_t* Inside() const noexcept { return const_cast<char16_t*>(inside_); }
    char16_t* Large() const noexcept {
      char16_t* block;
      std::memcpy(&block, reinterpret_cast<const char*>(this) + kLargeOffset, sizeof block);
      return block;
    }
    void SetLarge(char16_t* block) noexcept {
      std::memcpy(reinterpret_cast<char*>(this) + kLargeOffset, &block, sizeof block);
      large_ = 1;
    }
    // The room of the value this text belongs to (in the header before it).
    uint8_t Room() const noexcept { return (reinterpret_cast<const TDocValue*>(this) - 1)->text_room_; }

    uint32_t size_ : 31 = 0;
    uint32_t large_ : 1 = 0;
    // The first units inside the block, which run on past this array to
    // the block's end (or, from byte 8, the pointer to a longer text's block).
    char16_t inside_[6];
  };

  // What a container or string keeps right after the header (one
  // allocation per value): the text of a string, the member table of an
  // object, the element block of an array. The member for kind_ is
  // constructed with the value and destroyed with it.
  union Storage {
    Storage() noexcept {}
    ~Storage() {}
    Text text;
    TDocTableString table;
    TDocArray array;
  };
  // The room after the header. REQUIRES: a kind that has a payload (for
  // payload()) or a storage (for storage()).
  Payload& payload() noexcept { return *std::launder(reinterpret_cast<Payload*>(this + 1)); }
  const Payload& payload() const noexcept { return *std::launder(reinterpret_cast<const Payload*>(this + 1)); }
  Storage& storage() noexcept { return *std::launder(reinterpret_cast<Storage*>(this + 1)); }
  const Storage& storage() const noexcept { return *std::launder(reinterpret_cast<const Storage*>(this + 1)); }
  // Creates the payload or the storage object after the header.
  Payload& NewPayload() noexcept { return *::new (static_cast<void*>(this + 1)) Payload{.integer = 0}; }
  Storage& NewStorage() noexcept { return *::new (static_cast<void*>(this + 1)) Storage(); }
};

// Raised by a path put that would store at an index an array cannot hold
// (2^29 or more), or grow an array by more new slots than the path growth
// limit allows. Nothing is stored then.
class ZOR_EXPORT EDocPathError : public platform::Exception {
 public:
  using platform::Exception::Exception;
};

// The most new slots one path put (PutO, PutI, ... with an index, and
// ForcePath creating on the way) may add to an array: 2^24 (16,777,216) at
// the start. Setting returns the previous limit; a negative limit raises
// EDocPathError. Process-wide; reading and setting it are thread-safe.
ZOR_EXPORT int32_t SetPathGrowthLimit(int32_t slots);
ZOR_EXPORT int32_t GetPathGrowthLimit() noexcept;

// True when the reference is one of the error markers -1 .. -3999 stored in
// a reference; the package itself never produces them.
ZOR_EXPORT bool ObjectIsError(const TDocValue* value) noexcept;
// For none: true exactly for stNull; otherwise the value's kind equals `kind`.
ZOR_EXPORT bool ObjectIsType(const IDocValue& value, TDocType kind) noexcept;
// stNull for none, otherwise the value's kind.
ZOR_EXPORT TDocType ObjectGetType(const IDocValue& value) noexcept;

// ---- IDocValue, inline: references change hands on every hot path ----

inline IDocValue::IDocValue(TDocValue* value) noexcept : value_(value) {
  if (value_) value_->_AddRef();
}

inline IDocValue::IDocValue(const IDocValue& other) noexcept : value_(other.value_) {
  if (value_) value_->_AddRef();
}

inline IDocValue& IDocValue::operator=(const IDocValue& other) noexcept {
  // Add before dropping, so self-assignment and shared targets stay alive.
  if (other.value_) other.value_->_AddRef();
  TDocValue* old = value_;
  value_ = other.value_;
  if (old) old->_Release();
  return *this;
}

inline IDocValue& IDocValue::operator=(IDocValue&& other) noexcept {
  if (this != &other) {
    TDocValue* old = value_;
    value_ = other.value_;
    other.value_ = nullptr;
    if (old) old->_Release();
  }
  return *this;
}

inline IDocValue::~IDocValue() {
  if (value_) value_->_Release();
}

inline void IDocValue::Reset() noexcept {
  TDocValue* old = value_;
  value_ = nullptr;
  if (old) old->_Release();
}

// ---- Clone, merge and compare ----
// TDocValue::Clone, Merge and Compare, declared in the class above:
// - Clone copies every container and scalar; null values become absent
//   values (valueless members, empty slots).
// - Merge folds a source of the same kind into this value in place: scalars
//   take the source's content, objects member by member, arrays position by
//   position. Nested merges always copy; with byReference, members and
//   elements that are replaced or added are shared with the source.
// - Clone and Merge set the processing flag on the container they are
//   working on, so a document that reaches itself stops there: Clone leaves
//   the inner reference as an absent value, Merge leaves that inner target
//   as it is. A container whose flag is already set clones as none and
//   takes no merge.
// - Compare orders texts by unsigned code units up to the first NUL when
//   either side is a string, booleans and integers as 64-bit integers, and
//   everything else in 80-bit extended arithmetic (NaN gives cpLess); null,
//   none, objects, arrays and methods on either side give cpError.
// - The text forms parse with ParseString (strict off, partial on); text
//   that does not parse merges nothing and compares as cpError.

// ---- Schema validation ----
// TDocValue::Validate, declared in the class above, checks the value against
// a schema of rule objects ("type", "required", "mapping", "sequence",
// "unique", "enum", "length", "range", "name", "inherit") and reports every
// violation to the callback (may be null) with its object path: "" for the
// document, ".name" for a member, "[0]" for an element. It never raises for
// schema or data problems and returns true only when nothing was reported.
// Rules named in the definitions array and in the rules may be inherited from
// before or after their definition. An inheritance chain that comes back to
// a rule on it is cut there and reported once, as veRuleMalformated at the
// first value checked against it; a document that reaches itself is not
// checked again below the repeated container. The text forms parse the
// definitions, then the rules; text that does not parse is an absent value.

}  // namespace docjson
