// The widened and strict grammars' UTF-8 door against the tokenizer's
// reading alone: the first byte chooses the flags, the rest is the text.
// Whether the RFC 8259 fast path answers or not, ParseUtf8 gives the value,
// code, fault, place and message the tokenizer's reading gives.
#include <string>

#include "docjson.h"
#include "docjson/internal/utf8_widened.h"
#include "fuzz_check.h"

using namespace docjson;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  return zorfuzz::Run([&] {
    const bool strict = data[0] & 1;
    const bool partial = data[0] & 2;
    const TDocUtf8Check check = data[0] & 4 ? ucRefuse : ucReplace;
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);

    const TDocParseResult got = ParseUtf8(text, strict, partial, check);
    const TDocParseResult want = internal::ParseUtf8Tokenized(text, strict, partial, check);
    zorfuzz::Check(static_cast<bool>(got) == static_cast<bool>(want), "the door parses where the tokenizer parses");
    if (want) zorfuzz::Check(got.Value->AsJSon() == want.Value->AsJSon(), "the door gives the tokenizer's value");
    zorfuzz::Check(got.Error == want.Error && got.Fault == want.Fault, "the door fails as the tokenizer fails");
    zorfuzz::Check(got.Line == want.Line && got.Column == want.Column && got.Offset == want.Offset,
                   "the door stops where the tokenizer stops");
    zorfuzz::Check(got.Message == want.Message, "the door says what the tokenizer says");
  });
}
