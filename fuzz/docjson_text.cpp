// The document model's reader over one text (the input decoded as UTF-8):
// parsed whole, in two pieces cut where the input's last two bytes say, and
// from a stream with a UTF-16LE mark, a UTF-8 mark or none. The pieces give
// what the whole text gives (unless the value completes within the first
// piece, where a host stops feeding), a marked stream what the same units give, and
// whatever parses writes a text that parses back to the same text (compact
// and escaped; indented and unescaped).
#include <cmath>
#include <string>

#include "docjson.h"
#include "docjson/utf8.h"
#include "fuzz_check.h"
#include "platform/streams.h"
#include "platform/strings.h"

using namespace docjson;

namespace {

std::u16string Json(const IDocValue& value) { return value ? value->AsJSon(false, true) : u"none"; }

struct Pieces {
  IDocValue value;
  bool completeInFirst = false;  // the host stops feeding there
};

Pieces ParsePieces(const std::u16string& text, size_t cut, bool strict) {
  TDocTokenizer tok;
  IDocValue first =
      TDocValue::ParseEx(tok, text.c_str(), static_cast<int32_t>(cut), strict, nullptr, {}, nullptr, stNull);
  if (tok.Error == teSuccess) return {first, true};
  if (tok.Error != teContinue) return {};
  // The rest, with the terminating NUL.
  return {TDocValue::ParseEx(tok, text.c_str() + cut, static_cast<int32_t>(text.size() - cut + 1), strict, nullptr, {},
                             nullptr, stNull)};
}

// Whether one call over the whole text fails at or after the offset: in text
// that a value complete before the offset never reaches (a lone '/' after it).
bool FailsFrom(const std::u16string& text, size_t offset, bool strict) {
  TDocTokenizer tok;
  TDocValue::ParseEx(tok, text.c_str(), -1, strict, nullptr, {}, nullptr, stNull);
  return tok.Error != teSuccess && static_cast<size_t>(tok.Consumed) >= offset;
}

IDocValue ParseBytes(const std::string& bytes, bool strict) {
  platform::TMemoryStream stream;
  if (!bytes.empty()) stream.WriteBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
  stream.SetPosition(0);
  return TDocValue::ParseStream(stream, strict, true);
}

// A double -0.0 is written "-0", which reads back as the integer 0: the one
// value whose text changes after a round trip.
bool HoldsNegativeZero(const IDocValue& value) {
  if (!value) return false;
  if (value->IsType(stDouble)) return value->AsDouble() == 0.0 && std::signbit(value->AsDouble());
  if (TDocArray* array = value->AsArray()) {
    for (int32_t i = 0; i < array->Length(); ++i)
      if (HoldsNegativeZero(array->GetO(i))) return true;
  }
  bool found = false;
  if (value->IsType(stObject)) {
    TDocValueIter iter;
    if (ObjectFindFirst(value, iter)) {
      do {
        found = HoldsNegativeZero(iter.Value);
      } while (!found && ObjectFindNext(iter));
    }
    ObjectFindClose(iter);
  }
  return found;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return zorfuzz::Run([&] {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::u16string input = platform::FromUtf8(bytes);
    const std::u16string text = input.substr(0, input.find(u'\0'));  // what ParseString sees
    const size_t cut = size >= 2 ? (data[size - 1] * 256u + data[size - 2]) % (text.size() + 1) : 0;
    for (bool strict : {false, true}) {
      const IDocValue value = TDocValue::ParseString(text.c_str(), strict, true);
      const std::u16string json = Json(value);
      const Pieces pieces = ParsePieces(text, cut, strict);
      zorfuzz::Check(Json(pieces.value) == json || (pieces.completeInFirst && FailsFrom(text, cut, strict)),
                     "two pieces give the whole result");

      // Streams: UTF-16LE after its mark, one unit per byte after a UTF-8
      // mark, and whatever the reader makes of the bare bytes.
      std::string utf16 = "\xFF\xFE";
      for (char16_t unit : text) {
        utf16 += static_cast<char>(unit & 0xFF);
        utf16 += static_cast<char>(unit >> 8);
      }
      // (An empty stream reads nothing at all, where the empty text reads as "".)
      const IDocValue fromUtf16 = ParseBytes(utf16, strict);
      if (!text.empty()) zorfuzz::Check(Json(fromUtf16) == json, "a UTF-16LE stream gives the text's result");
      const std::string raw = bytes.substr(0, bytes.find('\0'));
      std::u16string units;
      for (char byte : raw) units += static_cast<char16_t>(static_cast<unsigned char>(byte));
      const IDocValue fromUtf8 = ParseBytes("\xEF\xBB\xBF" + raw, strict);
      if (!raw.empty()) {
        zorfuzz::Check(Json(fromUtf8) == Json(TDocValue::ParseString(units.c_str(), strict)),
                       "a UTF-8 marked stream reads one unit per byte");
      }
      ParseBytes(bytes, strict);

      // The UTF-8 door: the same result as the decoded text when the bytes
      // are read leniently, and its own text reads back to itself.
      const TDocParseResult door = ParseUtf8(bytes, strict, true);
      // (It skips a leading UTF-8 mark, which the decoded text keeps as U+FEFF.)
      if (!strict && bytes.rfind("\xEF\xBB\xBF", 0) != 0)
        zorfuzz::Check(Json(door.Value) == json, "ParseUtf8 reads what the decoded text gives");
      if (door.Value && !HoldsNegativeZero(door.Value)) {
        const std::string utf8 = AsJSonUtf8(door.Value);
        const TDocParseResult again = ParseUtf8(utf8, false, false);
        zorfuzz::Check(again.Value && AsJSonUtf8(again.Value) == utf8, "the UTF-8 text reads back to itself");
      }

      if (!value || HoldsNegativeZero(value)) continue;
      const std::u16string first = value->AsJSon(false, true);
      zorfuzz::Check(value->CalcSize(false, true) == static_cast<int32_t>(first.size()), "CalcSize measures the text");
      zorfuzz::Check(Json(DV(first)) == first, "the written text parses back to itself");
      const std::u16string indented = value->AsJSon(true, false);
      zorfuzz::Check(Json(TDocValue::ParseString(indented.c_str(), true, false)) == first,
                     "the indented unescaped text reads back to the same document");
    }
  });
}
