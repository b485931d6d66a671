// The writer against simpler forms of itself: the member walk against the
// table cursor (the same members in the same order, methods left out and
// valueless members written as null), and long texts against one-unit ones.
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
    text += u"\"" + std::u16string(e->GetName()) + u"\":" + (value ? value->AsJSon() : u"null");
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

namespace {

// A unit inside a long run of plain text is escaped exactly as the same unit
// written alone, at every position and in both modes (long texts are
// scanned several units at a time).
TEST(DocWriteEscapingInLongText, EveryUnitClassAtEveryPosition) {
  const char16_t units[] = {u'a', u'"', u'\\', u'/',   0x00,   0x1F,   u' ',
                            0x7F, 0x80, 0xE9,  0x7FFF, 0x8000, 0xD800, 0xFFFF};
  for (bool escape : {false, true}) {
    for (char16_t unit : units) {
      IDocValue alone = new TDocValue(std::u16string(1, unit));
      std::u16string written = alone->AsJSon(false, escape);
      written = written.substr(1, written.size() - 2);  // without the quotes
      for (size_t at = 0; at < 21; ++at) {
        std::u16string text(21, u'x');
        text[at] = unit;
        IDocValue value = new TDocValue(text);
        const std::u16string expected =
            u"\"" + std::u16string(at, u'x') + written + std::u16string(20 - at, u'x') + u"\"";
        EXPECT_EQ(value->AsJSon(false, escape), expected)
            << "unit " << static_cast<int>(unit) << " at " << at << (escape ? " escaping" : "");
      }
    }
  }
}

}  // namespace
