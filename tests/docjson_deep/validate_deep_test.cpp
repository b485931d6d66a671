// Validate of documents a million levels deep against a rule that inherits
// itself, and of rule documents nested deep.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "deep_chain.h"

using namespace docjson;
using docjson_deep::BuildChain;
using docjson_deep::kDeep;

namespace {

struct Report {
  TDocValidateError error;
  std::u16string path;
};

void Collect(void* sender, TDocValidateError error, const std::u16string& path) {
  static_cast<std::vector<Report>*>(sender)->push_back({error, path});
}

std::u16string Repeated(std::u16string_view step, int32_t times) {
  std::u16string text;
  text.reserve(step.size() * static_cast<size_t>(times));
  for (int32_t i = 0; i < times; ++i) text += step;
  return text;
}

TEST(DeepValidate, ArraysAgainstASelfInheritingSequence) {
  auto chain = BuildChain(stArray, kDeep);
  const std::u16string rules = u"{name: 'node', type: 'seq', sequence: {inherit: 'node'}}";
  std::vector<Report> reports;
  EXPECT_TRUE(chain.root->Validate(rules, u"", &Collect, &reports));
  EXPECT_TRUE(reports.empty());
  // A number at the bottom is no sequence: one report, with the full path.
  chain.leaf->AsArray()->PutI(0, 5);
  EXPECT_FALSE(chain.root->Validate(rules, u"", &Collect, &reports));
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].error, veRuleMalformated);
  EXPECT_EQ(reports[0].path, Repeated(u"[0]", kDeep));
}

TEST(DeepValidate, ObjectsAgainstASelfInheritingMapping) {
  auto chain = BuildChain(stObject, kDeep);
  // Defined in the definitions, used from the rules. Every name a mapping
  // gives must be a member, so the empty leaf lacks "a".
  const std::u16string defs = u"[{name: 'node', type: 'map', mapping: {a: {inherit: 'node'}}}]";
  std::vector<Report> reports;
  EXPECT_FALSE(chain.root->Validate(u"{inherit: 'node'}", defs, &Collect, &reports));
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].error, veFieldNotFound);
  EXPECT_EQ(reports[0].path, Repeated(u".a", kDeep));
  EXPECT_FALSE(chain.root->GetProcessing());
}

// The document reaches itself from the bottom: that container is not
// checked again.
TEST(DeepValidate, ADeepCycleIsCheckedOnce) {
  auto chain = BuildChain(stArray, kDeep);
  chain.leaf->AsArray()->Add(chain.root);
  std::vector<Report> reports;
  EXPECT_TRUE(
      chain.root->Validate(u"{name: 'node', type: 'seq', sequence: {inherit: 'node'}}", u"", &Collect, &reports));
  EXPECT_TRUE(reports.empty());
  chain.root->Clear(true);
}

// Rules nested deep (one mapping inside the next) are registered and used
// without recursion too. A tenth of the depth: every rule of it is resolved
// and kept for the call, a few hundred bytes each.
TEST(DeepValidate, DeepRulesOverADeepDocument) {
  const int32_t depth = kDeep / 10;
  auto chain = BuildChain(stObject, depth);
  IDocValue rules = new TDocValue(stObject);
  TDocValue* rule = rules.Get();
  for (int32_t i = 0; i < depth; ++i) {
    rule->AsObject()->PutS(u"type", u"map");
    if (i + 1 == depth) break;
    IDocValue mapping = new TDocValue(stObject);
    IDocValue next = new TDocValue(stObject);
    TDocValue* raw = next.Get();
    mapping->AsObject()->PutO(u"a", std::move(next));
    rule->AsObject()->PutO(u"mapping", std::move(mapping));
    rule = raw;
  }
  std::vector<Report> reports;
  EXPECT_TRUE(chain.root->Validate(rules, nullptr, &Collect, &reports));
  EXPECT_TRUE(reports.empty());
  // One level short: the leaf's own member is unexpected there.
  chain.leaf->AsObject()->PutI(u"z", 1);
  EXPECT_FALSE(chain.root->Validate(rules, nullptr, &Collect, &reports));
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].error, veUnexpectedField);
  EXPECT_EQ(reports[0].path, Repeated(u".a", depth - 1) + u".z");
}

}  // namespace
