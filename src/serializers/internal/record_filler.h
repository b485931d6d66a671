// Appends the rows of one record of a root entry, parsed into a TRecordTape,
// to the datasets built for that entry: the model reading's steps (see
// TDataSetListReader: WidenNeeded, Fill) over the tape instead of a tree.
//
// Fill first checks the record against everything the model reading would
// reject it for (a short record, a field entry without "Name" or "Value", a
// name no field has, a missing detail entry, "Items" missing from one) and
// returns false without touching a dataset when it finds one: the caller then
// reads the record with the model, which raises the model reading's error.
// Otherwise it grows the fields sized from their values as the model reading
// does (the same closes and opens, in the same order), then appends and posts
// the rows (each master row after its details' rows) and returns true.
// Platform errors of the datasets pass through.
//
// Field names are looked up once per name and position and then kept; the
// datasets' fields must not change while the filler is in use.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/db/db.h"
#include "serializers/internal/dataset_list_reader.h"
#include "serializers/internal/record_tape.h"

namespace zorSerializerCore {

class TRecordFiller {
 public:
  // REQUIRES: `built` (and its details) outlive the filler.
  bool Fill(const TRecordTape& tape, const TBuiltDataSet& built);

 private:
  using TRecord = TRecordTape::TRecord;

  // A field name as records give it, with the field it names and the sized
  // fields (indices into sizedFields) whose name is exactly that.
  struct TSlot {
    std::string name;
    platform::TField* field;
    std::vector<std::size_t> sized;
  };
  struct TCache {
    std::vector<TSlot> slots;
    std::vector<std::size_t> slotAt;  // by element position: the slot used there last
  };
  static constexpr std::size_t kNoSlot = static_cast<std::size_t>(-1);
  // More names than this for one dataset (case variants, say) start afresh.
  static constexpr std::size_t kMaxSlots = 1024;

  bool Check(const TRecordTape& tape, const TRecord& record, const TBuiltDataSet& built);
  std::size_t Resolve(const TBuiltDataSet& built, TCache& cache, std::size_t position, std::string_view name);
  bool WidenRecord(const TRecordTape& tape, const TRecord& record, const TBuiltDataSet& built);
  void Append(const TRecordTape& tape, const TRecord& record, const TBuiltDataSet& built);

  std::unordered_map<const TBuiltDataSet*, TCache> caches_;
  std::vector<std::size_t> element_slot_;  // by tape element: its field's slot
};

}  // namespace zorSerializerCore
