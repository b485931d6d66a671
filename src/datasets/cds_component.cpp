// TzorCDSDataSetComponent: the component over its own client dataset.
#include "platform/exceptions.h"
#include "platform/strings.h"
#include "zorCDSDataSetComponent.h"

namespace zorCDSDataSetComponent {

using platform::FromAnsi;
using platform::ToAnsi;

// The component itself gets no owner; only the inner dataset belongs to it.
TzorCDSDataSetComponent::TzorCDSDataSetComponent(platform::TComponent* owner) : TzorBaseDataSetComponent(nullptr) {
  // The dataset gets the caller's owner, while the base class registers for its removal. If the
  // owner frees it first, Notification clears the pointer; if this component goes first, the base
  // destructor deletes it.
  SetDataSet(new platform::TClientDataSet(owner));
}

// Two different failures can leave here: GetDataSet raises when no dataset is set, and the cast
// raises EInvalidCast when SetDataSet was given another kind of dataset. The result is therefore
// never null.
platform::TClientDataSet* TzorCDSDataSetComponent::ClientDataSet() const {
  platform::TDataSet* ds = GetDataSet();
  auto* cds = dynamic_cast<platform::TClientDataSet*>(ds);
  if (cds == nullptr)
    throw platform::EInvalidCast("Invalid class typecast: " + ds->ClassName() + " is not a TClientDataSet");
  return cds;
}

// This and the members below replace the base versions that raise EAbstractError.
platform::TDataSource* TzorCDSDataSetComponent::GetMasterDataSource() { return ClientDataSet()->GetDataSource(); }
void TzorCDSDataSetComponent::SetMasterDataSource(platform::TDataSource* source) {
  ClientDataSet()->SetDataSource(source);
}
std::string TzorCDSDataSetComponent::GetIndexFieldNames() { return ToAnsi(ClientDataSet()->IndexFieldNames()); }
std::string TzorCDSDataSetComponent::GetMasterFields() { return ToAnsi(ClientDataSet()->MasterFields()); }

void TzorCDSDataSetComponent::SetIndexFieldNames(const std::string& names) {
  // The dataset is checked before the names are converted, as in the base class.
  platform::TClientDataSet* cds = ClientDataSet();
  cds->SetIndexFieldNames(FromAnsi(names));
}

void TzorCDSDataSetComponent::SetMasterFields(const std::string& names) {
  platform::TClientDataSet* cds = ClientDataSet();
  cds->SetMasterFields(FromAnsi(names));
}

void TzorCDSDataSetComponent::CreateDataSet() { ClientDataSet()->CreateDataSet(); }
void TzorCDSDataSetComponent::EmptyDataSet() { ClientDataSet()->EmptyDataSet(); }

}  // namespace zorCDSDataSetComponent
