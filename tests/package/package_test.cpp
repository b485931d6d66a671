// The package entry points: load order, counted initialization, reverse
// finalization and the info table.
#include "package/package.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

#include "package/module_registry.h"

namespace {

using zorPackage::TModulePhase;

// RecordPhase has no state of its own, so it appends here and the tests read the calls back in
// order. SetUp empties it, so one test's entries can't reach the next.
std::vector<std::string> trace_log;

// Each call becomes one text such as "init docjson" or "fini docjson". The name is copied out of
// the view, so the log stays valid whatever happens to the characters behind it.
void RecordPhase(std::string_view module, TModulePhase phase) {
  trace_log.push_back(std::string(phase == TModulePhase::mpInitialization ? "init " : "fini ") + std::string(module));
}

// The one statement of the load order: the init trace, the reversed fini trace and the info table
// are all compared with it element by element. Adding or moving a module means changing this list
// too.
const std::vector<std::string> kExpectedOrder = {"uLightJSON",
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

// Builds the whole expected trace. Reversal comes after prefixing, so Prefixed("fini ", true)
// starts with "fini zorTelemetria" and ends with "fini uLightJSON".
std::vector<std::string> Prefixed(const char* prefix, bool reversed) {
  std::vector<std::string> out;
  for (const auto& name : kExpectedOrder) out.push_back(prefix + name);
  if (reversed) std::reverse(out.begin(), out.end());
  return out;
}

class PackageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    trace_log.clear();
    zorPackage::SetModuleTraceForTesting(&RecordPhase);
  }
  // The counters outlive a test, so a test that leaves modules loaded is unwound here. The first
  // module's count stands for them all, since Initialize and Finalize act on the whole package.
  // The trace is detached last, so these finalizations are still logged until the next SetUp
  // clears them.
  void TearDown() override {
    // Leave every counter at 0 for the next test.
    while (zorPackage::ModuleInitCount("uLightJSON") > 0) zorPackage::Finalize();
    zorPackage::SetModuleTraceForTesting(nullptr);
  }
};

TEST_F(PackageTest, LoadInitializesEveryModuleOnceInLoadOrder) {
  zorPackage::Initialize();
  EXPECT_EQ(trace_log, Prefixed("init ", false));
  for (const auto& name : kExpectedOrder) EXPECT_EQ(zorPackage::ModuleInitCount(name), 1) << name;
}

TEST_F(PackageTest, SecondLoadOnlyCountsAndUnloadFinalizesWhenTheCountReturnsToZero) {
  zorPackage::Initialize();
  zorPackage::Initialize();
  EXPECT_EQ(trace_log, Prefixed("init ", false));  // the second call ran nothing
  EXPECT_EQ(zorPackage::ModuleInitCount("zorTelemetria"), 2);

  // Drops the init entries, so the emptiness check below sees only what the first Finalize did:
  // the count went from 2 to 1 and no module ran.
  trace_log.clear();
  zorPackage::Finalize();
  EXPECT_TRUE(trace_log.empty());
  EXPECT_EQ(zorPackage::ModuleInitCount("zorTelemetria"), 1);

  zorPackage::Finalize();
  EXPECT_EQ(trace_log, Prefixed("fini ", true));
  for (const auto& name : kExpectedOrder) EXPECT_EQ(zorPackage::ModuleInitCount(name), 0) << name;
}

TEST_F(PackageTest, UnloadWithoutLoadDoesNothing) {
  zorPackage::Finalize();
  EXPECT_TRUE(trace_log.empty());
  // The count must stay at 0 and not drop to -1, or the next Initialize would not be seen as the
  // first load.
  EXPECT_EQ(zorPackage::ModuleInitCount("docjson"), 0);
  zorPackage::Initialize();  // still counts from 0 afterwards
  EXPECT_EQ(trace_log, Prefixed("init ", false));
}

TEST(PackageInfoTableTest, NamesTheModulesInLoadOrderAndTheRequiredPackages) {
  const auto& table = zorPackage::GetPackageInfoTable();
  // Both sides are made vectors of strings, so the names are compared by text and position.
  EXPECT_EQ(std::vector<std::string>(table.Contains.begin(), table.Contains.end()), kExpectedOrder);
  EXPECT_EQ(std::vector<std::string>(table.Requires.begin(), table.Requires.end()),
            (std::vector<std::string>{"rtl", "vcl", "dbrtl", "dsnap"}));
  EXPECT_EQ(&table, &zorPackage::GetPackageInfoTable());  // one constant table, nothing built per call
  // An unknown name gives -1, which keeps it apart from a known module that is not loaded, whose
  // count is 0.
  EXPECT_EQ(zorPackage::ModuleInitCount("noSuchModule"), -1);
}

}  // namespace
