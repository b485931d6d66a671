// Dataset-list serialization: master rows of 8 fields with 5 detail rows
// each, about 10,000, 100,000 and 1,000,000 records (master and detail rows)
// in all, written and read with zorSerializer2, zorSerializer and, as the
// peer, nlohmann::json building and parsing the same document over the same
// datasets. Results are checked against ours before timing. The shared
// summary prints rows per second and the speed-up of each of ours over
// nlohmann at the same size, then each operation's time per record at the
// larger sizes against 10,000 records (1.0 means linear growth; the goal is
// at most 1.3 at 1,000,000). "dataset walk without JSON" is the same walk
// without any JSON: the part of every figure that the dataset layer costs.
// nlohmann is left out at 1M records (its document alone takes gigabytes);
// with ZOR_BENCH_QUICK set, the largest size is left out altogether. On a
// loaded machine run it with --benchmark_repetitions=3: the summary then
// takes each benchmark's fastest repetition.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <iterator>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "bench_common.h"
#include "platform/db/db.h"
#include "platform/strings.h"
#include "zorSerializer.h"
#include "zorSerializer2.h"

namespace {

using Json = nlohmann::ordered_json;  // keeps the member order we insert

constexpr int kFields = 8;
constexpr int kDetailRowsPerMaster = 5;

platform::TClientDataSet* NewDataSet(const std::string& name, const std::vector<std::u16string>& fieldNames) {
  auto* dataset = new platform::TClientDataSet(nullptr);
  dataset->SetName(name);
  for (const auto& fieldName : fieldNames) {
    auto* field = new platform::TStringField(nullptr);
    field->SetFieldName(fieldName);
    field->SetSize(24);
    field->SetDataSet(dataset);
  }
  dataset->CreateDataSet();
  return dataset;
}

// The master (ID + 7 text fields) and its detail (ID, LINE + 6 text fields).
struct Workload {
  explicit Workload(int masterRows) : masterRows(masterRows) {
    std::vector<std::u16string> masterFields{u"ID"}, detailFields{u"ID", u"LINE"};
    for (int f = 1; f < kFields; ++f) masterFields.push_back(u"M" + platform::FromAnsi(platform::IntToStr(f)));
    for (int f = 2; f < kFields; ++f) detailFields.push_back(u"D" + platform::FromAnsi(platform::IntToStr(f)));
    master.reset(NewDataSet("cdsOrders", masterFields));
    detail.reset(NewDataSet("cdsLines", detailFields));
    for (int r = 0; r < masterRows; ++r) {
      const std::string id = platform::IntToStr(r);
      master->Append();
      master->Fields()[0]->SetAsString(id);
      for (int f = 1; f < kFields; ++f)
        master->Fields()[f]->SetAsString("order " + id + " text " + platform::IntToStr(f));
      master->Post();
      for (int line = 0; line < kDetailRowsPerMaster; ++line) {
        detail->Append();
        detail->Fields()[0]->SetAsString(id);
        detail->Fields()[1]->SetAsString(platform::IntToStr(line));
        for (int f = 2; f < kFields; ++f)
          detail->Fields()[f]->SetAsString("line " + platform::IntToStr(line) + " v" + platform::IntToStr(f));
        detail->Post();
      }
    }
    masterSource.reset(new platform::TDataSource(nullptr));
    masterSource->SetDataSet(master.get());
    detail->SetDataSource(masterSource.get());
    detail->SetIndexFieldNames(u"ID");
    detail->SetMasterFields(u"ID");
    listedSource.reset(new platform::TDataSource(nullptr));
    listedSource->SetDataSet(master.get());
    list.Add(listedSource.get());
  }
  ~Workload() {
    detail->SetDataSource(nullptr);
    listedSource.reset();
    masterSource.reset();
  }
  int Rows() const { return masterRows * (1 + kDetailRowsPerMaster); }

  int masterRows;
  std::unique_ptr<platform::TClientDataSet> master, detail;
  std::unique_ptr<platform::TDataSource> masterSource, listedSource;
  platform::TObjectList list{false};
};

Workload& WorkloadOf(int masterRows) {
  static std::map<int, std::unique_ptr<Workload>> workloads;
  auto& slot = workloads[masterRows];
  if (!slot) slot = std::make_unique<Workload>(masterRows);
  return *slot;
}

// ---- The peer: the same document with nlohmann::json ----------------------

Json EntryOf(platform::TDataSet* dataset) {
  Json records = Json::array();
  const platform::TFields& fields = dataset->FieldList();
  dataset->First();
  do {
    Json record = Json::array();
    for (int i = 0; i < fields.Count(); ++i) {
      const platform::TField* field = fields[i];
      record.push_back(Json{{"Value", platform::ToUtf8(platform::FromAnsi(field->AsString()))},
                            {"Type", "string"},
                            {"Size", field->Size()},
                            {"Name", platform::ToUtf8(field->FieldName())}});
    }
    platform::TList details;
    dataset->GetDetailDataSets(details);
    for (int j = 0; j < details.Count(); ++j) {
      auto* link = static_cast<platform::TClientDataSet*>(details[j]);
      Json entry = EntryOf(link);
      Json detailEntry{{"Items", std::move(entry["Items"])},
                       {"IndexFieldNames", platform::ToUtf8(link->IndexFieldNames())},
                       {"MasterFields", platform::ToUtf8(link->MasterFields())},
                       {"Type", "dataset"},
                       {"Name", std::move(entry["Name"])}};
      record.push_back(std::move(detailEntry));
    }
    records.push_back(std::move(record));
    dataset->Next();
  } while (!dataset->Eof());
  return Json{{"Items", std::move(records)}, {"Name", platform::ToUtf8(platform::FromAnsi(dataset->Name()))}};
}

std::string PeerSerialize(platform::TObjectList& list) {
  Json root = Json::array();
  for (int i = 0; i < list.Count(); ++i)
    root.push_back(EntryOf(static_cast<platform::TDataSource*>(list[i])->DataSet()));
  return platform::ToAnsi(platform::FromUtf8(root.dump()));
}

struct PeerBuilt {
  platform::TClientDataSet* dataset;
  std::vector<std::pair<std::size_t, PeerBuilt*>> details;
};

PeerBuilt* PeerBuild(const Json& entry, platform::TDataSource* master, platform::TObjectList& result,
                     std::vector<std::unique_ptr<PeerBuilt>>& built) {
  auto* dataset = new platform::TClientDataSet(nullptr);
  dataset->SetName(platform::ToAnsi(platform::FromUtf8(entry["Name"].get<std::string>())));
  auto* source = new platform::TDataSource(nullptr);
  source->SetDataSet(dataset);
  result.Add(source);
  if (master != nullptr) {
    dataset->SetDataSource(master);
    dataset->SetIndexFieldNames(platform::FromUtf8(entry["IndexFieldNames"].get<std::string>()));
    dataset->SetMasterFields(platform::FromUtf8(entry["MasterFields"].get<std::string>()));
  }
  built.push_back(std::make_unique<PeerBuilt>(PeerBuilt{dataset, {}}));
  PeerBuilt* self = built.back().get();
  const Json& first = entry["Items"][0];
  for (std::size_t k = first.size(); k-- > 0;) {
    const Json& element = first[k];
    if (element["Type"] == "string") {
      auto* field = new platform::TStringField(nullptr);
      if (const int64_t size = element["Size"].get<int64_t>(); size != 0) field->SetSize(static_cast<int>(size));
      field->SetDisplayWidth(20);
      const std::u16string name = platform::FromUtf8(element["Name"].get<std::string>());
      field->SetName(platform::ToAnsi(name));
      field->SetFieldName(name);
      field->SetDisplayLabel(name);
      field->SetDataSet(dataset);
    } else {
      self->details.insert(self->details.begin(), {k, PeerBuild(element, source, result, built)});
    }
  }
  dataset->CreateDataSet();
  return self;
}

void PeerFill(const Json& entry, const PeerBuilt& built) {
  platform::TClientDataSet& dataset = *built.dataset;
  for (const Json& record : entry["Items"]) {
    dataset.Append();
    for (int i = 0; i < dataset.FieldCount(); ++i) {
      const Json& element = record[static_cast<std::size_t>(i)];
      dataset.FieldByName(platform::FromUtf8(element["Name"].get<std::string>()))
          ->SetAsString(platform::ToAnsi(platform::FromUtf8(element["Value"].get<std::string>())));
    }
    for (const auto& [index, detail] : built.details) PeerFill(record[index], *detail);
    dataset.Post();
  }
}

platform::TObjectList* PeerDeSerialize(const std::string& text) {
  const Json root = Json::parse(platform::ToUtf8(platform::FromAnsi(text)));
  auto* result = new platform::TObjectList(false);
  std::vector<std::unique_ptr<PeerBuilt>> built;
  for (const Json& entry : root) PeerFill(entry, *PeerBuild(entry, nullptr, *result, built));
  return result;
}

// ---- Checks and benchmarks -------------------------------------------------

enum Library { kDocModel, kLightModel, kPeer };

std::string Serialize(Library library, platform::TObjectList& list) {
  switch (library) {
    case kDocModel: return zorSerializer2::SerializeTDataSourceList(&list);
    case kLightModel: return zorSerializer::SerializeTDataSourceList(&list);
    case kPeer: return PeerSerialize(list);
  }
  return {};
}

platform::TObjectList* DeSerialize(Library library, const std::string& text) {
  switch (library) {
    case kDocModel: return zorSerializer2::DeSerializeTDataSourceList(text);
    case kLightModel: return zorSerializer::DeSerializeTDataSourceList(text);
    case kPeer: return PeerDeSerialize(text);
  }
  return nullptr;
}

// Our text for the library's model (the peer writes the document model's),
// kept from our own serialize benchmark or made once.
std::map<std::pair<int, int>, std::string>& ReferenceTexts() {
  static std::map<std::pair<int, int>, std::string> texts;
  return texts;
}

const std::string& ReferenceText(Library library, int masterRows) {
  const Library model = library == kLightModel ? kLightModel : kDocModel;
  std::string& text = ReferenceTexts()[{model, masterRows}];
  if (text.empty()) text = Serialize(model, WorkloadOf(masterRows).list);
  return text;
}

// Before timing, on a small workload of the same shape: the peer writes
// exactly our document-model text, and every reading (the peer's and the
// light model's of its own text) rebuilds datasets that zorSerializer2 writes
// back exactly as it writes its own rebuild.
void CheckLibrary(Library library) {
  constexpr int kCheckRows = 200;
  Workload& workload = WorkloadOf(kCheckRows);
  benchcommon::Check(library != kPeer || Serialize(kPeer, workload.list) == ReferenceText(kDocModel, kCheckRows),
                     "nlohmann wrote another text");
  platform::TObjectList* ours = zorSerializer2::DeSerializeTDataSourceList(ReferenceText(kDocModel, kCheckRows));
  platform::TObjectList* other = DeSerialize(library, ReferenceText(library, kCheckRows));
  const bool same = zorSerializer2::SerializeTDataSourceList(ours) == zorSerializer2::SerializeTDataSourceList(other);
  zorSerializer2::FreeTDataSourceList(ours);
  zorSerializer2::FreeTDataSourceList(other);
  benchcommon::Check(same, "rebuilt datasets differ");
}

void BM_Serialize(benchmark::State& state, Library library, int masterRows) {
  CheckLibrary(library);
  Workload& workload = WorkloadOf(masterRows);
  std::string text;
  for (auto _ : state) {
    text = Serialize(library, workload.list);
    benchmark::DoNotOptimize(text.data());
  }
  if (library == kPeer) {
    // The timed text itself, against ours at full size.
    if (text != ReferenceText(kPeer, masterRows)) state.SkipWithError("nlohmann wrote another text");
  } else {
    ReferenceTexts()[{library, masterRows}] = text;
  }
  state.SetItemsProcessed(state.iterations() * workload.Rows());
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}

void BM_DeSerialize(benchmark::State& state, Library library, int masterRows) {
  CheckLibrary(library);
  const std::string& text = ReferenceText(library, masterRows);
  for (auto _ : state) {
    platform::TObjectList* result = DeSerialize(library, text);
    state.PauseTiming();
    zorSerializer2::FreeTDataSourceList(result);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * WorkloadOf(masterRows).Rows());
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}

// The floor the dataset layer sets: the same walk (cursor moves, detail
// ranges, every field's text) with no JSON at all.
std::size_t WalkOnly(platform::TDataSet* dataset) {
  std::size_t bytes = 0;
  dataset->First();
  do {
    for (int i = 0; i < dataset->FieldCount(); ++i) bytes += dataset->FieldList()[i]->AsString().size();
    platform::TList details;
    dataset->GetDetailDataSets(details);
    for (int j = 0; j < details.Count(); ++j) bytes += WalkOnly(static_cast<platform::TDataSet*>(details[j]));
    dataset->Next();
  } while (!dataset->Eof());
  return bytes;
}

void BM_WalkOnly(benchmark::State& state, int masterRows) {
  Workload& workload = WorkloadOf(masterRows);
  for (auto _ : state) benchmark::DoNotOptimize(WalkOnly(workload.master.get()));
  state.SetItemsProcessed(state.iterations() * workload.Rows());
}

const char* const kLibraryNames[] = {"zorSerializer2", "zorSerializer", "nlohmann"};

// The sizes: master rows for about 10k, 100k and 1M records.
struct Size {
  const char* label;
  int masterRows;
};
const Size kSizes[] = {{"10k records", 1667}, {"100k records", 16667}, {"1M records", 166667}};
const char* const kWalkTask = "dataset walk without JSON/10k records";

std::vector<Size> Sizes() {
  std::vector<Size> sizes(std::begin(kSizes), std::end(kSizes));
  if (benchcommon::QuickRun()) sizes.pop_back();
  return sizes;
}

void Register() {
  for (Library library : {kDocModel, kLightModel, kPeer}) {
    for (const Size& size : Sizes()) {
      // The peer's whole document of 1M records would take gigabytes more.
      if (library == kPeer && size.masterRows == std::end(kSizes)[-1].masterRows) continue;
      const int rows = size.masterRows;
      const std::string suffix = std::string("/") + size.label + "/" + kLibraryNames[library];
      // The smallest size is the basis of the growth figures: timed over
      // several iterations, so that one slow iteration does not skew them.
      const double minTime = rows == kSizes[0].masterRows ? 1.0 : 0.2;
      benchmark::RegisterBenchmark(("Serialize" + suffix).c_str(), BM_Serialize, library, rows)
          ->Unit(benchmark::kMillisecond)
          ->MinTime(minTime)
          ->UseRealTime();
      benchmark::RegisterBenchmark(("DeSerialize" + suffix).c_str(), BM_DeSerialize, library, rows)
          ->Unit(benchmark::kMillisecond)
          ->MinTime(minTime)
          ->UseRealTime();
    }
  }
  benchmark::RegisterBenchmark((std::string(kWalkTask) + "/datasets only").c_str(), BM_WalkOnly, kSizes[0].masterRows)
      ->Unit(benchmark::kMillisecond)
      ->MinTime(0.2)
      ->UseRealTime();
}

void PrintSummary(const benchcommon::SummaryReporter& reporter) {
  std::vector<std::string> tasks;
  for (const char* op : {"Serialize", "DeSerialize"})
    for (const Size& size : Sizes()) tasks.push_back(std::string(op) + "/" + size.label);
  tasks.push_back(kWalkTask);
  benchcommon::PrintSummary(reporter, "MB/s of JSON text (items/s: master and detail rows)", tasks,
                            {"zorSerializer2", "zorSerializer", "nlohmann", "datasets only"}, 2);
  std::printf("\ntime per record against 10k records (1.00: linear; goal: at most 1.30 at 1M)\n");
  const double baseRecords = kSizes[0].masterRows * (1 + kDetailRowsPerMaster);
  for (const char* op : {"Serialize", "DeSerialize"}) {
    for (const char* lib : kLibraryNames) {
      const double base = reporter.Seconds(std::string(op) + "/" + kSizes[0].label + "/" + lib) / baseRecords;
      if (base <= 0) continue;
      std::printf("  %-12s %-15s", op, lib);
      for (const Size& size : Sizes()) {
        const double records = size.masterRows * (1 + kDetailRowsPerMaster);
        const double seconds = reporter.Seconds(std::string(op) + "/" + size.label + "/" + lib);
        if (seconds > 0) std::printf("  %s %.2f", size.label, seconds / records / base);
      }
      std::printf("\n");
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  Register();
  // With --benchmark_repetitions the fastest repetition stands for each
  // benchmark: on a loaded machine other work can only slow a run down.
  benchcommon::SummaryReporter reporter(/*fastest=*/true);
  if (!benchcommon::Run(argc, argv, reporter)) return 1;
  PrintSummary(reporter);
  benchmark::Shutdown();
  return 0;
}
