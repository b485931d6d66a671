// Small helpers shared by the document-model tests.
#pragma once

#include <string>

#include "docjson.h"
#include "platform/strings.h"

namespace docjson_test {

// The current reference count of a value (without changing it).
inline int32_t RefCount(const docjson::IDocValue& value) {
  const int32_t count = value->_AddRef();
  value->_Release();
  return count - 1;
}

inline std::string Utf8(std::u16string_view text) { return platform::ToUtf8(text); }

// Compact JSON with minimal escaping, as UTF-8 for readable assertions.
inline std::string Compact(const docjson::IDocValue& value) { return Utf8(value->AsJSon(false, false)); }

inline docjson::IDocValue NewObject() { return new docjson::TDocValue(docjson::stObject); }
inline docjson::IDocValue NewArray() { return new docjson::TDocValue(docjson::stArray); }

}  // namespace docjson_test
