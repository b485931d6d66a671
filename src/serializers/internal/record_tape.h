// One record of a dataset-list document parsed into flat arrays, without a
// JSON model: the records, their elements and the members the rebuild reads.
// The stream reader fills rows straight from it.
//
// Only a plain subset of JSON is taken, one on which both JSON models read
// exactly these values: the whitespace of JSON and no comments; elements that
// are objects; member names "Name", "Value", "Size", "Type", "Items",
// "IndexFieldNames" and "MasterFields" in double quotes without escapes, each
// at most once in an object; "Items" an array of arrays; the other members
// double-quoted strings of ASCII characters (escapes standing for characters
// 1 to 127), and integers of up to 18 digits where a string is not needed
// ("Size", "Type", "IndexFieldNames", "MasterFields"). Anything else makes
// Parse return false, and the caller reads the record with the model, which
// gives the same rows or the same error as the whole text would.
//
// Sizes and counts are 64-bit; the arrays keep their room from one record to
// the next, so reading a long list allocates only while records grow.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zorSerializerCore {

class TRecordTape {
 public:
  // The members an object holds, as bits of TObject::members.
  enum TMember : uint8_t {
    kName = 1,
    kValue = 2,
    kSize = 4,
    kType = 8,
    kItems = 16,
    kIndexFieldNames = 32,
    kMasterFields = 64,
  };
  struct TRecord {
    std::size_t firstElement = 0;  // in Element()
    std::size_t elementCount = 0;
  };
  // An element of a record: an object.
  struct TObject {
    std::string_view name;   // "Name", when present
    std::string_view value;  // "Value", when present
    uint8_t members = 0;
    std::size_t firstRecord = 0;  // "Items", when present: in Record()
    std::size_t recordCount = 0;
    bool Has(TMember member) const { return (members & member) != 0; }
  };

  // Parses `text` (one JSON array: a record, with whitespace around it),
  // which must outlive the tape's views. False when the text is outside the
  // subset above.
  bool Parse(std::string_view text);
  // Parses the record at the start of `text` (after whitespace) and sets
  // `length` to the bytes it takes; what follows is not looked at. False as
  // Parse, or when the record goes on past the end of `text`.
  bool ParseFirst(std::string_view text, std::size_t& length);

  const TRecord& Top() const { return top_; }
  const TObject& Element(const TRecord& record, std::size_t index) const {
    return elements_[record.firstElement + index];
  }
  // The index of an element in ElementCount() order, for tables kept beside the tape.
  std::size_t ElementIndex(const TRecord& record, std::size_t index) const { return record.firstElement + index; }
  std::size_t ElementCount() const { return elements_.size(); }
  const TRecord& Record(const TObject& object, std::size_t index) const { return records_[object.firstRecord + index]; }

 private:
  // Details nested deeper than this (records within "Items" within records)
  // are left to the model, whose parser has a nesting limit of its own.
  static constexpr int kMaxDepth = 4;

  bool ParseRecord(int depth, TRecord& record);
  bool ParseObject(int depth, TObject& object);
  bool ParseItems(int depth, TObject& object);
  template <typename Item, typename ParseOne>
  bool ParseList(std::vector<Item>& pending, std::vector<Item>& out, std::size_t& first, std::size_t& count,
                 ParseOne parseOne);
  bool ParseString(std::string_view& out);
  bool ParseInteger();
  bool ParseMemberName(TMember& member);
  void SkipSpace() {
    while (p_ != end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t')) ++p_;
  }
  bool Take(char c) {
    SkipSpace();
    if (p_ == end_ || *p_ != c) return false;
    ++p_;
    return true;
  }

  const char* p_ = nullptr;
  const char* end_ = nullptr;
  TRecord top_;
  // Finished elements and records: those of one record (or one "Items") are
  // moved here together when it closes, so they stand side by side.
  std::vector<TObject> elements_;
  std::vector<TRecord> records_;
  // Elements and records of the arrays still open.
  std::vector<TObject> pending_elements_;
  std::vector<TRecord> pending_records_;
  // Strings with escapes, resolved; room for the whole text is reserved
  // first, so views into it stay valid.
  std::string decoded_;
};

}  // namespace zorSerializerCore
