// Values: kinds, construction, typed read-outs, Clear/Pack, lifetime.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <thread>
#include <type_traits>
#include <vector>

#include "doc_test_util.h"
#include "platform/exceptions.h"

using namespace docjson;
using docjson_test::Compact;
using docjson_test::NewArray;
using docjson_test::NewObject;
using docjson_test::RefCount;
using docjson_test::Utf8;
using platform::Currency;

namespace {

// The result goes out through the last parameter. The signature has to match TDocMethodFunc,
// because that is what makes the address of this function select the method constructor.
void SampleMethod(const IDocValue&, const IDocValue&, IDocValue& result) { result = new TDocValue(int64_t{42}); }

TEST(DocValueConstruction, EachConstructorGivesItsKindAndPayload) {
  IDocValue n = new TDocValue(stNull);
  IDocValue b = new TDocValue(true);
  IDocValue i = new TDocValue(int64_t{-7});
  IDocValue small = new TDocValue(5);  // int literal: an integer, not ambiguous
  IDocValue d = new TDocValue(2.25);
  // 10000 ticks make one unit, so this is 1.5.
  IDocValue c = new TDocValue(Currency::FromTicks(15000));
  IDocValue s = new TDocValue(u"text");  // a UTF-16 literal is a string, not a boolean
  IDocValue m = new TDocValue(&SampleMethod);
  EXPECT_EQ(n->GetDataType(), stNull);
  EXPECT_EQ(b->GetDataType(), stBoolean);
  EXPECT_EQ(i->GetDataType(), stInt);
  EXPECT_EQ(small->GetDataType(), stInt);
  EXPECT_EQ(small->AsInteger(), 5);
  EXPECT_EQ(d->GetDataType(), stDouble);
  EXPECT_EQ(c->GetDataType(), stCurrency);
  EXPECT_EQ(s->GetDataType(), stString);
  EXPECT_EQ(Utf8(s->AsString()), "text");
  EXPECT_EQ(m->GetDataType(), stMethod);
  EXPECT_EQ(m->AsMethod(), &SampleMethod);
  EXPECT_TRUE(i->IsType(stInt));
  EXPECT_FALSE(i->IsType(stDouble));
  EXPECT_FALSE(i->GetProcessing());
  EXPECT_EQ(i->GetDataPtr(), nullptr);
  // A new value starts with no references and the handle takes the first one, so the count is
  // exactly 1.
  EXPECT_EQ(RefCount(i), 1);
}

// Pointers never silently become booleans, and 8-bit text needs an explicit
// conversion. (A new-expression: the destructor is not public.)
template <typename A>
constexpr bool kCreatableFrom = requires(A a) {
  // The constraint holds only when this expression compiles, so the assertions below check at
  // build time which argument types find a constructor. A new overload that accepts too much
  // breaks the build instead of changing values silently.
  new TDocValue(a);
};
static_assert(!kCreatableFrom<const char*>);
static_assert(!kCreatableFrom<int*>);
static_assert(!kCreatableFrom<TDocValue*>);
// Even a function pointer is refused unless it has the method signature; otherwise it could turn
// into true.
static_assert(!kCreatableFrom<void (*)()>);
static_assert(!kCreatableFrom<char16_t>);
static_assert(kCreatableFrom<const char16_t*>);
static_assert(kCreatableFrom<TDocMethodFunc>);
static_assert(kCreatableFrom<unsigned>);

TEST(DocValueConstruction, ObjectKindIsAnEmptyObject) {
  IDocValue o = NewObject();
  ASSERT_NE(o->AsObject(), nullptr);
  EXPECT_TRUE(o->AsObject()->IsEmpty());
  // The accessor for the wrong container kind gives null, so callers can use it both to test the
  // kind and to reach the container.
  EXPECT_EQ(o->AsArray(), nullptr);
  EXPECT_EQ(Utf8(o->AsString()), "{}");
  IDocValue a = NewArray();
  ASSERT_NE(a->AsArray(), nullptr);
  EXPECT_EQ(a->AsObject(), nullptr);
  EXPECT_EQ(Utf8(a->AsString()), "[]");
}

TEST(DocValueConstruction, DataPointerAndProcessingFlagAreTheHosts) {
  IDocValue v = new TDocValue(int64_t{1});
  int marker = 0;
  v->SetDataPtr(&marker);
  EXPECT_EQ(v->GetDataPtr(), &marker);
  v->SetProcessing(true);
  EXPECT_TRUE(v->GetProcessing());
  v->SetProcessing(false);
  // The flag and the pointer are independent: switching the flag on and off must not disturb the
  // pointer.
  EXPECT_EQ(v->GetDataPtr(), &marker);
  v->SetDataPtr(nullptr);
  EXPECT_EQ(v->GetDataPtr(), nullptr);
}

// Make gives each kind only the room it needs (8 bytes for null, 16 for a
// scalar): every operation on such values stays inside that room (ASan
// reports any read or write past it) and gives what `new` gives.
TEST(DocValueConstruction, MadeValuesActLikeNewOnes) {
  // Both members are built from the same argument, one by Make and one by new, so any difference
  // in a read-out comes from the way the value was made.
  struct Pair {
    IDocValue made, created;
  };
  int marker = 0;
  std::vector<Pair> pairs = {
      {TDocValue::Make(stNull), new TDocValue(stNull)},
      {TDocValue::Make(true), new TDocValue(true)},
      {TDocValue::Make(stBoolean), new TDocValue(stBoolean)},
      {TDocValue::Make(int64_t{-7}), new TDocValue(int64_t{-7})},
      {TDocValue::Make(5), new TDocValue(5)},  // an int literal is an integer here too
      {TDocValue::Make(2.5), new TDocValue(2.5)},
      {TDocValue::Make(Currency::FromTicks(15000)), new TDocValue(Currency::FromTicks(15000))},
      {TDocValue::Make(u"12"), new TDocValue(u"12")},
      {TDocValue::Make(u"a text longer than ten units"), new TDocValue(u"a text longer than ten units")},
      {TDocValue::Make(&SampleMethod), new TDocValue(&SampleMethod)},
      {TDocValue::Make(stObject), new TDocValue(stObject)},
      {TDocValue::Make(stArray), new TDocValue(stArray)},
  };
  for (Pair& p : pairs) {
    SCOPED_TRACE(Utf8(p.created->AsJSon()));
    TDocValue& v = *p.made;
    EXPECT_EQ(v.GetDataType(), p.created->GetDataType());
    EXPECT_EQ(v.AsBoolean(), p.created->AsBoolean());
    EXPECT_EQ(v.AsInteger(), p.created->AsInteger());
    EXPECT_EQ(v.AsCurrency().ticks, p.created->AsCurrency().ticks);
    EXPECT_EQ(v.AsString(), p.created->AsString());
    EXPECT_EQ(v.AsJSon(true, true), p.created->AsJSon(true, true));
    EXPECT_EQ(v.CalcSize(), p.created->CalcSize());
    // The comparison is run in both directions, so each layout is used once as the receiver and
    // once as the argument.
    EXPECT_EQ(v.Compare(p.created), p.created->Compare(p.made));
    // Cloning a null value gives an empty reference, so the next line puts in the text "null"
    // instead of reading through it.
    IDocValue copy = v.Clone();  // none for null
    EXPECT_EQ(copy ? Compact(copy) : "null", Compact(p.made));
    v.Merge(p.created);
    // The pointer is set after all the reads and before Pack and Clear, so these also run on a
    // value that has one.
    v.SetDataPtr(&marker);
    EXPECT_EQ(v.GetDataPtr(), &marker);
    v.Pack(true);
    v.Clear(true);
    // Both sides must be cleared before the last comparison, since it compares the emptied texts.
    p.created->Clear(true);
    EXPECT_EQ(Compact(p.made), Compact(p.created));
  }
  // Typed putters of tables and arrays make their values the same way.
  IDocValue doc = DV(u"{\"a\":[null,true,1,2.5,\"t\",[],{}]}");
  doc->AsObject()->PutB(u"b", true);
  // The parsed array fills slots 0 to 6, so slot 7 appends; PutN makes the missing value a real
  // null.
  doc->GetA(u"a")->PutN(7, nullptr);
  EXPECT_EQ(Compact(doc), "{\"b\":true,\"a\":[null,true,1,2.5,\"t\",[],{},null]}");
  EXPECT_EQ(Compact(doc->Clone()), Compact(doc));
}

// A text keeps its units inside its value's block while they fit (the
// block Make gives depends on the length) and in a block of their own
// otherwise: every length around those limits reads back whole, also after
// a merge replaces it with a shorter or longer text and after Clear.
TEST(DocValueText, EveryLengthKeepsItsUnitsWhenMadeReplacedAndCleared) {
  const auto textOf = [](size_t units, char16_t first) {
    std::u16string text;
    for (size_t i = 0; i < units; ++i) text.push_back(static_cast<char16_t>(first + i % 1000));
    if (units > 2) text[1] = u'\0';  // units are counted, not read up to a NUL
    return text;
  };
  const size_t replacements[] = {0, 1, 6, 7, 10, 11, 14, 122, 123, 128, 129, 300};
  for (size_t units = 0; units <= 300; units += units < 135 ? 1 : 55) {
    SCOPED_TRACE(units);
    const std::u16string text = textOf(units, u'a');
    for (IDocValue v : {IDocValue(TDocValue::Make(std::u16string_view(text))), IDocValue(new TDocValue(text))}) {
      EXPECT_EQ(v->AsString(), text);
      EXPECT_EQ(DV(v->AsJSon())->AsString(), text);  // the writer reads it whole
      for (size_t other : replacements) {
        const std::u16string replacement = textOf(other, u'\u0400');
        v->Merge(IDocValue(TDocValue::Make(std::u16string_view(replacement))));
        ASSERT_EQ(v->AsString(), replacement) << other;
      }
      EXPECT_EQ(v->Clone()->AsString(), textOf(300, u'\u0400'));
      v->Clear();
      EXPECT_EQ(v->AsString(), u"");
      v->Merge(IDocValue(TDocValue::Make(std::u16string_view(text))));
      EXPECT_EQ(v->AsString(), text);
    }
  }
}

// Data pointers are kept beside the values: each value has its own, every
// kind keeps it, and a value freed with one set does not hand it on to a
// later value (the pool reuses the freed room at once).
TEST(DocValueConstruction, DataPointersBelongToOneValueEach) {
  int markers[3] = {};
  IDocValue values[] = {new TDocValue(stArray), new TDocValue(u"a text longer than ten units"), new TDocValue(true)};
  for (int i = 0; i < 3; ++i) values[i]->SetDataPtr(&markers[i]);
  // The array grows from empty to six slots, which may move its storage; the data pointer must not
  // depend on where that is.
  values[0]->AsArray()->PutI(5, 1);  // containers and texts change around the pointer
  for (int i = 0; i < 3; ++i) EXPECT_EQ(values[i]->GetDataPtr(), &markers[i]);
  values[1]->SetDataPtr(&markers[0]);
  EXPECT_EQ(values[1]->GetDataPtr(), &markers[0]);
  // Each round frees a value whose pointer is still set. If freeing left the pointer behind, the
  // next value in the same room would start with it instead of null.
  for (int round = 0; round < 100; ++round) {
    IDocValue v = new TDocValue(int64_t{round});
    EXPECT_EQ(v->GetDataPtr(), nullptr);
    v->SetDataPtr(&markers[2]);
  }
  // The hundred frees above must remove only the pointers of their own values, not one that
  // belongs to a value still alive.
  EXPECT_EQ(values[2]->GetDataPtr(), &markers[2]);
}

// One row of the conversion table: a value and its five read-outs.
struct ReadOutCase {
  const char* label;
  // A function instead of a ready value: the table is built at program start, but each value is
  // created only when its row runs and is freed right after.
  IDocValue (*make)();
  bool boolean;
  int64_t integer;
  double number;
  // Ten thousandths of a unit, so 2.5 reads as 25000.
  int64_t ticks;
  const char* text;  // UTF-8
};

IDocValue Str(const char16_t* s) { return new TDocValue(s); }

// Halves round to the even neighbour: 2.5 gives 2 but 3.5 gives 4. Currency keeps four decimals,
// so 1.23456 becomes 12346 ticks. Text is true whenever it is not empty, even "false". Text with a
// fraction gives integer 0 although it reads as a double, because the whole text must be an
// integer.
const ReadOutCase kReadOuts[] = {
    {"null", [] { return IDocValue(new TDocValue(stNull)); }, false, 0, 0.0, 0, "null"},
    {"true", [] { return IDocValue(new TDocValue(true)); }, true, 1, 1.0, 10000, "true"},
    {"false", [] { return IDocValue(new TDocValue(false)); }, false, 0, 0.0, 0, "false"},
    {"double 2.5", [] { return IDocValue(new TDocValue(2.5)); }, true, 2, 2.5, 25000, "2.5"},
    {"double 3.5", [] { return IDocValue(new TDocValue(3.5)); }, true, 4, 3.5, 35000, "3.5"},
    {"double -2.5", [] { return IDocValue(new TDocValue(-2.5)); }, true, -2, -2.5, -25000, "-2.5"},
    {"double 0.0", [] { return IDocValue(new TDocValue(0.0)); }, false, 0, 0.0, 0, "0"},
    {"double 1.23456", [] { return IDocValue(new TDocValue(1.23456)); }, true, 1, 1.23456, 12346, "1.23456"},
    {"currency 2.5", [] { return IDocValue(new TDocValue(Currency::FromTicks(25000))); }, true, 2, 2.5, 25000, "2.5"},
    {"currency 3.5", [] { return IDocValue(new TDocValue(Currency::FromTicks(35000))); }, true, 4, 3.5, 35000, "3.5"},
    {"currency 0", [] { return IDocValue(new TDocValue(Currency::FromTicks(0))); }, false, 0, 0.0, 0, "0"},
    {"int 7", [] { return IDocValue(new TDocValue(int64_t{7})); }, true, 7, 7.0, 70000, "7"},
    {"int -5", [] { return IDocValue(new TDocValue(int64_t{-5})); }, true, -5, -5.0, -50000, "-5"},
    {"int 0", [] { return IDocValue(new TDocValue(int64_t{0})); }, false, 0, 0.0, 0, "0"},
    {"empty object", [] { return NewObject(); }, true, 0, 0.0, 0, "{}"},
    {"empty array", [] { return NewArray(); }, true, 0, 0.0, 0, "[]"},
    {"text 12", [] { return Str(u"12"); }, true, 12, 12.0, 120000, "12"},
    {"text 12ab", [] { return Str(u"12ab"); }, true, 0, 0.0, 0, "12ab"},
    {"text false", [] { return Str(u"false"); }, true, 0, 0.0, 0, "false"},
    {"empty text", [] { return Str(u""); }, false, 0, 0.0, 0, ""},
    {"text 1.23456", [] { return Str(u"1.23456"); }, true, 0, 1.23456, 12346, "1.23456"},
    {"text -0.5", [] { return Str(u"-0.5"); }, true, 0, -0.5, -5000, "-0.5"},
    {"method", [] { return IDocValue(new TDocValue(&SampleMethod)); }, true, 0, 0.0, 0, ""},
};

TEST(DocValueReadOut, FollowsTheConversionTable) {
  for (const ReadOutCase& c : kReadOuts) {
    SCOPED_TRACE(c.label);
    IDocValue v = c.make();
    EXPECT_EQ(v->AsBoolean(), c.boolean);
    EXPECT_EQ(v->AsInteger(), c.integer);
    EXPECT_DOUBLE_EQ(v->AsDouble(), c.number);
    EXPECT_EQ(v->AsCurrency().ticks, c.ticks);
    EXPECT_EQ(Utf8(v->AsString()), c.text);
  }
}

TEST(DocValueReadOut, TextNumbersIgnoreTheLocaleAndNeverPartlyRead) {
  EXPECT_EQ(Str(u" 12 ")->AsInteger(), 12);  // the platform trims blanks
  // A comma is no decimal sign here, and the leading 1 is not taken on its own: text that is not a
  // number as a whole gives 0.
  EXPECT_EQ(Str(u"1,5")->AsDouble(), 0.0);
  EXPECT_EQ(Str(u"1.5.2")->AsCurrency().ticks, 0);
  // The lowest integer has no positive counterpart in 64 bits, so a reader that parsed the digits
  // first and negated afterwards would overflow on it.
  EXPECT_EQ(Str(u"-9223372036854775808")->AsInteger(), std::numeric_limits<int64_t>::min());
}

TEST(DocValueReadOut, OutOfRangeDoublesSaturateInsteadOfOverflowing) {
  IDocValue huge = new TDocValue(1e300);
  IDocValue nan = new TDocValue(std::nan(""));
  EXPECT_EQ(huge->AsInteger(), std::numeric_limits<int64_t>::max());
  EXPECT_EQ(IDocValue(new TDocValue(-1e300))->AsInteger(), std::numeric_limits<int64_t>::min());
  // Not-a-number has no nearest limit to saturate to, so it reads as 0, and the same goes for its
  // ticks.
  EXPECT_EQ(nan->AsInteger(), 0);
  EXPECT_EQ(nan->AsCurrency().ticks, 0);
}

TEST(DocValueReadOut, ContainerTextKeepsNonAsciiRawButEscapesControls) {
  IDocValue o = NewObject();
  o->AsObject()->PutS(u"k", u"a\nb\u00e9");
  // Minimal escaping: non-ASCII stays raw; a line feed is escaped so the
  // text is standard JSON.
  EXPECT_EQ(Utf8(o->AsString()), "{\"k\":\"a\\nb\xC3\xA9\"}");
}

TEST(DocValueClear, KeepsTheKindAndEmptiesThePayload) {
  IDocValue i = new TDocValue(int64_t{9});
  IDocValue s = Str(u"abc");
  IDocValue b = new TDocValue(true);
  IDocValue m = new TDocValue(&SampleMethod);
  IDocValue o = NewObject();
  o->AsObject()->PutI(u"a", 1);
  o->AsObject()->PutI(u"b", 2);
  // The list holds copies of the references, not of the values, so clearing through it changes the
  // values checked below.
  for (const IDocValue& v : {i, s, b, m, o}) v->Clear();
  EXPECT_TRUE(i->IsType(stInt));
  EXPECT_EQ(i->AsInteger(), 0);
  EXPECT_EQ(Utf8(s->AsString()), "");
  EXPECT_FALSE(b->AsBoolean());
  EXPECT_EQ(m->AsMethod(), nullptr);
  EXPECT_TRUE(o->IsType(stObject));
  EXPECT_TRUE(o->AsObject()->IsEmpty());
  // Clear must leave the flag down when it ends, because a value whose flag is set ignores later
  // Clear calls.
  EXPECT_FALSE(o->GetProcessing());
}

TEST(DocValueClear, IsSkippedWhileTheProcessingFlagIsSet) {
  IDocValue i = new TDocValue(int64_t{9});
  // A set flag marks the value as already being worked on, so Clear returns without touching the
  // payload; the 9 survives. This is what lets a recursive clear meet the same value twice.
  i->SetProcessing(true);
  i->Clear();
  i->SetProcessing(false);
  EXPECT_EQ(i->AsInteger(), 9);
}

TEST(DocValueClear, ClearAllBreaksCyclesSoEverythingIsFreed) {
  IDocValue sentinel = Str(u"kept alive by the cycle");
  {
    // The inner scope drops both local references at its end, so whatever survives it could be
    // held only by the cycle itself.
    IDocValue outer = NewObject();
    IDocValue inner = NewArray();
    outer->AsObject()->PutO(u"inner", inner);
    outer->AsObject()->PutO(u"me", outer);  // direct self reference
    inner->AsArray()->Add(outer);           // and one through a child
    inner->AsArray()->Add(sentinel);
    // One reference is local and one sits in the inner array. It can fall back to 1 only if that
    // array lets go of its elements, which makes the sentinel a probe for the graph.
    EXPECT_EQ(RefCount(sentinel), 2);
    // The walk comes back to the outer value twice, directly through "me" and again through the
    // array, and must not start over either time.
    outer->Clear(true);
    EXPECT_TRUE(outer->AsObject()->IsEmpty());
    EXPECT_EQ(inner->AsArray()->Length(), 0);
    // The references from "me" and from the array slot are both gone, so the local one is the last
    // and the end of the scope frees the object.
    EXPECT_EQ(RefCount(outer), 1);
  }
  // The graph is gone: only our own reference to the sentinel remains (and
  // the leak checker sees no lost values).
  EXPECT_EQ(RefCount(sentinel), 1);
}

TEST(DocValuePack, RemovesValuelessMembersAndEmptySlotsRecursively) {
  IDocValue root = NewObject();
  IDocValue list = NewArray();
  list->AsArray()->Add(nullptr);
  // Slot 0 was added empty and this write to slot 2 leaves slot 1 empty too, so the list has three
  // slots and one value.
  list->AsArray()->PutI(2, 5);
  root->AsObject()->PutO(u"list", list);
  root->AsObject()->PutO(u"gone", nullptr);
  // Without the flag only the root's own member "gone" is removed; the child list keeps its gaps.
  root->Pack(false);
  EXPECT_EQ(root->AsObject()->Count(), 1);
  EXPECT_EQ(list->AsArray()->Length(), 3);  // not packed without `all`
  root->Pack(true);
  EXPECT_EQ(list->AsArray()->Length(), 1);
  // Packing closes the gaps, so the 5 moves from slot 2 to slot 0. Indexes taken before a Pack are
  // not valid after it.
  EXPECT_EQ(list->AsArray()->GetI(0), 5);
}

TEST(DocValuePack, ACycleReachedThroughTheTableItselfIsSafe) {
  IDocValue root = NewObject();
  TDocTableString& table = *root->AsObject();
  // "a" comes first in member order; the valueless members follow it.
  for (const char16_t* name : {u"x1", u"x2", u"x3", u"x4", u"x5", u"x6", u"x7", u"x8"}) table.PutO(name, nullptr);
  table.PutO(u"a", root);
  // The inner call may remove entries that the outer walk would visit next, so the walk must not
  // rely on a neighbour it noted before going down into a member.
  table.Pack(true);  // reaches root->Pack, which packs this same table mid-walk
  EXPECT_EQ(table.Count(), 1);
  ASSERT_EQ(table.GetO(u"a"), root);
  // The object holds itself through "a", so dropping the local reference alone would never free
  // it; clearing breaks the cycle first.
  root->Clear(true);
}

TEST(DocValueLifetime, DestroyRefusesAReferencedValueAndKeepsItAlive) {
  IDocValue held = new TDocValue(int64_t{3});
  try {
    // The raw pointer adds no reference, so the one that makes Destroy refuse is the handle's. The
    // checks after the handler show that the refusal changed neither the value nor its count.
    TDocValue::Destroy(held.Get());
    FAIL() << "Destroy of a referenced value must raise";
  } catch (const platform::Exception& e) {
    EXPECT_STREQ(e.what(), "Invalid pointer");
  }
  EXPECT_EQ(held->AsInteger(), 3);
  EXPECT_EQ(RefCount(held), 1);
  TDocValue::Destroy(new TDocValue(stObject));  // unreferenced: freed at once
  // Destroying nothing has to return quietly, since an exception here would fail the test.
  TDocValue::Destroy(nullptr);
}

TEST(DocValueLifetime, AddRefAndReleaseReportTheNewCount) {
  // A raw pointer, so that no handle changes the count. The release that returns 0 frees the
  // value, and the pointer must not be used after it.
  TDocValue* raw = new TDocValue(stNull);
  EXPECT_EQ(raw->_AddRef(), 1);
  EXPECT_EQ(raw->_AddRef(), 2);
  EXPECT_EQ(raw->_Release(), 1);
  EXPECT_EQ(raw->_Release(), 0);  // freed here
}

TEST(DocValueLifetime, QueryInterfaceKnowsOnlyTheValueInterface) {
  IDocValue v = new TDocValue(int64_t{1});
  IDocValue out;
  EXPECT_EQ(v->QueryInterface(IID_IDocValue, out), 0);
  EXPECT_EQ(out, v);
  // The out parameter takes a reference of its own, which its handle releases later.
  EXPECT_EQ(RefCount(v), 2);
  IDocValue other;
  TGUID unknown = IID_IDocValue;
  // Changing one bit is enough to make a different id. The call must then return an error code and
  // leave the out parameter empty.
  unknown.D1 ^= 1;
  EXPECT_EQ(v->QueryInterface(unknown, other), static_cast<int32_t>(0x80004002u));
  EXPECT_FALSE(other);
}

TEST(DocValueLifetime, CountedReferenceCopiesMovesAndSelfAssigns) {
  IDocValue a = new TDocValue(int64_t{1});
  IDocValue b = a;
  EXPECT_EQ(RefCount(a), 2);
  // A move hands the reference over without counting, so the total stays 2 and the source is left
  // empty.
  IDocValue c = std::move(b);
  EXPECT_FALSE(b);
  EXPECT_EQ(RefCount(a), 2);
  IDocValue& same = c;  // self-assignment, through a second name
  // If assignment released the old value before taking the new one, a self-assignment on the last
  // reference would free the value it is about to keep.
  c = same;
  EXPECT_EQ(RefCount(a), 2);
  c = nullptr;
  EXPECT_EQ(RefCount(a), 1);
  a.Reset();
  EXPECT_FALSE(a);
}

// A count that is not atomic loses updates here; freeing twice shows in the
// sentinel's count and under the sanitizers.
TEST(DocValueLifetime, ReferencesTakenOnEightThreadsKeepTheCountRight) {
  IDocValue sentinel = Str(u"member");
  IDocValue shared = NewObject();
  shared->AsObject()->PutO(u"m", sentinel);
  constexpr int kThreads = 8;
  constexpr int kRounds = 200000;
  // The threads wait on this flag so that they count at the same time; started one by one, the
  // early ones could finish before the others begin.
  std::atomic<bool> go{false};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&] {
      while (!go.load()) std::this_thread::yield();
      // Each round takes two references and drops both, so it adds nothing in the end. Over all
      // threads that is 8 * 200000 * 2 = 3.2 million increments and as many releases on one
      // counter.
      for (int r = 0; r < kRounds; ++r) {
        IDocValue copy = shared;
        IDocValue second = copy;
      }
    });
  }
  go = true;
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(RefCount(shared), 1);
  // One local reference and one from the member: the object was not freed while the threads ran,
  // or the member's share would be gone.
  EXPECT_EQ(RefCount(sentinel), 2);
  // This drops the last reference, so the object must go now and give back its hold on the
  // sentinel.
  shared.Reset();
  EXPECT_EQ(RefCount(sentinel), 1);
}

TEST(DocValueFreeFunctions, AbsentAndNullAreAlike) {
  EXPECT_TRUE(ObjectIsType(nullptr, stNull));
  EXPECT_FALSE(ObjectIsType(nullptr, stObject));
  // A missing reference has no value to ask, so the free function answers stNull where a method
  // call would need an object.
  EXPECT_EQ(ObjectGetType(nullptr), stNull);
  IDocValue o = NewObject();
  EXPECT_TRUE(ObjectIsType(o, stObject));
  EXPECT_EQ(ObjectGetType(o), stObject);
}

TEST(DocValueFreeFunctions, ErrorMarkersAreTheTopFourThousandAddresses) {
  // Builds a raw pointer from a small negative number. A handle would not do here, because it
  // would try to count references on an address where no value lives. The markers run from -1 down
  // to -3999, and -4000 is the first one outside.
  auto marker = [](intptr_t v) { return reinterpret_cast<const TDocValue*>(v); };
  EXPECT_TRUE(ObjectIsError(marker(-1)));
  EXPECT_TRUE(ObjectIsError(marker(-3999)));
  EXPECT_FALSE(ObjectIsError(marker(-4000)));
  EXPECT_FALSE(ObjectIsError(nullptr));
  IDocValue real = NewObject();
  EXPECT_FALSE(ObjectIsError(real.Get()));
}

TEST(DocValueEnumerator, WalksMembersElementsOrTheValueItself) {
  IDocValue o = NewObject();
  o->AsObject()->PutI(u"a", 1);
  o->AsObject()->PutI(u"b", 2);
  std::vector<int64_t> seen;
  // The enumerator starts before the first item, so MoveNext has to come before each GetCurrent.
  auto e = o->GetEnumerator();
  while (e->MoveNext()) seen.push_back(e->GetCurrent()->AsInteger());
  EXPECT_EQ(seen, (std::vector<int64_t>{2, 1}));  // member values in member order

  IDocValue a = NewArray();
  a->AsArray()->PutI(0, 10);
  a->AsArray()->PutI(2, 30);
  auto ea = a->GetEnumerator();
  std::vector<bool> present;
  while (ea->MoveNext()) present.push_back(static_cast<bool>(ea->GetCurrent()));
  // Slot 1 was never written, yet the walk stops there and gives an empty reference, so callers
  // must check each item before using it.
  EXPECT_EQ(present, (std::vector<bool>{true, false, true}));

  IDocValue i = new TDocValue(int64_t{4});
  auto ei = i->GetEnumerator();
  // A scalar has nothing to step through, so MoveNext is false at once, while GetCurrent still
  // gives the value itself.
  EXPECT_FALSE(ei->MoveNext());
  EXPECT_EQ(ei->GetCurrent(), i);
}

}  // namespace
