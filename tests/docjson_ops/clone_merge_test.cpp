// Clone and Merge, including documents that reach themselves.
#include <gtest/gtest.h>

#include "docjson.h"
#include "platform/strings.h"

namespace {

using namespace docjson;

// Checks Clone and Merge through texts, pointer identity and changes made afterwards. Texts show
// that the content is right, while pointers and later changes show whether two documents share a
// value. Both operations are also run on documents that contain themselves, where they have to end
// and leave no processing flag set. Such documents are cleared by hand at the end of a test,
// because their references form a cycle.
void Twice(const IDocValue&, const IDocValue&, IDocValue&) {}

// The compact text a parsed text has: member order follows the names, so
// texts of equal documents are equal.
std::u16string Canonical(const char16_t* text) { return DV(text)->AsString(); }

TEST(Clone, ScalarsCopyTheirPayload) {
  // The method value has to stay last: index 5 is used below to check its payload.
  const IDocValue scalars[] = {
      new TDocValue(true),        new TDocValue(2.5),     new TDocValue(platform::Currency::FromTicks(-15)),
      new TDocValue(int64_t{-9}), new TDocValue(u"text"), new TDocValue(&Twice),
  };
  for (const IDocValue& v : scalars) {
    IDocValue copy = v->Clone();
    ASSERT_TRUE(copy);
    // Equal content is not enough; the copy has to be a separate object.
    EXPECT_NE(copy.Get(), v.Get());
    EXPECT_EQ(copy->GetDataType(), v->GetDataType());
    EXPECT_EQ(copy->AsString(), v->AsString());
    EXPECT_EQ(copy->AsCurrency(), v->AsCurrency());
  }
  EXPECT_EQ(scalars[5]->Clone()->AsMethod(), &Twice);
  // A null value clones to an empty pointer, not to another null value. That is why null members
  // and elements come out without a value in the container tests.
  EXPECT_FALSE(IDocValue(new TDocValue(stNull))->Clone());
}

TEST(Clone, ContainersShareNothing) {
  IDocValue source = DV(u"{\"a\":[1,2],\"b\":\"x\",\"c\":{\"d\":null}}");
  IDocValue copy = source->Clone();
  EXPECT_EQ(copy->AsString(), source->AsString());
  IDocValue sourceArray = source->AsObject()->GetO(u"a");
  IDocValue copyArray = copy->AsObject()->GetO(u"a");
  EXPECT_NE(copyArray.Get(), sourceArray.Get());
  // Growing the copied array must leave the source at [1,2], which shows that nested containers
  // are copied too and not just the outer object.
  copyArray->AsArray()->Add(new TDocValue(int64_t{3}));
  EXPECT_EQ(sourceArray->AsString(), u"[1,2]");
  EXPECT_EQ(copyArray->AsString(), u"[1,2,3]");

  // A null member becomes a valueless member; the copy clones again.
  IDocValue inner = copy->AsObject()->GetO(u"c");
  // Search shows that the member exists, so the empty result of GetO below means a member without
  // a value, not a lost member.
  ASSERT_NE(inner->AsObject()->Search(u"d"), nullptr);
  EXPECT_FALSE(inner->AsObject()->GetO(u"d"));
  EXPECT_EQ(copy->Clone()->AsString(), copy->AsString());

  IDocValue array = DV(u"[null,1]");
  // Index 0 now holds a parsed null and index 2 an empty pointer. Both are empty in the copy but
  // keep their places, so the length stays 3.
  array->AsArray()->Add(nullptr);
  IDocValue arrayCopy = array->Clone();
  EXPECT_EQ(arrayCopy->AsArray()->Length(), 3);
  EXPECT_FALSE(arrayCopy->AsArray()->GetO(0));
  EXPECT_FALSE(arrayCopy->AsArray()->GetO(2));
}

TEST(Clone, StopsAtAValueItIsAlreadyCopying) {
  IDocValue object = DV(u"{\"n\":1}");
  // Two cycles are built: the object holds itself, and the array holds itself while also being a
  // member of the object.
  object->AsObject()->PutO(u"self", object);
  IDocValue array = DA({1});
  array->AsArray()->Add(array);
  object->AsObject()->PutO(u"list", array);

  IDocValue copy = object->Clone();
  ASSERT_TRUE(copy);
  EXPECT_FALSE(object->GetProcessing());
  EXPECT_EQ(copy->AsObject()->GetI(u"n"), 1);
  ASSERT_NE(copy->AsObject()->Search(u"self"), nullptr);
  EXPECT_FALSE(copy->AsObject()->GetO(u"self"));  // the inner reference: a valueless member
  IDocValue listCopy = copy->AsObject()->GetO(u"list");
  EXPECT_EQ(listCopy->AsString(), u"[1,null]");
  // The text shows null for an empty element as well, so the pointer is checked to tell it from a
  // null value.
  EXPECT_EQ(listCopy->AsArray()->GetO(1), nullptr);
  // Only the source needs this: the copy lost its inner references and has no cycle.
  object->Clear(true);
}

struct MergeCase {
  const char16_t* target;
  const char16_t* source;
  const char16_t* expected;
};

TEST(Merge, ByKindAndPosition) {
  // Objects merge by name and arrays by position, with surplus target elements kept. In [1,[2,3]]
  // <- [null,[4]] the kinds differ at index 0, so null replaces 1; at index 1 both are arrays, so
  // 4 replaces 2 and 3 stays. At the top a value of another kind changes nothing, which is why 1
  // <- 2.5 stays 1 (integer against double) while 1 <- 7 gives 7.
  const MergeCase cases[] = {
      {u"{\"a\":1,\"b\":1}", u"{\"b\":2,\"c\":3}", u"{\"a\":1,\"b\":2,\"c\":3}"},
      {u"{\"a\":1}", u"{\"a\":\"x\"}", u"{\"a\":\"x\"}"},
      {u"{\"a\":{\"x\":1,\"y\":2}}", u"{\"a\":{\"y\":[3]}}", u"{\"a\":{\"x\":1,\"y\":[3]}}"},
      {u"[1,2,3]", u"[9]", u"[9,2,3]"},
      {u"[9]", u"[1,2,3]", u"[1,2,3]"},
      {u"[1,[2,3]]", u"[null,[4]]", u"[null,[4,3]]"},
      {u"{\"a\":1}", u"[1]", u"{\"a\":1}"},
      {u"[1]", u"{\"a\":1}", u"[1]"},
      {u"null", u"5", u"null"},
      {u"1", u"7", u"7"},
      {u"1", u"2.5", u"1"},
      {u"\"s\"", u"\"t\"", u"\"t\""},
      {u"true", u"false", u"false"},
      {u"0.5", u"1.25", u"1.25"},
  };
  for (const MergeCase& c : cases) {
    SCOPED_TRACE(platform::ToUtf8(c.target) + " <- " + platform::ToUtf8(c.source));
    for (bool byReference : {false, true}) {
      // Merge changes its target, so each pass parses a new one. The flag decides sharing only and
      // must not alter the text.
      IDocValue target = DV(c.target);
      target->Merge(DV(c.source), byReference);
      EXPECT_EQ(target->AsJSon(), DV(c.expected)->AsJSon());
    }
  }
  IDocValue target = DV(u"{\"a\":1}");
  target->Merge(IDocValue());
  EXPECT_EQ(target->AsString(), u"{\"a\":1}");
}

TEST(Merge, ChangesValuesInPlace) {
  IDocValue target = DV(u"{\"a\":1,\"b\":1}");
  // Held from before the merge: a scalar of the same kind takes the new payload inside the
  // existing object, so earlier holders see 2.
  IDocValue b = target->AsObject()->GetO(u"b");
  target->Merge(DV(u"{\"b\":2,\"c\":3}"));
  EXPECT_EQ(target->AsObject()->GetO(u"b").Get(), b.Get());
  EXPECT_EQ(b->AsInteger(), 2);

  IDocValue method = new TDocValue(stMethod);
  method->Merge(IDocValue(new TDocValue(&Twice)));
  EXPECT_EQ(method->AsMethod(), &Twice);
  IDocValue currency = new TDocValue(platform::Currency::FromTicks(1));
  currency->Merge(IDocValue(new TDocValue(platform::Currency::FromTicks(-25000))));
  EXPECT_EQ(currency->AsCurrency().ticks, -25000);
}

TEST(Merge, ByReferenceSharesAndOtherwiseCopies) {
  IDocValue source = DV(u"{\"c\":{\"v\":1},\"a\":{\"n\":{\"z\":1}}}");
  IDocValue shared = DV(u"{\"a\":{}}");
  shared->Merge(source, true);
  IDocValue copied = DV(u"{\"a\":{}}");
  copied->Merge(source, false);

  // Changed after both merges. The target has no "c", so the whole member is taken over: the
  // shared one now reads 2, the copied one still 1.
  source->AsObject()->GetO(u"c")->AsObject()->PutI(u"v", 2);
  EXPECT_EQ(shared->AsObject()->GetO(u"c").Get(), source->AsObject()->GetO(u"c").Get());
  EXPECT_EQ(shared->AsObject()->GetO(u"c")->AsObject()->GetI(u"v"), 2);
  EXPECT_EQ(copied->AsObject()->GetO(u"c")->AsObject()->GetI(u"v"), 1);
  // Below a member of the same kind the merge copies, whatever the flag.
  IDocValue sourceN = source->AsObject()->GetO(u"a")->AsObject()->GetO(u"n");
  EXPECT_NE(shared->AsObject()->GetO(u"a")->AsObject()->GetO(u"n").Get(), sourceN.Get());

  IDocValue array = DV(u"[1]");
  IDocValue element = DV(u"{\"k\":1}");
  // Index 1 lies past the end of [1], so the element is added whole and, by reference, is the same
  // object.
  array->Merge(DA({0, element}), true);
  EXPECT_EQ(array->AsArray()->GetO(1).Get(), element.Get());
}

TEST(Merge, TextForm) {
  IDocValue target = DV(u"{\"a\":1}");
  target->Merge(u"{\"b\":[true]}");
  EXPECT_EQ(target->AsJSon(), Canonical(u"{\"a\":1,\"b\":[true]}"));
  // Text that does not parse leaves the target as it was.
  target->Merge(u"{bad");
  EXPECT_EQ(target->AsJSon(), Canonical(u"{\"a\":1,\"b\":[true]}"));
}

TEST(Merge, StopsAtAValueItIsAlreadyMerging) {
  // The target reaches itself: the inner reference is left as it is.
  IDocValue target = DV(u"{\"n\":1}");
  target->AsObject()->PutO(u"x", target);
  target->Merge(DV(u"{\"n\":2,\"x\":{\"n\":3}}"));
  // The source's inner n of 3 is aimed at the target itself, which is already being merged, so the
  // outer 2 stands.
  EXPECT_EQ(target->AsObject()->GetI(u"n"), 2);
  EXPECT_EQ(target->AsObject()->GetO(u"x").Get(), target.Get());
  EXPECT_FALSE(target->GetProcessing());

  // Merging a cyclic document into itself, and a cyclic source into a tree, both end.
  target->Merge(target);
  IDocValue source = DV(u"{}");
  source->AsObject()->PutO(u"x", source);
  IDocValue tree = DV(u"{\"x\":{}}");
  tree->Merge(source);
  // The outer x is the tree's own and is merged into. It has no x yet, so it gets a clone of the
  // source, and in that clone the reference back to the source becomes a member without a value.
  EXPECT_EQ(tree->AsJSon(), u"{\"x\":{\"x\":{\"x\":null}}}");
  target->Clear(true);
  source->Clear(true);
}

}  // namespace
