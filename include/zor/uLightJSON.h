// uLightJSON: the light JSON model.
//
// Plainly owned value classes in a strict ownership tree, a balanced-tree
// name index for objects, a lenient byte-level reader and compact and
// indented writers with stream and file I/O. Independent of docjson.
//
// Ownership: a container owns every element in it, a member entry owns its
// value, and deleting the root of a document deletes the whole document.
// Values read out of a container (GetChild, OldGetField, GetField, ForEach)
// stay owned by it. A value handed to Add, _Add, SetChild, a member entry's
// Generate, OldSetField or SetFieldByIndex passes to the container; when the
// call refuses it (Add gives -1, SetChild out of range) it stays with the
// caller. A value must never be put into a second owner.
//
// Thread contract: no class locks anything or keeps global state; a tree is
// used by one thread at a time, different trees may be used concurrently.
//
// Class-level operations are static members. SelfType and SelfTypeName are
// both: the virtual SelfType()/SelfTypeName() answer for an instance, and the
// static ClassSelfType()/ClassSelfTypeName() answer for a class without one.
#pragma once

#include "zor_export.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/exceptions.h"
#include "platform/streams.h"
#include "platform/variant.h"
#include "zor_export.h"

namespace uLightJSON {

// The kind of a light value, as SelfType reports it.
enum TLightJSONtypes : uint8_t {
  jsBase = 0,     // TLightJSONbase, TLightJSONcustomlist, TLightJSONobjectmethod
  jsNumber = 1,   // TLightJSONnumber
  jsString = 2,   // TLightJSONstring
  jsBoolean = 3,  // TLightJSONboolean
  jsNull = 4,     // TLightJSONnull
  jsList = 5,     // TLightJSONlist
  jsObject = 6,   // TLightJSONobject
};

// ---------------------------------------------------------------------------
// The name index: an AA tree mapping member names (UTF-16, compared unit by
// unit, case-sensitive) to member positions. Knows nothing of JSON values.

// One node of the tree. Level is 1 for a new node and 0 only for the Sentinel.
struct ZOR_EXPORT TLightBalNode {
  // Nodes come from the library's small-block pools; new and delete as usual.
  static void* operator new(size_t bytes);
  static void operator delete(void* block, size_t bytes) noexcept;

  TLightBalNode* LeftChild = nullptr;
  TLightBalNode* RightChild = nullptr;
  uint8_t Level = 0;
  int32_t Position = 0;
  std::u16string Key;
};

// Insert, IndexOf and the search of Delete take time proportional to the
// height, which the AA invariants keep at most about 2*log2(count). Recursion
// depth is bounded by the height. Not copyable.
class ZOR_EXPORT TLightBalTree {
 public:
  TLightBalTree();
  ~TLightBalTree();
  TLightBalTree(const TLightBalTree&) = delete;
  TLightBalTree& operator=(const TLightBalTree&) = delete;

  // Frees every node but the Sentinel; the tree is then as new.
  void Clear();
  // Adds key -> position and returns true; returns false and keeps the stored
  // position when the key is already present.
  bool Insert(const std::u16string& key, int32_t position);
  // Removes the key and returns true, or returns false when it is absent.
  // Every stored position greater than the removed key's is lowered by one
  // (as if the later members moved down by one); this visits every node.
  bool Delete(const std::u16string& key);
  // The stored position of the key, or -1.
  int32_t IndexOf(std::u16string_view key) const;
  // "Balanced tree root node level is N" (0 for an empty tree); diagnostic.
  std::string counters() const;

  // The two rebalancing steps; each may replace the node the link refers to.
  void skew(TLightBalNode*& t);
  void split(TLightBalNode*& t);

  // During Delete: the node holding the key being removed, else the Sentinel.
  TLightBalNode* DeletedNode;
  // During Delete: the last real node on the search path.
  TLightBalNode* LastNode;
  // Stands for every empty subtree: level 0, both links to itself. Owned
  // (held inside the tree).
  TLightBalNode* const Sentinel;
  // The root, or the Sentinel when the tree is empty.
  TLightBalNode* Root;

 private:
  friend class TLightJSONobject;
  bool InsertAt(TLightBalNode*& t, const std::u16string& key, int32_t position);
  bool RemoveAt(TLightBalNode*& t, const std::u16string& key, bool lowerPositions);
  void LowerPositionsAbove(TLightBalNode* t, int32_t position);
  void FreeSubtree(TLightBalNode* t);
  TLightBalNode* Find(std::u16string_view key) const;
  // Removes the key without touching other positions (the object's own
  // upkeep after an unordered delete).
  bool RemoveKeepingPositions(const std::u16string& key);
  // Calls visit(node) for every real node.
  void ForEachNode(const std::function<void(TLightBalNode&)>& visit);

  TLightBalNode SentinelNode;  // what Sentinel points to
};

// ---------------------------------------------------------------------------
// Values.

namespace internal {
class ElementsAccess;  // the writers' direct view of a container's slots
}

// The model class a value is an instance of (or descends from), fixed at
// construction: what the reader and the writers dispatch on. Unlike
// SelfType it cannot be overridden and tells entries and plain containers
// apart.
enum class TLightJSONclass : uint8_t { Base, Number, String, Boolean, Null, Entry, CustomList, List, Object };

class TLightJSONbase;
// Called by ForEach for each present element: its name (the index as decimal
// text for lists, the member name in the system code page for objects), the
// element (still owned by the container), the caller's data, and a flag that
// the callback sets to false to stop the walk.
using TLightJSONFuncEnum =
    std::function<void(const std::string& ElName, TLightJSONbase* Elem, void* data, bool& Continue)>;

// The root of the value classes. A plain TLightJSONbase holds nothing: its
// value is Null, it has no children, and GetField gives the value itself.
class ZOR_EXPORT TLightJSONbase {
 public:
  TLightJSONbase() = default;
  virtual ~TLightJSONbase() = default;
  TLightJSONclass ModelClass() const { return FModelClass; }
  TLightJSONbase(const TLightJSONbase&) = delete;
  TLightJSONbase& operator=(const TLightJSONbase&) = delete;
  // Values (of every class, derived ones included) come from the library's
  // small-block pools rather than the general heap; delete them as usual,
  // on any thread.
  static void* operator new(size_t bytes);
  static void operator delete(void* block, size_t bytes) noexcept;

  // The value as a variant (Null unless a scalar overrides it).
  virtual platform::Variant GetValue() const;
  // Stores a variant's conversion (does nothing unless a scalar overrides
  // it). A variant that does not convert raises platform::EConvertError and
  // the value is left unchanged.
  virtual void SetValue(const platform::Variant& value);
  // The element at a position, or nullptr (also out of range). Still owned.
  virtual TLightJSONbase* GetChild(int32_t index) const;
  // Replaces (and frees) the element at a position; out of range does
  // nothing and the caller keeps `value`.
  virtual void SetChild(int32_t index, TLightJSONbase* value);
  virtual int32_t GetCount() const;
  // Containers look up by number (lists, objects) or name (objects); any
  // other key gives the value itself.
  virtual TLightJSONbase* GetField(const platform::Variant& key);
  virtual TLightJSONtypes SelfType() const { return ClassSelfType(); }
  virtual std::string SelfTypeName() const { return ClassSelfTypeName(); }

  static TLightJSONtypes ClassSelfType() { return jsBase; }
  static std::string ClassSelfTypeName() { return "jsBase"; }

 protected:
  explicit TLightJSONbase(TLightJSONclass modelClass) : FModelClass(modelClass) {}

 private:
  const TLightJSONclass FModelClass = TLightJSONclass::Base;
};

// A number: an 80-bit extended float, 0 when new.
class ZOR_EXPORT TLightJSONnumber : public TLightJSONbase {
 public:
  TLightJSONnumber() : TLightJSONbase(TLightJSONclass::Number) {}
  long double NumberValue = 0;

  // A new number holding exactly `value`. Caller owns it.
  static TLightJSONnumber* Generate(long double value);
  // The value narrowed to a double variant.
  platform::Variant GetValue() const override;
  // Converts to a double by the variant rules, then widens.
  void SetValue(const platform::Variant& value) override;
  TLightJSONtypes SelfType() const override { return ClassSelfType(); }
  std::string SelfTypeName() const override { return ClassSelfTypeName(); }
  static TLightJSONtypes ClassSelfType() { return jsNumber; }
  static std::string ClassSelfTypeName() { return "jsNumber"; }
};

// A string of UTF-16 text, empty when new.
class ZOR_EXPORT TLightJSONstring : public TLightJSONbase {
 public:
  TLightJSONstring() : TLightJSONbase(TLightJSONclass::String) {}
  std::u16string TextValue;

  static TLightJSONstring* Generate(const std::u16string& text);
  platform::Variant GetValue() const override;
  void SetValue(const platform::Variant& value) override;
  TLightJSONtypes SelfType() const override { return ClassSelfType(); }
  std::string SelfTypeName() const override { return ClassSelfTypeName(); }
  static TLightJSONtypes ClassSelfType() { return jsString; }
  static std::string ClassSelfTypeName() { return "jsString"; }
};

// true or false, false when new.
class ZOR_EXPORT TLightJSONboolean : public TLightJSONbase {
 public:
  TLightJSONboolean() : TLightJSONbase(TLightJSONclass::Boolean) {}
  bool BoolValue = false;

  static TLightJSONboolean* Generate(bool flag);
  platform::Variant GetValue() const override;
  void SetValue(const platform::Variant& value) override;
  TLightJSONtypes SelfType() const override { return ClassSelfType(); }
  std::string SelfTypeName() const override { return ClassSelfTypeName(); }
  static TLightJSONtypes ClassSelfType() { return jsBoolean; }
  static std::string ClassSelfTypeName() { return "jsBoolean"; }
};

// null. SetValue does nothing.
class ZOR_EXPORT TLightJSONnull : public TLightJSONbase {
 public:
  TLightJSONnull() : TLightJSONbase(TLightJSONclass::Null) {}
  static TLightJSONnull* Generate();
  platform::Variant GetValue() const override;
  TLightJSONtypes SelfType() const override { return ClassSelfType(); }
  std::string SelfTypeName() const override { return ClassSelfTypeName(); }
  static TLightJSONtypes ClassSelfType() { return jsNull; }
  static std::string ClassSelfTypeName() { return "jsNull"; }
};

// One member of an object: a name and the value it owns (which may be
// absent). Reports jsBase.
class ZOR_EXPORT TLightJSONobjectmethod : public TLightJSONbase {
 public:
  TLightJSONobjectmethod() : TLightJSONbase(TLightJSONclass::Entry) {}
  TLightJSONbase* EntryValue = nullptr;  // owned
  std::u16string EntryName;

  ~TLightJSONobjectmethod() override;
  // A new entry taking ownership of `value`. Caller owns the entry.
  static TLightJSONobjectmethod* Generate(const std::u16string& name, TLightJSONbase* value);
  // Renames the entry. An object's name index is not told: it keeps finding
  // the entry under its old name.
  void SetName(const std::u16string& name);
};

// The common part of lists and objects: an ordered array of owned elements.
// Reports jsBase. Deleting a slot is unordered: the former last element takes
// the deleted one's place.
class ZOR_EXPORT TLightJSONcustomlist : public TLightJSONbase {
 public:
  TLightJSONcustomlist() : TLightJSONbase(TLightJSONclass::CustomList) {}
  // Frees the elements from the last position to the first, and all they
  // own, without recursion (a tree of any depth).
  ~TLightJSONcustomlist() override;

  TLightJSONbase* GetChild(int32_t index) const override;
  // Storing the value a slot already holds frees nothing.
  void SetChild(int32_t index, TLightJSONbase* value) override;
  int32_t GetCount() const override;
  // A numeric key gives GetChild(key as integer); any other key the container.
  TLightJSONbase* GetField(const platform::Variant& key) override;

  // The element at a position and its name (lists: the index in decimal).
  virtual TLightJSONbase* ForEachElement(int32_t index, std::string& name);
  // Appends a value the container then owns and returns its position;
  // nullptr is refused with -1.
  virtual int32_t _Add(TLightJSONbase* value);
  // Frees the element at a position and moves the last element into its
  // slot; out of range does nothing.
  virtual void _Delete(int32_t index);
  // The first position holding this very value, or -1.
  virtual int32_t _IndexOf(const TLightJSONbase* value) const;

  // Typed reads of one element: an absent element gives the default (0,
  // empty, false); an element of the required class gives its value; an
  // element of any other class (null included) raises platform::EInvalidCast.
  // getInt cuts toward zero; a number outside the 32-bit range (or not
  // finite) raises platform::EConvertError.
  virtual int32_t getInt(int32_t index);                // a number
  virtual std::string getString(int32_t index);         // a string, in the system code page
  virtual std::u16string getWideString(int32_t index);  // a string
  virtual double getDouble(int32_t index);              // a number
  virtual bool getBoolean(int32_t index);               // a boolean

  // Calls `callback` for each present element (see TLightJSONFuncEnum). The
  // count is read once: elements added during the walk are not visited,
  // positions that no longer exist are skipped.
  void ForEach(const TLightJSONFuncEnum& callback, void* data);

 protected:
  // The element a typed getter reads at a position.
  virtual TLightJSONbase* TypedElement(int32_t index);
  friend class internal::ElementsAccess;
  explicit TLightJSONcustomlist(TLightJSONclass modelClass) : TLightJSONbase(modelClass) {}
  std::vector<TLightJSONbase*> Elements;  // owned; a slot is null only after SetChild(i, nullptr)
};

// A list of values.
class ZOR_EXPORT TLightJSONlist : public TLightJSONcustomlist {
 public:
  TLightJSONlist() : TLightJSONcustomlist(TLightJSONclass::List) {}
  // A new empty list. Caller owns it.
  static TLightJSONlist* Generate();

  int32_t Add(TLightJSONbase* value);  // takes ownership unless it returns -1
  int32_t Add(std::nullptr_t) { return -1; }
  int32_t Add(double value);
  int32_t Add(int32_t value);
  int32_t Add(bool value);
  int32_t Add(const std::u16string& value);
  int32_t Add(const char16_t* value) { return Add(std::u16string(value)); }
  int32_t Add(const std::string& value);  // 8-bit text in the system code page
  int32_t Add(const char* value) { return Add(std::string(value)); }
  void Delete(int32_t index) { _Delete(index); }
  int32_t IndexOf(const TLightJSONbase* value) const { return _IndexOf(value); }

  TLightJSONtypes SelfType() const override { return ClassSelfType(); }
  std::string SelfTypeName() const override { return ClassSelfTypeName(); }
  static TLightJSONtypes ClassSelfType() { return jsList; }
  static std::string ClassSelfTypeName() { return "jsList"; }
};

// An object: member entries (TLightJSONobjectmethod) in the order they were
// added, names not necessarily unique. With UseNameIndex the name lookups go
// through a TLightBalTree holding each name with the position of its first
// member; without it they scan the members from position 0. Either way
// IndexOfName gives the first position holding the name (also after Delete),
// except after SetName, which the index is not told of.
class ZOR_EXPORT TLightJSONobject : public TLightJSONcustomlist {
 public:
  // An empty object; the name index is always created (and stays empty and
  // unused when useNameIndex is false).
  explicit TLightJSONobject(bool useNameIndex);
  ~TLightJSONobject() override;
  static TLightJSONobject* Generate(bool useNameIndex) { return new TLightJSONobject(useNameIndex); }

  // Appends a member taking ownership of `value` and returns its position;
  // nullptr is refused with -1 and nothing is created. A name already
  // present gives a second member; lookups keep finding the first.
  int32_t Add(const std::u16string& name, TLightJSONbase* value);
  int32_t Add(const std::u16string&, std::nullptr_t) { return -1; }
  int32_t Add(const std::u16string& name, double value);
  int32_t Add(const std::u16string& name, int32_t value);
  int32_t Add(const std::u16string& name, bool value);
  int32_t Add(const std::u16string& name, const std::u16string& value);
  int32_t Add(const std::u16string& name, const char16_t* value) { return Add(name, std::u16string(value)); }
  int32_t Add(const std::u16string& name, const std::string& value);  // system code page
  int32_t Add(const std::u16string& name, const char* value) { return Add(name, std::string(value)); }
  // Frees the member at a position (the last member moves into its slot) and
  // keeps the name index in step, so that IndexOfName still gives the first
  // position holding each name; out of range does nothing. Costs time
  // proportional to the member count.
  // (SetChild, inherited, replaces a slot without telling the index.)
  void Delete(int32_t index);

  // The first position of a member with this exact name, or -1.
  int32_t IndexOfName(std::u16string_view name) const;
  // The position of the first member whose value is this very value, or -1.
  int32_t IndexOfObject(const TLightJSONbase* value) const;
  // The value of the member IndexOfName finds, or nullptr. Still owned.
  TLightJSONbase* OldGetField(std::u16string_view name) const;
  // Replaces the value of the member IndexOfName finds, which then owns
  // `value`; the previous value is NOT freed and passes to the caller. A
  // missing name does nothing (and the caller keeps `value`).
  void OldSetField(std::u16string_view name, TLightJSONbase* value);
  // Replaces the value of the member IndexOfName finds and frees the value
  // it replaced; the member then owns `value`. Returns false, changing
  // nothing, for a missing name or a null `value` (the caller keeps it).
  // Putting a member's own value back changes nothing (and frees nothing).
  bool ReplaceField(std::u16string_view name, TLightJSONbase* value);
  // The member name at a position, or empty out of range.
  std::u16string GetNameOf(int32_t index) const;
  // OldGetField of the name at a position; an empty name gives nullptr.
  TLightJSONbase* GetFieldByIndex(int32_t index) const;
  // OldSetField of the name at a position, unless that name is empty.
  void SetFieldByIndex(int32_t index, TLightJSONbase* value);
  // A string key gives OldGetField(key); other keys as for containers.
  TLightJSONbase* GetField(const platform::Variant& key) override;
  // Name = GetNameOf(index) in the system code page; element =
  // GetFieldByIndex(index).
  TLightJSONbase* ForEachElement(int32_t index, std::string& name) override;
  // The name index (owned by the object).
  TLightBalTree* GetHashTable() const { return NameIndex; }
  bool GetUseNameIndex() const { return UseNameIndex; }

  // By-index getters read GetFieldByIndex(index).
  int32_t getInt(int32_t index) override { return TLightJSONcustomlist::getInt(index); }
  std::string getString(int32_t index) override { return TLightJSONcustomlist::getString(index); }
  std::u16string getWideString(int32_t index) override { return TLightJSONcustomlist::getWideString(index); }
  double getDouble(int32_t index) override { return TLightJSONcustomlist::getDouble(index); }
  bool getBoolean(int32_t index) override { return TLightJSONcustomlist::getBoolean(index); }
  // By-name getters: the name (system code page) is looked up with
  // IndexOfName; a missing name gives the default.
  int32_t getInt(const std::string& name) { return getInt(PositionOfAnsiName(name)); }
  std::string getString(const std::string& name) { return getString(PositionOfAnsiName(name)); }
  std::u16string getWideString(const std::string& name) { return getWideString(PositionOfAnsiName(name)); }
  double getDouble(const std::string& name) { return getDouble(PositionOfAnsiName(name)); }
  bool getBoolean(const std::string& name) { return getBoolean(PositionOfAnsiName(name)); }
  int32_t getInt(const char* name) { return getInt(std::string(name)); }
  std::string getString(const char* name) { return getString(std::string(name)); }
  std::u16string getWideString(const char* name) { return getWideString(std::string(name)); }
  double getDouble(const char* name) { return getDouble(std::string(name)); }
  bool getBoolean(const char* name) { return getBoolean(std::string(name)); }

  TLightJSONtypes SelfType() const override { return ClassSelfType(); }
  std::string SelfTypeName() const override { return ClassSelfTypeName(); }
  static TLightJSONtypes ClassSelfType() { return jsObject; }
  static std::string ClassSelfTypeName() { return "jsObject"; }

 protected:
  TLightJSONbase* TypedElement(int32_t index) override { return GetFieldByIndex(index); }

 private:
  int32_t PositionOfAnsiName(const std::string& name) const;
  void ReindexAfterDelete(int32_t index, int32_t formerLast);

  TLightBalTree* NameIndex;  // owned (IndexStorage), never null
  bool UseNameIndex;
  // Held inside the object, which saves two allocations per object.
  TLightBalTree IndexStorage;
};

// ---------------------------------------------------------------------------
// Text.

// The reader and the compact writer.
class ZOR_EXPORT TLightJSON {
 public:
  // Nesting levels of lists and objects the reader accepts; deeper text is
  // rejected (so the reader's recursion stays bounded). Trees built in code
  // may be deeper: writing and freeing work at any depth.
  static constexpr int kMaxNestingDepth = 2000;

  // Reads one value from the start of an 8-bit text (a UTF-8 byte-order mark
  // is skipped) and ignores what follows it. Lenient: commas between elements
  // are optional, a trailing comma is accepted, numbers may carry a '+'.
  // String contents are decoded as UTF-8 (each malformed sequence becomes
  // U+FFFD; encoded surrogates, as \u escapes produce, stay code units).
  // Returns a new tree the caller owns, or nullptr for a text that does not
  // start with a valid value; nothing of a failed parse survives.
  static TLightJSONbase* ParseText(const std::string& text);

  // Compact text with no white space; nullptr gives "". String contents are
  // written in the system code page (characters it lacks as its conversion
  // gives them), escaping only bytes below 20 hex, '"', '/' and '\'. Numbers
  // use the general format with 15 significant digits ("2.5", "1E20",
  // "1E-6"); not-a-number and the infinities are written as null, which the
  // reader accepts. The value is not changed. Works at any depth (an
  // explicit stack, no recursion).
  static std::string GenerateText(const TLightJSONbase* value);
};

// Document I/O through ParseText and GenerateText. Loaders return a new tree
// the caller owns, or nullptr; savers neither change nor take the value.
// Stream and file errors propagate as platform exceptions (files closed
// first).
class ZOR_EXPORT TLightJSONstreamed : public TLightJSON {
 public:
  // Parses the bytes from the stream's current position to its end; nullptr
  // for no stream.
  static TLightJSONbase* LoadFromStream(platform::TStream* stream);
  // nullptr when no such file exists (no error).
  static TLightJSONbase* LoadFromFile(const std::string& fileName);
  // Writes GenerateText(value) at the stream's position; nothing when either
  // is absent.
  static void SaveToStream(const TLightJSONbase* value, platform::TStream* stream);
  // Creates or truncates the file; with no value nothing is touched.
  static void SaveToFile(const TLightJSONbase* value, const std::string& fileName);
};

// Raised by every writer of the model when its text would pass
// kMaxTextBytes (2^31 - 1 bytes); nothing is returned then. Indented text
// grows with the square of the depth: a tree ten million levels deep
// reaches the limit long before memory runs out.
class ZOR_EXPORT ELightCapacityError : public platform::Exception {
 public:
  using platform::Exception::Exception;
};
inline constexpr size_t kMaxTextBytes = 2147483647;

// Indented text: members and elements one per line (CR LF), two spaces per
// level, no line break after the last bracket; scalars as GenerateText.
// `level` is the depth the value is written at (normally 0) and has its
// previous value again on return. Written in one pass into one buffer (time
// linear in the output), at any depth.
ZOR_EXPORT std::string GenerateReadableText(const TLightJSONbase* value, int32_t& level);

// ---------------------------------------------------------------------------
// UTF-8 text, whatever the system code page.
//
// The reader already decodes string contents as UTF-8, but GenerateText and
// its kin write them in the system code page (Windows-1252 unless changed),
// and that process-wide setting also governs the datasets and the telemetry.
// These calls write UTF-8 per call and leave the code page alone; text that
// holds only ASCII is the same in both forms.

// ParseText over UTF-8 bytes, without copying them: a leading UTF-8 mark is
// skipped, each malformed sequence becomes U+FFFD, the grammar is as lenient.
// A new tree the caller owns, or nullptr.
ZOR_EXPORT TLightJSONbase* ParseUtf8Text(std::string_view text);

// The grammar ParseUtf8Text reads.
enum class TLightUtf8Grammar : uint8_t {
  Light,    // ParseText's lenient grammar (its own nesting bound)
  Rfc8259,  // RFC 8259 JSON and nothing more, malformed UTF-8 refused
};
struct TLightUtf8Options {
  TLightUtf8Grammar Grammar = TLightUtf8Grammar::Rfc8259;
  // Rfc8259: the most containers open at once (0: no limit); deeper text
  // gives nullptr. Memory grows with the depth, the call stack does not.
  uint64_t MaxDepth = 10000;
};
// ParseUtf8Text in the grammar the options choose. Rfc8259 reads the UTF-8
// straight into the tree in one pass (the event reader, zor_json::EventReader,
// where that pass is not sure, faults included): numbers as ParseText converts them
// (an 80-bit value; a magnitude beyond that range refuses the text, as in
// ParseText), strings decoded to UTF-16, a name given twice gives two
// members, a lone surrogate escape ("\ud800") refuses the text. A new tree
// the caller owns, or nullptr for text that is not such JSON.
ZOR_EXPORT TLightJSONbase* ParseUtf8Text(std::string_view text, const TLightUtf8Options& options);
// GenerateText with string contents as UTF-8. A lone surrogate, which UTF-8
// cannot carry, is written as its \u escape (the reader turns it back into
// the unit), so ParseUtf8Text gives back the same strings. Numbers are
// exact: a whole number below 2^64 in magnitude as its digits
// ("9223372036854775807"), any other number as the shortest text that reads
// back as the same double ("0.1", "0.30000000000000004",
// "1.7976931348623157e+308"), negative zero as "-0e0"; numbers beyond the
// double's range keep GenerateText's 15 digits. Not-a-number and the
// infinities are null.
ZOR_EXPORT std::string GenerateUtf8Text(const TLightJSONbase* value);
// GenerateReadableText with string contents and numbers as GenerateUtf8Text.
ZOR_EXPORT std::string GenerateReadableUtf8Text(const TLightJSONbase* value, int32_t& level);
// SaveToFile with GenerateUtf8Text: creates or truncates the file; with no
// value nothing is touched. File errors propagate. (LoadFromFile already
// reads UTF-8.)
ZOR_EXPORT void SaveToUtf8File(const TLightJSONbase* value, const std::string& fileName);

// How the options forms of the UTF-8 writers lay out and escape the text
// (the forms above write '/' as "\/" and break lines with CR LF).
struct TLightUtf8WriteOptions {
  bool Indent = false;       // each member and element on a line of its own
  int32_t IndentWidth = 2;   // spaces per level when indenting (0 to 32; others are clamped)
  bool CrLf = false;         // line ends CR LF instead of LF
  bool EscapeSlash = false;  // '/' as "\/"
  bool AsciiOnly = false;    // every character outside ASCII as a \u escape (a pair as two)
};
// GenerateUtf8Text (or, with Indent, GenerateReadableUtf8Text at level 0)
// laid out as the options say.
ZOR_EXPORT std::string GenerateUtf8Text(const TLightJSONbase* value, const TLightUtf8WriteOptions& options);
// SaveToUtf8File with that text.
ZOR_EXPORT void SaveToUtf8File(const TLightJSONbase* value, const std::string& fileName,
                               const TLightUtf8WriteOptions& options);

}  // namespace uLightJSON
