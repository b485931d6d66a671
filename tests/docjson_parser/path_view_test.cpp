// Paths given as views (not NUL-terminated, or holding a NUL) evaluate
// exactly as the same units do through ParseString.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "parser_test_util.h"

namespace {

using namespace docjson;
using parsertest::Json;

// Evaluates each path twice, once as a view with more text right behind it and once as a
// NUL-terminated copy through ParseString, then compares the outcomes as JSON. Reads share one
// document per path; puts and deletes run on two equal documents that must still match after both
// steps. The Format test checks a cut-off template against a fixed text instead.
constexpr std::u16string_view kDocument =
    u"{a: {b: 'deep'}, items: [{name: 'first'}, {name: 'second'}], 'a b': 1, n: 12}";

// The path, cut out of a longer buffer so that no NUL follows it.
std::u16string_view Unterminated(std::u16string& storage, std::u16string_view path) {
  // The tail makes an overrun visible, since "a" read too far becomes "a[9].zzz", a different
  // path. The result points into storage, which must outlive it unchanged.
  storage = std::u16string(path) + u"[9].zzz";
  return std::u16string_view(storage).substr(0, path.size());
}

TEST(PathViews, ReadsMatchTheNulTerminatedForm) {
  const std::u16string_view paths[] = {
      u"a",         u"a.b",     u"items[1].name",
      u"items[",    u"a b",     u"",
      u"[1,2]",     u"n",       std::u16string_view(u"a\0items", 7),
      u"missing.x", u"items[1", u"  a",
  };
  for (std::u16string_view path : paths) {
    IDocValue doc = DV(std::u16string(kDocument));
    ASSERT_TRUE(doc);
    std::u16string storage;
    const std::u16string terminated(path);
    // c_str() ends at the first NUL, so the 7-unit path "a\0items" is evaluated here as "a", and
    // the view has to stop there too.
    const IDocValue expected = TDocValue::ParseString(terminated.c_str(), false, true, doc, {}, nullptr, stNull);
    EXPECT_EQ(Json(doc->GetO(Unterminated(storage, path))), Json(expected)) << std::string(path.begin(), path.end());
    EXPECT_EQ(doc->GetS(Unterminated(storage, path)), expected ? expected->AsString() : u"");
  }
}

TEST(PathViews, PutsAndDeletesMatchTheNulTerminatedForm) {
  const std::u16string_view paths[] = {u"x", u"a.c", u"items[0].name", u"new.deep.leaf", u"a x", u"items[5]"};
  for (std::u16string_view path : paths) {
    IDocValue viaView = DV(std::u16string(kDocument));
    IDocValue viaText = DV(std::u16string(kDocument));
    std::u16string storage;
    const std::u16string terminated(path);
    viaView->PutI(Unterminated(storage, path), 7);
    TDocValue::ParseString(terminated.c_str(), true, false, viaText, {foCreatePath, foPutValue},
                           IDocValue(new TDocValue(int64_t{7})), stNull);
    EXPECT_EQ(Json(viaView), Json(viaText)) << std::string(path.begin(), path.end());
    EXPECT_EQ(Json(viaView->Delete(Unterminated(storage, path))),
              Json(TDocValue::ParseString(terminated.c_str(), false, true, viaText, {foDelete}, nullptr, stNull)));
    // Compares what is left, as equal return values alone would not show that both deletes changed
    // the tree alike.
    EXPECT_EQ(Json(viaView), Json(viaText));
  }
}

TEST(PathViews, FormatTemplatesNeedNoTerminator) {
  IDocValue doc = DV(std::u16string(kDocument));
  const std::u16string storage = u"<{a.b}|{items[0].name}>{n}";
  // The 23 units end just after '>'. Reading on would take in "{n}" and append 12.
  EXPECT_EQ(doc->Format(std::u16string_view(storage).substr(0, 23)), u"<deep|first>");
}

}  // namespace
