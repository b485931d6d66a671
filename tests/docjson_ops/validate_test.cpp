// Validate: every report (code and path, in order) and the result.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "docjson.h"
#include "platform/strings.h"

namespace {

using namespace docjson;

using Reports = std::vector<std::pair<TDocValidateError, std::u16string>>;

// Gathers what Validate reports and checks it against expected lists. Schemas and documents are
// mostly written as JSON text, and ValidateWith runs one validation with Collect as the callback
// and the outcome's own vector as the sender. Collect appends each code and path, so the
// comparisons are sensitive to order as well as content. RunTable repeats this for a table of
// cases, while tests that need a valueless member, a looping document or a very long schema build
// their input by hand. The sender cast is unchecked, so whatever is passed along with Collect must
// point to a Reports vector.
void Collect(void* sender, TDocValidateError error, const std::u16string& path) {
  static_cast<Reports*>(sender)->emplace_back(error, path);
}

// The flag has no initial value; ValidateWith sets it from the return value before handing the
// outcome back.
struct Outcome {
  bool valid;
  Reports reports;
};

Outcome ValidateWith(const IDocValue& doc, const IDocValue& rules, const IDocValue& defs = nullptr) {
  Outcome o;
  o.valid = doc->Validate(rules, defs, &Collect, &o.reports);
  return o;
}

// One table row. An empty expected list also means that the document must validate, because
// RunTable derives the expected result from it.
struct Case {
  const char16_t* rules;
  const char16_t* doc;
  Reports expected;
};

// The definitions are shared by all rows but parsed again for each one, so a row does not depend
// on what an earlier validation did with them.
void RunTable(const std::vector<Case>& cases, const char16_t* defs = u"null") {
  for (const Case& c : cases) {
    // Names the rules and the document in a failure message, since the rows share the same two
    // expectations below.
    SCOPED_TRACE(platform::ToUtf8(std::u16string(c.rules) + u"  on  " + c.doc));
    Outcome o = ValidateWith(DV(c.doc), DV(c.rules), DV(defs));
    EXPECT_EQ(o.reports, c.expected);
    // Ties the result to the reports: a single report of whatever code must make Validate return
    // false, and no reports must make it return true.
    EXPECT_EQ(o.valid, c.expected.empty());
  }
}

// Neither member is marked required, yet both have to be present: leaving out age gives
// veFieldNotFound in the table below.
const char16_t* const kPerson =
    u"{\"type\":\"map\",\"mapping\":{\"name\":{\"type\":\"str\"},\"age\":{\"type\":\"int\"}}}";

// Paths add ".name" for a member and "[i]" for an element, counted from zero, so the second
// element's name is "[1].name". A wrong container under a map rule gives veRuleMalformated, not
// veInvalidDataType, whereas null passes.
TEST(Validate, MapMembers) {
  RunTable({
      {kPerson, u"{\"name\":\"x\",\"age\":3}", {}},
      {kPerson, u"{\"name\":\"x\"}", {{veFieldNotFound, u".age"}}},
      {kPerson, u"{\"name\":\"x\",\"age\":3,\"b\":1}", {{veUnexpectedField, u".b"}}},
      {kPerson, u"{\"name\":1,\"age\":3}", {{veInvalidDataType, u".name"}}},
      {kPerson, u"null", {}},
      {kPerson, u"[1]", {{veRuleMalformated, u""}}},
      // Nested paths.
      {u"{\"type\":\"seq\",\"sequence\":{\"type\":\"map\",\"mapping\":{\"name\":{\"type\":\"str\"}}}}",
       u"[{\"name\":\"a\"},{\"name\":2}]",
       {{veInvalidDataType, u"[1].name"}}},
  });
}

TEST(Validate, RequiredOnlyMattersForValuelessMembersAndSlots) {
  IDocValue rules = DV(u"{\"type\":\"map\",\"mapping\":{\"k\":{\"type\":\"int\",\"required\":true}}}");
  IDocValue doc = DV(u"{}");
  // Makes k present but without a value. An absent member is a different case, reported as
  // veFieldNotFound in MapMembers.
  doc->AsObject()->PutO(u"k", nullptr);
  Outcome o = ValidateWith(doc, rules);
  EXPECT_FALSE(o.valid);
  EXPECT_EQ(o.reports, (Reports{{veFieldIsRequired, u".k"}}));

  IDocValue seq = DV(u"{\"type\":\"seq\",\"sequence\":{\"type\":\"int\",\"required\":true}}");
  IDocValue array = DA({1});
  // The empty slot follows the 1 and so has index 1, which is the path expected below.
  array->AsArray()->Add(nullptr);
  o = ValidateWith(array, seq);
  EXPECT_EQ(o.reports, (Reports{{veFieldIsRequired, u"[1]"}}));
  // Not required: a valueless element passes, also under an enum.
  o = ValidateWith(array, DV(u"{\"type\":\"seq\",\"sequence\":{\"type\":\"int\",\"enum\":[1]}}"));
  // The enum lists just 1, so this passes only if the empty slot is not looked up in it.
  EXPECT_TRUE(o.valid);
  EXPECT_TRUE(o.reports.empty());
}

// The numeric types differ in strictness: float refuses the integer 1, number takes it, and text
// takes 2.5 but not true. An unknown type name, a missing type or a sequence that is not a map is
// a fault of the rules and gives veRuleMalformated.
TEST(Validate, ScalarTypes) {
  RunTable({
      {u"{\"type\":\"seq\",\"sequence\":{\"type\":\"int\"}}", u"[1,2,\"x\",4]", {{veInvalidDataType, u"[2]"}}},
      {u"{\"type\":\"float\"}", u"1.5", {}},
      {u"{\"type\":\"float\"}", u"1", {{veInvalidDataType, u""}}},
      {u"{\"type\":\"number\"}", u"1", {}},
      {u"{\"type\":\"number\"}", u"\"1\"", {{veInvalidDataType, u""}}},
      {u"{\"type\":\"text\"}", u"2.5", {}},
      {u"{\"type\":\"text\"}", u"true", {{veInvalidDataType, u""}}},
      {u"{\"type\":\"bool\"}", u"false", {}},
      {u"{\"type\":\"scalar\"}", u"null", {{veInvalidDataType, u""}}},
      {u"{\"type\":\"scalar\"}", u"true", {}},
      {u"{\"type\":\"any\"}", u"[{}]", {}},
      {u"{\"type\":\"seq\"}", u"null", {{veRuleMalformated, u""}}},
      {u"{\"type\":\"seq\"}", u"[1,\"a\"]", {}},
      {u"{\"type\":\"string\"}", u"\"a\"", {{veRuleMalformated, u""}}},
      {u"{\"required\":true}", u"1", {{veRuleMalformated, u""}}},
      {u"{\"type\":\"seq\",\"sequence\":5}", u"[1]", {{veRuleMalformated, u""}}},
  });
}

TEST(Validate, LengthRangeAndEnum) {
  // Allows lengths 2 and 3: min is inclusive and maxex exclusive, so "ab" passes while "abcd", at
  // 4, fails.
  const char16_t* length = u"{\"type\":\"str\",\"length\":{\"min\":2,\"maxex\":4}}";
  const char16_t* range = u"{\"type\":\"int\",\"range\":{\"min\":1,\"max\":9}}";
  // The last entry is the text "1", yet the number 1 is accepted by this enum further down, so the
  // lookup matches across the two types.
  const char16_t* colours = u"{\"type\":\"scalar\",\"enum\":[\"red\",\"green\",\"1\"]}";
  // Bounds are checked independently and each failure is reported: "ab" has length 2, which breaks
  // both max 1 and minex 3 and gives two reports. Length is reported before range, as the final
  // row shows.
  RunTable({
      {length, u"\"ab\"", {}},
      {length, u"\"abc\"", {}},
      {length, u"\"a\"", {{veInvalidLength, u""}}},
      {length, u"\"abcd\"", {{veInvalidLength, u""}}},
      {u"{\"type\":\"str\",\"length\":{\"max\":1,\"minex\":3}}",
       u"\"ab\"",
       {{veInvalidLength, u""}, {veInvalidLength, u""}}},
      {u"{\"type\":\"str\",\"length\":{\"minex\":2}}", u"\"ab\"", {{veInvalidLength, u""}}},
      {u"{\"type\":\"str\",\"length\":{\"minex\":1,\"max\":2}}", u"\"ab\"", {}},
      {u"{\"type\":\"seq\",\"length\":{\"max\":1}}", u"[1,2]", {{veInvalidLength, u""}}},
      {u"{\"type\":\"str\",\"length\":5}", u"\"a\"", {{veRuleMalformated, u""}}},
      {range, u"0", {{veInvalidRange, u""}}},
      {range, u"10", {{veInvalidRange, u""}}},
      {range, u"1", {}},
      {range, u"9", {}},
      {u"{\"type\":\"int\",\"range\":{\"minex\":1}}", u"1", {{veInvalidRange, u""}}},
      {u"{\"type\":\"int\",\"range\":{\"maxex\":1}}", u"1", {{veInvalidRange, u""}}},
      {u"{\"type\":\"int\",\"range\":{\"min\":[5]}}", u"1", {}},                          // cpError never fails a bound
      {u"{\"type\":\"int\",\"range\":{\"min\":\"5\"}}", u"10", {{veInvalidRange, u""}}},  // compared as texts
      {u"{\"type\":\"str\",\"range\":{\"min\":\"b\"}}", u"\"a\"", {{veInvalidRange, u""}}},
      {u"{\"type\":\"int\",\"range\":[1]}", u"1", {{veRuleMalformated, u""}}},
      {colours, u"\"red\"", {}},
      {colours, u"\"blue\"", {{veValueNotInEnum, u""}}},
      {colours, u"1", {}},
      {u"{\"type\":\"any\",\"enum\":[]}", u"1", {{veValueNotInEnum, u""}}},
      {u"{\"type\":\"any\",\"enum\":[{\"a\":[1]}]}", u"{\"a\":[1]}", {}},
      {u"{\"type\":\"any\",\"enum\":\"red\"}", u"1", {{veRuleMalformated, u""}}},
      // A value that failed its own checks is not looked up in the enum.
      {u"{\"type\":\"int\",\"range\":{\"min\":5},\"enum\":[7]}", u"1", {{veInvalidRange, u""}}},
      {u"{\"type\":\"text\",\"length\":{\"max\":1},\"range\":{\"max\":5}}",
       u"10",
       {{veInvalidLength, u""}, {veInvalidRange, u""}}},
  });
}

// The first occurrence is not reported, only the repeat, at its own path. For a unique member the
// values are compared across the elements of the enclosing sequence: ids 1, 2, 1 give "[2].id".
// Empty texts may repeat. A malformed option is reported under the option's name instead of a
// document path.
TEST(Validate, Uniqueness) {
  RunTable({
      {u"{\"type\":\"seq\",\"sequence\":{\"type\":\"str\",\"unique\":true}}",
       u"[\"a\",\"b\",\"a\"]",
       {{veDuplicateEntry, u"[2]"}}},
      {u"{\"type\":\"seq\",\"sequence\":{\"type\":\"str\",\"unique\":true}}", u"[\"\",\"b\",\"\"]", {}},
      {u"{\"type\":\"seq\",\"sequence\":{\"type\":\"str\",\"unique\":false}}", u"[\"a\",\"a\"]", {}},
      {u"{\"type\":\"seq\",\"sequence\":{\"type\":\"map\",\"mapping\":{\"id\":{\"type\":\"int\",\"unique\":true},"
       u"\"n\":{\"type\":\"str\"}}}}",
       u"[{\"id\":1,\"n\":\"a\"},{\"id\":2,\"n\":\"a\"},{\"id\":1,\"n\":\"b\"}]",
       {{veDuplicateEntry, u"[2].id"}}},
      {u"{\"type\":\"seq\",\"sequence\":{\"type\":\"str\",\"unique\":\"yes\"}}",
       u"[\"a\"]",
       {{veRuleMalformated, u"unique"}}},
  });
}

TEST(Validate, MalformedOptionIsReportedAndReadAsFalse) {
  IDocValue rules = DV(u"{\"type\":\"map\",\"mapping\":{\"k\":{\"type\":\"int\",\"required\":\"yes\"}}}");
  IDocValue doc = DV(u"{}");
  // The missing value is what shows how the option was read: taken as true, it would add a
  // veFieldIsRequired report for k.
  doc->AsObject()->PutO(u"k", nullptr);
  Outcome o = ValidateWith(doc, rules);
  EXPECT_EQ(o.reports, (Reports{{veRuleMalformated, u"required"}}));
  EXPECT_FALSE(o.valid);  // a reported problem never validates
}

TEST(Validate, InheritanceFromDefinitionsAndRules) {
  // The person rule has no type of its own and takes map from base, which stands after it. Their
  // mappings are combined, so a person needs both name and id.
  const char16_t* defs =
      u"[{\"name\":\"person\",\"inherit\":\"base\",\"mapping\":{\"name\":{\"type\":\"str\"}}},"
      u"{\"name\":\"base\",\"type\":\"map\",\"mapping\":{\"id\":{\"type\":\"int\"}}}]";
  // An unknown parent name is reported as a malformed rule. The last row finds its parent inside
  // the rules even though separate definitions are passed as well.
  RunTable(
      {
          {u"{\"inherit\":\"person\"}", u"{\"name\":\"x\",\"id\":1}", {}},
          {u"{\"inherit\":\"person\"}", u"{\"name\":\"x\",\"id\":\"1\"}", {{veInvalidDataType, u".id"}}},
          {u"{\"inherit\":\"person\"}", u"{\"name\":\"x\"}", {{veFieldNotFound, u".id"}}},
          {u"{\"inherit\":\"nobody\"}", u"{}", {{veRuleMalformated, u""}}},
          // A rule in the rules themselves, named after its use.
          {u"{\"type\":\"map\",\"mapping\":{\"a\":{\"inherit\":\"later\"},\"b\":{\"name\":\"later\",\"type\":\"int\"}}"
           u"}",
           u"{\"a\":1,\"b\":2}",
           {}},
      },
      defs);
}

TEST(Validate, SchemaThatIsNotUsable) {
  IDocValue doc = DV(u"{}");
  Outcome o = ValidateWith(doc, DV(u"[1]"));
  EXPECT_EQ(o.reports, (Reports{{veRuleMalformated, u""}}));
  EXPECT_FALSE(o.valid);
  // The rules fit the document and inherit nothing, but the stray 5 among the definitions is
  // enough to fail the validation.
  o = ValidateWith(doc, DV(u"{\"type\":\"map\"}"), DV(u"[{\"name\":\"a\"},5]"));
  EXPECT_EQ(o.reports, (Reports{{veRuleMalformated, u""}}));
  EXPECT_FALSE(o.valid);
  // Without a callback the answer is the same.
  EXPECT_FALSE(doc->Validate(DV(u"5"), nullptr, nullptr, nullptr));
  // The counterpart to the line above: with usable rules the missing callback does not itself
  // cause a false result.
  EXPECT_TRUE(doc->Validate(DV(u"{\"type\":\"map\"}"), nullptr, nullptr, nullptr));
}

TEST(Validate, SenderIsPassedThrough) {
  struct Sink {
    int calls = 0;
  } sink;
  // The lambda captures nothing, so it can reach the counter only through the sender pointer.
  auto count = [](void* sender, TDocValidateError, const std::u16string&) { ++static_cast<Sink*>(sender)->calls; };
  EXPECT_FALSE(DV(u"\"x\"")->Validate(DV(u"{\"type\":\"int\"}"), nullptr, count, &sink));
  EXPECT_EQ(sink.calls, 1);
}

TEST(Validate, TextForms) {
  Reports reports;
  EXPECT_FALSE(DV(u"{\"name\":1,\"age\":3}")->Validate(std::u16string(kPerson), u"", &Collect, &reports));
  EXPECT_EQ(reports, (Reports{{veInvalidDataType, u".name"}}));
  // Collect only appends, so the earlier report has to go before the check for an empty list.
  reports.clear();
  EXPECT_TRUE(DV(u"{\"id\":3}")
                  ->Validate(u"{\"inherit\":\"base\"}",
                             u"[{\"name\":\"base\",\"type\":\"map\",\"mapping\":{\"id\":{\"type\":\"int\"}}}]",
                             &Collect, &reports));
  EXPECT_TRUE(reports.empty());
  // Rules that do not parse are reported through the callback like any malformed rule, with an
  // empty path.
  EXPECT_FALSE(DV(u"{}")->Validate(u"{bad", u"", &Collect, &reports));
  EXPECT_EQ(reports, (Reports{{veRuleMalformated, u""}}));
}

// Rules that inherit from each other in a circle: the lookup stops where the
// chain repeats, reports it once, and validation finishes.
TEST(Validate, CircularInheritanceIsReportedOnce) {
  const char16_t* defs = u"[{\"name\":\"a\",\"inherit\":\"b\"},{\"name\":\"b\",\"inherit\":\"a\"}]";
  // Two elements are needed to see the once-only report: element 0 gets the circle and the missing
  // type, element 1 just the missing type.
  Outcome o = ValidateWith(DV(u"[1,2]"), DV(u"{\"type\":\"seq\",\"sequence\":{\"inherit\":\"a\"}}"), DV(defs));
  EXPECT_FALSE(o.valid);
  // Stops the test here if nothing was reported, because front() on an empty vector is undefined.
  ASSERT_FALSE(o.reports.empty());
  EXPECT_EQ(o.reports.front(), (std::pair<TDocValidateError, std::u16string>{veRuleMalformated, u"[0]"}));
  // The circle is reported once; each element then reports its missing type.
  EXPECT_EQ(o.reports,
            (Reports{{veRuleMalformated, u"[0]"}, {veRuleMalformated, u"[0]"}, {veRuleMalformated, u"[1]"}}));

  // Members the circle has are found; the circle is reported at the first value checked against it.
  const char16_t* typed = u"[{\"name\":\"a\",\"inherit\":\"b\"},{\"name\":\"b\",\"inherit\":\"a\",\"type\":\"int\"}]";
  // The type is found by following a to b before the chain repeats. The value 1 fits int, so the
  // circle is the only report, and it alone makes the result false.
  o = ValidateWith(DV(u"1"), DV(u"{\"inherit\":\"a\"}"), DV(typed));
  EXPECT_FALSE(o.valid);
  EXPECT_EQ(o.reports, (Reports{{veRuleMalformated, u""}}));
  // Once means once per Validate call: the same definitions report their circle again here, ahead
  // of the type error.
  o = ValidateWith(DV(u"\"x\""), DV(u"{\"inherit\":\"a\"}"), DV(typed));
  EXPECT_EQ(o.reports, (Reports{{veRuleMalformated, u""}, {veInvalidDataType, u""}}));
}

// A document that reaches itself is checked once per container on the path.
TEST(Validate, DocumentThatReachesItselfFinishes) {
  IDocValue doc = DV(u"{\"n\":1}");
  doc->AsObject()->PutO(u"self", doc);
  // The rule for self refers to the rule that encloses it. This is recursion through a member, not
  // circular inheritance, since node itself inherits nothing, so no report is expected.
  IDocValue rules = DV(
      u"{\"name\":\"node\",\"type\":\"map\",\"mapping\":{\"n\":{\"type\":\"int\"},\"self\":{\"inherit\":\"node\"}}}");
  Outcome o = ValidateWith(doc, rules);
  EXPECT_TRUE(o.valid);
  // The document still contains itself, so it is cleared by hand before the handle goes away. This
  // has to come after the validation, which needs the loop intact.
  doc->Clear(true);
}

}  // namespace

namespace {

// A chain of 50,000 inherited definitions, each defined after the rule it
// inherits from and, in the second schema, before it; the last one inherits
// through a circle of three. Resolving each rule's whole chain for every
// rule took time that grew faster than the square of the chain (10,000:
// minutes); each rule is resolved once now.
TEST(Validate, LongInheritanceChainIsResolvedOnceEachRule) {
  constexpr int kRules = 50000;
  // The quotes are part of the returned text, so it can be placed directly into the JSON as a
  // string value.
  const auto name = [](int i) { return u"\"r" + platform::Widen(std::to_string(i)) + u"\""; };
  std::u16string backward = u"[{\"name\":\"r0\",\"type\":\"str\",\"length\":{\"max\":3}}";
  std::u16string forward = u"[";
  // Both texts describe the same chain, where each rule inherits from the one numbered below it.
  // Backward writes r1 to r49999, so a parent is already defined; forward writes r49999 down to
  // r1, so a parent is still to come.
  for (int i = 1; i < kRules; ++i) {
    backward += u",{\"name\":" + name(i) + u",\"inherit\":" + name(i - 1) + u"}";
    forward += u"{\"name\":" + name(kRules - i) + u",\"inherit\":" + name(kRules - i - 1) + u"},";
  }
  backward += u"]";
  // Completes the forward list with r0, the root of the chain, which also uses up the comma left
  // by the last loop step.
  forward += u"{\"name\":\"r0\",\"type\":\"str\",\"length\":{\"max\":3}}]";
  const std::u16string last = u"{\"inherit\":" + name(kRules - 1) + u"}";
  for (const std::u16string* defs : {&backward, &forward}) {
    // Only r0 has a type and a length, so both limits must travel the whole chain: "abc" just fits
    // max 3, and "abcd" below must fail.
    Outcome fits = ValidateWith(DV(u"\"abc\""), DV(last.c_str()), DV(defs->c_str()));
    EXPECT_TRUE(fits.valid);
    EXPECT_EQ(fits.reports, Reports{});
    Outcome tooLong = ValidateWith(DV(u"\"abcd\""), DV(last.c_str()), DV(defs->c_str()));
    EXPECT_EQ(tooLong.reports, (Reports{{veInvalidLength, u""}}));
  }
  // The chain ends in a circle (r0 -> c1 -> c2 -> c3 -> c1): cut and reported once.
  std::u16string circular = backward;
  // The 12 is the length of the text being replaced, quotes and colon included. The search can
  // only hit r0, the one rule with a type, and the type is put back so that r0 keeps it alongside
  // its new parent.
  circular.replace(circular.find(u"\"type\":\"str\""), 12, u"\"inherit\":\"c1\",\"type\":\"str\"");
  // Drops the closing bracket so that the three rules of the circle can be appended to the list.
  circular.pop_back();
  circular +=
      u",{\"name\":\"c1\",\"inherit\":\"c2\"},{\"name\":\"c2\",\"inherit\":\"c3\"},"
      u"{\"name\":\"c3\",\"inherit\":\"c1\"}]";
  Outcome cut = ValidateWith(DV(u"\"abc\""), DV(last.c_str()), DV(circular.c_str()));
  // The value still meets the type and length from r0, so the one report comes from the circle.
  EXPECT_EQ(cut.reports, (Reports{{veRuleMalformated, u""}}));
}

}  // namespace
