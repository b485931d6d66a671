// The writer against simpler forms of itself: the member walk against the
// table cursor (the same members in the same order, methods left out and
// valueless members written as null), and long texts against one-unit ones.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "doc_test_util.h"
#include "platform/streams.h"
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

// Names and texts around the length up to which the writer assembles a
// member in one run, written through every kind of sink: the same text, the
// same escapes. A string writer that already holds text (so a run does not
// fit at first) gets the same text after what it held.
TEST(DocWriteRuns, NamesAndTextsOfAnyLengthReadTheSameThroughEverySink) {
  const std::u16string pattern = u"a\"\u00e9\u0001/b";
  for (size_t length : {size_t{0}, size_t{1}, size_t{63}, size_t{64}, size_t{65}, size_t{300}}) {
    std::u16string text;
    for (size_t i = 0; i < length; ++i) text += pattern[i % pattern.size()];
    for (bool escape : {false, true}) {
      SCOPED_TRACE(testing::Message() << "length " << length << (escape ? " escaping" : ""));
      std::u16string escaped;  // unit by unit, as the single-unit texts say
      for (char16_t unit : text) {
        const std::u16string alone = IDocValue(new TDocValue(std::u16string(1, unit)))->AsJSon(false, escape);
        escaped += alone.substr(1, alone.size() - 2);
      }
      IDocValue doc = DV(u"{}");
      doc->AsObject()->PutS(text, text);
      IDocValue list = new TDocValue(stArray);
      list->AsArray()->PutS(0, text);
      list->AsArray()->PutI(1, -7);
      doc->AsObject()->PutO(u"list", list);
      for (bool indent : {false, true}) {
        const std::u16string colon = indent ? u"\": " : u"\":";
        const std::u16string br = indent ? u"\r\n " : u"";
        const std::u16string member = u"\"" + escaped + colon + u"\"" + escaped + u"\"";
        const std::u16string listed =
            u"\"list" + colon + u"[" + (indent ? u"\r\n  " : u"") + u"\"" + escaped + u"\",-7]";
        // Member order depends on the name's hash: either member may come first.
        const std::u16string close = indent ? u"\r\n}" : u"}";
        const std::u16string a = u"{" + br + member + u"," + br + listed + close;
        const std::u16string b = u"{" + br + listed + u"," + br + member + close;
        const std::u16string written = doc->AsJSon(indent, escape);
        EXPECT_TRUE(written == a || written == b) << docjson_test::Utf8(written);
        TDocWriterString held;
        held.Append(u"0123456789012345678901234567890", 31);
        doc->Write(held, indent, escape, 0);
        EXPECT_EQ(held.View(), u"0123456789012345678901234567890" + written);
        EXPECT_EQ(doc->CalcSize(indent, escape), static_cast<int32_t>(written.size()));
        platform::TMemoryStream wide;
        doc->SaveTo(wide, indent, false);
        const std::u16string unescaped = doc->AsJSon(indent, false);
        EXPECT_EQ(wide.DataString(),
                  std::string(reinterpret_cast<const char*>(unescaped.data()), unescaped.size() * 2));
      }
    }
  }
}

}  // namespace
