// Reading the dataset-list document from a stream, a record at a time: the
// outer levels are scanned (TJsonScanner) and each record of a root entry's
// "Items" is read on its own and its rows appended at once, so memory holds
// one record (with its details) rather than the whole document. The rebuild
// is TDataSetListReader's, so the datasets, the order of the data sources and
// the errors are those of the text reader:
//
//   - the first record of a root entry is parsed by the JSON model and builds
//     the datasets, as the text reader builds them from the first record;
//   - every later record is parsed into a flat tape (TRecordTape) and its
//     rows appended from there, without a tree, by the same filling
//     (TDataSetListReader over TTapeModel), which gives the rows or the
//     error the model would; a record outside the tape's plain subset of
//     JSON is parsed by the model instead;
//   - a field whose "Size" is 0 starts at the longest value of the first
//     record, grows (closing and opening its dataset) ahead of a record with
//     a longer value, and ends at the longest value of the document;
//   - a "Name" that follows "Items" is given to the dataset when the entry
//     ends (the first or the last of several, as the model reads them);
//   - a second "Items" after the streamed one is left unread where the model
//     reads the first of members given twice, and refused (EzorSerializerError)
//     where it reads the last;
//   - anything unusual (an entry that is not an object, "Items" that is not
//     an array or is empty) is read whole and handed to the text reader's
//     rules, so it fails with the same message.
//
// A syntax error found part way raises "Invalid dataset list: the text is not
// JSON" like the text reader; everything built so far is freed.
#pragma once

#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "serializers/internal/dataset_list_reader.h"
#include "serializers/internal/json_scanner.h"
#include "serializers/internal/record_tape.h"
#include "serializers/internal/tape_model.h"

namespace zorSerializerCore {

template <class Model>
class TDataSetListStreamReader {
  using Node = typename Model::Node;
  using Reader = TDataSetListReader<Model>;
  using Tape = TTapeModel<Model>;

 public:
  TDataSetListStreamReader(const TDataSetFactory& factory, platform::TStream& stream, int32_t pieceSize)
      : reader_(factory), scanner_(stream, pieceSize) {}
  // Over text in memory, read in place; `text` must outlive the reader.
  TDataSetListStreamReader(const TDataSetFactory& factory, std::string_view text) : reader_(factory), scanner_(text) {}

  platform::TObjectList* Read() {
    auto result = std::make_unique<platform::TObjectList>(false);
    if (scanner_.Peek() < 0) return result.release();  // no text: no datasets
    std::string whole;
    int c = scanner_.SkipSpace(&whole);
    if (c != '[') {
      // Not an array: the model decides whether it is JSON at all.
      scanner_.ReadRest(whole);
      typename Model::Document document;
      if (!Model::Parse(whole, document)) NotJson();
      if (!Model::IsList(Model::Root(document))) reader_.Position().Fail("the root is not an array");
      NotJson();  // an array the scan did not see as one (a comment left open)
    }
    scanner_.Get();
    TBuildArena arena(*result);
    if (scanner_.SkipSpace() == ']') {
      scanner_.Get();
    } else {
      for (int64_t i = 0;; ++i) {
        TPositionStep step(reader_.Position(), "entry", i);
        ReadEntry(arena);
        c = scanner_.SkipSpace();
        scanner_.Get();
        if (c == ']') break;
        if (c != ',') NotJson();
      }
    }
    // Like the models' parsers, what follows the root array is not read.
    reader_.FinishWidths();
    arena.Commit();
    return result.release();
  }

  // Over text in memory: the list, or null where the tree reader is to read
  // the text instead. That is the answer for every error the document can
  // cause (this reader's own and the datasets'), since the tree reader may
  // find another one first. Anything else (std::bad_alloc, a logic error, a
  // failed internal check) passes to the caller.
  platform::TObjectList* ReadOrDefer() {
    try {
      return Read();
    } catch (const platform::EAssertionFailed&) {
      throw;
    } catch (const platform::Exception&) {
      return nullptr;  // what was built is freed already
    }
  }

 private:
  [[noreturn]] static void NotJson() { TDocumentPosition().Fail("the text is not JSON"); }

  // Whether the member name read as `raw` is `name` (ASCII). A name with an
  // escape is decoded by the model, as in the whole text: "It\u0065ms" is
  // "Items".
  bool IsMember(const std::string& raw, std::string_view name) {
    if (raw.find('\\') != std::string::npos) {
      TParsed parsed;
      Parse("{" + raw + ":0}", parsed);
      return Model::HasMember(parsed.node, std::u16string(name.begin(), name.end()));
    }
    std::string_view text = raw;
    if (text.size() == name.size() + 2 && (text.front() == '"' || text.front() == '\'') &&
        text.back() == text.front()) {
      text = text.substr(1, text.size() - 2);
    }
    return text == name;
  }

  // A parsed element: the JSON text `[text]` and its one child.
  struct TParsed {
    typename Model::Document document;
    Node node;
  };
  void Parse(const std::string& text, TParsed& parsed) {
    wrapped_.assign(1, '[');
    wrapped_ += text;
    wrapped_ += ']';
    if (!Model::Parse(wrapped_, parsed.document)) NotJson();
    const Node root = Model::Root(parsed.document);
    if (!Model::IsList(root) || Model::Count(root) != 1) NotJson();
    parsed.node = Model::Child(root, 0);
  }

  // An entry read whole and rebuilt by the text reader's rules.
  void WholeEntry(const std::string& text, TBuildArena& arena) {
    TParsed parsed;
    Parse(text, parsed);
    const auto& built = reader_.BuildEntry(parsed.node, arena);
    reader_.FillRecords(parsed.node, built, 0);
  }

  void ReadEntry(TBuildArena& arena) {
    if (scanner_.SkipSpace() != '{') {
      std::string text;
      if (!scanner_.CaptureValue(text)) NotJson();
      return WholeEntry(text, arena);
    }
    scanner_.Get();
    std::string others;  // the members other than a streamed "Items", as raw text
    bool streamed = false, itemsSeen = false, nameBeforeItems = false, nameAfterItems = false, nameSeen = false;
    int64_t records = 0;
    if (scanner_.SkipSpace() == '}') {
      scanner_.Get();
    } else {
      for (;;) {
        std::string name;
        if (!scanner_.ReadName(name) || scanner_.SkipSpace() != ':') NotJson();
        scanner_.Get();
        const bool isItems = IsMember(name, "Items");
        if (isItems && streamed) {
          // A member given twice: the model reads the first or the last.
          // The last would undo rows appended already. Over text in memory
          // the value left unread would not be checked: the text reader
          // reads such a text instead.
          if (scanner_.Plain()) NotJson();
          if (Model::kLastDuplicateWins) {
            reader_.Position().Fail("a second member \"Items\", which the stream reader does not read");
          }
          std::string ignored;
          if (!scanner_.CaptureValue(ignored)) NotJson();
        } else if (isItems && (!itemsSeen || Model::kLastDuplicateWins) && scanner_.SkipSpace() == '[') {
          streamed = true;
          nameBeforeItems = nameSeen;
          scanner_.Get();
          records = StreamRecords(others, nameSeen, arena);
        } else {
          if (!others.empty()) others += ',';
          others += name;
          others += ':';
          if (!scanner_.CaptureValue(others)) NotJson();
          const bool isName = IsMember(name, "Name");
          nameSeen = nameSeen || isName;
          nameAfterItems = nameAfterItems || (isName && streamed);
          itemsSeen = itemsSeen || isItems;
        }
        const int c = scanner_.SkipSpace();
        scanner_.Get();
        if (c == '}') break;
        if (c != ',') NotJson();
      }
    }
    if (!streamed || records == 0) {
      // No records to stream: the text reader's rules give the answer.
      return WholeEntry(
          "{" + others + (others.empty() || !streamed ? "" : ",") + (streamed ? "\"Items\":[]" : "") + "}", arena);
    }
    if (!nameBeforeItems || nameAfterItems || scanner_.Plain() || first_error_) {
      // The name the model reads from the members, now that all are known;
      // over text in memory the members after "Items" are parsed too, so
      // that nothing is passed over unchecked.
      TParsed parsed;
      Parse("{" + others + "}", parsed);
      const std::optional<std::u16string> name = Model::FindText(parsed.node, u"Name");
      if (!name) reader_.Position().Fail("no text member \"Name\"");
      if (first_error_) std::rethrow_exception(std::exchange(first_error_, nullptr));
      first_->dataset->SetName(platform::ToAnsi(*name));
    }
  }

  // Runs `read` over a record. Until the entry's "Name" has been seen, an
  // error the record causes waits (first_error_) for the entry's members to
  // be known, since the text reader would first refuse a missing name; the
  // entry's other records are then passed over. (Where a missing name reads
  // as "", nothing needs to wait.)
  template <class Read>
  void ReadRecord(bool nameSeen, Read read) {
    if (nameSeen || Model::kMissingTextIsEmpty) return read();
    try {
      read();
    } catch (const platform::EAssertionFailed&) {
      throw;
    } catch (const platform::Exception&) {
      first_error_ = std::current_exception();
    }
  }

  // Reads the records of a root entry up to the closing ']'; returns how many.
  int64_t StreamRecords(const std::string& others, bool nameSeen, TBuildArena& arena) {
    if (scanner_.SkipSpace() == ']') {
      scanner_.Get();
      return 0;
    }
    int64_t records = 0;
    for (;;) {
      // A later record that lies whole in the piece at hand is read from
      // there, without copying it out first.
      bool filled = false;
      if (records > 0 && !first_error_ && scanner_.SkipSpace() == '[') {
        std::size_t length = 0;
        if (tape_.ParseFirst(scanner_.Buffered(), length)) {
          ReadRecord(nameSeen, [&] { FillFromTape(records); });
          scanner_.Skip(length);
          filled = true;
        }
      }
      if (!filled) {
        record_.clear();
        if (!scanner_.CaptureValue(record_)) NotJson();
      }
      if (records == 0) {
        // The first record builds the datasets, with the members read so far.
        TParsed parsed;
        Parse("{" + others + (others.empty() ? "" : ",") + (nameSeen ? "" : "\"Name\":\"\",") + "\"Items\":[" +
                  record_ + "]}",
              parsed);
        ReadRecord(nameSeen, [&] {
          first_ = &reader_.BuildEntry(parsed.node, arena);
          reader_.FillRecords(parsed.node, *first_, 0);
        });
      } else if (!filled && !first_error_) {
        if (tape_.Parse(record_)) {
          ReadRecord(nameSeen, [&] { FillFromTape(records); });
        } else {
          // Outside what the tape takes: the model parses it.
          TParsed parsed;
          Parse("{\"Items\":[" + record_ + "]}", parsed);
          ReadRecord(nameSeen, [&] {
            reader_.Widen(parsed.node, *first_);
            reader_.FillRecords(parsed.node, *first_, records);
          });
        }
      }
      ++records;
      if (!NextRecord()) return records;
    }
  }

  // The rows of the record on the tape (numbered `record` in messages).
  void FillFromTape(int64_t record) {
    const typename Tape::Node entry = Tape::Root(tape_);
    reader_.template Widen<Tape>(entry, *first_);
    reader_.template FillRecords<Tape>(entry, *first_, record);
  }

  // Takes the ',' after a record (true) or the ']' after the last (false).
  bool NextRecord() {
    const int c = scanner_.SkipSpace();
    scanner_.Get();
    if (c == ']') return false;
    if (c != ',') NotJson();
    return true;
  }

  Reader reader_;
  TJsonScanner scanner_;
  TRecordTape tape_;
  std::string record_;
  std::string wrapped_;
  const typename Reader::TBuiltEntry* first_ = nullptr;  // the datasets of the entry being read
  std::exception_ptr first_error_;                       // a record's error, waiting for the entry's name
};

// The text reader's result, reached a record at a time where it can be: the
// tree of a long list costs far more memory than its text and grows slower
// to walk as it outgrows the caches, so time per record would grow with the
// list. Where the records are read without a failure the result is the text
// reader's (the stream reader's rules above); where anything fails, what was
// built is freed and the text reader reads the text whole, so that every
// error is the one it gives (a syntax error anywhere comes before an
// earlier record the rebuild rejects, for one).
template <class Model>
platform::TObjectList* ReadTextByRecords(const std::string& text, const TDataSetFactory& factory) {
  if (platform::TObjectList* list = TDataSetListStreamReader<Model>(factory, text).ReadOrDefer()) return list;
  return TDataSetListReader<Model>(factory).Read(text);
}

}  // namespace zorSerializerCore
