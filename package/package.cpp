// The package entry points over the module list of module_registry.h.
#include "package/package.h"

#include <cstddef>

#include "package/module_registry.h"

namespace zorPackage {
namespace {

// One counter per module of kModuleLoadOrder, same index.
std::array<int, kModuleLoadOrder.size()> init_counts{};
TModuleTraceFunc module_trace = nullptr;

// A module's initialization: nothing to set up beyond the count itself.
void InitializeModule(std::size_t index) {
  if (init_counts[index]++ != 0) return;
  if (module_trace != nullptr) module_trace(kModuleLoadOrder[index], TModulePhase::mpInitialization);
}

void FinalizeModule(std::size_t index) {
  if (init_counts[index] == 0) return;
  if (--init_counts[index] != 0) return;
  if (module_trace != nullptr) module_trace(kModuleLoadOrder[index], TModulePhase::mpFinalization);
}

constexpr TPackageInfoTable kInfoTable{kModuleLoadOrder, kRequiredPackages};

}  // namespace

void Initialize() {
  for (std::size_t i = 0; i < kModuleLoadOrder.size(); ++i) InitializeModule(i);
}

void Finalize() {
  for (std::size_t i = kModuleLoadOrder.size(); i-- > 0;) FinalizeModule(i);
}

const TPackageInfoTable& GetPackageInfoTable() { return kInfoTable; }

int ModuleInitCount(std::string_view module) {
  for (std::size_t i = 0; i < kModuleLoadOrder.size(); ++i) {
    if (kModuleLoadOrder[i] == module) return init_counts[i];
  }
  return -1;
}

void SetModuleTraceForTesting(TModuleTraceFunc trace) { module_trace = trace; }

}  // namespace zorPackage
