// Schema validation: a document checked against a tree of rule objects.
//
// Rules are read, never changed. Named rules are registered from the
// definitions and the rules before checking starts, so a rule may inherit
// from one defined later. An inheritance chain that runs in a circle is cut
// where it repeats and reported once as veRuleMalformated; a document that
// reaches itself is not checked again below the repeated container.
#include <deque>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "docjson.h"
#include "docjson/internal/walk_stack.h"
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

// The object path of a checked value, kept as a chain of steps on the stack
// and spelled out only for a report: "" for the document, p + "." + member,
// p + "[" + index + "]".
struct Path {
  const Path* parent = nullptr;
  std::u16string_view member;  // a member step when index < 0
  int32_t index = -1;

  Path Member(std::u16string_view name) const { return Path{this, name, -1}; }
  Path Element(int32_t i) const { return Path{this, {}, i}; }
  std::u16string Text() const {
    // Built from the document down, without recursion (paths may be a
    // million steps long).
    std::vector<const Path*> steps;
    for (const Path* step = this; step->parent; step = step->parent) steps.push_back(step);
    std::u16string text;
    for (auto step = steps.rbegin(); step != steps.rend(); ++step) {
      if ((*step)->index < 0) {
        text += u'.';
        text += (*step)->member;
      } else {
        text += u'[';
        text += platform::Widen(std::to_string((*step)->index));
        text += u']';
      }
    }
    return text;
  }
};

// The rules met along one inheritance chain; short chains need no allocation.
class RuleChain {
 public:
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
  const TDocValue* near_[kNear] = {};
  int count_ = 0;
  std::vector<const TDocValue*> far_;
};

// What a rule says once its inheritance is resolved: every member the rule
// lacks comes from the first rule up its chain that has it.
struct RuleInfo {
  std::vector<TDocValue*> chain;                 // the rule, then the rules it inherits from
  std::vector<const TDocTableString*> mappings;  // the own "mapping" objects along the chain
  int type = kNoType;
  IDocValue required, unique, length, range, choices, sequence, mapping;
};

// The state of one Validate call.
class Validator {
 public:
  Validator(TDocValidateReport callback, void* sender) : callback_(callback), sender_(sender) {}

  void Report(TDocValidateError error, const std::u16string& path) {
    ++reports_;
    if (callback_) callback_(sender_, error, path);
  }
  void Report(TDocValidateError error, const Path& path) { Report(error, path.Text()); }
  bool Reported() const { return reports_ != 0; }

  // Registers the rule and every rule below it. Resolving here sees only the
  // names registered so far, so it is neither kept nor reported: a circle is
  // reported where a check meets it, at the checked value's path.
  void Register(TDocValue* top) {
    // Depth first, each rule before the rules below it, in their order: the
    // pending ones on a stack, the next one to register last.
    std::vector<TDocValue*> pending{top};
    std::vector<TDocValue*> below;
    while (!pending.empty()) {
      TDocValue* rule = pending.back();
      pending.pop_back();
      if (!registered_.insert(rule).second) continue;
      IDocValue name = Own(rule, u"name");
      if (IsA(name, stString)) names_[name->AsString()] = rule;
      const RuleInfo info = Resolve(rule, nullptr);
      below.clear();
      if (info.type == kMap && IsA(info.mapping, stObject)) {
        internal::ForEachMember(*info.mapping->AsObject(), [&below](const TDocAvlEntry& member) {
          if (IsA(member.GetValue(), stObject)) below.push_back(member.GetValue().Get());
        });
      } else if (info.type == kSeq && IsA(info.sequence, stObject)) {
        below.push_back(info.sequence.Get());
      }
      pending.insert(pending.end(), below.rbegin(), below.rend());
    }
  }

  // Checks `value` (null: absent) against `rule` (an object) at `path`.
  // The containers being checked wait on an explicit stack (any depth):
  // their members or elements are checked in turn, then what the rule says
  // about the whole.
  bool Check(TDocValue* value, TDocValue* rule, const Path& path) {
    const size_t base = frames_.size();
    if (std::optional<bool> done = Begin(value, rule, path)) return *done;
    bool result = true;
    while (frames_.size() > base) {
      Frame& frame = frames_.back();
      std::optional<bool> child = true;
      if (frame.info->type == kMap) {
        if (entries_.size() == frame.entries) {
          child.reset();
        } else {
          const TDocAvlEntry* entry = entries_.back();
          entries_.pop_back();
          StackLesser(entry->GetGreater());
          const Path memberPath = frame.path.Member(entry->GetName());
          IDocValue memberRule = MappingRule(*frame.info, entry->GetName());
          if (IsA(memberRule, stObject)) {
            child = Begin(entry->GetValue().Get(), memberRule.Get(), memberPath);  // may push a frame
          } else {
            Report(veUnexpectedField, memberPath);
            child = false;
          }
        }
      } else {
        const TDocArray* elements = frame.value->AsArray();
        if (frame.index == elements->Length()) {
          child.reset();
        } else {
          const int32_t i = frame.index++;
          child = Begin(elements->GetO(i).Get(), frame.info->sequence.Get(), frame.path.Element(i));
        }
      }
      if (child) {
        frames_.back().ok = *child && frames_.back().ok;  // the frame stays on top
        continue;
      }
      if (&frames_.back() != &frame) continue;  // a frame was pushed for the member
      // Every member or element is done.
      const bool ok = Finish(frame);
      frames_.pop_back();
      if (frames_.size() > base) {
        frames_.back().ok = ok && frames_.back().ok;
      } else {
        result = ok;
      }
    }
    return result;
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

  // Follows the chain from `rule`, stopping where it comes back to a rule on
  // it; that is reported (once per rule) when `path` is given.
  RuleInfo Resolve(TDocValue* rule, const Path* path) {
    RuleInfo info;
    RuleChain seen;
    for (TDocValue* r = rule; r;) {
      seen.Visit(r);
      info.chain.push_back(r);
      TDocValue* next = Inherited(r);
      if (next && !seen.Visit(next)) {
        if (path && circular_.insert(rule).second) Report(veRuleMalformated, *path);
        break;
      }
      r = next;
    }
    for (TDocValue* r : info.chain) {
      IDocValue mapping = Own(r, u"mapping");
      if (IsA(mapping, stObject)) info.mappings.push_back(mapping->AsObject());
    }
    IDocValue type = Lookup(info, u"type");
    info.type = IsA(type, stString) ? TypeCodeOfName(type->AsString()) : kNoType;
    info.required = Lookup(info, u"required");
    info.unique = Lookup(info, u"unique");
    info.length = Lookup(info, u"length");
    info.range = Lookup(info, u"range");
    info.choices = Lookup(info, u"enum");
    info.sequence = Lookup(info, u"sequence");
    info.mapping = Lookup(info, u"mapping");
    return info;
  }

  // The resolved rule, kept for the rest of the call (the schema does not change).
  const RuleInfo& Info(TDocValue* rule, const Path& path) {
    auto found = infos_.find(rule);
    if (found != infos_.end()) return found->second;
    return infos_.emplace(rule, Resolve(rule, &path)).first->second;
  }

  // The member `key` of the first rule along the chain that has it.
  static IDocValue Lookup(const RuleInfo& info, std::u16string_view key) {
    for (TDocValue* r : info.chain)
      if (IDocValue v = Own(r, key)) return v;
    return nullptr;
  }

  // A boolean option; a value that is not a boolean is reported (with the
  // option's name as path) and read as false.
  bool Option(const IDocValue& v, const char16_t* key) {
    if (!v || v->IsType(stNull)) return false;
    if (v->IsType(stBoolean)) return v->AsBoolean();
    Report(veRuleMalformated, std::u16string(key));
    return false;
  }

  // A container whose members or elements are being checked.
  struct Frame {
    TDocValue* value;
    const RuleInfo* info;  // kept by infos_, whose entries do not move
    Path path;
    bool ok = true;
    int32_t index = 0;   // the next element
    size_t entries = 0;  // the members still to check sit on entries_ from here up
  };

  void StackLesser(const TDocAvlEntry* entry) {
    for (; entry; entry = entry->GetLess()) entries_.push_back(entry);
  }

  // Checks what can be checked of `value` before its members or elements:
  // the result, or none when a frame was pushed to check those first.
  std::optional<bool> Begin(TDocValue* value, TDocValue* rule, const Path& path) {
    const RuleInfo& info = Info(rule, path);
    if (!value) {
      if (Option(info.required, u"required")) {
        Report(veFieldIsRequired, path);
        return false;
      }
      return true;  // an absent value has no text to find in an enum
    }
    const TDocType kind = value->GetDataType();
    if (info.type == kNoType) {
      Report(veRuleMalformated, path);
      return false;
    }
    if (!Accepts(info.type, kind)) {
      Report(info.type == kMap || info.type == kSeq ? veRuleMalformated : veInvalidDataType, path);
      return false;
    }
    bool ok = true;
    switch (info.type) {
      case kStr:
        ok = CheckLength(static_cast<int64_t>(value->AsString().size()), info, path);
        if (ok) ok = CheckRange(value, info, path);
        break;
      case kInt:
      case kFloat:
      case kNumber:
      case kBool: ok = CheckRange(value, info, path); break;
      case kText:
      case kScalar:
        ok = CheckLength(static_cast<int64_t>(value->AsString().size()), info, path);
        ok = CheckRange(value, info, path) && ok;
        break;
      case kMap:
        if (kind == stObject && Enter(value)) {
          frames_.push_back(Frame{value, &info, path, true, 0, entries_.size()});
          StackLesser(value->AsObject()->GetRoot());
          return std::nullopt;
        }
        break;
      case kSeq: {
        const IDocValue& sequence = info.sequence;
        if (sequence && !sequence->IsType(stNull)) {
          if (!sequence->IsType(stObject)) {
            Report(veRuleMalformated, path);
            return false;
          }
          if (Enter(value)) {
            frames_.push_back(Frame{value, &info, path, true, 0, 0});
            return std::nullopt;
          }
        }
        ok = CheckLength(value->AsArray()->Length(), info, path);
        break;
      }
      default: break;
    }
    if (ok) ok = CheckEnum(value, info, path);
    return ok;
  }

  // What the rule says about a container once its members or elements are checked.
  bool Finish(Frame& frame) {
    TDocValue* value = frame.value;
    const RuleInfo& info = *frame.info;
    const Path& path = frame.path;
    bool ok = frame.ok;
    if (info.type == kMap) {
      // Every name of every mapping along the chain must be a member.
      const TDocTableString* members = value->AsObject();
      for (const TDocTableString* mapping : info.mappings) {
        internal::ForEachMember(*mapping, [&](const TDocAvlEntry& entry) {
          if (!members->Search(entry.GetName())) {
            Report(veFieldNotFound, path.Member(entry.GetName()));
            ok = false;
          }
        });
      }
      Leave(value);
    } else {
      const TDocArray* elements = value->AsArray();
      const int32_t count = elements->Length();
      const RuleInfo& elementRule = Info(info.sequence.Get(), path);
      if (Option(elementRule.unique, u"unique")) {
        std::unordered_set<std::u16string> seen;
        seen.reserve(static_cast<size_t>(count));
        for (int32_t i = 0; i < count; ++i) {
          IDocValue element = elements->GetO(i);
          if (!element) continue;
          std::u16string text = element->AsString();
          if (text.empty()) continue;
          if (!seen.insert(std::move(text)).second) {
            Report(veDuplicateEntry, path.Element(i));
            ok = false;
          }
        }
      }
      if (elementRule.type == kMap) ok = CheckUniqueMembers(elements, elementRule, path) && ok;
      Leave(value);
      if (ok) ok = CheckLength(count, info, path);
    }
    if (ok) ok = CheckEnum(value, info, path);
    return ok;
  }

  // The rule of member `name` from the first mapping along the chain that names it.
  static IDocValue MappingRule(const RuleInfo& info, std::u16string_view name) {
    for (const TDocTableString* mapping : info.mappings)
      if (const TDocAvlEntry* entry = mapping->Search(name)) return entry->GetValue();
    return nullptr;
  }

  // Members marked unique in the element rule's mappings (a name in an
  // inheriting rule hides the same name further up), in name-table order.
  bool CheckUniqueMembers(const TDocArray* elements, const RuleInfo& elementRule, const Path& path) {
    TDocTableString collected;
    for (const TDocTableString* mapping : elementRule.mappings) {
      auto cursor = mapping->GetEnumerator();
      while (cursor->MoveNext()) {
        const TDocAvlEntry* entry = cursor->GetIter();
        if (!collected.Search(entry->GetName())) collected.PutO(entry->GetName(), entry->GetValue());
      }
    }
    bool ok = true;
    auto cursor = collected.GetEnumerator();
    while (cursor->MoveNext()) {
      const TDocAvlEntry* entry = cursor->GetIter();
      if (!IsA(entry->GetValue(), stObject)) continue;
      if (!Option(Info(entry->GetValue().Get(), path).unique, u"unique")) continue;
      const std::u16string_view name = entry->GetName();
      std::unordered_set<std::u16string> seen;
      seen.reserve(static_cast<size_t>(elements->Length()));
      for (int32_t i = 0; i < elements->Length(); ++i) {
        IDocValue element = elements->GetO(i);
        if (!IsA(element, stObject)) continue;
        const TDocAvlEntry* member = element->AsObject()->Search(name);
        if (!member || !member->GetValue()) continue;
        std::u16string text = member->GetValue()->AsString();
        if (text.empty()) continue;
        if (!seen.insert(std::move(text)).second) {
          Report(veDuplicateEntry, path.Element(i).Member(name));
          ok = false;
        }
      }
    }
    return ok;
  }

  bool CheckLength(int64_t n, const RuleInfo& info, const Path& path) {
    const IDocValue& length = info.length;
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

  bool CheckRange(TDocValue* value, const RuleInfo& info, const Path& path) {
    const IDocValue& range = info.range;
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

  bool CheckEnum(TDocValue* value, const RuleInfo& info, const Path& path) {
    const IDocValue& choices = info.choices;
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
  bool Enter(const TDocValue* container) { return active_.insert(container).second; }
  void Leave(const TDocValue* container) { active_.erase(container); }

  TDocValidateReport callback_;
  void* sender_;
  int64_t reports_ = 0;
  std::unordered_map<std::u16string, TDocValue*> names_;  // rules stay owned by the schema
  std::unordered_set<const TDocValue*> registered_;
  std::unordered_set<const TDocValue*> circular_;
  std::unordered_map<const TDocValue*, RuleInfo> infos_;
  std::unordered_set<const TDocValue*> active_;
  std::deque<Frame> frames_;  // a deque: a frame's path stays where its members' paths point
  std::vector<const TDocAvlEntry*> entries_;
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
  const bool ok = validator.Check(this, rules.Get(), Path{});
  return ok && !validator.Reported();
}

bool TDocValue::Validate(const std::u16string& rules, const std::u16string& defs, TDocValidateReport callback,
                         void* sender) {
  const IDocValue definitions = ParseString(defs.c_str(), false, true);
  const IDocValue parsedRules = ParseString(rules.c_str(), false, true);
  return Validate(parsedRules, definitions, callback, sender);
}

}  // namespace docjson
