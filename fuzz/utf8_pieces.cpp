// The widened and strict grammars' UTF-8 reading in pieces against reading
// the whole converted text: the first byte chooses the piece size and the
// flags, the rest is the text. Where the pieces answer, the whole reading
// parses with the same value and place; under lenient decoding the pieces
// answer wherever the whole reading parses.
#include <string>

#include "docjson.h"
#include "docjson/internal/parse_view.h"
#include "docjson/internal/utf8_pieces.h"
#include "fuzz_check.h"
#include "platform/strings.h"

using namespace docjson;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  return zorfuzz::Run([&] {
    const size_t piece = 1 + (data[0] & 0x3F);
    const bool strict = data[0] & 0x40;
    const bool partial = data[0] & 0x80;
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);

    const std::u16string units = platform::FromUtf8(text);
    TDocTokenizer tok;
    bool atEnd = false;
    const IDocValue whole = internal::ParseView(tok, units, strict, nullptr, {}, nullptr, stNull, atEnd);
    const bool parsed = tok.Error == teSuccess && (partial || (atEnd && units.find(u'\0') == std::u16string::npos));

    for (TDocUtf8Check check : {ucReplace, ucRefuse}) {
      TDocParseResult result;
      const bool answered = internal::ParseUtf8InPieces(text, strict, partial, check, piece, result);
      if (check == ucReplace) zorfuzz::Check(answered == parsed, "the pieces answer where the whole text parses");
      if (!answered) continue;
      zorfuzz::Check(parsed, "the pieces answer only where the whole text parses");
      zorfuzz::Check(result.Value->AsJSon() == whole->AsJSon(), "the pieces give the whole text's value");
      zorfuzz::Check(result.Line == tok.Line && result.Column == tok.Column,
                     "the pieces stop where the whole text stops");
    }
  });
}
