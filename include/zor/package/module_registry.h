// The package's module list: the fourteen modules in load order, each with its
// initialization counter. Initialize walks the list forwards, Finalize
// backwards. The counters are the package's only module-level state; they are
// plain integers in a constant-initialized table, so no global constructor runs.
#pragma once

#include "zor_export.h"

#include <array>
#include <string_view>

namespace zorPackage {

// The modules, in the order in which loading initializes them.
inline constexpr std::array<std::string_view, 14> kModuleLoadOrder = {"uLightJSON",
                                                                      "zorSerializer",
                                                                      "docjson",
                                                                      "zorSerializer2",
                                                                      "zorBaseDataSetComponent",
                                                                      "zorCDSDataSetComponent",
                                                                      "zorDataSet",
                                                                      "zorSerializer3",
                                                                      "zorSerializer4",
                                                                      "zorDataSet2",
                                                                      "zorSerializer5",
                                                                      "zorSerializer6",
                                                                      "WinHttp_TLB",
                                                                      "zorTelemetria"};

// The platform packages the modules stand on: the runtime library, the
// component library and the database classes with the in-memory client dataset.
inline constexpr std::array<std::string_view, 4> kRequiredPackages = {"rtl", "vcl", "dbrtl", "dsnap"};

// How often Initialize has reached the named module without a matching
// Finalize; -1 for a name that is not in the list.
ZOR_EXPORT int ModuleInitCount(std::string_view module);

// What a module's counted initialization or finalization actually ran.
enum class TModulePhase { mpInitialization, mpFinalization };

// Test seam: called once each time a module's initialization or finalization
// runs (not when a call is only counted). nullptr (the default) turns it off.
using TModuleTraceFunc = void (*)(std::string_view module, TModulePhase phase);
ZOR_EXPORT void SetModuleTraceForTesting(TModuleTraceFunc trace);

}  // namespace zorPackage
