// Reading the dataset-list document: the rebuild, once for both JSON models
// and every dataset factory. A model supplies read access to a parsed tree
// (see doc_model.cpp, light_model.cpp):
//
//   struct Model {
//     using Document = ...;  // owns a parsed tree
//     using Node = ...;      // cheap, non-owning handle to a value
//     static bool Parse(const std::string& text, Document& document);  // false: not JSON
//     static Node Root(const Document& document);
//     static bool IsList(Node node);      // a JSON array
//     static bool IsObject(Node node);
//     static int Count(Node list);
//     static Node Child(Node list, int index);
//     // Members; std::nullopt where the model has no value to read.
//     static std::optional<Node> FindList(Node object, std::u16string_view name);
//     static std::optional<std::u16string> FindText(Node object, std::u16string_view name);
//     static std::optional<int64_t> FindInteger(Node object, std::u16string_view name);
//     static std::optional<bool> IsFieldEntry(Node object);  // "Type" is exactly "string"
//     static bool HasMember(Node object, std::u16string_view name);
//     // Which of two members of the same name an object keeps.
//     static constexpr bool kLastDuplicateWins = ...;
//     // Whether a text member the object lacks reads as "" (else: none).
//     static constexpr bool kMissingTextIsEmpty = ...;
//   };
//
// Filling (FillRecords, Widen) asks less of its source: Node, IsList,
// IsObject, Count, Child, FindList and FindText, where FindText may give any
// text that Units and Ansi below take. A record tape (tape_model.h) is such
// a source too, so that rows are filled from a tree and from a tape by the
// same code.
//
// Everything the rebuild creates is held by a TBuildArena until the whole
// document has been read; an error on the way frees it all, newest first.
#pragma once

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/classes.h"
#include "platform/db/db.h"
#include "platform/strings.h"
#include "serializers/internal/dataset_factory.h"
#include "zorSerializerCore.h"

namespace zorSerializerCore {

// Holds what one reading creates. Datasets are adopted as they are created;
// data sources are created here and appended to the result list. Unless
// Commit is called, the destructor empties the result list and frees every
// data source and dataset in the reverse order of creation (details before
// their masters, each data source before its dataset).
class TBuildArena {
 public:
  explicit TBuildArena(platform::TObjectList& result);
  ~TBuildArena();
  TBuildArena(const TBuildArena&) = delete;
  TBuildArena& operator=(const TBuildArena&) = delete;

  // Takes ownership of a dataset just created.
  void AdoptDataSet(platform::TDataSet* dataset);
  // A new data source without owner over `dataset`, appended to the result list.
  platform::TDataSource* AddDataSource(platform::TDataSet* dataset);
  // Hands everything to the caller of the reading.
  void Commit() { committed_ = true; }

 private:
  platform::TObjectList& result_;
  std::vector<platform::TObject*> created_;
  bool committed_ = false;
};

// Where in the document the reader is ("entry 1, record 0, element 2"), for
// error messages; formatted only when an error is raised.
class TDocumentPosition {
 public:
  void Push(const char* step, int64_t index) { steps_.emplace_back(step, index); }
  void Pop() { steps_.pop_back(); }
  [[noreturn]] void Fail(const std::string& what) const;

 private:
  std::vector<std::pair<const char*, int64_t>> steps_;
};

// Enters one step of a TDocumentPosition for the lifetime of the guard.
class TPositionStep {
 public:
  TPositionStep(TDocumentPosition& position, const char* step, int64_t index) : position_(position) {
    position_.Push(step, index);
  }
  ~TPositionStep() { position_.Pop(); }
  TPositionStep(const TPositionStep&) = delete;
  TPositionStep& operator=(const TPositionStep&) = delete;

 private:
  TDocumentPosition& position_;
};

// A member name quoted for a message.
std::string QuotedMember(std::u16string_view name);

// A rebuilt dataset and where its details stand in each of its records.
struct TBuiltDataSet {
  platform::TClientDataSet* dataset = nullptr;
  // (element index in every record, the detail built from that element of
  // the first record), in document order.
  std::vector<std::pair<int, const TBuiltDataSet*>> details;
  // The fields sized from their values, with the longest value seen so far.
  struct TSizedField {
    platform::TField* field;
    std::size_t longest;
  };
  mutable std::vector<TSizedField> sizedFields;
  // By element position: the field the name last given there names (null
  // when no field has it), and the sized fields (indices into sizedFields)
  // whose FieldName is exactly that name. Looked up once per name and
  // position; the fields do not change once the dataset is built.
  struct TFieldSlot {
    std::u16string name;
    platform::TField* field = nullptr;
    std::vector<std::size_t> sized;
    bool resolved = false;
  };
  mutable std::vector<TFieldSlot> slots;
};

// A member's text as a source gives it (UTF-16 from a model's tree, ASCII
// from the record tape), as UTF-16 and in the system code page.
inline const std::u16string& Units(const std::u16string& text) { return text; }
inline std::u16string Units(std::string_view ascii) { return std::u16string(ascii.begin(), ascii.end()); }
inline std::string_view Ansi(const std::u16string& text, std::string& scratch) {
  scratch = platform::ToAnsi(text);
  return scratch;
}
inline std::string_view Ansi(std::string_view ascii, std::string&) { return ascii; }
inline bool SameUnits(const std::u16string& a, const std::u16string& b) { return a == b; }
inline bool SameUnits(const std::u16string& a, std::string_view ascii) {
  return a.size() == ascii.size() && std::equal(ascii.begin(), ascii.end(), a.begin(),
                                                [](char c, char16_t u) { return static_cast<unsigned char>(c) == u; });
}

// The slot of the field named `name` at element `position`: FindField's
// field (the lookup of FieldByName, without its error) and the sized fields
// of exactly that name.
void ResolveSlot(const TBuiltDataSet& built, TBuiltDataSet::TFieldSlot& slot, std::u16string name);

template <class Text>
const TBuiltDataSet::TFieldSlot& SlotFor(const TBuiltDataSet& built, std::size_t position, const Text& name) {
  if (position >= built.slots.size()) built.slots.resize(position + 1);
  TBuiltDataSet::TFieldSlot& slot = built.slots[position];
  if (!slot.resolved || !SameUnits(slot.name, name)) ResolveSlot(built, slot, Units(name));
  return slot;
}

// Closes the dataset, gives its sized fields room for their longest value
// (exact: that size, never below the default; else at least double, so that
// growing stays rare) and opens it again on the same record. No effect when
// every sized field has its size already.
void ResizeSizedFields(const TBuiltDataSet& built, bool exact);

template <class Model>
class TDataSetListReader {
  using Node = typename Model::Node;

 public:
  explicit TDataSetListReader(const TDataSetFactory& factory) : factory_(factory) {}

  platform::TObjectList* Read(const std::string& text) {
    auto result = std::make_unique<platform::TObjectList>(false);
    if (text.empty()) return result.release();
    typename Model::Document document;
    if (!Model::Parse(text, document)) position_.Fail("the text is not JSON");
    const Node root = Model::Root(document);
    if (!Model::IsList(root)) position_.Fail("the root is not an array");
    TBuildArena arena(*result);
    const int count = Model::Count(root);
    for (int i = 0; i < count; ++i) {
      TPositionStep step(position_, "entry", i);
      const Node entry = Model::Child(root, i);
      const TBuiltDataSet& built = Build({entry}, nullptr, arena);
      Fill(entry, built);
    }
    arena.Commit();
    return result.release();
  }

  // Record at a time, for the stream reader (dataset_list_stream_reader.h),
  // which hands over entry nodes that hold one record each, from the model's
  // tree or from a record tape (TTapeModel, which answers what filling
  // asks). BuildEntry makes the datasets of a root entry from its first
  // record; FillRecords appends the rows of an entry node's records
  // (numbered from `firstRecord` in messages); Widen grows the fields sized
  // from their values (a "Size" of 0) ahead of records whose values are
  // longer; FinishWidths gives those fields exactly the size the whole
  // document gives them.
  using TBuiltEntry = TBuiltDataSet;
  const TBuiltDataSet& BuildEntry(Node entry, TBuildArena& arena) { return Build({entry}, nullptr, arena); }
  template <class Source = Model>
  void FillRecords(typename Source::Node entry, const TBuiltDataSet& built, int64_t firstRecord) {
    Fill<Source>(entry, built, firstRecord);
  }
  template <class Source = Model>
  void Widen(typename Source::Node entry, const TBuiltDataSet& built) {
    if (WidenNeeded<Source>(entry, built)) ResizeSizedFields(built, false);
  }
  void FinishWidths() {
    for (const TBuiltDataSet& built : built_) ResizeSizedFields(built, true);
  }
  TDocumentPosition& Position() { return position_; }

 private:
  // Creates the dataset and data source of a dataset entry (and,
  // recursively, of the detail entries of its first record) and defines its
  // fields: both in the reverse of the document order. `occurrences` are all
  // the entries the dataset is built for: the root entry itself, or a detail
  // entry in every record of its master's occurrences; the first one gives
  // the structure. `master` is null for a root entry.
  const TBuiltDataSet& Build(const std::vector<Node>& occurrences, platform::TDataSource* master, TBuildArena& arena) {
    const Node entry = occurrences.front();
    RequireObject(entry);
    const Node items = Items(entry);
    if (Model::Count(items) == 0) position_.Fail("\"Items\" is empty");
    const Node first = Model::Child(items, 0);
    {
      TPositionStep step(position_, "record", 0);
      RequireList(first);
    }
    const std::u16string name = Text(entry, u"Name");

    std::unique_ptr<TDataSetBuilder> builder = factory_.NewBuilder();
    platform::TClientDataSet* dataset = builder->DataSet();
    arena.AdoptDataSet(dataset);
    builder->SetName(platform::ToAnsi(name));
    platform::TDataSource* source = arena.AddDataSource(dataset);
    if (master != nullptr) {
      builder->LinkToMaster(master, Text(entry, u"IndexFieldNames"), Text(entry, u"MasterFields"));
    }

    TBuiltDataSet& built = built_.emplace_back();
    built.dataset = dataset;
    {
      TPositionStep step(position_, "record", 0);
      std::optional<TValueWidths> widths;  // measured when a field first needs it
      for (int k = Model::Count(first) - 1; k >= 0; --k) {
        TPositionStep elementStep(position_, "element", k);
        const Node element = Model::Child(first, k);
        RequireObject(element);
        if (IsFieldEntry(element)) {
          DefineField(element, *dataset, occurrences, widths, built);
        } else {
          built.details.emplace_back(k, &Build(DetailOccurrences(occurrences, k), source, arena));
        }
      }
    }
    std::reverse(built.details.begin(), built.details.end());
    builder->CreateDataSet();
    return built;
  }

  // The detail entries at element `index` of every record of `occurrences`,
  // in document order; what is not there or not an object is left out here
  // (filling reports it).
  static std::vector<Node> DetailOccurrences(const std::vector<Node>& occurrences, int index) {
    std::vector<Node> details;
    ForEachRecord(occurrences, [&](Node record) {
      if (index >= Model::Count(record)) return;
      const Node element = Model::Child(record, index);
      if (Model::IsObject(element)) details.push_back(element);
    });
    return details;
  }

  // Calls visit(record) for every record (a list) in the Items list of every
  // object of `occurrences`, in document order; anything else is skipped.
  template <class Visit>
  static void ForEachRecord(const std::vector<Node>& occurrences, Visit visit) {
    for (const Node entry : occurrences) {
      if (!Model::IsObject(entry)) continue;
      const std::optional<Node> items = Model::FindList(entry, u"Items");
      if (!items) continue;
      for (int r = 0; r < Model::Count(*items); ++r) {
        const Node record = Model::Child(*items, r);
        if (Model::IsList(record)) visit(record);
      }
    }
  }

  // The longest value (in code-page bytes) each field name is given in the
  // leading field entries of the records.
  using TValueWidths = std::vector<std::pair<std::u16string, std::size_t>>;

  TValueWidths MeasureValues(const std::vector<Node>& occurrences, int fieldEntries) const {
    TValueWidths widths;
    ForEachRecord(occurrences, [&](Node record) {
      const int count = std::min(fieldEntries, Model::Count(record));
      for (int i = 0; i < count; ++i) {
        const Node element = Model::Child(record, i);
        if (!Model::IsObject(element)) continue;
        const std::optional<std::u16string> name = Model::FindText(element, u"Name");
        const std::optional<std::u16string> value = Model::FindText(element, u"Value");
        if (!name || !value) continue;
        const std::size_t width = platform::ToAnsi(*value).size();
        auto it = std::find_if(widths.begin(), widths.end(), [&](const auto& w) { return w.first == *name; });
        if (it == widths.end()) {
          widths.emplace_back(*name, width);
        } else if (width > it->second) {
          it->second = width;
        }
      }
    });
    return widths;
  }

  // The number of field entries in the first record of an entry.
  int FieldEntryCount(Node entry) const {
    const Node first = Model::Child(*Model::FindList(entry, u"Items"), 0);
    int count = 0;
    for (int k = 0; k < Model::Count(first); ++k) {
      const Node element = Model::Child(first, k);
      const std::optional<bool> isField = Model::IsObject(element) ? Model::IsFieldEntry(element) : std::nullopt;
      if (isField && *isField) ++count;
    }
    return count;
  }

  // A new string field named by field entry `element`, attached to `dataset`
  // after the fields already there. A "Size" outside 0..2^31-1 is an error
  // (never cut to fewer bits). A "Size" of 0 (written for fields that are not
  // strings) gives the default string size, widened to the longest value the
  // document holds for the field, so that every such value fits.
  void DefineField(Node element, platform::TClientDataSet& dataset, const std::vector<Node>& occurrences,
                   std::optional<TValueWidths>& widths, TBuiltDataSet& built) {
    auto field = std::make_unique<platform::TStringField>(nullptr);
    const int64_t size = Integer(element, u"Size");
    const std::u16string name = Text(element, u"Name");
    if (size < 0 || size > INT32_MAX) {
      position_.Fail("the member \"Size\" is " + platform::IntToStr(size) + ", outside 0.." +
                     platform::IntToStr(INT32_MAX));
    }
    if (size != 0) {
      field->SetSize(static_cast<int32_t>(size));
    } else {
      if (!widths) widths = MeasureValues(occurrences, FieldEntryCount(occurrences.front()));
      std::size_t longest = 0;
      for (const auto& [widthName, width] : *widths) {
        if (widthName == name && width > static_cast<std::size_t>(field->Size())) {
          field->SetSize(static_cast<int>(std::min<std::size_t>(width, INT32_MAX)));
        }
        if (widthName == name) longest = std::max(longest, width);
      }
      built.sizedFields.push_back({field.get(), longest});
    }
    field->SetDisplayWidth(20);
    field->SetName(platform::ToAnsi(name));
    field->SetFieldName(name);
    field->SetDisplayLabel(name);
    field->SetDataSet(&dataset);
    field.release();  // the dataset owns it now
  }

  // Appends one row per record of `entry` to the dataset of `built`: its
  // field values first (the first FieldCount elements, matched by "Name"),
  // then the rows of its details, then Post.
  template <class Source = Model>
  void Fill(typename Source::Node entry, const TBuiltDataSet& built, int64_t firstRecord = 0) {
    using SourceNode = typename Source::Node;
    RequireObject<Source>(entry);
    const SourceNode items = Items<Source>(entry);
    platform::TClientDataSet& dataset = *built.dataset;
    const int recordCount = Source::Count(items);
    for (int r = 0; r < recordCount; ++r) {
      TPositionStep step(position_, "record", firstRecord + r);
      const SourceNode record = Source::Child(items, r);
      RequireList<Source>(record);
      const int elementCount = Source::Count(record);
      const int fieldCount = dataset.FieldCount();
      if (elementCount < fieldCount) {
        position_.Fail("the record has " + platform::IntToStr(elementCount) + " elements but the dataset has " +
                       platform::IntToStr(fieldCount) + " fields");
      }
      dataset.Append();
      for (int i = 0; i < fieldCount; ++i) {
        TPositionStep elementStep(position_, "element", i);
        const SourceNode element = Source::Child(record, i);
        RequireObject<Source>(element);
        const auto value = Text<Source>(element, u"Value");
        const auto name = Text<Source>(element, u"Name");
        const TBuiltDataSet::TFieldSlot& slot = SlotFor(built, static_cast<std::size_t>(i), name);
        // FieldByName raises the platform's error for a name no field has.
        platform::TField* field = slot.field != nullptr ? slot.field : dataset.FieldByName(slot.name);
        field->SetAsString(Ansi(value, scratch_));
      }
      for (const auto& [index, detail] : built.details) {
        TPositionStep elementStep(position_, "element", index);
        if (index >= elementCount) position_.Fail("the record has no detail entry here, unlike the first record");
        Fill<Source>(Source::Child(record, index), *detail);
      }
      dataset.Post();
    }
  }

  // Whether a value of `entry` (or of the detail entries in its records) is
  // longer than its field, measured as MeasureValues does; records the
  // longest values on the way. Reports nothing: Fill does.
  template <class Source = Model>
  bool WidenNeeded(typename Source::Node entry, const TBuiltDataSet& built) {
    using SourceNode = typename Source::Node;
    if (!Source::IsObject(entry)) return false;
    const std::optional<SourceNode> items = Source::FindList(entry, u"Items");
    if (!items) return false;
    bool longer = false;
    const int fieldCount = built.dataset->FieldCount();
    for (int r = 0; r < Source::Count(*items); ++r) {
      const SourceNode record = Source::Child(*items, r);
      if (!Source::IsList(record)) continue;
      const int count = std::min(fieldCount, Source::Count(record));
      for (int i = 0; i < count && !built.sizedFields.empty(); ++i) {
        const SourceNode element = Source::Child(record, i);
        if (!Source::IsObject(element)) continue;
        const auto name = Source::FindText(element, u"Name");
        const auto value = Source::FindText(element, u"Value");
        if (!name || !value) continue;
        const TBuiltDataSet::TFieldSlot& slot = SlotFor(built, static_cast<std::size_t>(i), *name);
        if (slot.sized.empty()) continue;
        const std::size_t width = Ansi(*value, scratch_).size();
        for (const std::size_t k : slot.sized) {
          TBuiltDataSet::TSizedField& sized = built.sizedFields[k];
          sized.longest = std::max(sized.longest, width);
          longer = longer || width > static_cast<std::size_t>(sized.field->Size());
        }
      }
      for (const auto& [index, detail] : built.details) {
        if (index < Source::Count(record) && WidenNeeded<Source>(Source::Child(record, index), *detail))
          ResizeSizedFields(*detail, false);
      }
    }
    return longer;
  }

  template <class Source = Model>
  void RequireObject(typename Source::Node node) const {
    if (!Source::IsObject(node)) position_.Fail("not an object");
  }
  template <class Source = Model>
  void RequireList(typename Source::Node node) const {
    if (!Source::IsList(node)) position_.Fail("not an array");
  }
  template <class Source = Model>
  typename Source::Node Items(typename Source::Node entry) const {
    const std::optional<typename Source::Node> items = Source::FindList(entry, u"Items");
    if (!items) position_.Fail("no array member \"Items\"");
    return *items;
  }
  template <class Source = Model>
  auto Text(typename Source::Node object, std::u16string_view name) const {
    auto text = Source::FindText(object, name);
    if (!text) position_.Fail("no text member " + QuotedMember(name));
    return std::move(*text);
  }
  int64_t Integer(Node object, std::u16string_view name) const {
    const std::optional<int64_t> value = Model::FindInteger(object, name);
    if (!value) position_.Fail("no integer member " + QuotedMember(name));
    return *value;
  }
  bool IsFieldEntry(Node element) const {
    const std::optional<bool> isField = Model::IsFieldEntry(element);
    if (!isField) position_.Fail("no member \"Type\"");
    return *isField;
  }

  const TDataSetFactory& factory_;
  TDocumentPosition position_;
  std::deque<TBuiltDataSet> built_;  // stable addresses for the detail links
  std::string scratch_;              // a value converted to the code page
};

}  // namespace zorSerializerCore
