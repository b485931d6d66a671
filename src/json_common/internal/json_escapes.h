// How a byte of 8-bit string content is written in JSON text: 0 for itself,
// a letter for a two-byte escape ('"', '\', '/', b, t, n, f, r), 'u' for
// \u00XX. Shared by the light model's writers and the streamed dataset-list
// writer, which must write the same bytes; not installed.
#pragma once

namespace zor_json::internal {

struct JsonEscapeTable {
  char code[256];
  constexpr JsonEscapeTable() : code() {
    for (int b = 0; b < 0x20; ++b) code[b] = 'u';
    code[0x08] = 'b';
    code[0x09] = 't';
    code[0x0A] = 'n';
    code[0x0C] = 'f';
    code[0x0D] = 'r';
    code[static_cast<unsigned char>('"')] = '"';
    code[static_cast<unsigned char>('/')] = '/';
    code[static_cast<unsigned char>('\\')] = '\\';
  }
};

inline constexpr JsonEscapeTable kJsonEscapes;

}  // namespace zor_json::internal
