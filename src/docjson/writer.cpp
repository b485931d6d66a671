// Writing values as JSON text: the entry points Write, AsJSon, SaveTo and
// CalcSize over the write walk.
#include <cstdint>
#include <string>
#include <string_view>

#include "docjson.h"
#include "docjson/internal/write_sinks.h"
#include "docjson/internal/write_text.h"
#include "docjson/internal/write_walk.h"

namespace docjson {

int32_t TDocValue::Write(TDocWriter& writer, bool indent, bool escape, int32_t level) {
  const Utf16Text text(indent, escape);
  // A writer that offers its string buffer gets the walk built for StringSink; any other goes
  // through AnySink. A negative result means failure, which the callers below test for.
  if (TDocWriterString* buffer = writer.DirectBuffer()) {
    internal::StringSink sink{*buffer};
    return WriteWalk<Utf16Text, internal::StringSink>(sink, text).Write(*this, level);
  }
  internal::AnySink sink{writer};
  return WriteWalk<Utf16Text, internal::AnySink>(sink, text).Write(*this, level);
}

namespace {

// Clamps the upper end only: 3000000000 becomes 2147483647.
int32_t Saturated(int64_t count) noexcept { return count > INT32_MAX ? INT32_MAX : static_cast<int32_t>(count); }

}  // namespace

std::u16string TDocValue::AsJSon(bool indent, bool escape) {
  TDocWriterString writer;
  // Failure and empty output both give an empty string, so callers cannot tell them apart.
  if (Write(writer, indent, escape, 0) < 0 || writer.GetPosition() <= 0) return std::u16string();
  return writer.GetString();
}

int32_t TDocValue::SaveTo(platform::TStream& stream, bool indent, bool escape) {
  // With full escaping every unit is ASCII, so one byte per unit loses nothing.
  TDocAnsiWriterStream ansi(stream);
  TDocUnicodeWriterStream unicode(stream);
  TDocWriterStream& writer = escape ? static_cast<TDocWriterStream&>(ansi) : unicode;
  if (Write(writer, indent, escape, 0) < 0) {
    // Sets the stream's size to 0, which also drops anything it held before the call.
    writer.Reset();
    return 0;
  }
  // The size of the whole stream in bytes, not just what this call wrote.
  return Saturated(stream.GetSize());
}

int32_t TDocValue::SaveTo(const std::string& fileName, bool indent, bool escape) {
  platform::TFileStream file(fileName, platform::fmCreate);
  return SaveTo(file, indent, escape);
}

int32_t TDocValue::SaveTo(int socket, bool indent, bool escape) {
  TDocWriterSock writer(socket);
  // Units already sent cannot be taken back, so a failure only reports 0.
  if (Write(writer, indent, escape, 0) < 0) return 0;
  return writer.GetCount();
}

int32_t TDocValue::CalcSize(bool indent, bool escape) { return Saturated(CalcSize64(indent, escape)); }

// Runs the full walk into a writer that only counts UTF-16 units: 7 units mean 14 bytes in an
// unescaped SaveTo to a stream.
int64_t TDocValue::CalcSize64(bool indent, bool escape) {
  TDocWriterFake writer;
  if (Write(writer, indent, escape, 0) < 0) return 0;
  return writer.GetCount64();
}

}  // namespace docjson
