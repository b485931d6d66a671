// Schema validation: a document checked against a tree of rule objects.
//
// Rules are read, never changed. Named rules are registered from the
// definitions and the rules before checking starts, so a rule may inherit
// from one defined later. An inheritance chain that runs in a circle is cut
// where it repeats and reported once as veRuleMalformated; a document that
// reaches itself is not checked again below the repeated container.
#include <cstdint>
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

// What a rule says once its inheritance is resolved: every member the rule
// lacks comes from the first rule up its chain that has it. A rule's
// resolution is its own members over the resolution of the rule it
// inherits from, so each rule is resolved once.
struct RuleInfo {
  int32_t mappings = -1;  // the own "mapping" objects along the chain: a list in Validator::mappings_
  int type = kNoType;
  IDocValue required, unique, length, range, choices, sequence, mapping;
  bool circular = false;  // the chain came back to a rule on it and was cut there
  // While rules are registered: the "inherit" name the chain ended at
  // because no rule of that name was registered yet (empty: none).
  std::u16string missing;
};

// One "mapping" object in a list shared by the resolutions along a chain.
struct MappingNode {
  const TDocTableString* mapping;
  int32_t next;  // -1 at the end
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
  // names registered so far, so it is kept apart (a resolution that ended at
  // a name not registered yet is redone once that name is) and not
  // reported: a circle is reported where a check meets it, at the checked
  // value's path.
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
      if (IsA(name, stString)) {
        TDocValue*& named = names_[name->AsString()];
        // A name given to another rule changes the chains through it.
        if (named && named != rule) registering_.clear();
        named = rule;
      }
      const RuleInfo& info = Resolve(registering_, rule);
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

  // The registered rule named by the rule's own "inherit" text, or null
  // (with the name in `missing` when no rule of that name is registered).
  TDocValue* Inherited(TDocValue* rule, std::u16string& missing) const {
    IDocValue name = Own(rule, u"inherit");
    if (!IsA(name, stString)) return nullptr;
    std::u16string text = name->AsString();
    auto found = names_.find(text);
    if (found != names_.end()) return found->second;
    missing = std::move(text);
    return nullptr;
  }

  using Resolutions = std::unordered_map<const TDocValue*, RuleInfo>;

  // The resolution of `rule` in `memo`, made now when it is not there (or
  // no longer holds). The chain is followed up to a rule already resolved,
  // its end, or a rule already on it (a circle): each rule walked is then
  // resolved over the one it inherits from, from the top down.
  const RuleInfo& Resolve(Resolutions& memo, TDocValue* rule) {
    if (const RuleInfo* known = Known(memo, rule)) return *known;
    std::vector<TDocValue*> walk;
    std::unordered_map<const TDocValue*, size_t> onWalk;
    const RuleInfo* top = nullptr;  // the resolution the walk ends on, if any
    std::u16string missing;
    size_t circle = SIZE_MAX;  // where the circle starts on the walk
    for (TDocValue* r = rule;;) {
      onWalk.emplace(r, walk.size());
      walk.push_back(r);
      TDocValue* next = Inherited(r, missing);
      if (!next) break;
      if (auto found = onWalk.find(next); found != onWalk.end()) {
        circle = found->second;
        break;
      }
      if ((top = Known(memo, next))) break;
      r = next;
    }
    size_t below = walk.size();  // walk[below - 1] is resolved next, over `top`
    if (circle != SIZE_MAX) {
      // Round a circle each rule's chain runs once from itself to the rule
      // before it again: the rules on it are resolved one by one.
      const size_t length = walk.size() - circle;
      for (size_t k = 0; k < length; ++k) {
        RuleInfo info;
        for (size_t step = length; step-- > 0;) {
          info = Over(walk[circle + (k + step) % length], info);
        }
        info.circular = true;
        memo.insert_or_assign(walk[circle + k], std::move(info));
      }
      below = circle;
      top = &memo.at(walk[circle]);
    }
    RuleInfo base;
    base.missing = std::move(missing);
    for (size_t i = below; i-- > 0;) {
      const RuleInfo& parent = top ? *top : base;
      top = &memo.insert_or_assign(walk[i], Over(walk[i], parent)).first->second;
    }
    return *top;
  }

  // The resolution in `memo`, or null when there is none or it ended at a
  // name that is registered by now.
  const RuleInfo* Known(Resolutions& memo, const TDocValue* rule) const {
    auto found = memo.find(rule);
    if (found == memo.end()) return nullptr;
    if (!found->second.missing.empty() && names_.count(found->second.missing)) return nullptr;
    return &found->second;
  }

  // The rule's own members over the resolution of the rule it inherits from.
  RuleInfo Over(TDocValue* rule, const RuleInfo& parent) {
    RuleInfo info;
    const auto own = [rule](std::u16string_view key, const IDocValue& inherited) {
      IDocValue v = Own(rule, key);
      return v ? v : inherited;
    };
    IDocValue type = Own(rule, u"type");
    info.type = type ? (IsA(type, stString) ? TypeCodeOfName(type->AsString()) : kNoType) : parent.type;
    info.required = own(u"required", parent.required);
    info.unique = own(u"unique", parent.unique);
    info.length = own(u"length", parent.length);
    info.range = own(u"range", parent.range);
    info.choices = own(u"enum", parent.choices);
    info.sequence = own(u"sequence", parent.sequence);
    info.mapping = own(u"mapping", parent.mapping);
    info.mappings = parent.mappings;
    if (IDocValue mapping = Own(rule, u"mapping"); IsA(mapping, stObject)) {
      mappings_.push_back(MappingNode{mapping->AsObject(), parent.mappings});
      info.mappings = static_cast<int32_t>(mappings_.size() - 1);
    }
    info.circular = parent.circular;
    info.missing = parent.missing;
    return info;
  }

  // The resolved rule, kept for the rest of the call (the schema does not
  // change); a chain cut at a circle is reported (once per rule) at `path`.
  const RuleInfo& Info(TDocValue* rule, const Path& path) {
    const RuleInfo& info = Resolve(infos_, rule);
    if (info.circular && circular_.insert(rule).second) Report(veRuleMalformated, path);
    return info;
  }

  // Calls `visit` with each "mapping" object along the rule's chain, the rule's own first.
  template <typename Visit>
  void ForEachMapping(const RuleInfo& info, Visit&& visit) const {
    for (int32_t n = info.mappings; n >= 0; n = mappings_[static_cast<size_t>(n)].next) {
      if (!visit(*mappings_[static_cast<size_t>(n)].mapping)) return;
    }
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
      ForEachMapping(info, [&](const TDocTableString& mapping) {
        internal::ForEachMember(mapping, [&](const TDocAvlEntry& entry) {
          if (!members->Search(entry.GetName())) {
            Report(veFieldNotFound, path.Member(entry.GetName()));
            ok = false;
          }
        });
        return true;
      });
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
  IDocValue MappingRule(const RuleInfo& info, std::u16string_view name) const {
    IDocValue rule;
    ForEachMapping(info, [&](const TDocTableString& mapping) {
      const TDocAvlEntry* entry = mapping.Search(name);
      if (entry) rule = entry->GetValue();
      return entry == nullptr;
    });
    return rule;
  }

  // Members marked unique in the element rule's mappings (a name in an
  // inheriting rule hides the same name further up), in name-table order.
  bool CheckUniqueMembers(const TDocArray* elements, const RuleInfo& elementRule, const Path& path) {
    TDocTableString collected;
    ForEachMapping(elementRule, [&](const TDocTableString& mapping) {
      internal::ForEachMember(mapping, [&](const TDocAvlEntry& entry) {
        if (!collected.Search(entry.GetName())) collected.PutO(entry.GetName(), entry.GetValue());
      });
      return true;
    });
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
  Resolutions infos_;        // with every name registered
  Resolutions registering_;  // while rules are registered
  std::vector<MappingNode> mappings_;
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
