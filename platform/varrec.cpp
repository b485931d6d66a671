/*
 * Builds tagged argument records that borrow what they point at, and handles the short text form
 * whose first byte is its length.
 */
#include "platform/varrec.h"

#include <algorithm>
#include <cstring>

namespace platform {

ShortString::ShortString(std::string_view text) {
  // The length must fit in one byte, so a 300-character text keeps its first 255.
  size_t length = std::min<size_t>(text.size(), 255);
  bytes_[0] = static_cast<unsigned char>(length);
  if (length) std::memcpy(bytes_ + 1, text.data(), length);
}

TVarRec TVarRec::Class(const std::type_info* cls) {
  TVarRec r;
  r.tag_ = vtClass;
  r.u_.pointer = cls;
  return r;
}

TVarRec TVarRec::Interface(TInterfaceRef ref) {
  TVarRec r;
  r.tag_ = vtInterface;
  r.u_.interface = ref;
  return r;
}

TVarRec TVarRec::WithTag(uint8_t tag, const void* payload) {
  TVarRec r;
  r.tag_ = tag;
  r.u_.pointer = payload;
  return r;
}

std::string_view TVarRec::ShortText() const {
  if (!u_.shortString) return {};
  return {reinterpret_cast<const char*>(u_.shortString + 1), u_.shortString[0]};
}

}  // namespace platform
