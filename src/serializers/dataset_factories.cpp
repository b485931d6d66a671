// The three ways the rebuild creates a dataset.
#include <memory>
#include <string>

#include "platform/strings.h"
#include "serializers/internal/dataset_factory.h"
#include "zorDataSet.h"
#include "zorDataSet2.h"

namespace zorSerializerCore {
namespace {

// A client dataset of class T, created without owner and used directly.
template <class T>
class TClientDataSetBuilder final : public TDataSetBuilder {
 public:
  TClientDataSetBuilder() : dataset_(new T(nullptr)) {}
  platform::TClientDataSet* DataSet() override { return dataset_; }
  void SetName(const std::string& name) override { dataset_->SetName(name); }
  void LinkToMaster(platform::TDataSource* master, const std::u16string& indexFieldNames,
                    const std::u16string& masterFields) override {
    dataset_->SetDataSource(master);
    dataset_->SetIndexFieldNames(indexFieldNames);
    dataset_->SetMasterFields(masterFields);
  }
  void CreateDataSet() override { dataset_->CreateDataSet(); }

 private:
  T* dataset_;
};

template <class T>
class TClientDataSetFactory final : public TDataSetFactory {
 public:
  std::unique_ptr<TDataSetBuilder> NewBuilder() const override { return std::make_unique<TClientDataSetBuilder<T>>(); }
};

// A zorDataSet::TzorDataSet component without owner; every step goes through
// the component. The component lives only while its entry is built: then the
// inner dataset is detached (so the component does not free it) and the
// component is freed.
class TComponentBuilder final : public TDataSetBuilder {
 public:
  TComponentBuilder() : component_(new zorDataSet::TzorDataSet(nullptr)) {}
  ~TComponentBuilder() override {
    component_->SetDataSet(nullptr);
    delete component_;
  }
  TComponentBuilder(const TComponentBuilder&) = delete;
  TComponentBuilder& operator=(const TComponentBuilder&) = delete;

  platform::TClientDataSet* DataSet() override {
    return static_cast<platform::TClientDataSet*>(component_->GetDataSet());  // always its own client dataset
  }
  void SetName(const std::string& name) override { component_->SetName(name); }
  void LinkToMaster(platform::TDataSource* master, const std::u16string& indexFieldNames,
                    const std::u16string& masterFields) override {
    component_->SetMasterDataSource(master);
    component_->SetIndexFieldNames(platform::ToAnsi(indexFieldNames));
    component_->SetMasterFields(platform::ToAnsi(masterFields));
  }
  void CreateDataSet() override { component_->CreateDataSet(); }

 private:
  zorDataSet::TzorDataSet* component_;
};

class TComponentFactory final : public TDataSetFactory {
 public:
  std::unique_ptr<TDataSetBuilder> NewBuilder() const override { return std::make_unique<TComponentBuilder>(); }
};

}  // namespace

const TDataSetFactory& ClientDataSetFactory() {
  static const TClientDataSetFactory<platform::TClientDataSet> factory;
  return factory;
}

const TDataSetFactory& ZorDataSet2Factory() {
  static const TClientDataSetFactory<zorDataSet2::TzorDataSet> factory;
  return factory;
}

const TDataSetFactory& ZorDataSetComponentFactory() {
  static const TComponentFactory factory;
  return factory;
}

}  // namespace zorSerializerCore
