// The package's entry points: the loader calls Initialize when it loads the
// package and Finalize when it unloads it, and reads GetPackageInfoTable to
// learn which modules the package holds and which packages it requires.
//
// Thread contract: the loader calls these from one thread at a time.
// Loading and unloading create and free nothing: each module only counts how
// often it was initialized, so that its initialization runs once.
#pragma once

#include "zor_export.h"

#include <span>
#include <string_view>

namespace zorPackage {

// Runs the initialization of every module, in load order (module_registry.h).
// A module already initialized only counts the call; its initialization runs
// on the first call alone. Never fails.
ZOR_EXPORT void Initialize();

// Runs the finalizations in the reverse of the load order. A module counts the
// call down and finalizes when its count returns to 0; a Finalize without a
// matching Initialize does nothing. Never fails.
ZOR_EXPORT void Finalize();

// What the package holds and what it needs. Both lists point into constant
// tables that live as long as the program; the caller frees nothing.
struct ZOR_EXPORT TPackageInfoTable {
  std::span<const std::string_view> Contains;  // the modules, in load order
  std::span<const std::string_view> Requires;  // the platform packages it requires
};

// The package's info table. Never fails and allocates nothing.
ZOR_EXPORT const TPackageInfoTable& GetPackageInfoTable();

}  // namespace zorPackage
