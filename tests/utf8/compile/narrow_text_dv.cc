// Compiled by the narrow-text tests, not by the suite: DV of 8-bit text must
// not compile, and must say which call to use instead. With
// ZOR_NARROW_TEXT_CONTROL the same file names the encoding and compiles.
#include <string>

#include "docjson.h"
#include "platform/strings.h"

docjson::IDocValue NarrowText() {
  const std::string text = "{a:1}";
#if defined(ZOR_NARROW_TEXT_CONTROL)
  docjson::IDocValue utf8 = docjson::DVUtf8(text);
  return utf8 ? utf8 : docjson::DV(platform::FromAnsi(text));
#elif defined(ZOR_NARROW_TEXT_LITERAL)
  return docjson::DV("{a:1}");
#else
  return docjson::DV(text);
#endif
}
