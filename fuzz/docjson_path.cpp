// Path operations with the input (decoded as UTF-8) as the path, on a small
// object and a small array: reads, puts, ForcePath, Delete and call are safe
// for any path, reads change nothing, and the documents stay trees that
// write a text which parses back to the same text.
#include <string>

#include "docjson.h"
#include "fuzz_check.h"
#include "platform/strings.h"

using namespace docjson;

namespace {

void CheckStillATree(const IDocValue& doc) {
  const std::u16string text = doc->AsJSon(false, true);
  TDocTokenizer tok;
  const IDocValue again = TDocValue::ParseEx(tok, text.c_str(), -1, false, nullptr, {}, nullptr, stNull);
  // Puts and ForcePath may nest a document deeper than the reader's levels.
  if (tok.Error == teDepth) return;
  zorfuzz::Check(again != nullptr, "the document's text parses");
  zorfuzz::Check(again->AsJSon(false, true) == text, "the document's text is stable");
}

// True when a run of more than four digits could name an index far past the
// fixtures' ends: a put there fills millions of slots that every later step
// then writes, which makes one run take seconds. Large indexes are the unit
// tests' concern.
bool NamesAFarIndex(const uint8_t* data, size_t size) {
  size_t digits = 0;
  for (size_t i = 0; i < size; ++i) {
    digits = (data[i] >= '0' && data[i] <= '9') ? digits + 1 : 0;
    if (digits > 4) return true;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 512 || NamesAFarIndex(data, size)) return 0;  // a path, not a document
  return zorfuzz::Run([&] {
    const std::u16string path = platform::FromUtf8(std::string(reinterpret_cast<const char*>(data), size));
    for (const char16_t* source :
         {u"{\"a\":{\"b\":[1,{\"c\":2}]},\"list\":[],\"s\":\"t\",\"n\":3}", u"[1,[2],{\"k\":3},null,\"x\"]"}) {
      const IDocValue doc = DV(source);
      zorfuzz::Check(doc != nullptr, "the fixture parses");
      const std::u16string before = doc->AsJSon(false, true);
      doc->GetO(path);
      doc->GetS(path);
      doc->GetI(path);
      doc->GetD(path);
      doc->GetB(path);
      doc->GetA(path);
      zorfuzz::Check(doc->AsJSon(false, true) == before, "reads change nothing");
      doc->PutI(path, 7);
      CheckStillATree(doc);
      doc->PutS(path, u"v");
      doc->ForcePath(path, stArray);
      CheckStillATree(doc);
      doc->Delete(path);
      doc->call(path, u"[1]");
      CheckStillATree(doc);
    }
  });
}
