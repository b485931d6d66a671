// The RFC 8259 UTF-8 door's fast path against the event reader's reading it
// stands in for, on one text: wherever the fast path answers, the reader
// accepts the same text with the same tree.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "docjson.h"
#include "docjson/internal/utf8_tree.h"
#include "support/doc_trees.h"

namespace zortest {

// Returns whether the fast path answered.
inline bool ExpectFastPathAgrees(const std::string& text, const docjson::TDocUtf8Options& options = {}) {
  docjson::IDocValue fast;
  const bool answered = docjson::internal::ParseUtf8Fast(text, options, fast);
  const docjson::TDocParseResult reference = docjson::internal::ParseUtf8ThroughReader(text, options);
  if (!answered) return false;
  EXPECT_TRUE(reference) << "the fast path took text the reader refuses: " << reference.Message;
  if (reference) ExpectSameTree(fast, reference.Value, "$");
  return true;
}

}  // namespace zortest
