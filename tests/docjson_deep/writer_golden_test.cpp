// The writer's output for a set of generated documents, compared with the
// output saved in writer_golden.txt (every mode, through the string buffer,
// the counter and a stream). ZOR_WRITE_GOLDEN=1 rewrites the file instead.
#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <sstream>
#include <string>

#include "generated_docs.h"
#include "golden.h"

using namespace docjson;

namespace {

constexpr uint32_t kDocuments = 300;

// One line per document and mode: seed, indent, escape, then for the text,
// the count and the stream bytes their length and digest.
std::string Line(uint32_t seed, bool indent, bool escape) {
  IDocValue doc = docjson_deep::GeneratedDocument(seed);
  const std::u16string text = doc->AsJSon(indent, escape);
  const int32_t size = doc->CalcSize(indent, escape);
  platform::TMemoryStream stream;
  const int32_t saved = doc->SaveTo(stream, indent, escape);
  char line[200];
  std::snprintf(line, sizeof line, "%u %d %d text %zu %016" PRIx64 " size %d stream %d %016" PRIx64, seed, indent,
                escape, text.size(), docjson_deep::Digest(text.data(), text.size() * 2), size, saved,
                docjson_deep::Digest(stream.Memory(), static_cast<size_t>(stream.GetSize())));
  doc->Clear(true);  // breaks the cycles some documents have
  return line;
}

TEST(WriterGolden, GeneratedDocumentsWriteAsSaved) {
  std::ostringstream now;
  for (uint32_t seed = 0; seed < kDocuments; ++seed) {
    for (int mode = 0; mode < 4; ++mode) now << Line(seed, mode & 1, mode & 2) << '\n';
  }
  docjson_deep::ExpectMatchesSaved("writer_golden.txt", now.str());
}

// The set is varied enough to mean something: long texts, escapes, cycles.
TEST(WriterGolden, TheSetCoversTheWritersPaths) {
  bool longText = false, indentedNesting = false, cycle = false;
  for (uint32_t seed = 0; seed < kDocuments; ++seed) {
    IDocValue doc = docjson_deep::GeneratedDocument(seed);
    const std::u16string text = doc->AsJSon(true, false);
    longText = longText || text.size() > 300;
    indentedNesting = indentedNesting || text.find(u"\r\n  ") != std::u16string::npos;
    // A value that refers to an ancestor survives Clear of the copy only
    // through the cycle: count holders before and after.
    const int32_t before = doc->_AddRef() - 1;
    doc->_Release();
    cycle = cycle || before > 1;
    doc->Clear(true);
  }
  EXPECT_TRUE(longText);
  EXPECT_TRUE(indentedNesting);
  EXPECT_TRUE(cycle);
}

}  // namespace
