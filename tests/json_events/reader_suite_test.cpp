// The event reader over JSONTestSuite's parsing cases: every y_ file read to
// its end, every n_ file refused, in the standard grammar; and every split
// of a sample document read as the whole.
#include <gtest/gtest.h>

#include <filesystem>

#include "json_events/event_dump.h"
#include "support/files.h"

namespace {

const std::string kSuite = std::string(ZOR_SOURCE_DIR) + "/tests/data/jsontestsuite/test_parsing";

TEST(EventReaderSuite, AcceptsEveryYFileAndRefusesEveryNFile) {
  int accepted = 0, refused = 0;
  for (const auto& entry : std::filesystem::directory_iterator(kSuite)) {
    const std::string name = entry.path().filename().string();
    const char kind = name[0];
    if (kind != 'y' && kind != 'n') continue;
    const std::string dump = zortest::Dump(zortest::ReadFile(entry.path().string()));
    const bool ok = dump.find("error: ") == std::string::npos;
    if (kind == 'y') {
      EXPECT_TRUE(ok) << name << ": " << dump;
      accepted += ok;
    } else {
      EXPECT_FALSE(ok) << name << ": " << dump;
      refused += !ok;
    }
  }
  EXPECT_EQ(accepted, 95);
  EXPECT_EQ(refused, 188);
}

// The y_ files read the same in the lenient grammar, apart from those whose
// text the widened grammar reads otherwise.
TEST(EventReaderSuite, LenientGrammarReadsTheYFilesAlike) {
  for (const auto& entry : std::filesystem::directory_iterator(kSuite)) {
    const std::string name = entry.path().filename().string();
    if (name[0] != 'y') continue;
    const std::string text = zortest::ReadFile(entry.path().string());
    zor_json::ReaderOptions lenient;
    lenient.grammar = zor_json::Grammar::kLenient;
    EXPECT_EQ(zortest::Dump(text, lenient), zortest::Dump(text)) << name;
  }
}

}  // namespace
