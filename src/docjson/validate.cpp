// Schema validation: a document checked against a tree of rule objects.
//
// Rules are read, never changed. Named rules are registered from the
// definitions and the rules before checking starts, so a rule may inherit
// from one defined later. An inheritance chain that runs in a circle is cut
// where it repeats and reported once as veRuleMalformated; a document that
// reaches itself is not checked again below the repeated container.
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "docjson.h"
#include "platform/strings.h"

namespace docjson {
namespace {

enum TypeCode : int {
  kNoType = 0,
  kStr = 1,
  kInt = 2,
  kFloat = 3,
  kNumber = 4,
  kText = 5,
  kBool = 6,
  kMap = 7,
  kSeq = 8,
  kScalar = 9,
  kAny = 10,
};

int TypeCodeOfName(const std::u16string& name) {
  static const char16_t* const kNames[] = {u"str",  u"int", u"float", u"number", u"text",
                                           u"bool", u"map", u"seq",   u"scalar", u"any"};
  for (int i = 0; i < 10; ++i)
    if (name == kNames[i]) return i + 1;
  return kNoType;
}

bool Accepts(int type, TDocType kind) {
  switch (type) {
    case kStr: return kind == stString;
    case kInt: return kind == stInt;
    case kFloat: return kind == stDouble || kind == stCurrency;
    case kNumber: return kind == stDouble || kind == stCurrency || kind == stInt;
    case kText: return kind == stDouble || kind == stCurrency || kind == stInt || kind == stString;
    case kBool: return kind == stBoolean;
    case kMap: return kind == stObject || kind == stNull;
    case kSeq: return kind == stArray;
    case kScalar:
      return kind == stBoolean || kind == stDouble || kind == stCurrency || kind == stInt || kind == stString;
    case kAny: return true;
    default: return false;
  }
}

bool IsA(const IDocValue& v, TDocType kind) { return v && v->IsType(kind); }

std::u16string ElementPath(const std::u16string& path, int32_t index) {
  return path + u"[" + platform::Widen(std::to_string(index)) + u"]";
}

// The rules met along one inheritance chain; short chains need no allocation.
class RuleChain {
 public:
  explicit RuleChain(TDocValue* start) : start_(start) { Visit(start); }
  TDocValue* Start() const { return start_; }
  // False when the rule is already on the chain.
  bool Visit(const TDocValue* rule) {
    for (int i = 0; i < count_; ++i)
      if (near_[i] == rule) return false;
    for (const TDocValue* seen : far_)
      if (seen == rule) return false;
    if (count_ < kNear)
      near_[count_++] = rule;
    else
      far_.push_back(rule);
    return true;
  }

 private:
  static constexpr int kNear = 8;
  TDocValue* start_;
  const TDocValue* near_[kNear] = {};
  int count_ = 0;
  std::vector<const TDocValue*> far_;
};

// The state of one Validate call.
class Validator {
 public:
  Validator(TDocValidateReport callback, void* sender) : callback_(callback), sender_(sender) {}

  void Report(TDocValidateError error, const std::u16string& path) {
    ++reports_;
    if (callback_) callback_(sender_, error, path);
  }
  bool Reported() const { return reports_ != 0; }

  // Registers the rule and every rule below it. A circle met here is
  // reported when a check runs into it, at the checked value's path.
  void Register(TDocValue* rule) {
    if (!registered_.insert(rule).second) return;
    registering_ = true;
    IDocValue name = Own(rule, u"name");
    if (IsA(name, stString)) names_[name->AsString()] = rule;
    const int type = TypeOf(rule, u"");
    registering_ = false;
    if (type == kMap) {
      registering_ = true;
      IDocValue mapping = Lookup(u"mapping", rule, u"");
      registering_ = false;
      if (!IsA(mapping, stObject)) return;
      auto cursor = mapping->AsObject()->GetEnumerator();
      while (cursor->MoveNext()) {
        const IDocValue& member = cursor->GetIter()->GetValue();
        if (IsA(member, stObject)) Register(member.Get());
      }
    } else if (type == kSeq) {
      registering_ = true;
      IDocValue sequence = Lookup(u"sequence", rule, u"");
      registering_ = false;
      if (IsA(sequence, stObject)) Register(sequence.Get());
    }
  }

  // Checks `value` (null: absent) against `rule` (an object) at `path`.
  bool Check(TDocValue* value, TDocValue* rule, const std::u16string& path) {
    if (!value) {
      if (Option(u"required", rule, path)) {
        Report(veFieldIsRequired, path);
        return false;
      }
      return true;  // an absent value has no text to find in an enum
    }
    const int type = TypeOf(rule, path);
    const TDocType kind = value->GetDataType();
    if (type == kNoType) {
      Report(veRuleMalformated, path);
      return false;
    }
    if (!Accepts(type, kind)) {
      Report(type == kMap || type == kSeq ? veRuleMalformated : veInvalidDataType, path);
      return false;
    }
    bool ok = true;
    switch (type) {
      case kStr:
        ok = CheckLength(static_cast<int64_t>(value->AsString().size()), rule, path);
        if (ok) ok = CheckRange(value, rule, path);
        break;
      case kInt:
      case kFloat:
      case kNumber:
      case kBool: ok = CheckRange(value, rule, path); break;
      case kText:
      case kScalar:
        ok = CheckLength(static_cast<int64_t>(value->AsString().size()), rule, path);
        ok = CheckRange(value, rule, path) && ok;
        break;
      case kMap:
        if (kind == stObject) ok = CheckMembers(value, rule, path);
        break;
      case kSeq:
        ok = CheckElements(value, rule, path);
        if (ok) ok = CheckLength(value->AsArray()->Length(), rule, path);
        break;
      default: break;
    }
    if (ok) ok = CheckEnum(value, rule, path);
    return ok;
  }

 private:
  static IDocValue Own(TDocValue* rule, std::u16string_view key) { return rule->AsObject()->GetO(key); }

  // The registered rule named by the rule's own "inherit" text, or null.
  TDocValue* Inherited(TDocValue* rule) const {
    IDocValue name = Own(rule, u"inherit");
    if (!IsA(name, stString)) return nullptr;
    auto found = names_.find(name->AsString());
    return found == names_.end() ? nullptr : found->second;
  }

  // The next rule up the chain; null at its end, and null with a report
  // (once per starting rule) when the chain comes back to a rule on it.
  TDocValue* Up(TDocValue* rule, RuleChain& chain, const std::u16string& path) {
    TDocValue* next = Inherited(rule);
    if (next && !chain.Visit(next)) {
      if (!registering_ && circular_.insert(chain.Start()).second) Report(veRuleMalformated, path);
      return nullptr;
    }
    return next;
  }

  // The rule's member `key`, else the same member of the rules it inherits from.
  IDocValue Lookup(std::u16string_view key, TDocValue* rule, const std::u16string& path) {
    RuleChain chain(rule);
    for (TDocValue* r = rule; r; r = Up(r, chain, path))
      if (IDocValue v = Own(r, key)) return v;
    return nullptr;
  }

  // The rule of member `name` from the first "mapping" along the chain that names it.
  IDocValue MappingRule(const std::u16string& name, TDocValue* rule, const std::u16string& path) {
    RuleChain chain(rule);
    for (TDocValue* r = rule; r; r = Up(r, chain, path)) {
      IDocValue mapping = Own(r, u"mapping");
      if (!IsA(mapping, stObject)) continue;
      if (const TDocAvlEntry* entry = mapping->AsObject()->Search(name)) return entry->GetValue();
    }
    return nullptr;
  }

  int TypeOf(TDocValue* rule, const std::u16string& path) {
    IDocValue type = Lookup(u"type", rule, path);
    return IsA(type, stString) ? TypeCodeOfName(type->AsString()) : kNoType;
  }

  // A boolean option; a value that is not a boolean is reported and read as false.
  bool Option(const char16_t* key, TDocValue* rule, const std::u16string& path) {
    IDocValue v = Lookup(key, rule, path);
    if (!v || v->IsType(stNull)) return false;
    if (v->IsType(stBoolean)) return v->AsBoolean();
    Report(veRuleMalformated, key);
    return false;
  }

  bool CheckMembers(TDocValue* value, TDocValue* rule, const std::u16string& path) {
    if (!Enter(value)) return true;
    bool ok = true;
    TDocTableString* members = value->AsObject();
    auto cursor = members->GetEnumerator();
    while (cursor->MoveNext()) {
      const TDocAvlEntry* entry = cursor->GetIter();
      const std::u16string memberPath = path + u"." + entry->GetName();
      IDocValue memberRule = MappingRule(entry->GetName(), rule, memberPath);
      if (IsA(memberRule, stObject)) {
        ok = Check(entry->GetValue().Get(), memberRule.Get(), memberPath) && ok;
      } else {
        Report(veUnexpectedField, memberPath);
        ok = false;
      }
    }
    // Every name of every mapping along the chain must be a member.
    RuleChain chain(rule);
    for (TDocValue* r = rule; r; r = Up(r, chain, path)) {
      IDocValue mapping = Own(r, u"mapping");
      if (!IsA(mapping, stObject)) continue;
      auto names = mapping->AsObject()->GetEnumerator();
      while (names->MoveNext()) {
        const std::u16string& name = names->GetIter()->GetName();
        if (!members->Search(name)) {
          Report(veFieldNotFound, path + u"." + name);
          ok = false;
        }
      }
    }
    Leave();
    return ok;
  }

  bool CheckElements(TDocValue* value, TDocValue* rule, const std::u16string& path) {
    IDocValue sequence = Lookup(u"sequence", rule, path);
    if (!sequence || sequence->IsType(stNull)) return true;
    if (!sequence->IsType(stObject)) {
      Report(veRuleMalformated, path);
      return false;
    }
    if (!Enter(value)) return true;
    bool ok = true;
    const TDocArray* elements = value->AsArray();
    const int32_t count = elements->Length();
    for (int32_t i = 0; i < count; ++i) ok = Check(elements->GetO(i).Get(), sequence.Get(), ElementPath(path, i)) && ok;
    if (Option(u"unique", sequence.Get(), path)) {
      std::unordered_set<std::u16string> seen;
      for (int32_t i = 0; i < count; ++i) {
        IDocValue element = elements->GetO(i);
        if (!element) continue;
        std::u16string text = element->AsString();
        if (text.empty()) continue;
        if (!seen.insert(std::move(text)).second) {
          Report(veDuplicateEntry, ElementPath(path, i));
          ok = false;
        }
      }
    }
    if (TypeOf(sequence.Get(), path) == kMap) ok = CheckUniqueMembers(elements, sequence.Get(), path) && ok;
    Leave();
    return ok;
  }

  // Members marked unique in the element rule's mappings (a name in an
  // inheriting rule hides the same name further up), in name-table order.
  bool CheckUniqueMembers(const TDocArray* elements, TDocValue* elementRule, const std::u16string& path) {
    TDocTableString collected;
    RuleChain chain(elementRule);
    for (TDocValue* r = elementRule; r; r = Up(r, chain, path)) {
      IDocValue mapping = Own(r, u"mapping");
      if (!IsA(mapping, stObject)) continue;
      auto cursor = mapping->AsObject()->GetEnumerator();
      while (cursor->MoveNext()) {
        const TDocAvlEntry* entry = cursor->GetIter();
        if (!collected.Search(entry->GetName())) collected.PutO(entry->GetName(), entry->GetValue());
      }
    }
    bool ok = true;
    auto cursor = collected.GetEnumerator();
    while (cursor->MoveNext()) {
      const TDocAvlEntry* entry = cursor->GetIter();
      if (!IsA(entry->GetValue(), stObject) || !Option(u"unique", entry->GetValue().Get(), path)) continue;
      const std::u16string& name = entry->GetName();
      std::unordered_set<std::u16string> seen;
      for (int32_t i = 0; i < elements->Length(); ++i) {
        IDocValue element = elements->GetO(i);
        if (!IsA(element, stObject)) continue;
        const TDocAvlEntry* member = element->AsObject()->Search(name);
        if (!member || !member->GetValue()) continue;
        std::u16string text = member->GetValue()->AsString();
        if (text.empty()) continue;
        if (!seen.insert(std::move(text)).second) {
          Report(veDuplicateEntry, ElementPath(path, i) + u"." + name);
          ok = false;
        }
      }
    }
    return ok;
  }

  bool CheckLength(int64_t n, TDocValue* rule, const std::u16string& path) {
    IDocValue length = Lookup(u"length", rule, path);
    if (!length || length->IsType(stNull)) return true;
    if (!length->IsType(stObject)) {
      Report(veRuleMalformated, u"");
      return false;
    }
    const TDocTableString* bounds = length->AsObject();
    bool ok = true;
    auto test = [&](std::u16string_view key, bool (*fails)(int64_t n, int64_t bound)) {
      IDocValue bound = bounds->GetO(key);
      if (bound && fails(n, bound->AsInteger())) {
        Report(veInvalidLength, path);
        ok = false;
      }
    };
    test(u"min", [](int64_t n, int64_t b) { return n < b; });
    test(u"max", [](int64_t n, int64_t b) { return n > b; });
    test(u"minex", [](int64_t n, int64_t b) { return n <= b; });
    test(u"maxex", [](int64_t n, int64_t b) { return n >= b; });
    return ok;
  }

  bool CheckRange(TDocValue* value, TDocValue* rule, const std::u16string& path) {
    IDocValue range = Lookup(u"range", rule, path);
    if (!range || range->IsType(stNull)) return true;
    if (!range->IsType(stObject)) {
      Report(veRuleMalformated, u"");
      return false;
    }
    const TDocTableString* bounds = range->AsObject();
    const IDocValue checked(value);
    bool ok = true;
    auto test = [&](std::u16string_view key, bool (*fails)(TDocCompareResult)) {
      IDocValue bound = bounds->GetO(key);
      if (bound && fails(bound->Compare(checked))) {
        Report(veInvalidRange, path);
        ok = false;
      }
    };
    test(u"min", [](TDocCompareResult c) { return c == cpGreat; });
    test(u"max", [](TDocCompareResult c) { return c == cpLess; });
    test(u"minex", [](TDocCompareResult c) { return c == cpEqu || c == cpGreat; });
    test(u"maxex", [](TDocCompareResult c) { return c == cpLess || c == cpEqu; });
    return ok;
  }

  bool CheckEnum(TDocValue* value, TDocValue* rule, const std::u16string& path) {
    IDocValue choices = Lookup(u"enum", rule, path);
    if (!choices || choices->IsType(stNull)) return true;
    if (!choices->IsType(stArray)) {
      Report(veRuleMalformated, u"");
      return false;
    }
    const std::u16string text = value->AsString();
    const TDocArray* elements = choices->AsArray();
    for (int32_t i = 0; i < elements->Length(); ++i) {
      IDocValue choice = elements->GetO(i);
      if (choice && choice->AsString() == text) return true;
    }
    Report(veValueNotInEnum, path);
    return false;
  }

  // Marks a document container as being checked; false when it already is.
  bool Enter(const TDocValue* container) {
    for (const TDocValue* active : active_)
      if (active == container) return false;
    active_.push_back(container);
    return true;
  }
  void Leave() { active_.pop_back(); }

  TDocValidateReport callback_;
  void* sender_;
  int64_t reports_ = 0;
  bool registering_ = false;                              // lookups made while registering report nothing
  std::unordered_map<std::u16string, TDocValue*> names_;  // rules stay owned by the schema
  std::unordered_set<const TDocValue*> registered_;
  std::unordered_set<const TDocValue*> circular_;
  std::vector<const TDocValue*> active_;
};

}  // namespace

bool TDocValue::Validate(const IDocValue& rules, const IDocValue& defs, TDocValidateReport callback, void* sender) {
  Validator validator(callback, sender);
  if (IsA(defs, stArray)) {
    const TDocArray* definitions = defs->AsArray();
    for (int32_t i = 0; i < definitions->Length(); ++i) {
      IDocValue rule = definitions->GetO(i);
      if (!IsA(rule, stObject)) {
        validator.Report(veRuleMalformated, u"");
        return false;
      }
      validator.Register(rule.Get());
    }
  }
  if (!IsA(rules, stObject)) {
    validator.Report(veRuleMalformated, u"");
    return false;
  }
  validator.Register(rules.Get());
  const bool ok = validator.Check(this, rules.Get(), u"");
  return ok && !validator.Reported();
}

bool TDocValue::Validate(const std::u16string& rules, const std::u16string& defs, TDocValidateReport callback,
                         void* sender) {
  const IDocValue definitions = ParseString(defs.c_str(), false, true);
  const IDocValue parsedRules = ParseString(rules.c_str(), false, true);
  return Validate(parsedRules, definitions, callback, sender);
}

}  // namespace docjson
