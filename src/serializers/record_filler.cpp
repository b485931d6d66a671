/*
 * Turns one parsed record into dataset rows in three passes over the same tape: a check that
 * changes no dataset, a measuring pass that grows fields, and an append. The check stores the slot
 * of each field element in element_slot_, and the later passes read that table instead of looking
 * names up again, so they may run only after it has succeeded for the same tape and datasets. Each
 * pass recurses through built.details in step with the nested records. The slot caches outlive a
 * call, while element_slot_ is rebuilt for each one.
 */
#include "serializers/internal/record_filler.h"

#include <algorithm>

namespace zorSerializerCore {
namespace {

// Whether a field name equals ASCII text, unit for unit.
bool SameUnits(const std::u16string& name, std::string_view ascii) {
  if (name.size() != ascii.size()) return false;
  for (std::size_t i = 0; i < ascii.size(); ++i) {
    if (name[i] != static_cast<unsigned char>(ascii[i])) return false;
  }
  return true;
}

}  // namespace

bool TRecordFiller::Fill(const TRecordTape& tape, const TBuiltDataSet& built) {
  // Full caches are dropped before any slot is handed out: element_slot_ holds indices into them,
  // so a reset between the passes would leave those indices pointing at nothing.
  for (auto& [dataset, cache] : caches_) {
    if (cache.slots.size() >= kMaxSlots) cache = TCache();
  }
  element_slot_.assign(tape.ElementCount(), kNoSlot);
  if (!Check(tape, tape.Top(), built)) return false;
  // WidenRecord resizes the details itself and only reports on the outermost dataset, so details
  // are resized before their master.
  if (WidenRecord(tape, tape.Top(), built)) ResizeSizedFields(built, false);
  Append(tape, tape.Top(), built);
  return true;
}

bool TRecordFiller::Check(const TRecordTape& tape, const TRecord& record, const TBuiltDataSet& built) {
  const auto fieldCount = static_cast<std::size_t>(built.dataset->FieldCount());
  if (record.elementCount < fieldCount) return false;
  TCache& cache = caches_[&built];
  for (std::size_t i = 0; i < fieldCount; ++i) {
    const TRecordTape::TObject& element = tape.Element(record, i);
    if (!element.Has(TRecordTape::kName) || !element.Has(TRecordTape::kValue)) return false;
    const std::size_t slot = Resolve(built, cache, i, element.name);
    if (slot == kNoSlot) return false;
    element_slot_[tape.ElementIndex(record, i)] = slot;
  }
  for (const auto& [index, detail] : built.details) {
    if (static_cast<std::size_t>(index) >= record.elementCount) return false;
    const TRecordTape::TObject& entry = tape.Element(record, static_cast<std::size_t>(index));
    if (!entry.Has(TRecordTape::kItems)) return false;
    for (std::size_t r = 0; r < entry.recordCount; ++r) {
      if (!Check(tape, tape.Record(entry, r), *detail)) return false;
    }
  }
  return true;
}

// Tries the slot last used at this position, then a scan by exact spelling, then the dataset. When
// records keep the same field order, the first comparison is enough.
std::size_t TRecordFiller::Resolve(const TBuiltDataSet& built, TCache& cache, std::size_t position,
                                   std::string_view name) {
  if (position < cache.slotAt.size()) {
    const std::size_t last = cache.slotAt[position];
    // kNoSlot is the largest size_t, so this bound also turns away a position that has no slot
    // yet.
    if (last < cache.slots.size() && cache.slots[last].name == name) return last;
  } else {
    cache.slotAt.resize(position + 1, kNoSlot);
  }
  for (std::size_t s = 0; s < cache.slots.size(); ++s) {
    if (cache.slots[s].name == name) return cache.slotAt[position] = s;
  }
  // Refusing a new name makes Check fail, so the model reads this record; the next Fill empties
  // the cache.
  if (cache.slots.size() >= kMaxSlots) return kNoSlot;
  // The lookup of the model reading (FieldByName), without its error.
  platform::TField* field = built.dataset->FindField(std::u16string(name.begin(), name.end()));
  if (field == nullptr) return kNoSlot;
  TSlot slot{std::string(name), field, {}};
  for (std::size_t k = 0; k < built.sizedFields.size(); ++k) {
    if (SameUnits(built.sizedFields[k].field->FieldName(), name)) slot.sized.push_back(k);
  }
  cache.slots.push_back(std::move(slot));
  return cache.slotAt[position] = cache.slots.size() - 1;
}

// The model reading's WidenNeeded for one record: records the longest values
// of the sized fields, grows the details that need it, and says whether a
// value of this record is longer than its field.
bool TRecordFiller::WidenRecord(const TRecordTape& tape, const TRecord& record, const TBuiltDataSet& built) {
  bool longer = false;
  if (!built.sizedFields.empty()) {
    const TCache& cache = caches_[&built];
    const auto fieldCount = static_cast<std::size_t>(built.dataset->FieldCount());
    for (std::size_t i = 0; i < fieldCount; ++i) {
      // The tape holds only ASCII, so the byte count is the character count.
      const std::size_t width = tape.Element(record, i).value.size();
      for (const std::size_t k : cache.slots[element_slot_[tape.ElementIndex(record, i)]].sized) {
        TBuiltDataSet::TSizedField& sized = built.sizedFields[k];
        sized.longest = std::max(sized.longest, width);
        longer = longer || width > static_cast<std::size_t>(sized.field->Size());
      }
    }
  }
  for (const auto& [index, detail] : built.details) {
    const TRecordTape::TObject& entry = tape.Element(record, static_cast<std::size_t>(index));
    bool detailLonger = false;
    for (std::size_t r = 0; r < entry.recordCount; ++r) {
      // The call stands left of the || so that it runs for every record. With Size 10 and widths
      // 12 then 11, the second record must still be measured although the first has already set
      // the flag.
      detailLonger = WidenRecord(tape, tape.Record(entry, r), *detail) || detailLonger;
    }
    if (detailLonger) ResizeSizedFields(*detail, false);
  }
  return longer;
}

void TRecordFiller::Append(const TRecordTape& tape, const TRecord& record, const TBuiltDataSet& built) {
  platform::TClientDataSet& dataset = *built.dataset;
  const TCache& cache = caches_[&built];
  dataset.Append();
  const auto fieldCount = static_cast<std::size_t>(dataset.FieldCount());
  for (std::size_t i = 0; i < fieldCount; ++i) {
    cache.slots[element_slot_[tape.ElementIndex(record, i)]].field->SetAsString(tape.Element(record, i).value);
  }
  for (const auto& [index, detail] : built.details) {
    const TRecordTape::TObject& entry = tape.Element(record, static_cast<std::size_t>(index));
    for (std::size_t r = 0; r < entry.recordCount; ++r) Append(tape, tape.Record(entry, r), *detail);
  }
  // The recursion above has posted the detail rows by now, while this row was still open.
  dataset.Post();
}

}  // namespace zorSerializerCore
