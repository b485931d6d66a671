// Format templates: the input is a template (decoded as UTF-8), or a
// document, a line "---" and a template. Format never raises, does not change
// the document, and gives the same text each time.
#include <string>
#include <vector>

#include "docjson.h"
#include "fuzz_check.h"
#include "platform/strings.h"

using namespace docjson;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<std::string> parts = zorfuzz::Parts(data, size);
  IDocValue doc = parts.size() > 1 ? DV(platform::FromUtf8(parts[0])) : nullptr;
  if (!doc) doc = DV(u"{\"name\":\"zor\",\"items\":[1,2.5,\"three\"],\"o\":{\"k\":true,\"n\":null}}");
  const std::u16string templ = platform::FromUtf8(parts.back());
  const std::u16string before = doc->AsJSon(false, true);
  try {
    const std::u16string text = doc->Format(templ);
    zorfuzz::Check(doc->Format(templ) == text, "Format gives the same text each time");
    doc->Format(templ, u'<', u'>');
    doc->Format(templ, u'|', u'|');
  } catch (const std::exception& error) {
    zorfuzz::Fail(std::string("Format raised: ") + error.what());
  }
  zorfuzz::Check(doc->AsJSon(false, true) == before, "Format changes nothing");
  return 0;
}
