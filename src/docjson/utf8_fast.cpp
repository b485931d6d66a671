// The fast path of the RFC 8259 UTF-8 door (json_common's FastUtf8Reader)
// building document values: numbers take the kinds the parser gives their
// literals, converted as it converts them.
#include <cmath>
#include <string_view>
#include <vector>

#include "docjson.h"
#include "docjson/internal/number_token.h"
#include "docjson/internal/parse_machine.h"
#include "docjson/internal/table_builder.h"
#include "docjson/internal/utf8_tree.h"
#include "json_common/internal/number_text.h"
#include "json_common/internal/utf8_fast_reader.h"
#include "platform/internal/ascii.h"

namespace docjson::internal {

namespace {

constexpr int64_t kCurrencyScale[5] = {10000, 1000, 100, 10, 1};
// Number literals longer than this are left to the reader (they are rare).
constexpr size_t kLongestNumber = 64;

struct DocBuilder {
  using Value = IDocValue;
  struct Target {
    TDocArray* array = nullptr;
    TDocTableString* table = nullptr;
  };
  struct OpenObject {
    const TDocValue* node;
    TDocTableString* table;
    size_t mark;
  };

  static Value Container(bool array) { return IDocValue(TDocValue::Make(array ? stArray : stObject)); }
  Target Bind(Value& container, bool array) {
    if (array) return Target{container->AsArray(), nullptr};
    TDocTableString* table = container->AsObject();
    objects.push_back({container.Get(), table, tables.Mark()});
    innermost = container.Get();
    return Target{nullptr, table};
  }
  void Add(Target target, Value&& element) {
    if (element.Get() == innermost) [[unlikely]]
      BuildInnermost();
    target.array->Add(std::move(element));
  }
  void Put(Target, std::u16string_view name, Value&& value) {
    if (value.Get() == innermost) [[unlikely]]
      BuildInnermost();
    tables.Add(name, std::move(value));
  }
  // The reader hands a container on the moment it closes, and every object
  // inside it was handed on before: the innermost object still gathering is
  // the only one that can be handed on, and then it is complete.
  [[gnu::noinline]] void BuildInnermost() noexcept {
    tables.Build(objects.back().mark, *objects.back().table);
    objects.pop_back();
    innermost = objects.empty() ? nullptr : objects.back().node;
  }
  static Value String(std::u16string_view units) { return IDocValue(TDocValue::Make(units)); }
  static Value Boolean(bool value) { return IDocValue(TDocValue::Make(value)); }
  static Value Null() { return IDocValue(TDocValue::Make(stNull)); }

  // An integer of up to 18 digits and a currency of up to 18 digits in all
  // at once; everything else as the parser reads the same token.
  static bool Number(const zor_json::internal::NumberLiteral& n, Value& out) {
    if (n.text.size() > kLongestNumber) return false;
    // Used only for up to 18 digits; the modular form keeps longer ones defined.
    const auto w = static_cast<int64_t>(n.negative ? 0 - n.digits : n.digits);
    if (!n.exponent && n.fractionDigits < 0 && n.wholeDigits <= 18) {
      out = IDocValue(TDocValue::Make(w));
      return true;
    }
    int64_t ticks = 0;
    if (!n.exponent && n.fractionDigits >= 1 && n.fractionDigits <= 4 && n.DigitCount() <= 18 &&
        !__builtin_mul_overflow(w, kCurrencyScale[n.fractionDigits], &ticks)) {
      out = IDocValue(TDocValue::Make(platform::Currency::FromTicks(ticks)));
      return true;
    }
    const bool isDouble = n.exponent || n.fractionDigits > 4;
    const int64_t q = n.exponentValue - (n.fractionDigits > 0 ? n.fractionDigits : 0);
    // A normal double straight from the digits (DecimalPartsToDouble's own
    // first step), without the wide token the other conversions read.
    if (double value = 0; isDouble && n.DigitCount() <= 19 &&
                          zor_json::internal::ExactDecimalToDouble(n.negative, n.digits, q, value) &&
                          std::isnormal(value)) {
      out = IDocValue(TDocValue::Make(value));
      return true;
    }
    char16_t token[kLongestNumber];
    platform::internal::WidenBytes(n.text.data(), n.text.size(), token);
    const std::u16string_view text(token, n.text.size());
    if (isDouble) {
      out = IDocValue(TDocValue::Make(n.DigitCount() <= 19 ? DecimalPartsToDouble(n.negative, n.digits, q, text)
                                                           : TokenToDouble(text)));
      return true;
    }
    out = NumberTokenValue(text, n.fractionDigits < 0 ? 0 : 1, n.fractionDigits);
    return true;
  }

  // The members of the open objects, innermost last.
  TableBuilder tables;
  std::vector<OpenObject> objects;
  const TDocValue* innermost = nullptr;
};

bool ReadTree(std::string_view text, uint64_t maxDepth, bool partial, IDocValue& out) {
  DocBuilder builder;
  zor_json::internal::FastUtf8Reader<DocBuilder> reader(builder, text, maxDepth, partial);
  if (!reader.Run(out)) return false;
  if (out.Get() == builder.innermost) builder.BuildInnermost();  // the outermost value
  return true;
}

}  // namespace

bool ParseUtf8Fast(std::string_view text, const TDocUtf8Options& options, IDocValue& out) {
  return ReadTree(text, options.MaxDepth, options.Partial, out);
}

bool ParseUtf8FastAsTokenized(std::string_view text, IDocValue& out) {
  // Values on the tokenizer's levels 0 to 31 only: at most 31 containers open.
  return ReadTree(text, TDocTokenizer::kLevelCount - 1, false, out);
}

}  // namespace docjson::internal
