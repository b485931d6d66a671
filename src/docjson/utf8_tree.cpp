// RFC 8259 text straight from UTF-8 into document values, through the event
// reader: only string contents are converted to UTF-16, and numbers keep the
// model's three kinds (integer, currency, double) as the parser gives them.
#include "docjson/internal/utf8_tree.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "docjson.h"
#include "docjson/internal/number_token.h"
#include "docjson/internal/table_builder.h"
#include "json/event_reader.h"
#include "json_common/internal/utf16_text.h"

namespace docjson::internal {

namespace {

// One open container and, in an object, the name waiting for its value.
struct OpenContainer {
  IDocValue node;
  TDocArray* array = nullptr;
  TDocTableString* table = nullptr;
  std::u16string nameUnits;  // its first nameLength units are the name
  size_t nameLength = 0;
  size_t mark = 0;  // an object's first member in the table builder
};

// The longest literal that can be a currency: 19 digits, a sign and a '.'.
constexpr size_t kCurrencyLiteralMost = 21;

// The value of the last number event, of the kind the parser would give its
// literal: an integer when it has no '.' or exponent and fits 64 bits, a
// currency with 1 to 4 fraction digits and no exponent within its range,
// else the nearest double (saturated at +-DBL_MAX past the double range,
// as the parser reads it).
IDocValue NumberValue(const zor_json::EventReader& reader) {
  if (reader.HasInt64()) return IDocValue(TDocValue::Make(reader.Int64()));
  const std::string_view literal = reader.Text();
  // A '.' among the last five characters and no exponent: 1 to 4 fraction digits.
  size_t point = std::string_view::npos;
  if (!reader.IsInteger() && literal.size() <= kCurrencyLiteralMost) {
    for (size_t i = literal.size(); i-- > 0 && i + 5 >= literal.size();) {
      if (literal[i] == '.') point = i;
      if (literal[i] == 'e' || literal[i] == 'E') break;
    }
  }
  if (point != std::string_view::npos) {
    char16_t wide[kCurrencyLiteralMost];
    for (size_t i = 0; i < literal.size(); ++i) wide[i] = static_cast<unsigned char>(literal[i]);
    int64_t ticks = 0;
    if (TryTokenToCurrencyTicks({wide, literal.size()}, static_cast<int32_t>(literal.size() - point - 1), ticks))
      return IDocValue(TDocValue::Make(platform::Currency::FromTicks(ticks)));
  }
  double value = reader.Double();
  if (std::isinf(value)) value = value < 0 ? -DBL_MAX : DBL_MAX;
  return IDocValue(TDocValue::Make(value));
}

// The door's code for a reader's error that is not a fault of its own.
TDocTokenizerError CodeOf(zor_json::ErrorCode code) {
  switch (code) {
    case zor_json::ErrorCode::kTooDeep: return teDepth;
    case zor_json::ErrorCode::kBadNumber: return teParseNumber;
    case zor_json::ErrorCode::kBadString: return teParseString;
    default: return teParseUnexpected;
  }
}

}  // namespace

TDocParseResult ParseUtf8Standard(std::string_view text, const TDocUtf8Options& options) {
  TDocParseResult result;
  if (ParseUtf8Fast(text, options, result.Value)) return result;
  return ParseUtf8ThroughReader(text, options);
}

TDocParseResult ParseUtf8ThroughReader(std::string_view text, const TDocUtf8Options& options) {
  zor_json::ReaderOptions readerOptions;
  readerOptions.grammar = zor_json::Grammar::kStandard;
  readerOptions.invalid_utf8 =
      options.Check == ucRefuse ? zor_json::Utf8Policy::kRefuse : zor_json::Utf8Policy::kReplace;
  readerOptions.max_depth = options.MaxDepth;
  zor_json::EventReader reader(readerOptions);
  reader.Feed(text);
  reader.Finish();

  TDocParseResult result;
  std::vector<OpenContainer> open;  // kept, not shrunk: names keep their buffers
  TableBuilder tables;              // the open objects' members, each table built when it closes
  size_t depth = 0;
  std::u16string units;  // string contents as UTF-16, reused
  IDocValue root;
  // A complete value goes into the container that is open, or is the root.
  const auto place = [&](IDocValue&& value) {
    if (depth == 0) {
      root = std::move(value);
      return;
    }
    OpenContainer& into = open[depth - 1];
    if (into.array) {
      into.array->Add(std::move(value));
    } else {
      tables.Add(std::u16string_view(into.nameUnits.data(), into.nameLength), std::move(value));
    }
  };

  for (bool done = false; !done;) {
    const zor_json::Event event = reader.Next();
    switch (event) {
      case zor_json::Event::kBeginObject:
      case zor_json::Event::kBeginArray: {
        if (depth == open.size()) open.emplace_back();
        OpenContainer& container = open[depth++];
        const bool array = event == zor_json::Event::kBeginArray;
        container.node = IDocValue(TDocValue::Make(array ? stArray : stObject));
        container.array = array ? container.node->AsArray() : nullptr;
        container.table = array ? nullptr : container.node->AsObject();
        container.mark = tables.Mark();
        continue;
      }
      case zor_json::Event::kEndObject:
      case zor_json::Event::kEndArray: {
        OpenContainer& container = open[--depth];
        if (container.table) tables.Build(container.mark, *container.table);
        IDocValue closed = std::move(container.node);
        place(std::move(closed));
        break;
      }
      case zor_json::Event::kName: {
        OpenContainer& object = open[depth - 1];
        object.nameLength = zor_json::internal::Utf8AsUtf16(reader.Text(), object.nameUnits).size();
        continue;
      }
      case zor_json::Event::kString:
        place(IDocValue(TDocValue::Make(zor_json::internal::Utf8AsUtf16(reader.Text(), units))));
        break;
      case zor_json::Event::kNumber: place(NumberValue(reader)); break;
      case zor_json::Event::kTrue: place(IDocValue(TDocValue::Make(true))); break;
      case zor_json::Event::kFalse: place(IDocValue(TDocValue::Make(false))); break;
      case zor_json::Event::kNull: place(IDocValue(TDocValue::Make(stNull))); break;
      case zor_json::Event::kNeedInput:
      case zor_json::Event::kEndOfText: done = true; continue;
      case zor_json::Event::kError: {
        const zor_json::ReadError& error = reader.Error();
        // Past a complete value, the fault is what follows it.
        if (root) {
          result.Fault = ufTrailingData;
        } else if (error.code == zor_json::ErrorCode::kInvalidUtf8) {
          result.Fault = ufInvalidUtf8;
        } else {
          result.Error = CodeOf(error.code);
          if (result.Error != teDepth) result.Fault = ufSyntax;
        }
        result.Line = static_cast<int32_t>(std::min<uint64_t>(error.line, INT32_MAX));
        result.Column = static_cast<int32_t>(std::min<uint64_t>(error.column, INT32_MAX));
        result.Offset = static_cast<int64_t>(error.offset);
        result.Message =
            error.message + " at line " + std::to_string(error.line) + ", column " + std::to_string(error.column);
        return result;
      }
    }
    // A value is complete; at depth 0 it is the whole value.
    if (depth == 0 && options.Partial) break;
  }
  result.Value = std::move(root);
  return result;
}

}  // namespace docjson::internal
