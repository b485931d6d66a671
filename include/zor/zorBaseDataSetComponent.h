// zorBaseDataSetComponent: the dataset component base.
//
// TzorBaseDataSetComponent is a non-visual component holding one inner
// dataset (FDataSet) and passing every navigation, editing, field and filter
// operation on to it. Every operation except SetDataSet takes the inner
// dataset through GetDataSet, which raises EzorDataSetException when there is
// none. Errors of the inner dataset propagate unchanged.
//
// Texts on the component's side are 8-bit strings in the system code page;
// they are converted to UTF-16 where the dataset takes UTF-16 (field names,
// filter text, locate field names).
//
// Ownership: the component frees the dataset it holds when it is destroyed.
// SetDataSet stores a reference without freeing or releasing the previous
// one, which is left to whoever owns it (SetDataSet(nullptr) detaches the
// inner dataset so that the component no longer frees it).
//
// The master/detail and creation operations are virtual and not implemented
// here: calling them on this class raises platform::EAbstractError.
//
// Thread contract: one thread at a time, like the dataset.
#pragma once

#include "zor_export.h"

#include <initializer_list>
#include <string>
#include <vector>

#include "platform/classes.h"
#include "platform/db/db.h"
#include "platform/exceptions.h"
#include "platform/variant.h"

namespace zorBaseDataSetComponent {

// Raised when a component has no inner dataset. The message is 8-bit text in
// the system code page: "FDataSet não está instanciado em " followed by the
// class name of the component's actual class.
class ZOR_EXPORT EzorDataSetException : public platform::Exception {
 public:
  using Exception::Exception;
};

class ZOR_EXPORT TzorBaseDataSetComponent : public platform::TComponent {
 public:
  // The component class's standard construction: no inner dataset.
  explicit TzorBaseDataSetComponent(platform::TComponent* owner = nullptr);
  // Frees the inner dataset, if any.
  ~TzorBaseDataSetComponent() override;
  std::string ClassName() const override { return "TzorBaseDataSetComponent"; }

  // --- Virtual operations, in slot order ---------------------------------
  virtual int GetFieldCount();
  virtual platform::TDataSource* GetMasterDataSource();
  virtual void SetMasterDataSource(platform::TDataSource* source);
  virtual std::string GetIndexFieldNames();
  virtual std::string GetMasterFields();
  virtual void SetIndexFieldNames(const std::string& names);
  virtual void SetMasterFields(const std::string& names);
  virtual void CreateDataSet();
  virtual void EmptyDataSet();

  // --- The inner dataset --------------------------------------------------
  // The inner dataset; raises EzorDataSetException when there is none.
  platform::TDataSet* GetDataSet() const;
  // Stores `dataset` (may be null); no check, nothing freed. The component
  // asks to be told when that dataset is freed elsewhere (for instance by an
  // owner given to the client-dataset component), and then forgets it, so it
  // never frees a dataset twice; operations raise EzorDataSetException then.
  void SetDataSet(platform::TDataSet* dataset);

  // --- Forwarding operations ---------------------------------------------
  void Append();
  void AppendRecord(std::initializer_list<platform::TVarRec> values);
  void AppendRecord(const std::vector<platform::Variant>& values);
  void Insert();
  void Edit();
  void Post();
  void Cancel();
  void Open();
  void Close();
  bool GetActive();
  void SetActive(bool active);
  void First();
  void Last();
  void Next();
  void Prior();
  bool Eof();
  bool IsEmpty();
  int GetRecNo();
  void SetRecNo(int recNo);
  int GetRecordCount();
  platform::TDataSetState GetState();
  bool Locate(const std::string& keyFields, const platform::Variant& keyValues, platform::TLocateOptions options);
  // Raises platform::EDatabaseError when no field has that name.
  platform::TField* FieldByName(const std::string& name);
  // Null when no field has that name.
  platform::TField* FindField(const std::string& name);
  platform::TFields& GetField();
  const platform::TFields& GetFieldList();
  platform::TFieldDefs& GetFieldDefs();
  void SetFieldDefs(const platform::TFieldDefs& defs);
  void GetDetailDataSets(platform::TList& list);
  // The inner dataset's component name (not this component's own Name()).
  std::string GetName();
  // Renames the inner dataset; this component's own name is unchanged.
  void SetName(const std::string& name);
  std::string Getfilter();
  void SetFilter(const std::string& filter);
  bool GetFiltered();
  void SetFiltered(bool filtered);

 protected:
  void Notification(platform::TComponent* component, platform::TOperation operation) override;
  // Raises platform::EAbstractError naming the operation and the class.
  [[noreturn]] void AbstractCall(const char* operation) const;

 private:
  platform::TDataSet* FDataSet = nullptr;
};

}  // namespace zorBaseDataSetComponent
