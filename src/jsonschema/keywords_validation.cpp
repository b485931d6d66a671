// The validation vocabulary (type, enum, const, numeric, string, array and
// object bounds, required, dependentRequired) and format.
#include <unordered_map>

#include "jsonschema/internal/compiler.h"
#include "jsonschema/internal/decimal.h"
#include "jsonschema/internal/formats.h"
#include "jsonschema/internal/uri.h"
#include "platform/strings.h"

namespace zorJsonSchema::internal {

namespace {

// Integers carry a type of their own, so the numeric keywords must accept both values; testing
// kNumber alone would let every integer skip its bounds.
bool IsNumber(JsonType t) { return t == JsonType::kInteger || t == JsonType::kNumber; }

std::string Quoted(std::u16string_view name) { return "\"" + platform::ToUtf8(name) + "\""; }

// Only a count of exactly 1 takes the singular, so 0 gives "0 items" and 1 gives "1 item".
std::string Plural(size_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

// Tests the instance's type against a bit mask built when the schema is compiled. The names string
// serves only the failure message and must describe the same types as the mask.
class TypeKeyword final : public Keyword {
 public:
  TypeKeyword(unsigned mask, std::string names) : Keyword("type"), mask_(mask), names_(std::move(names)) {}
  bool Evaluate(Evaluator& ev, Instance& instance, Evaluated*) const override {
    const JsonType t = instance.Type();
    if (mask_ & Bit(t)) return true;
    // An integer also satisfies "number", but not the other way round. With the mask for "number",
    // 3 misses the first test and passes here; with the mask for "integer", a value typed kNumber
    // fails both.
    if (t == JsonType::kInteger && (mask_ & Bit(JsonType::kNumber))) return true;
    // The scope is opened just before Fail so that the failure is reported under this keyword; the
    // passing paths above avoid its cost. The other keywords here follow the same pattern.
    KeywordScope scope(ev, Name());
    ev.Fail(std::string(TypeName(t)) + " is not of type " + names_);
    return false;
  }
  // Shared with TypeBits, which builds the mask, so both sides agree on the bit positions. The
  // enumerator values of JsonType must stay below the bit width of unsigned.
  static unsigned Bit(JsonType t) { return 1u << static_cast<unsigned>(t); }

 private:
  unsigned mask_;
  std::string names_;
};

class EnumKeyword final : public Keyword {
 public:
  explicit EnumKeyword(std::vector<docjson::TDocValue*> values) : Keyword("enum"), values_(std::move(values)) {}
  bool Evaluate(Evaluator& ev, Instance& instance, Evaluated*) const override {
    // Values are compared in schema order and the first equal one ends the search. With an empty
    // list the loop does nothing and the instance fails, whatever it is.
    for (docjson::TDocValue* value : values_) {
      if (JsonEqual(instance.Value(), value)) return true;
    }
    KeywordScope scope(ev, Name());
    ev.Fail(Excerpt(instance.Value()) + " is not one of the enumerated values");
    return false;
  }

 private:
  // Plain pointers returned by context.Keep, not freed here; the values must stay alive for as
  // long as the keyword can be evaluated.
  std::vector<docjson::TDocValue*> values_;
};

class ConstKeyword final : public Keyword {
 public:
  explicit ConstKeyword(docjson::TDocValue* value) : Keyword("const"), value_(value) {}
  bool Evaluate(Evaluator& ev, Instance& instance, Evaluated*) const override {
    if (JsonEqual(instance.Value(), value_)) return true;
    KeywordScope scope(ev, Name());
    ev.Fail(Excerpt(instance.Value()) + " is not the constant " + Excerpt(value_));
    return false;
  }

 private:
  // Comes from context.Keep like the enum values and is not freed here.
  docjson::TDocValue* value_;
};

enum class Bound { kMinimum, kMaximum, kExclusiveMinimum, kExclusiveMaximum };

// One class serves the four range keywords; bound_ selects both the comparison and the wording.
// Both numbers are Decimals, so limit and instance are compared in the same representation.
class BoundKeyword final : public Keyword {
 public:
  BoundKeyword(std::string name, Bound bound, Decimal limit) : Keyword(std::move(name)), bound_(bound), limit_(limit) {}
  bool Evaluate(Evaluator& ev, Instance& instance, Evaluated*) const override {
    // Range keywords constrain numbers only, so a string passes "minimum": 5. Rejecting other
    // types is left to the type keyword.
    if (!IsNumber(instance.Type())) return true;
    const Decimal value = Decimal::FromValue(*instance.Value());
    bool unordered = false;
    const int order = Compare(value, limit_, unordered);
    bool ok = false;
    const char* relation = "";
    switch (bound_) {
      // Order is negative, zero or positive as the value lies below, at or above the limit. With a
      // limit of 5 and a value of 5 it is 0, so the inclusive bounds pass and the exclusive ones
      // fail.
      case Bound::kMinimum: ok = order >= 0, relation = " is less than the minimum "; break;
      case Bound::kMaximum: ok = order <= 0, relation = " is greater than the maximum "; break;
      case Bound::kExclusiveMinimum: ok = order > 0, relation = " is not greater than the exclusive minimum "; break;
      case Bound::kExclusiveMaximum: ok = order < 0, relation = " is not less than the exclusive maximum "; break;
    }
    // If Compare reports that the two have no order, the returned number means nothing, so the
    // instance fails even where the switch set ok.
    if (ok && !unordered) return true;
    KeywordScope scope(ev, Name());
    ev.Fail(value.Text() + relation + limit_.Text());
    return false;
  }

 private:
  Bound bound_;
  Decimal limit_;
};

// Divisibility is decided on Decimals by IsMultipleOf. The divisor is expected to be greater than
// 0, which AddValidationKeywords checks before it builds this keyword.
class MultipleOfKeyword final : public Keyword {
 public:
  explicit MultipleOfKeyword(Decimal divisor) : Keyword("multipleOf"), divisor_(divisor) {}
  bool Evaluate(Evaluator& ev, Instance& instance, Evaluated*) const override {
    if (!IsNumber(instance.Type())) return true;
    const Decimal value = Decimal::FromValue(*instance.Value());
    if (IsMultipleOf(value, divisor_)) return true;
    KeywordScope scope(ev, Name());
    ev.Fail(value.Text() + " is not a multiple of " + divisor_.Text());
    return false;
  }

 private:
  Decimal divisor_;
};

// minLength, maxLength, minItems, maxItems, minProperties, maxProperties.
class CountKeyword final : public Keyword {
 public:
  // The limit is inclusive in both directions, and minimum selects which side of it is allowed.
  // The applies type must be string, array or object, since Evaluate treats anything else as an
  // object.
  CountKeyword(std::string name, JsonType applies, bool minimum, size_t limit)
      : Keyword(std::move(name)), applies_(applies), minimum_(minimum), limit_(limit) {}
  bool Evaluate(Evaluator& ev, Instance& instance, Evaluated*) const override {
    if (instance.Type() != applies_) return true;
    size_t count = 0;
    const char* one = "";
    const char* many = "";
    switch (applies_) {
      case JsonType::kString:
        // Length is counted in code points and not in UTF-16 units, so a character stored as a
        // surrogate pair counts once. A string of one such character meets maxLength 1.
        count = CodePoints(instance.Text());
        one = "character", many = "characters";
        break;
      case JsonType::kArray:
        count = static_cast<size_t>(instance.Value()->AsArray()->Length());
        one = "item", many = "items";
        break;
      // Only objects get here: the early return has matched the instance to applies_, and kCounts
      // supplies no types besides string, array and object.
      default:
        count = static_cast<size_t>(instance.Value()->AsObject()->Count());
        one = "property", many = "properties";
        break;
    }
    // With a limit of 2, two items pass both minItems and maxItems. One item fails minItems with
    // "1 item, fewer than the minimum 2".
    if (minimum_ ? count >= limit_ : count <= limit_) return true;
    KeywordScope scope(ev, Name());
    ev.Fail(Plural(count, one, many) + (minimum_ ? ", fewer than the minimum " : ", more than the maximum ") +
            std::to_string(limit_));
    return false;
  }

 private:
  JsonType applies_;
  bool minimum_;
  size_t limit_;
};

class PatternKeyword final : public Keyword {
 public:
  explicit PatternKeyword(const Regex* regex) : Keyword("pattern"), regex_(regex) {}
  bool Evaluate(Evaluator& ev, Instance& instance, Evaluated*) const override {
    if (instance.Type() != JsonType::kString) return true;
    // The search has more outcomes than match and no match: it can also stop at a limit. That
    // counts as a failure, since a match was not established, but gets its own message so that it
    // isn't mistaken for a mismatch.
    const Regex::Outcome outcome = regex_->Search(instance.Utf8(), ev.Scratch());
    if (outcome == Regex::kMatch) return true;
    KeywordScope scope(ev, Name());
    ev.Fail(outcome == Regex::kLimit ? "matching the pattern " + regex_->Pattern() + " reached its limit"
                                     : Excerpt(instance.Value()) + " does not match the pattern " + regex_->Pattern());
    return false;
  }

 private:
  // Obtained from context.Pattern and not freed here; the compiled expression must outlive the
  // keyword.
  const Regex* regex_;
};

class UniqueItemsKeyword final : public Keyword {
 public:
  UniqueItemsKeyword() : Keyword("uniqueItems") {}
  bool Evaluate(Evaluator& ev, Instance& instance, Evaluated*) const override {
    if (instance.Type() != JsonType::kArray) return true;
    const docjson::TDocArray* array = instance.Value()->AsArray();
    // Maps each item's hash to its index, so an item is compared only with earlier ones of the
    // same hash and not with the whole array. It is a multimap because unequal items can share a
    // hash.
    std::unordered_multimap<size_t, int32_t> seen;
    for (int32_t i = 0; i < array->Length(); ++i) {
      docjson::TDocValue* item = array->GetO(i).Get();
      const size_t hash = JsonHash(item);
      const auto [first, last] = seen.equal_range(hash);
      for (auto it = first; it != last; ++it) {
        // An equal hash only suggests a duplicate; JsonEqual decides. This works only while values
        // that JsonEqual treats as equal also hash equally, otherwise a duplicate would land under
        // another key and be missed.
        if (JsonEqual(array->GetO(it->second).Get(), item)) {
          KeywordScope scope(ev, Name());
          // The first equal pair ends the check. For [1, 2, 1] the item at index 2 finds index 0,
          // giving "items 0 and 2 are equal".
          ev.Fail("items " + std::to_string(it->second) + " and " + std::to_string(i) + " are equal");
          return false;
        }
      }
      // Stored after the comparison, so that an item is not found equal to itself.
      seen.emplace(hash, i);
    }
    return true;
  }
};

class RequiredKeyword final : public Keyword {
 public:
  explicit RequiredKeyword(std::vector<std::u16string> names) : Keyword("required"), names_(std::move(names)) {}
  bool Evaluate(Evaluator& ev, Instance& instance, Evaluated*) const override {
    if (instance.Type() != JsonType::kObject) return true;
    const docjson::TDocTableString* members = instance.Value()->AsObject();
    bool valid = true;
    // Each missing name gets a failure of its own, so one pass can report several. An empty list
    // accepts any object.
    for (const std::u16string& name : names_) {
      if (members->Search(name)) continue;
      valid = false;
      // When the evaluator wants just the verdict, the first missing name settles it, and no
      // message is built.
      if (ev.ShortCircuit()) break;
      KeywordScope scope(ev, Name());
      ev.Fail("the required property " + Quoted(name) + " is missing");
    }
    return valid;
  }

 private:
  std::vector<std::u16string> names_;
};

class DependentRequiredKeyword final : public Keyword {
 public:
  using Rules = std::vector<std::pair<std::u16string, std::vector<std::u16string>>>;
  explicit DependentRequiredKeyword(Rules rules) : Keyword("dependentRequired"), rules_(std::move(rules)) {}
  bool Evaluate(Evaluator& ev, Instance& instance, Evaluated*) const override {
    if (instance.Type() != JsonType::kObject) return true;
    const docjson::TDocTableString* members = instance.Value()->AsObject();
    bool valid = true;
    // A rule applies only if its trigger property is present. With the rule "a" needs "b" and "c",
    // the object {"a": 1, "b": 2} fails once, for "c", while {"b": 2} passes.
    for (const auto& [present, required] : rules_) {
      if (!members->Search(present)) continue;
      for (const std::u16string& name : required) {
        if (members->Search(name)) continue;
        valid = false;
        // Returns outright because a break would leave only the inner loop and go on to the next
        // rule.
        if (ev.ShortCircuit()) return false;
        KeywordScope scope(ev, Name());
        ev.Fail("the property " + Quoted(name) + " is required when " + Quoted(present) + " is present");
      }
    }
    return valid;
  }

 private:
  Rules rules_;
};

// Applies a format check function to strings and lets other types pass. The function pointer is
// called without a test, so it must not be null; AddValidationKeywords faults on an unknown format
// before it gets here.
class FormatKeyword final : public Keyword {
 public:
  FormatKeyword(std::string format, FormatCheck check) : Keyword("format"), format_(std::move(format)), check_(check) {}
  bool Evaluate(Evaluator& ev, Instance& instance, Evaluated*) const override {
    if (instance.Type() != JsonType::kString) return true;
    if (check_(instance.Utf8())) return true;
    KeywordScope scope(ev, Name());
    ev.Fail(Excerpt(instance.Value()) + " is not a valid " + format_);
    return false;
  }

 private:
  std::string format_;
  FormatCheck check_;
};

// Turns a type name from a schema into its mask bit. The match is exact and case-sensitive, and 0
// means unknown, which can't be confused with a type because Bit sets one bit.
unsigned TypeBits(std::string_view name) {
  static constexpr std::pair<std::string_view, JsonType> kTypes[] = {
      {"null", JsonType::kNull},     {"boolean", JsonType::kBoolean}, {"integer", JsonType::kInteger},
      {"number", JsonType::kNumber}, {"string", JsonType::kString},   {"array", JsonType::kArray},
      {"object", JsonType::kObject}};
  for (const auto& [text, type] : kTypes) {
    if (text == name) return TypeKeyword::Bit(type);
  }
  return 0;
}

// Reads the string arrays of required and dependentRequired, keeping their order. The code after
// each Fault goes on as if the check had passed, so Fault must not return.
std::vector<std::u16string> ReadNames(NodeContext& context, docjson::TDocValue* value, const std::string& path,
                                      const char* keyword) {
  if (TypeOf(value) != JsonType::kArray) context.Fault(std::string(keyword) + " must be an array of strings", path);
  std::vector<std::u16string> names;
  const docjson::TDocArray* array = value->AsArray();
  for (int32_t i = 0; i < array->Length(); ++i) {
    docjson::TDocValue* item = array->GetO(i).Get();
    // The path names the element, so a bad third entry of required is reported at /required/2.
    const std::string itemPath = path + "/" + std::to_string(i);
    if (TypeOf(item) != JsonType::kString) context.Fault(std::string(keyword) + " must hold strings only", itemPath);
    std::u16string name = item->AsString();
    // Compares with the names accepted so far, so the fault points at the second occurrence. The
    // cost grows with the square of the list length.
    for (const std::u16string& earlier : names) {
      if (earlier == name) context.Fault(std::string(keyword) + " must not name a property twice", itemPath);
    }
    names.push_back(std::move(name));
  }
  return names;
}

Decimal ReadDecimal(NodeContext& context, docjson::TDocValue* value, const std::string& path, const char* keyword) {
  // The type check must come before the conversion, so that FromValue is handed a number.
  context.RequireNumber(value, path, keyword);
  return Decimal::FromValue(*value);
}

}  // namespace

// Compiles the keywords present in one schema object and appends them to out in the fixed order of
// this function, not in the order of the schema. Malformed keyword values are faulted here, once,
// so the Evaluate methods can take their parameters as well formed.
void AddValidationKeywords(NodeContext& context, std::vector<std::unique_ptr<Keyword>>& out) {
  // With the validation vocabulary off, these keywords are neither compiled nor checked, so a
  // malformed "type" goes unnoticed. Format stands outside this block and is handled either way.
  if (context.Vocab().validation) {
    if (const auto* entry = context.Find(u"type")) {
      docjson::TDocValue* value = entry->GetValue().Get();
      unsigned mask = 0;
      std::string names;
      // Adds one type to the mask and to the message text. The type ["string", "null"] sets two
      // bits and gives "string or null". A name whose bit is already set is a duplicate.
      const auto add = [&](docjson::TDocValue* item, const std::string& path) {
        // An item that isn't a string gets 0 just like an unknown name, so both end in the same
        // fault and Utf8Of sees strings only.
        const unsigned bit = TypeOf(item) == JsonType::kString ? TypeBits(Utf8Of(item)) : 0;
        if (!bit) context.Fault("type must name array, boolean, integer, null, number, object or string", path);
        if (mask & bit) context.Fault("type must not name a type twice", path);
        mask |= bit;
        names += (names.empty() ? "" : " or ") + Utf8Of(item);
      };
      if (TypeOf(value) == JsonType::kArray) {
        const docjson::TDocArray* array = value->AsArray();
        // Without this check an empty array would leave the mask at 0 and the keyword would reject
        // every instance.
        if (array->Length() == 0) context.Fault("type must name at least one type", "/type");
        for (int32_t i = 0; i < array->Length(); ++i) add(array->GetO(i).Get(), "/type/" + std::to_string(i));
      } else {
        add(value, "/type");
      }
      out.push_back(std::make_unique<TypeKeyword>(mask, names));
    }
    if (const auto* entry = context.Find(u"enum")) {
      docjson::TDocValue* value = entry->GetValue().Get();
      if (TypeOf(value) != JsonType::kArray) context.Fault("enum must be an array", "/enum");
      std::vector<docjson::TDocValue*> values;
      const docjson::TDocArray* array = value->AsArray();
      // The keyword stores pointers and not copies, so each value is passed through Keep, and the
      // pointer that comes back is the one stored.
      for (int32_t i = 0; i < array->Length(); ++i) values.push_back(context.Keep(array->GetO(i).Get()));
      out.push_back(std::make_unique<EnumKeyword>(std::move(values)));
    }
    if (const auto* entry = context.Find(u"const")) {
      out.push_back(std::make_unique<ConstKeyword>(context.Keep(entry->GetValue().Get())));
    }
    static constexpr std::pair<const char16_t*, Bound> kBounds[] = {{u"minimum", Bound::kMinimum},
                                                                    {u"maximum", Bound::kMaximum},
                                                                    {u"exclusiveMinimum", Bound::kExclusiveMinimum},
                                                                    {u"exclusiveMaximum", Bound::kExclusiveMaximum}};
    // The table ties each name to its bound, so a schema may use several together, such as minimum
    // with exclusiveMaximum. Each becomes a separate keyword with its own failure.
    for (const auto& [keyword, bound] : kBounds) {
      if (const auto* entry = context.Find(keyword)) {
        const std::string name = platform::ToUtf8(keyword);
        out.push_back(std::make_unique<BoundKeyword>(
            name, bound, ReadDecimal(context, entry->GetValue().Get(), "/" + name, name.c_str())));
      }
    }
    if (const auto* entry = context.Find(u"multipleOf")) {
      const Decimal divisor = ReadDecimal(context, entry->GetValue().Get(), "/multipleOf", "multipleOf");
      bool unordered = false;
      // A default Decimal serves as zero here, so 0 and -2 are faulted and 0.01 is accepted.
      if (Compare(divisor, Decimal(), unordered) <= 0)
        context.Fault("multipleOf must be greater than 0", "/multipleOf");
      out.push_back(std::make_unique<MultipleOfKeyword>(divisor));
    }
    struct CountRule {
      const char16_t* keyword;
      JsonType applies;
      bool minimum;
    };
    static constexpr CountRule kCounts[] = {
        {u"minLength", JsonType::kString, true},     {u"maxLength", JsonType::kString, false},
        {u"minItems", JsonType::kArray, true},       {u"maxItems", JsonType::kArray, false},
        {u"minProperties", JsonType::kObject, true}, {u"maxProperties", JsonType::kObject, false}};
    // The type and direction come from the table row, which is all that distinguishes the six
    // keywords.
    for (const CountRule& rule : kCounts) {
      if (const auto* entry = context.Find(rule.keyword)) {
        const std::string name = platform::ToUtf8(rule.keyword);
        const size_t limit = context.ReadCount(entry->GetValue().Get(), "/" + name, name.c_str());
        out.push_back(std::make_unique<CountKeyword>(name, rule.applies, rule.minimum, limit));
      }
    }
    // minContains and maxContains are read with contains.
    for (const char16_t* keyword : {u"minContains", u"maxContains"}) {
      if (const auto* entry = context.Find(keyword)) {
        const std::string name = platform::ToUtf8(keyword);
        context.ReadCount(entry->GetValue().Get(), "/" + name, name.c_str());
      }
    }
    if (const auto* entry = context.Find(u"pattern")) {
      out.push_back(std::make_unique<PatternKeyword>(context.Pattern(entry->GetValue().Get(), "/pattern")));
    }
    if (const auto* entry = context.Find(u"uniqueItems")) {
      // The value false is checked as a boolean but adds no keyword, since it constrains nothing.
      if (context.ReadBoolean(entry->GetValue().Get(), "/uniqueItems", "uniqueItems")) {
        out.push_back(std::make_unique<UniqueItemsKeyword>());
      }
    }
    if (const auto* entry = context.Find(u"required")) {
      out.push_back(
          std::make_unique<RequiredKeyword>(ReadNames(context, entry->GetValue().Get(), "/required", "required")));
    }
    if (const auto* entry = context.Find(u"dependentRequired")) {
      docjson::TDocValue* value = entry->GetValue().Get();
      if (TypeOf(value) != JsonType::kObject)
        context.Fault("dependentRequired must be an object", "/dependentRequired");
      DependentRequiredKeyword::Rules rules;
      docjson::TDocAvlIterator it(*value->AsObject());
      // MoveNext has to be called before the first GetIter, and its false result ends the walk; an
      // empty object thus gives a keyword without rules, which accepts everything.
      while (it.MoveNext()) {
        const docjson::TDocAvlEntry* rule = it.GetIter();
        // The property name becomes one token of a JSON Pointer, so "/" and "~" in it must be
        // escaped. The name "a/b" gives /dependentRequired/a~1b; unescaped, it would read as two
        // levels.
        const std::string path = "/dependentRequired/" + EscapePointerToken(platform::ToUtf8(rule->GetName()));
        rules.emplace_back(std::u16string(rule->GetName()),
                           ReadNames(context, rule->GetValue().Get(), path, "dependentRequired"));
      }
      out.push_back(std::make_unique<DependentRequiredKeyword>(std::move(rules)));
    }
  }
  if (const auto* entry = context.Find(u"format")) {
    // Read before the assertion test, so the value goes through ReadString's checks even when
    // formats are not asserted.
    const std::string format = context.ReadString(entry->GetValue().Get(), "/format", "format");
    if (context.AssertFormats()) {
      const FormatCheck check = FindFormat(format);
      // An unknown format is a fault only when formats are asserted. Otherwise no keyword is added
      // and the name is accepted, so misspelling "date" has no effect on validation.
      if (!check) context.Fault("the format \"" + format + "\" is unknown and cannot be asserted", "/format");
      out.push_back(std::make_unique<FormatKeyword>(format, check));
    }
  }
}

}  // namespace zorJsonSchema::internal
