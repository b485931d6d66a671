// docjson: the JSON document model.
//
// Every JSON value is one reference-counted TDocValue of one of nine kinds
// (TDocType), reached through the counted reference IDocValue. Objects keep
// their members in a hash-ordered AVL tree (TDocTableString): members are
// visited and written in descending order of a 32-bit name hash, not in
// insertion order. Arrays keep their elements in one growable block
// (TDocArray). A value writes itself as JSON text through one small sink
// interface (TDocWriter) with string, stream, file, socket and counting
// sinks. A resumable parser (TDocTokenizer, TDocValue::ParseEx) reads a
// widened JSON grammar and also evaluates path expressions ("Items[2].Name")
// for the path-based accessors.
//
// Ownership: a value lives as long as counted references (IDocValue) to it
// exist; containers hold one reference per member or element. A freshly
// constructed TDocValue has count 0 and must be handed to an IDocValue at
// once, which takes the first reference: `IDocValue v = new TDocValue(stObject);`
// Values are never deleted directly; TDocValue::Destroy is the checked way.
// Reference cycles are broken with Clear(true).
//
// Thread contract: only the reference count is atomic, so references to one
// value may be taken and dropped on several threads at once. Everything else
// (payloads, containers, the processing flag) is unsynchronized: a document
// is used by one thread at a time.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/streams.h"
#include "platform/types.h"
#include "platform/variant.h"

namespace platform {
class TVarRec;
}

namespace docjson {

class TDocValue;
class TDocTableString;
class TDocArray;
class TDocWriter;
class TDocEnumerator;
class TDocAvlIterator;
class TDocTokenizer;
namespace internal {
struct StringWriterTail;
}

// The kind of a value; fixed at creation.
enum TDocType : uint8_t {
  stNull = 0,
  stBoolean = 1,
  stDouble = 2,
  stCurrency = 3,  // signed 64-bit count of ten-thousandths
  stInt = 4,       // signed 64-bit integer
  stObject = 5,
  stArray = 6,
  stString = 7,
  stMethod = 8,
};

// A small set of enumeration members, one bit per ordinal.
// `TDocFindOptions{foCreatePath, foPutValue}` reads as the set of the two.
template <typename E>
class TDocEnumSet {
 public:
  constexpr TDocEnumSet() = default;
  constexpr TDocEnumSet(std::initializer_list<E> members) {
    for (E m : members) bits_ |= static_cast<uint8_t>(1u << static_cast<unsigned>(m));
  }
  static constexpr TDocEnumSet FromBits(uint8_t bits) {
    TDocEnumSet s;
    s.bits_ = bits;
    return s;
  }
  constexpr bool Contains(E member) const { return (bits_ >> static_cast<unsigned>(member)) & 1u; }
  constexpr bool IsEmpty() const { return bits_ == 0; }
  constexpr uint8_t Bits() const { return bits_; }
  constexpr TDocEnumSet operator|(TDocEnumSet other) const { return FromBits(bits_ | other.bits_); }
  constexpr bool operator==(const TDocEnumSet&) const = default;

 private:
  uint8_t bits_ = 0;
};

// Relations of a name-table search (see TDocAvlTree::Search).
enum TDocAvlSearchType : uint8_t { stEQual = 0, stLess = 1, stGreater = 2 };
using TDocAvlSearchTypes = TDocEnumSet<TDocAvlSearchType>;

// What a path evaluation does at its end. Set bits: foCreatePath 1,
// foPutValue 2, foDelete 4, foCallMethod 8.
enum TDocFindOption : uint8_t { foCreatePath = 0, foPutValue = 1, foDelete = 2, foCallMethod = 3 };
using TDocFindOptions = TDocEnumSet<TDocFindOption>;

// The result of Compare.
enum TDocCompareResult : uint8_t {
  cpLess = 0,   // this value is the lesser
  cpEqu = 1,    // equal
  cpGreat = 2,  // this value is the greater
  cpError = 3,  // the two cannot be ordered
};

// Error codes reported by Validate.
enum TDocValidateError : uint8_t {
  veRuleMalformated = 0,  // the schema is unusable here
  veFieldIsRequired = 1,  // an absent value whose rule says required
  veInvalidDataType = 2,  // the kind does not fit a scalar rule type
  veFieldNotFound = 3,    // an object lacks a member its mapping names
  veUnexpectedField = 4,  // an object has a member its mapping does not name
  veDuplicateEntry = 5,   // a unique sequence holds the same text twice
  veValueNotInEnum = 6,   // the text is not among the enumerated values
  veInvalidLength = 7,    // a length or element count is out of bounds
  veInvalidRange = 8,     // a value is out of the range bounds
};

// An interface identifier.
struct TGUID {
  uint32_t D1 = 0;
  uint16_t D2 = 0;
  uint16_t D3 = 0;
  uint8_t D4[8] = {};
  constexpr bool operator==(const TGUID&) const = default;
};

// The identifier of the value interface, {4B86A9E3-E094-4E5A-954A-69048B7B6327}.
inline constexpr TGUID IID_IDocValue{0x4B86A9E3, 0xE094, 0x4E5A, {0x95, 0x4A, 0x69, 0x04, 0x8B, 0x7B, 0x63, 0x27}};
inline constexpr int32_t S_OK_RESULT = 0;
inline constexpr int32_t E_NOINTERFACE_RESULT = static_cast<int32_t>(0x80004002u);

// ---------------------------------------------------------------------------
// IDocValue: a counted reference to a TDocValue.
//
// Copying adds a reference, destruction and Reset drop one; the value is
// freed when its last reference goes. An empty IDocValue is "none".
// Constructing from a raw TDocValue* takes a new reference (the pointer may
// already be held elsewhere; counting is intrusive, so this is always safe).
class IDocValue {
 public:
  constexpr IDocValue() noexcept = default;
  constexpr IDocValue(std::nullptr_t) noexcept {}
  // Takes a reference to `value` (may be null).
  IDocValue(TDocValue* value) noexcept;
  IDocValue(const IDocValue& other) noexcept;
  IDocValue(IDocValue&& other) noexcept : value_(other.value_) { other.value_ = nullptr; }
  IDocValue& operator=(const IDocValue& other) noexcept;
  IDocValue& operator=(IDocValue&& other) noexcept;
  ~IDocValue();

  // Drops the reference; the pointer becomes none.
  void Reset() noexcept;
  // Gives the reference up without dropping it: returns the pointer (whose
  // count still includes this reference) and becomes none.
  TDocValue* Detach() noexcept {
    TDocValue* value = value_;
    value_ = nullptr;
    return value;
  }
  TDocValue* Get() const noexcept { return value_; }
  // REQUIRES: not none.
  TDocValue* operator->() const noexcept { return value_; }
  TDocValue& operator*() const noexcept { return *value_; }
  explicit operator bool() const noexcept { return value_ != nullptr; }
  friend bool operator==(const IDocValue& a, const IDocValue& b) noexcept { return a.value_ == b.value_; }
  friend bool operator==(const IDocValue& a, std::nullptr_t) noexcept { return a.value_ == nullptr; }

 private:
  TDocValue* value_ = nullptr;
};

// The function a method value holds: target, parameter and a result slot the
// caller has cleared; whatever the function leaves in the slot is the result.
using TDocMethodFunc = void (*)(const IDocValue& target, const IDocValue& param, IDocValue& result);

// The callback Validate reports to: the caller's sender pointer, the error
// and the object path of the offending place ("" for the document itself,
// ".name" for a member, "[0]" for an element).
using TDocValidateReport = void (*)(void* sender, TDocValidateError error, const std::u16string& objpath);

// ---------------------------------------------------------------------------
// The name table: an AVL tree of entries ordered by name hash, then name.
//
// Member order (the in-order walk) is: higher hash first; among equal hashes
// the name with the smaller code unit at the first difference first, a
// prefix before a longer name. Names are compared by their full length, so
// names that contain NUL units stay distinct.

// One member: a name and one counted reference to its value (or none). The
// name's code units are kept in the same allocation, right after the entry,
// so a member costs one allocation whatever the length of its name.
class TDocAvlEntry final {
 public:
  // A new entry with a copy of the name, holding the reference given.
  static std::unique_ptr<TDocAvlEntry> Create(std::u16string_view name, IDocValue value);
  ~TDocAvlEntry() = default;
  TDocAvlEntry(const TDocAvlEntry&) = delete;
  TDocAvlEntry& operator=(const TDocAvlEntry&) = delete;
  // Entries are made by Create only; deleting one frees its whole allocation.
  static void operator delete(void* memory) noexcept { ::operator delete(memory); }

  // h = h * 129 + unit + 0x9E370001 over every code unit (uint32, wrapping).
  static uint32_t Hash(std::u16string_view name) noexcept;
  const IDocValue& GetValue() const noexcept { return value_; }
  void SetValue(IDocValue value) noexcept { value_ = std::move(value); }
  std::u16string_view GetName() const noexcept { return {NameUnits(), name_length_}; }
  uint32_t GetHash() const noexcept { return hash_; }
  TDocAvlEntry* GetGreater() const noexcept { return greater_; }
  TDocAvlEntry* GetLess() const noexcept { return less_; }
  int32_t GetBalance() const noexcept { return balance_; }

 private:
  friend class TDocAvlTree;
  friend class TDocAvlIterator;
  TDocAvlEntry(uint32_t length, uint32_t hash, IDocValue value) noexcept
      : hash_(hash), name_length_(length), value_(std::move(value)) {}
  const char16_t* NameUnits() const noexcept { return reinterpret_cast<const char16_t*>(this + 1); }

  TDocAvlEntry* greater_ = nullptr;
  TDocAvlEntry* less_ = nullptr;
  int32_t balance_ = 0;  // height(greater) - height(less)
  uint32_t hash_;
  uint32_t name_length_;
  IDocValue value_;
};

// The AVL tree under the name table. Owns its entries.
class TDocAvlTree {
 public:
  TDocAvlTree() = default;
  // Frees every entry (values lose one reference each, no recursive clear).
  virtual ~TDocAvlTree();
  TDocAvlTree(const TDocAvlTree&) = delete;
  TDocAvlTree& operator=(const TDocAvlTree&) = delete;

  // Disposes of an unlinked entry: frees it; the table also clears its value
  // first when `all` is set.
  virtual void doDeleteEntry(TDocAvlEntry* entry, bool all);
  // Code-unit order of the names after the hashes (negative: first is less).
  static int32_t CompareNodeNode(const TDocAvlEntry& a, const TDocAvlEntry& b) noexcept;
  static int32_t CompareKeyNode(std::u16string_view name, uint32_t hash, const TDocAvlEntry& e) noexcept;
  // Links `entry` in (the tree takes ownership). When a member of that name
  // exists, it takes the new entry's value, the new entry is disposed of
  // with the old value, and the existing entry is returned.
  TDocAvlEntry* Insert(std::unique_ptr<TDocAvlEntry> entry);
  // The entry of exactly `name` (stEQual), the last one before it (stLess),
  // the first one after it (stGreater), or with stEQual added either one
  // admitting the exact match; null when there is none.
  TDocAvlEntry* Search(std::u16string_view name, TDocAvlSearchTypes relations = {stEQual}) const noexcept;
  // Unlinks the member and returns its value; none when it is missing.
  IDocValue Delete(std::u16string_view name);
  // Removes every entry (with `all`, clearing each value first); needs no stack.
  void Clear(bool all = false);
  // Removes the members without a value; with `all`, packs the others.
  void Pack(bool all = false);
  bool IsEmpty() const noexcept { return root_ == nullptr; }
  int32_t Count() const noexcept { return count_; }
  TDocAvlEntry* GetRoot() const noexcept { return root_; }
  // A new cursor over this tree, not yet positioned (caller owns it).
  std::unique_ptr<TDocAvlIterator> GetEnumerator() const;

 private:
  friend class TDocAvlIterator;
  static TDocAvlEntry* balance(TDocAvlEntry* entry) noexcept;

  TDocAvlEntry* root_ = nullptr;
  int32_t count_ = 0;
};

// The member table of an object value. Every name here is a plain member
// name (no path syntax). Typed getters give false, 0, 0.0, 0, the empty text
// or null when the member is missing or has no value.
class TDocTableString : public TDocAvlTree {
 public:
  TDocTableString() = default;
  ~TDocTableString() override;
  void doDeleteEntry(TDocAvlEntry* entry, bool all) override;

  IDocValue GetO(std::u16string_view name) const;
  // Inserts or replaces the member (the table takes one reference; the old
  // value loses one). `value` may be none.
  void PutO(std::u16string_view name, const IDocValue& value);
  // The same, taking the reference over from `value` (which becomes none).
  void PutO(std::u16string_view name, IDocValue&& value);
  std::u16string GetS(std::u16string_view name) const;
  void PutS(std::u16string_view name, std::u16string value);
  int64_t GetI(std::u16string_view name) const;
  void PutI(std::u16string_view name, int64_t value);
  double GetD(std::u16string_view name) const;
  void PutD(std::u16string_view name, double value);
  platform::Currency GetC(std::u16string_view name) const;
  void PutC(std::u16string_view name, platform::Currency value);
  bool GetB(std::u16string_view name) const;
  void PutB(std::u16string_view name, bool value);
  TDocMethodFunc GetM(std::u16string_view name) const;
  void PutM(std::u16string_view name, TDocMethodFunc value);
  // The member's value, or a new null value when missing or valueless.
  IDocValue GetN(std::u16string_view name) const;
  // Stores the value, or a new null value when it is none.
  void PutN(std::u16string_view name, const IDocValue& value);
  // A new array of the member names (as string values), in member order.
  IDocValue GetNames() const;
  // A new array of the member values (none stays an empty slot), in member order.
  IDocValue GetValues() const;
};

// A cursor over one tree: a fixed 31-slot path, no allocation while walking.
// It holds plain entry pointers and is valid only while its tree is unchanged.
class TDocAvlIterator {
 public:
  explicit TDocAvlIterator(const TDocAvlTree& tree) noexcept : tree_(&tree) {}
  virtual ~TDocAvlIterator() = default;

  void First() noexcept;
  void Last() noexcept;
  // Moving past either end leaves no current entry; without one, nothing happens.
  void Next() noexcept;
  void Prior() noexcept;
  // The current entry, or null.
  TDocAvlEntry* GetIter() const noexcept;
  // First when there is no current entry, else Next; true when there is one now.
  bool MoveNext() noexcept;
  // Positions on what the tree's Search would return, or on nothing.
  void Search(std::u16string_view name, TDocAvlSearchTypes relations) noexcept;

 private:
  static constexpr int kPathSlots = 31;
  void WalkDown(TDocAvlEntry* from, bool greater) noexcept;

  const TDocAvlTree* tree_;
  uint32_t branch_mask_ = 0;  // bit d: the step from depth d went greater
  int32_t depth_ = -1;        // -1 none, 0 root, d > 0 path_[d - 1]
  TDocAvlEntry* path_[kPathSlots] = {};
};

// Walks the member values of an object or the elements of an array; any
// other value is yielded once. Keeps the value alive while it exists.
class TDocEnumerator {
 public:
  explicit TDocEnumerator(const IDocValue& value);
  virtual ~TDocEnumerator();
  TDocEnumerator(const TDocEnumerator&) = delete;
  TDocEnumerator& operator=(const TDocEnumerator&) = delete;

  bool MoveNext();
  IDocValue GetCurrent() const;

 private:
  IDocValue value_;
  std::unique_ptr<TDocAvlIterator> cursor_;
  int32_t position_ = -1;
};

// The find record: the current member's name and value, and the cursor
// (created by ObjectFindFirst, freed by ObjectFindClose or with the record).
struct TDocValueIter {
  std::u16string Name;
  IDocValue Value;
  std::unique_ptr<TDocAvlIterator> Cursor;
};

// False (record untouched) unless `value` is an object; otherwise creates the
// cursor and loads the first member, returning false for an empty object.
// Call ObjectFindClose after every ObjectFindFirst on an object.
bool ObjectFindFirst(const IDocValue& value, TDocValueIter& record);
// Loads the next member; false at the end.
bool ObjectFindNext(TDocValueIter& record);
// Frees the cursor and drops the value reference.
void ObjectFindClose(TDocValueIter& record);

// ---------------------------------------------------------------------------
// TDocArray: the element block of an array value, 0-based.
//
// One contiguous block of references, at least 32 slots; capacity grows by
// doubling (or to exactly index + 1) and never shrinks. A slot may be empty
// (none): it counts towards the length and is written as null. Each filled
// slot holds one counted reference.
class TDocArray {
 public:
  TDocArray() noexcept;
  // Drops every element's reference (no recursive clear) and frees the block.
  virtual ~TDocArray();
  TDocArray(const TDocArray&) = delete;
  TDocArray& operator=(const TDocArray&) = delete;

  int32_t Length() const noexcept { return length_; }
  int32_t Capacity() const noexcept { return capacity_; }
  // Appends (none allowed) and returns the new element's index.
  int32_t Add(const IDocValue& value);
  // The same, taking the reference over from `value` (which becomes none).
  int32_t Add(IDocValue&& value);
  // Inserts before `index`; beyond the end it acts as PutO; negative: nothing.
  void Insert(int32_t index, const IDocValue& value);
  // Removes and returns the element; none (no change) for an index outside 0..Length-1.
  IDocValue Delete(int32_t index);
  // Drops every element (with `all`, clearing each first); the capacity stays.
  void Clear(bool all = false);
  // Moves the filled slots to the front, in order; with `all`, packs them too.
  void Pack(bool all = false);
  // Makes room for index `maxIndex`. Raises std::bad_alloc when the block
  // cannot grow (nothing changes then) and platform::EListError for a
  // negative index.
  void Expand(int32_t maxIndex);
  // The element, or none at or beyond the end (and for a negative index).
  IDocValue GetO(int32_t index) const;
  // Stores the value, growing the block and the length as needed; skipped
  // slots become empty elements. A negative index raises platform::EListError.
  void PutO(int32_t index, const IDocValue& value);
  // The same, taking the reference over from `value` (which becomes none).
  void PutO(int32_t index, IDocValue&& value);
  bool GetB(int32_t index) const;
  int64_t GetI(int32_t index) const;
  double GetD(int32_t index) const;
  platform::Currency GetC(int32_t index) const;
  std::u16string GetS(int32_t index) const;
  // The function when the element is a method value, else null.
  TDocMethodFunc GetM(int32_t index) const;
  // The element, or a new null value; never none.
  IDocValue GetN(int32_t index) const;
  void PutB(int32_t index, bool value);
  void PutI(int32_t index, int64_t value);
  void PutD(int32_t index, double value);
  void PutC(int32_t index, platform::Currency value);
  void PutS(int32_t index, std::u16string value);
  void PutM(int32_t index, TDocMethodFunc value);
  // Stores the value, or a new null value when it is none.
  void PutN(int32_t index, const IDocValue& value);

 private:
  friend class TDocValue;  // the writer walks the block without counting
  // Stores a counted reference at an index the block already holds.
  void Place(int32_t index, TDocValue* counted) noexcept;

  TDocValue** block_;  // allocated_ slots; null until the first slot is stored
  int32_t length_ = 0;
  int32_t capacity_ = 0;
  int32_t allocated_ = 0;  // length_ <= allocated_ <= capacity_; the rest are empty
};

// ---------------------------------------------------------------------------
// TDocValue: one JSON value of any kind.
//
// Created with `new` and handed to an IDocValue at once (count 0 after
// construction). The destructor is not public: the last _Release frees the
// value, and Destroy refuses to free a value that is still referenced.
// The typed read-outs (AsBoolean .. AsMethod) never fail; a value without a
// sensible reading gives false, 0, 0.0 or the empty text.
class TDocValue {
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
  explicit TDocValue(TDocMethodFunc method);
  // 8-bit text has no implicit meaning here (convert with platform::FromAnsi),
  // and other pointers must not silently become booleans.
  explicit TDocValue(const char*) = delete;
  template <typename T>
  explicit TDocValue(T*) = delete;

  TDocValue(const TDocValue&) = delete;
  TDocValue& operator=(const TDocValue&) = delete;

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
  // A new enumerator (caller owns it): member values of an object, elements
  // of an array, or the value itself once for any other kind.
  std::unique_ptr<TDocEnumerator> GetEnumerator();
  TDocType GetDataType() const noexcept { return kind_; }
  bool GetProcessing() const noexcept { return processing_; }
  void SetProcessing(bool value) noexcept { processing_ = value; }

  // Path operations. A path is a path expression ("Items[2].Name"); a plain
  // member name is a one-step path. Reads give none, false, 0, 0.0 or the
  // empty text when nothing is reached.
  IDocValue ForcePath(const std::u16string& path, TDocType kind = stObject);
  // Fills a template whose placeholders (between begin and end) are paths.
  std::u16string Format(const std::u16string& templ, char16_t begin = u'{', char16_t end = u'}');
  IDocValue GetO(const std::u16string& path);
  void PutO(const std::u16string& path, const IDocValue& value);
  bool GetB(const std::u16string& path);
  void PutB(const std::u16string& path, bool value);
  int64_t GetI(const std::u16string& path);
  void PutI(const std::u16string& path, int64_t value);
  double GetD(const std::u16string& path);
  void PutC(const std::u16string& path, platform::Currency value);
  platform::Currency GetC(const std::u16string& path);
  void PutD(const std::u16string& path, double value);
  std::u16string GetS(const std::u16string& path);
  void PutS(const std::u16string& path, const std::u16string& value);
  TDocMethodFunc GetM(const std::u16string& path);
  void PutM(const std::u16string& path, TDocMethodFunc value);
  // The element block of the array reached (owned by that value), or null.
  TDocArray* GetA(const std::u16string& path);
  // The value reached, or a new null value; never none.
  IDocValue GetN(const std::u16string& path);
  // Stores the value, or a new null value when it is none.
  void PutN(const std::u16string& path, const IDocValue& value);

  // Writes this value as JSON text to `writer`; `level` is the current
  // nesting depth (0 at the top). Returns the result of the last append of
  // this value's own text (0 for a string or method value).
  // Members come in member order; method values and values being written
  // (cycles) are left out. Indenting breaks lines with CR LF and one space
  // per level. Doubles: 15 significant digits in %g style ("1.5", "1e+20"),
  // non-finite ones as null, negative zero as 0. Currencies: "1.5", "0.0005",
  // whole amounts "1.0". Escaping on: \b \t \n \f \r \" \\ \/ and \u00XX /
  // \uXXXX for the rest outside 0x20..0x7F (pure ASCII). Escaping off: the
  // same for controls, the quote, the slash and the backslash; everything
  // else raw.
  int32_t Write(TDocWriter& writer, bool indent, bool escape, int32_t level);
  // Writes to the stream (8-bit when escaping, else UTF-16LE; no byte-order
  // mark). Returns the stream's size, or 0 (and an emptied stream) when the
  // sink reported a failure. Stream errors propagate.
  int32_t SaveTo(platform::TStream& stream, bool indent = false, bool escape = true);
  // Creates (or replaces) the file, named in the system code page, and
  // writes to it as above. File errors propagate; the file is always closed.
  int32_t SaveTo(const std::string& fileName, bool indent = false, bool escape = true);
  // Sends the 8-bit text over a connected socket; returns the sum of what
  // each send reported, or 0 when the last one failed.
  int32_t SaveTo(int socket, bool indent = false, bool escape = true);
  // The number of UTF-16 code units Write would produce.
  int32_t CalcSize(bool indent = false, bool escape = true);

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
  // The JSON text; empty when the sink reported a failure.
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
  IDocValue call(const std::u16string& path, const IDocValue& param);
  // As above with the parameter parsed from text (none when it does not parse).
  IDocValue call(const std::u16string& path, const std::u16string& paramText);
  // A deep copy sharing nothing with this value; none for a null value.
  IDocValue Clone();
  // Removes what the path reaches and returns it (none when nothing).
  IDocValue Delete(const std::u16string& path);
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
  void* GetDataPtr() const noexcept { return data_ptr_; }
  void SetDataPtr(void* value) noexcept { data_ptr_ = value; }

  // ---- Class-level parse operations ----
  // Feeds `length` UTF-16 units (-1: up to and including the terminating
  // NUL) to the tokenizer. Returns the value when complete, else none; the
  // tokenizer's error code says why (teContinue: feed more).
  static IDocValue ParseEx(TDocTokenizer& tok, const char16_t* text, int32_t length, bool strict,
                           const IDocValue& target, TDocFindOptions options, const IDocValue& payload,
                           TDocType leafKind);
  // Parses one NUL-terminated text. With `partial` off, anything but
  // whitespace and comments after the value gives none.
  static IDocValue ParseString(const char16_t* text, bool strict = false, bool partial = true,
                               const IDocValue& target = nullptr, TDocFindOptions options = {},
                               const IDocValue& payload = nullptr, TDocType leafKind = stNull);
  // Parses a stream read in chunks (UTF-16LE after a 0xFF 0xFE mark, else one
  // unit per byte).
  static IDocValue ParseStream(platform::TStream& stream, bool strict = false, bool partial = true,
                               const IDocValue& target = nullptr, TDocFindOptions options = {},
                               const IDocValue& payload = nullptr, TDocType leafKind = stNull);
  // Parses a file named in the system code page; open errors propagate.
  static IDocValue ParseFile(const std::string& fileName, bool strict = false, bool partial = true,
                             const IDocValue& target = nullptr, TDocFindOptions options = {},
                             const IDocValue& payload = nullptr, TDocType leafKind = stNull);

 private:
  ~TDocValue();
  // Undoes the construction reference (the count is 1 while constructors
  // run). No other thread can reach a value under construction, so a plain
  // store does it.
  void FinishConstruction() noexcept {
    refcount_.store(refcount_.load(std::memory_order_relaxed) - 1, std::memory_order_relaxed);
  }
  // The last reference went: destroys and frees the value.
  void Free() noexcept;
  // The walk behind Write, over a sink adapter (direct calls for the string buffer).
  template <typename Sink>
  int32_t WriteWith(Sink& sink, bool indent, bool escape, int32_t level);
  // The most units PutScalar can add for this value, or 0 when the value
  // is written on its own (a container, a long text).
  int32_t FusedTextMost() const noexcept;
  // Adds the text of a scalar at `out` and returns its end.
  char16_t* PutScalar(char16_t* out, bool escape) const;

  std::atomic<int32_t> refcount_{1};
  bool processing_ = false;
  TDocType kind_ = stNull;
  void* data_ptr_ = nullptr;
  union Payload {
    bool boolean;
    double number;
    int64_t integer;  // also the currency's ten-thousandths
    TDocMethodFunc method;
  } payload_{.integer = 0};
  // What a kind keeps beyond the payload, inside the value itself (one
  // allocation per value): the text of a string, the member table of an
  // object, the element block of an array. The member for kind_ is
  // constructed with the value and destroyed with it; the others are unused.
  union Storage {
    Storage() noexcept {}
    ~Storage() {}
    std::u16string text;
    TDocTableString table;
    TDocArray array;
  } storage_;
};

// True when the reference is one of the error markers -1 .. -3999 stored in
// a reference; the package itself never produces them.
bool ObjectIsError(const TDocValue* value) noexcept;
// For none: true exactly for stNull; otherwise the value's kind equals `kind`.
bool ObjectIsType(const IDocValue& value, TDocType kind) noexcept;
// stNull for none, otherwise the value's kind.
TDocType ObjectGetType(const IDocValue& value) noexcept;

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

// ---------------------------------------------------------------------------
// Writer sinks. Append results: a negative number means the sink failed;
// the entry points (AsJSon, SaveTo, CalcSize) look only at the last one.

class TDocWriter {
 public:
  virtual ~TDocWriter() = default;
  // Writes `count` UTF-16 units; a count of 0 or less writes nothing.
  virtual int32_t Append(const char16_t* buffer, int32_t count) = 0;
  // Writes a NUL-terminated text (null counts as empty).
  virtual int32_t Append(const char16_t* text);
  // Returns the sink to its empty state.
  virtual void Reset() = 0;

 protected:
  TDocWriter() = default;
};

// A growable UTF-16 buffer that always keeps a NUL after its text. Also the
// parser's token buffer.
class TDocWriterString : public TDocWriter {
 public:
  TDocWriterString();
  ~TDocWriterString() override;
  TDocWriterString(const TDocWriterString&) = delete;
  TDocWriterString& operator=(const TDocWriterString&) = delete;

  using TDocWriter::Append;
  // Returns count. Inline: this is the writer's and the parser's hot path.
  int32_t Append(const char16_t* buffer, int32_t count) override {
    if (count <= 0) return count;
    if (count >= capacity_ - position_) Grow(count);
    char16_t* out = buffer_ + position_;
    if (count <= 4) {
      for (int32_t i = 0; i < count; ++i) out[i] = buffer[i];
    } else {
      std::char_traits<char16_t>::copy(out, buffer, static_cast<size_t>(count));
    }
    position_ += count;
    buffer_[position_] = 0;
    return count;
  }
  // Appends one unit (the parser's per-character path).
  void AppendUnit(char16_t unit) {
    if (position_ + 1 >= capacity_) Grow(1);
    buffer_[position_++] = unit;
    buffer_[position_] = 0;
  }
  // Position 0, NUL at the start.
  void Reset() override;
  // Drops trailing line feeds, carriage returns and spaces (not tabs).
  void TrimRight() noexcept;
  // The first GetPosition() units.
  std::u16string GetString() const { return std::u16string(buffer_, position_); }
  std::u16string_view View() const noexcept { return std::u16string_view(buffer_, position_); }
  // NUL-terminated; valid until the next Append.
  const char16_t* GetData() const noexcept { return buffer_; }
  int32_t GetPosition() const noexcept { return position_; }
  int32_t GetCapacity() const noexcept { return capacity_; }

 private:
  friend struct internal::StringWriterTail;  // the value writer fills the buffer in place
  void Grow(int32_t count);

  char16_t* buffer_;
  int32_t position_ = 0;
  int32_t capacity_ = 0;
};

// A sink over a platform stream (not owned, not closed).
class TDocWriterStream : public TDocWriter {
 public:
  explicit TDocWriterStream(platform::TStream& stream) : stream_(stream) {}
  // Sets the stream's size to 0.
  void Reset() override;

 protected:
  platform::TStream& stream_;
};

// One byte per unit, its low 8 bits (no code-page conversion); returns the
// byte count the stream reports.
class TDocAnsiWriterStream : public TDocWriterStream {
 public:
  using TDocWriter::Append;
  using TDocWriterStream::TDocWriterStream;
  int32_t Append(const char16_t* buffer, int32_t count) override;
};

// The units as UTF-16LE bytes; returns the byte count the stream reports.
class TDocUnicodeWriterStream : public TDocWriterStream {
 public:
  using TDocWriter::Append;
  using TDocWriterStream::TDocWriterStream;
  int32_t Append(const char16_t* buffer, int32_t count) override;
};

// Counts units and stores nothing; returns the running count.
class TDocWriterFake : public TDocWriter {
 public:
  TDocWriterFake() = default;
  using TDocWriter::Append;
  int32_t Append(const char16_t* buffer, int32_t count) override;
  void Reset() override { count_ = 0; }
  int32_t GetCount() const noexcept { return count_; }

 private:
  int32_t count_ = 0;
};

// Sends one byte per unit (low 8 bits) over a connected socket (not owned,
// not closed) with platform::SocketSend; returns what each send reports
// (bytes, or -1), and adds it to the running count.
class TDocWriterSock : public TDocWriter {
 public:
  explicit TDocWriterSock(int socket) : socket_(socket) {}
  using TDocWriter::Append;
  int32_t Append(const char16_t* buffer, int32_t count) override;
  void Reset() override { count_ = 0; }
  int32_t GetCount() const noexcept { return count_; }

 private:
  int socket_;
  int32_t count_ = 0;
};

// ---- Parsing (tokenizer) ----
//
// The parser is one character-driven state machine, TDocValue::ParseEx,
// whose whole state lives in a TDocTokenizer: an explicit stack of 32
// nesting levels, the token being read and a few counters. Nothing is kept
// on the call stack between characters, so a text may be fed in pieces split
// anywhere (inside a string, an escape, a literal, a number or a comment):
// the value is the same as when the text is given in one call.
//
// Feed loop of a host that reads text in pieces:
//
//   TDocTokenizer tok;
//   IDocValue v;
//   while (have more text) {
//     v = TDocValue::ParseEx(tok, chunk, chunkLength, false, nullptr, {}, nullptr, stNull);
//     if (tok.Error != teContinue) break;  // done, or failed
//   }
//   // At the end of the text feed the terminating NUL, so that a bare number,
//   // literal or unquoted text completes:
//   if (tok.Error == teContinue) v = TDocValue::ParseEx(tok, u"", 1, ...same...);
//   // v is the value when tok.Error == teSuccess; else tok.Line/Column say
//   // where parsing stopped. tok.Consumed is what the last call consumed;
//   // when it is below that call's length, the rest is data after the value.
//   tok.Reset();  // before parsing another text with the same tokenizer
//
// With length -1 ParseEx reads up to and including the terminating NUL.
// With a target value ParseEx evaluates a path expression against it
// instead ("Items[2].Name"); the path accessors of TDocValue do that.

// The outcome of a ParseEx call (one byte; the ordinals are fixed).
enum TDocTokenizerError : uint8_t {
  teSuccess = 0,               // a complete value was parsed
  teContinue = 1,              // the text ran out before the value was complete: feed more
  teDepth = 2,                 // a value would be nested deeper than the 32-level stack allows
  teParseEof = 3,              // a NUL ended the text inside a value, string or comment
  teParseUnexpected = 4,       // the grammar never gives it: only a level stack a host overwrote
  teParseNull = 5,             // reserved; never reported
  teParseBoolean = 6,          // reserved; never reported
  teParseNumber = 7,           // reserved; never reported
  teParseArray = 8,            // after an array element neither ',' nor ']' follows
  teParseObjectKeyName = 9,    // a member name cannot start with this character
  teParseObjectKeySep = 10,    // after a member name no ':' follows
  teParseObjectValueSep = 11,  // after a member value neither ',' nor '}' follows
  teParseString = 12,          // a bad hexadecimal escape digit, or unquoted text in strict mode
  teParseComment = 13,         // a '/' outside a string is followed by neither '*' nor '/'
  teEvalObject = 14,           // path: '.' follows something that is not an object
  teEvalArray = 15,            // path: '[' follows a non-array, or an index is not closed by ']'
  teEvalMethod = 16,           // path: '(' follows a non-method, a bad argument list, or a put ends at a method
  teEvalInt = 17,              // path: a bracket index is not a non-negative 32-bit integer
};

// A short English description of a result code ("unknown result code" for
// a number outside the enumeration).
const char* TokenizerErrorMessage(TDocTokenizerError code) noexcept;

// The state of one nesting level (one byte; the ordinals are fixed).
enum TDocTokenerState : uint8_t {
  tsEatws = 0,
  tsStart = 1,
  tsFinish = 2,
  tsNull = 3,
  tsCommentStart = 4,
  tsComment = 5,
  tsCommentEol = 6,
  tsCommentEnd = 7,
  tsString = 8,
  tsStringEscape = 9,
  tsIdentifier = 10,
  tsEscapeUnicode = 11,
  tsEscapeHexadecimal = 12,
  tsBoolean = 13,
  tsNumber = 14,
  tsArray = 15,
  tsArrayAdd = 16,
  tsArraySep = 17,
  tsObjectFieldStart = 18,
  tsObjectField = 19,
  tsObjectUnquotedField = 20,
  tsObjectFieldEnd = 21,
  tsObjectValue = 22,
  tsObjectValueAdd = 23,
  tsObjectSep = 24,
  tsEvalProperty = 25,
  tsEvalArray = 26,
  tsEvalMethod = 27,
  tsParamValue = 28,
  tsParamPut = 29,
  tsMethodValue = 30,
  tsMethodPut = 31,
};

// One nesting level. The level owns the values it references until it is
// reset.
struct TDocTokenerSrec {
  TDocTokenerState CurrentState = tsEatws;
  // The state the whitespace skipper hands the next significant character
  // to, and the state an escape sequence returns to.
  TDocTokenerState ResumeState = tsStart;
  IDocValue Argument;  // path evaluation: the bracket index or argument list
  IDocValue Node;      // the value this level is building or has produced
  std::u16string MemberName;  // the member name waiting for its value
  IDocValue Container;        // path evaluation: where the name is looked up
  IDocValue Owner;            // path evaluation: the container one step earlier
};

// The resumable parser state: one per text. Not copyable; used by one thread
// at a time. The fields are public so that a host driving ParseEx can read
// the outcome (Error, Consumed) and the position (Line, Column: a tab counts
// 4 columns, a line feed starts the next line at column 0).
class TDocTokenizer {
 public:
  static constexpr int32_t kLevelCount = 32;

  // Line 1, column 0, every level reset.
  TDocTokenizer();
  ~TDocTokenizer();
  TDocTokenizer(const TDocTokenizer&) = delete;
  TDocTokenizer& operator=(const TDocTokenizer&) = delete;

  // Resets the levels from LevelIndex down to 0 (releasing the partial values
  // they hold), then LevelIndex 0 and Error teSuccess. Line, Column, the token
  // and the counters are kept.
  void Reset();
  // The level starts over in tsEatws with ResumeState tsStart; its values and
  // member name are released.
  // REQUIRES: 0 <= level < kLevelCount.
  void ResetLevel(int32_t level);

  TDocWriterString TokenText;   // the characters of the current token, NUL after them
  int32_t LevelIndex = 0;       // the current level, 0 for the outermost value
  int32_t DecimalSeen = 0;      // 1 once the number read has a '.' or an exponent
  int32_t FractionDigits = -1;  // digits after the '.', -1 once it cannot be a currency
  int32_t MatchCount = 0;       // literal characters matched, or escape digits read
  int32_t Consumed = 0;         // characters consumed by the last ParseEx call
  TDocTokenizerError Error = teSuccess;  // the outcome of the last ParseEx call
  uint16_t EscapeUnit = 0;               // the code unit assembled from escape digits
  char16_t QuoteChar = 0;                // the quote that opened the current string or name
  TDocTokenerSrec LevelStack[kLevelCount];
  int32_t Line = 1;
  int32_t Column = 0;
};

// Parses text with strict off and partial on: the value, or none.
IDocValue DV(const std::u16string& text);
// Picks the text form for literals (a variant would be ambiguous).
inline IDocValue DV(const char16_t* text) { return DV(std::u16string(text ? text : u"")); }

// ---- Values from host values ----
// Argument lists are lists of platform::TVarRec. An IDocValue in one is an
// interface reference (tag 14) to the value interface: DA and DV add the
// value itself.
}  // namespace docjson
#include "platform/varrec.h"
namespace platform {
template <>
struct InterfaceOf<docjson::IDocValue> {
  static TInterfaceRef Get(const docjson::IDocValue& value) noexcept;
};
}  // namespace platform
namespace docjson {

// A new array of one element per tagged argument, in order. Arguments that
// give no value (a null pointer, object, class or interface reference, an
// interface other than IDocValue, an empty or null variant) leave an empty
// slot. A tag above 16 raises platform::EAssertionFailed("Assertion failure")
// and releases what was built. Pointers and objects become the integer of
// their address.
IDocValue DA(std::initializer_list<platform::TVarRec> args);
// A new object from alternating names and values, the arguments read as DA
// reads them: element 2k names (by its AsString) the member whose value is
// element 2k + 1. A repeated name replaces the earlier value; a last name
// without a value is ignored; a name argument that gives no value names the
// member "null". Raises as DA does.
IDocValue DV(std::initializer_list<platform::TVarRec> args);
// The value a variant holds (none for empty and null); a date variant gives
// the integer HostToJavaDateTime of it. Any other type code raises
// platform::Exception("Unsuported variant data type: <code in decimal>").
IDocValue DV(const platform::Variant& value);
// Milliseconds since 1970-01-01 UTC to a local day-count date-time, with the
// rules of the zone record in force (platform::GetTimeZoneInformation, read
// on every call). Never fails: without a readable record, outside the years
// 1601 to 30827, or with invalid rules, the time is converted unshifted.
platform::TDateTime JavaToHostDateTime(int64_t milliseconds);
// A local day-count date-time to milliseconds since 1970-01-01 UTC, the
// inverse of JavaToHostDateTime (to the millisecond). Never fails: a value
// that is not a number gives 0, one beyond the calendar is converted
// unshifted and saturates at the int64_t bounds.
int64_t HostToJavaDateTime(platform::TDateTime value);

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
