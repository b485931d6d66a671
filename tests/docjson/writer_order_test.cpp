// The writer's member walk against the table cursor: the same members in
// the same order, methods left out and valueless members written as null.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "doc_test_util.h"
#include "platform/strings.h"

using namespace docjson;

namespace {

void NoOp(const IDocValue&, const IDocValue&, IDocValue&) {}

// The compact text the cursor's order gives, built by hand.
std::u16string ExpectedText(TDocTableString& table) {
  std::u16string text = u"{";
  bool first = true;
  TDocAvlIterator cursor(table);
  for (cursor.First(); TDocAvlEntry* e = cursor.GetIter(); cursor.Next()) {
    const IDocValue& value = e->GetValue();
    if (value && value->IsType(stMethod)) continue;
    if (!first) text += u",";
    first = false;
    text += u"\"" + e->GetName() + u"\":" + (value ? value->AsJSon() : u"null");
  }
  return text + u"}";
}

TEST(DocWriteMemberOrder, MatchesTheCursorForTablesOfManyShapes) {
  std::mt19937 rng(11);
  for (int size : {1, 2, 3, 7, 64, 1000, 5000}) {
    IDocValue object = new TDocValue(stObject);
    TDocTableString& table = *object->AsObject();
    for (int i = 0; i < size; ++i) {
      const std::u16string name = u"m" + std::u16string(1, static_cast<char16_t>(u'a' + rng() % 26)) +
                                  platform::Widen(std::to_string(rng() % 100000));
      switch (rng() % 4) {
        case 0: table.PutO(name, nullptr); break;
        case 1: table.PutM(name, NoOp); break;
        default: table.PutI(name, i); break;
      }
    }
    EXPECT_EQ(object->AsJSon(false, false), ExpectedText(table)) << size << " members";
  }
}

}  // namespace
