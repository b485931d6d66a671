// Range-for over members and elements: the order and contents the package's
// walks give, empty slots and valueless members, and values of other kinds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "docjson.h"

namespace {

using namespace docjson;

TEST(DocRanges, MembersComeInFindOrderWithTheirValues) {
  IDocValue doc = DV(u"{b: 2, a: 1, c: [3], long: 'x'}");
  // Adds a member that exists but holds no value; both walks must still list it, so each loop
  // tests the value before calling AsJSon.
  doc->AsObject()->PutO(u"none", IDocValue());
  std::vector<std::u16string> expected;
  TDocValueIter record;
  // The find functions supply the expected order, so the test does not depend on how names hash.
  for (bool more = ObjectFindFirst(doc, record); more; more = ObjectFindNext(record))
    expected.push_back(record.Name + u"=" + (record.Value ? record.Value->AsJSon() : u"none"));
  ObjectFindClose(record);

  std::vector<std::u16string> seen;
  for (auto [name, value] : Members(doc))
    seen.push_back(std::u16string(name) + u"=" + (value ? value->AsJSon() : u"none"));
  EXPECT_EQ(seen, expected);
  // Four parsed members plus the valueless one; without this count, two walks that both came back
  // empty would compare equal.
  EXPECT_EQ(seen.size(), 5u);
}

TEST(DocRanges, ElementsIncludeEmptySlots) {
  IDocValue doc = DV(u"[1, 'two', {}]");
  doc->AsArray()->PutO(4, DV(u"5"));  // slot 3 stays empty
  std::vector<std::u16string> seen;
  for (const IDocValue& element : Elements(doc)) seen.push_back(element ? element->AsJSon() : u"none");
  EXPECT_EQ(seen, (std::vector<std::u16string>{u"1", u"\"two\"", u"{}", u"none", u"5"}));
}

TEST(DocRanges, OtherValuesGiveEmptyRanges) {
  // Covers a scalar, the wrong container, no value at all, and an object that simply has no
  // members.
  for (const IDocValue& value : {DV(u"'text'"), DV(u"[1]"), IDocValue(), DV(u"{}")}) {
    int members = 0;
    for ([[maybe_unused]] const TDocMember& member : Members(value)) ++members;
    EXPECT_EQ(members, 0);
  }
  for (const IDocValue& value : {DV(u"{a: 1}"), DV(u"7"), IDocValue(), DV(u"[]")}) {
    int elements = 0;
    for ([[maybe_unused]] const IDocValue& element : Elements(value)) ++elements;
    EXPECT_EQ(elements, 0);
  }
}

TEST(DocRanges, TheRangeKeepsItsValueAlive) {
  int count = 0;
  // The document is a temporary whose own reference may end before the first pass of the loop, so
  // the range must hold one itself.
  for (const TDocMember& member : Members(DV(u"{a: {b: 1}, c: 2}"))) count += member.Value ? 1 : 0;
  EXPECT_EQ(count, 2);
  int64_t sum = 0;
  for (const IDocValue& element : Elements(DV(u"[1, 2, 3]"))) sum += element->AsInteger();
  EXPECT_EQ(sum, 6);
}

}  // namespace
