// Document values out as UTF-8 JSON text, written straight from the tree by
// the write walk.
#include <cstdint>
#include <string>

#include "docjson.h"
#include "docjson/internal/utf8_text.h"
#include "docjson/internal/write_walk.h"
#include "docjson/utf8.h"
#include "platform/streams.h"

namespace docjson {

// The walk starts at depth 0 with this value as the root and appends to the sink, whose finished
// string is then taken out as the result.
std::string TDocValue::WriteUtf8(const internal::Utf8Layout& layout) {
  internal::Utf8StringSink sink;
  const Utf8Text text(layout);
  WriteWalk<Utf8Text, internal::Utf8StringSink>(sink, text).Write(*this, 0);
  return sink.Take();
}

namespace {

// AsJSon's layout and escaping, as UTF-8.
internal::Utf8Layout HouseLayout(bool indent, bool escape) {
  internal::Utf8Layout layout;
  layout.indent = indent;
  layout.width = 1;
  layout.crlf = true;
  // Slashes are escaped and line ends are CRLF whatever the arguments; escape decides only
  // ascii_only.
  layout.escape_slash = true;
  layout.ascii_only = escape;
  layout.house = true;
  return layout;
}

// Leaves house at the layout's default, so only HouseLayout sets it.
internal::Utf8Layout LayoutOf(const TDocUtf8WriteOptions& options) {
  internal::Utf8Layout layout;
  layout.indent = options.Indent;
  layout.width = options.IndentWidth;
  layout.crlf = options.CrLf;
  layout.escape_slash = options.EscapeSlash;
  layout.ascii_only = options.AsciiOnly;
  return layout;
}

// Returns the size in bytes, not characters: a two-byte character written unescaped adds 2. The
// whole text is in memory before the stream gets its first byte.
int64_t Save(const std::string& text, platform::TStream& stream) {
  stream.WriteAll(text);
  return static_cast<int64_t>(text.size());
}

}  // namespace

// A null handle has no tree to walk and gives the text null, so saving one writes 4 bytes and
// returns 4.
std::string AsJSonUtf8(const IDocValue& value, bool indent, bool escape) {
  return value ? value->WriteUtf8(HouseLayout(indent, escape)) : "null";
}

std::string AsJSonUtf8(const IDocValue& value, const TDocUtf8WriteOptions& options) {
  return value ? value->WriteUtf8(LayoutOf(options)) : "null";
}

int64_t SaveToUtf8(const IDocValue& value, platform::TStream& stream, bool indent, bool escape) {
  return Save(AsJSonUtf8(value, indent, escape), stream);
}

int64_t SaveToUtf8(const IDocValue& value, platform::TStream& stream, const TDocUtf8WriteOptions& options) {
  return Save(AsJSonUtf8(value, options), stream);
}

int64_t SaveToUtf8File(const IDocValue& value, const std::string& fileName, bool indent, bool escape) {
  // The file is opened before the text is built, so an exception during the walk comes after
  // fmCreate has taken effect.
  platform::TFileStream file(fileName, platform::fmCreate);
  return SaveToUtf8(value, file, indent, escape);
}

int64_t SaveToUtf8File(const IDocValue& value, const std::string& fileName, const TDocUtf8WriteOptions& options) {
  platform::TFileStream file(fileName, platform::fmCreate);
  return SaveToUtf8(value, file, options);
}

}  // namespace docjson
