// TzorBaseDataSetComponent: forwarding to the inner dataset.
#include "platform/strings.h"
#include "zorBaseDataSetComponent.h"

namespace zorBaseDataSetComponent {

using platform::FromAnsi;
using platform::ToAnsi;

TzorBaseDataSetComponent::TzorBaseDataSetComponent(platform::TComponent* owner) : TComponent(owner) {}

TzorBaseDataSetComponent::~TzorBaseDataSetComponent() {
  platform::TDataSet* dataset = FDataSet;
  // The component deletes whichever dataset it holds at this point. The field is cleared and the
  // notification withdrawn before the delete, so the dying dataset does not call back into a
  // component that is itself being destroyed.
  FDataSet = nullptr;
  if (dataset != nullptr) {
    dataset->RemoveFreeNotification(this);
    delete dataset;
  }
}

// Replacing a dataset only unregisters the old one; it is not deleted, and this component's
// destructor will no longer free it. Null detaches the current dataset.
void TzorBaseDataSetComponent::SetDataSet(platform::TDataSet* dataset) {
  // Setting the same dataset again must not drop and renew its registration.
  if (FDataSet == dataset) return;
  if (FDataSet != nullptr) FDataSet->RemoveFreeNotification(this);
  FDataSet = dataset;
  // Asks to be told when the dataset is freed elsewhere, for instance by its owner, so that
  // Notification can clear the pointer and the destructor does not delete it twice.
  if (FDataSet != nullptr) FDataSet->FreeNotification(this);
}

void TzorBaseDataSetComponent::Notification(platform::TComponent* component, platform::TOperation operation) {
  TComponent::Notification(component, operation);
  // Only addresses are compared, so the component being removed is not accessed here.
  if (operation == platform::opRemove && component == FDataSet) FDataSet = nullptr;
}

// The gate for the forwarding methods: it returns a non-null dataset or raises an error naming the
// concrete class, so callers use the result unchecked.
platform::TDataSet* TzorBaseDataSetComponent::GetDataSet() const {
  if (FDataSet == nullptr) {
    // The literal is UTF-8 source text; the message is in the system code page.
    throw EzorDataSetException(ToAnsi(u"FDataSet não está instanciado em ") + ClassName());
  }
  return FDataSet;
}

// Never returns, which is why the members below that call it can declare a result and yet have no
// return statement.
void TzorBaseDataSetComponent::AbstractCall(const char* operation) const {
  throw platform::EAbstractError("Abstract Error: " + ClassName() + "." + operation);
}

// The forwarders ask GetDataSet on each call and keep no copy of the pointer, so a replaced
// dataset takes effect at once.
int TzorBaseDataSetComponent::GetFieldCount() { return GetDataSet()->FieldCount(); }
// From here to EmptyDataSet the members have no general implementation at this level. A descendant
// must override them, as TzorCDSDataSetComponent does; otherwise the call raises EAbstractError
// with the class and member name.
platform::TDataSource* TzorBaseDataSetComponent::GetMasterDataSource() { AbstractCall("GetMasterDataSource"); }
void TzorBaseDataSetComponent::SetMasterDataSource(platform::TDataSource*) { AbstractCall("SetMasterDataSource"); }
std::string TzorBaseDataSetComponent::GetIndexFieldNames() { AbstractCall("GetIndexFieldNames"); }
std::string TzorBaseDataSetComponent::GetMasterFields() { AbstractCall("GetMasterFields"); }
void TzorBaseDataSetComponent::SetIndexFieldNames(const std::string&) { AbstractCall("SetIndexFieldNames"); }
void TzorBaseDataSetComponent::SetMasterFields(const std::string&) { AbstractCall("SetMasterFields"); }
void TzorBaseDataSetComponent::CreateDataSet() { AbstractCall("CreateDataSet"); }
void TzorBaseDataSetComponent::EmptyDataSet() { AbstractCall("EmptyDataSet"); }

void TzorBaseDataSetComponent::Append() { GetDataSet()->Append(); }
void TzorBaseDataSetComponent::AppendRecord(std::initializer_list<platform::TVarRec> values) {
  GetDataSet()->AppendRecord(values);
}
void TzorBaseDataSetComponent::AppendRecord(const std::vector<platform::Variant>& values) {
  GetDataSet()->AppendRecord(values);
}
void TzorBaseDataSetComponent::Insert() { GetDataSet()->Insert(); }
void TzorBaseDataSetComponent::Edit() { GetDataSet()->Edit(); }
void TzorBaseDataSetComponent::Post() { GetDataSet()->Post(); }
void TzorBaseDataSetComponent::Cancel() { GetDataSet()->Cancel(); }
void TzorBaseDataSetComponent::Open() { GetDataSet()->Open(); }
void TzorBaseDataSetComponent::Close() { GetDataSet()->Close(); }
bool TzorBaseDataSetComponent::GetActive() { return GetDataSet()->Active(); }
void TzorBaseDataSetComponent::SetActive(bool active) { GetDataSet()->SetActive(active); }
void TzorBaseDataSetComponent::First() { GetDataSet()->First(); }
void TzorBaseDataSetComponent::Last() { GetDataSet()->Last(); }
void TzorBaseDataSetComponent::Next() { GetDataSet()->Next(); }
void TzorBaseDataSetComponent::Prior() { GetDataSet()->Prior(); }
bool TzorBaseDataSetComponent::Eof() { return GetDataSet()->Eof(); }
bool TzorBaseDataSetComponent::IsEmpty() { return GetDataSet()->IsEmpty(); }
int TzorBaseDataSetComponent::GetRecNo() { return GetDataSet()->RecNo(); }
void TzorBaseDataSetComponent::SetRecNo(int recNo) { GetDataSet()->SetRecNo(recNo); }
int TzorBaseDataSetComponent::GetRecordCount() { return GetDataSet()->RecordCount(); }
platform::TDataSetState TzorBaseDataSetComponent::GetState() { return GetDataSet()->State(); }

bool TzorBaseDataSetComponent::Locate(const std::string& keyFields, const platform::Variant& keyValues,
                                      platform::TLocateOptions options) {
  // Fetched in its own statement so that a missing dataset is reported before any text is
  // converted. Only the field names are converted; the key values pass through as given.
  platform::TDataSet* ds = GetDataSet();
  return ds->Locate(FromAnsi(keyFields), keyValues, options);
}

platform::TField* TzorBaseDataSetComponent::FieldByName(const std::string& name) {
  platform::TDataSet* ds = GetDataSet();
  return ds->FieldByName(FromAnsi(name));
}

platform::TField* TzorBaseDataSetComponent::FindField(const std::string& name) {
  platform::TDataSet* ds = GetDataSet();
  return ds->FindField(FromAnsi(name));
}

// Despite its name this returns the whole field collection, by reference, not a single field.
platform::TFields& TzorBaseDataSetComponent::GetField() { return GetDataSet()->Fields(); }
const platform::TFields& TzorBaseDataSetComponent::GetFieldList() { return GetDataSet()->FieldList(); }
platform::TFieldDefs& TzorBaseDataSetComponent::GetFieldDefs() { return GetDataSet()->FieldDefs(); }
void TzorBaseDataSetComponent::SetFieldDefs(const platform::TFieldDefs& defs) { GetDataSet()->SetFieldDefs(defs); }
void TzorBaseDataSetComponent::GetDetailDataSets(platform::TList& list) { GetDataSet()->GetDetailDataSets(list); }
// GetName and SetName work on the inner dataset's name, not the component's own, so they too raise
// when no dataset is set.
std::string TzorBaseDataSetComponent::GetName() { return GetDataSet()->Name(); }
void TzorBaseDataSetComponent::SetName(const std::string& name) { GetDataSet()->SetName(name); }
// Converts to the system code page on the way out; SetFilter converts the other way, so callers of
// this class handle only code page strings.
std::string TzorBaseDataSetComponent::Getfilter() { return ToAnsi(GetDataSet()->Filter()); }

void TzorBaseDataSetComponent::SetFilter(const std::string& filter) {
  platform::TDataSet* ds = GetDataSet();
  ds->SetFilter(FromAnsi(filter));
}

bool TzorBaseDataSetComponent::GetFiltered() { return GetDataSet()->Filtered(); }
void TzorBaseDataSetComponent::SetFiltered(bool filtered) { GetDataSet()->SetFiltered(filtered); }

}  // namespace zorBaseDataSetComponent
