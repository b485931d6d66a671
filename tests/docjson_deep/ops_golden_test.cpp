// Clone and Merge of generated documents (cycles included), compared with
// the results saved in ops_golden.txt.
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

std::string Digest(const IDocValue& value) {
  const std::u16string text = value ? value->AsJSon(true, false) : u"<none>";
  char digest[40];
  std::snprintf(digest, sizeof digest, "%zu %016" PRIx64, text.size(),
                docjson_deep::Digest(text.data(), text.size() * 2));
  return digest;
}

// A generated document without cycles of the given kind (the set's next
// ones until one fits).
IDocValue DocumentOfKind(uint32_t seed, TDocType kind) {
  for (;; seed += kDocuments) {
    IDocValue doc = docjson_deep::GeneratedDocument(seed, false);
    if (doc->IsType(kind)) return doc;
    doc->Clear(true);
  }
}

TEST(OpsGolden, CloneAndMergeGiveWhatTheyGaveBefore) {
  std::ostringstream now;
  for (uint32_t seed = 0; seed < kDocuments; ++seed) {
    IDocValue doc = docjson_deep::GeneratedDocument(seed);
    IDocValue copy = doc->Clone();
    now << seed << " clone " << Digest(copy);
    // Merging into a document with cycles can leave a cycle that nothing
    // else reaches (outside the contract): the merges use documents without.
    for (const bool shared : {false, true}) {
      IDocValue target = docjson_deep::GeneratedDocument(seed, false);
      IDocValue source = DocumentOfKind(seed + 7 * kDocuments, target->GetDataType());
      target->Merge(source, shared);
      now << (shared ? " shared " : " merged ") << Digest(target);
      target->Clear(true);
      source->Clear(true);
    }
    // Merging a document into itself reaches its own containers.
    doc->Merge(doc, false);
    now << " self " << Digest(doc) << '\n';
    doc->Clear(true);
    copy->Clear(true);
  }
  docjson_deep::ExpectMatchesSaved("ops_golden.txt", now.str());
}

}  // namespace
