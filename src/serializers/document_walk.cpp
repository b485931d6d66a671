// The non-template pieces of the dataset walk and the rebuild: the listed
// datasets, the build arena, error positions and the widening of fields
// sized from their values.
#include <algorithm>
#include <climits>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/exceptions.h"
#include "platform/strings.h"
#include "serializers/internal/dataset_list_reader.h"
#include "serializers/internal/dataset_list_writer.h"

namespace zorSerializerCore {

// The result runs parallel to the list: entry i is the dataset of item i, and a dataset listed
// twice appears twice. One bad item rejects the whole list.
std::vector<platform::TDataSet*> ListedDataSets(const platform::TObjectList& list) {
  std::vector<platform::TDataSet*> datasets;
  datasets.reserve(list.Count());
  for (int i = 0; i < list.Count(); ++i) {
    // A null item also ends up as null here, so it is reported as not being a data source.
    auto* source = dynamic_cast<platform::TDataSource*>(list[i]);
    if (source == nullptr) {
      throw EzorSerializerError("Cannot serialize the list: item " + platform::IntToStr(i) + " is not a data source");
    }
    if (source->DataSet() == nullptr) {
      throw EzorSerializerError("Cannot serialize the list: the data source at item " + platform::IntToStr(i) +
                                " has no dataset");
    }
    datasets.push_back(source->DataSet());
  }
  return datasets;
}

// Compares by identity, not by name: true when this very dataset object is in one of the lists.
bool IsDetailOfListed(const platform::TDataSet* dataset, const std::vector<platform::TList*>& detailLists) {
  for (const platform::TList* details : detailLists) {
    if (details->IndexOf(dataset) >= 0) return true;
  }
  return false;
}

// The detail must not be null, because the error message reads its name.
const platform::TClientDataSet& AsDetailClientDataSet(platform::TDataSet* detail) {
  const auto* client = dynamic_cast<const platform::TClientDataSet*>(detail);
  if (client == nullptr) {
    throw EzorSerializerError("Cannot serialize the detail dataset '" + detail->Name() +
                              "': it is not a client dataset");
  }
  return *client;
}

// Keeps a reference to the list, which must therefore outlive the arena.
TBuildArena::TBuildArena(platform::TObjectList& result) : result_(result) {}

TBuildArena::~TBuildArena() {
  if (committed_) return;
  // Emptied first, so the list never holds pointers to objects already deleted.
  result_.Clear();  // the list does not own its items
  // Newest first: a data source added after its dataset was adopted is deleted before that
  // dataset.
  for (auto it = created_.rbegin(); it != created_.rend(); ++it) delete *it;
}

// Ownership passes with the call itself: if recording the dataset fails, it is deleted here, and
// the caller must not delete it again.
void TBuildArena::AdoptDataSet(platform::TDataSet* dataset) {
  try {
    created_.push_back(dataset);
  } catch (...) {
    delete dataset;
    throw;
  }
}

platform::TDataSource* TBuildArena::AddDataSource(platform::TDataSet* dataset) {
  // Making room first means a failed allocation happens while there is no data source to lose.
  // Once recorded, the source is freed by the destructor even if a later step throws.
  created_.reserve(created_.size() + 1);
  auto* source = new platform::TDataSource(nullptr);
  created_.push_back(source);  // cannot throw after the reserve
  source->SetDataSet(dataset);
  result_.Add(source);
  return source;
}

// Always throws. The steps are joined from first to last, so ("a", 2) and ("b", 5) read "a 2, b
// 5".
void TDocumentPosition::Fail(const std::string& what) const {
  std::string where;
  for (const auto& [step, index] : steps_) {
    if (!where.empty()) where += ", ";
    where += step;
    where += ' ';
    where += platform::IntToStr(index);
  }
  if (where.empty()) throw EzorSerializerError("Invalid dataset list: " + what);
  throw EzorSerializerError("Invalid dataset list at " + where + ": " + what);
}

std::string QuotedMember(std::u16string_view name) { return "\"" + platform::ToUtf8(name) + "\""; }

// Looks the field up once and stores the outcome in the slot, replacing what an earlier name left
// there.
void ResolveSlot(const TBuiltDataSet& built, TBuiltDataSet::TFieldSlot& slot, std::u16string name) {
  slot.field = built.dataset->FindField(name);
  slot.sized.clear();
  for (std::size_t k = 0; k < built.sizedFields.size(); ++k) {
    // Stores positions, not pointers, so they survive growth of sizedFields but not a reordering
    // or removal of its entries.
    if (built.sizedFields[k].field->FieldName() == name) slot.sized.push_back(k);
  }
  // Moved only now, because the lookup and the loop above still read the name.
  slot.name = std::move(name);
  slot.resolved = true;
}

// With exact, each field gets the size its longest value needs, at least the default, and may
// shrink. Otherwise fields only grow, and only when a value no longer fits.
void ResizeSizedFields(const TBuiltDataSet& built, bool exact) {
  std::vector<std::pair<platform::TField*, int>> sizes;
  for (const auto& sized : built.sizedFields) {
    const int current = sized.field->Size();
    const std::size_t fit = std::max<std::size_t>(sized.longest, platform::TStringField::kDefaultSize);
    std::size_t want = fit;
    if (!exact) {
      if (sized.longest <= static_cast<std::size_t>(current)) continue;
      // At least doubles the size, so a slowly growing column does not reopen the dataset for each
      // longer value: size 100 and longest 130 give 200, unless the default is larger.
      want = std::max<std::size_t>(fit, 2 * static_cast<std::size_t>(current));
    }
    want = std::min<std::size_t>(want, INT32_MAX);
    if (static_cast<std::size_t>(current) != want) sizes.emplace_back(sized.field, static_cast<int>(want));
  }
  // The sizes are gathered first so that the dataset is closed once for all fields, or not at all
  // when nothing changes.
  if (sizes.empty()) return;
  platform::TClientDataSet& dataset = *built.dataset;
  // Read before closing, so the current record can be restored after reopening if that number is
  // still in range.
  const int recNo = dataset.RecNo();
  dataset.Close();  // keeps the rows
  for (const auto& [field, size] : sizes) field->SetSize(size);
  dataset.Open();
  if (recNo > 0 && recNo <= dataset.RecordCount()) dataset.SetRecNo(recNo);
}

}  // namespace zorSerializerCore
