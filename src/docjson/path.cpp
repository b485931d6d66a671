// Path evaluation: the parser's states when it is given a target value, and
// the path-based accessors of TDocValue built on them.
#include <atomic>
#include <cstdint>
#include <string>

#include "docjson.h"
#include "docjson/internal/parse_machine.h"
#include "docjson/internal/parse_view.h"
#include "docjson/internal/plain_path.h"

namespace docjson {

using internal::Step;

namespace {

constexpr int32_t kDefaultGrowthLimit = 1 << 24;
std::atomic<int32_t> g_growth_limit{kDefaultGrowthLimit};

}  // namespace

int32_t SetPathGrowthLimit(int32_t slots) {
  if (slots < 0) throw EDocPathError("Path growth limit must not be negative (" + std::to_string(slots) + ")");
  return g_growth_limit.exchange(slots);
}

int32_t GetPathGrowthLimit() noexcept { return g_growth_limit.load(); }

namespace internal {

namespace {

// A put at `index` of an array the model cannot hold raises.
[[noreturn]] void RaiseUnholdable(int64_t index) {
  throw EDocPathError("Path index " + std::to_string(index) + " is beyond the largest an array holds (" +
                      std::to_string(kMaxElementIndex) + ")");
}

// Storing at `index` must not add more slots than the growth limit allows.
void CheckGrowth(const TDocArray& block, int32_t index) {
  const int64_t added = int64_t{index} + 1 - block.Length();
  const int32_t limit = GetPathGrowthLimit();
  if (added > limit) {
    throw EDocPathError("Path put at index " + std::to_string(index) + " would add " + std::to_string(added) +
                        " slots to an array of " + std::to_string(block.Length()) + " (the limit is " +
                        std::to_string(limit) + ")");
  }
}

bool IsStepSeparator(char16_t c) noexcept { return c == '.' || c == '[' || c == '('; }

bool IsMethodWithFunction(const IDocValue& value) noexcept {
  return value && value->IsType(stMethod) && value->AsMethod() != nullptr;
}

}  // namespace

int32_t ParseMachine::OpenArgumentCount() const noexcept {
  int32_t count = 0;
  for (int32_t i = 0; i < tok_.LevelIndex; ++i) {
    const TDocTokenerState state = tok_.LevelStack[i].CurrentState;
    if (state == tsParamPut || state == tsMethodPut) ++count;
  }
  return count;
}

// A name step: everything but a separator below U+0080 belongs to the name;
// a backslash is an ordinary character.
Step ParseMachine::PathName(char16_t c) {
  if (IsSeparator(c)) return StepRule(c);
  tok_.TokenText.AppendUnit(c);
  return Step::kConsume;
}

Step ParseMachine::StepRule(char16_t c) {
  TDocTokenerSrec& level = Level();
  level.Owner = level.Container;
  level.Container = level.Node ? level.Node : target_;
  switch (level.Container->GetDataType()) {
    case stObject: return StepOnObject(c, TokenToNul());
    case stArray: return level.Argument ? StepOnIndexedArray(c) : StepOnArray(c, TokenToNul());
    case stMethod: return StepOnMethod(c);
    default: return Step::kConsume;  // a scalar has no members: the path goes nowhere
  }
}

Step ParseMachine::StepOnObject(char16_t c, std::u16string_view name) {
  TDocTokenerSrec& level = Level();
  TDocTableString& table = *level.Container->AsObject();
  if (IsStepSeparator(c)) {
    if (!name.empty()) level.Node = table.GetO(name);
    level.CurrentState = c == '.' ? tsEvalProperty : c == '[' ? tsEvalArray : tsEvalMethod;
    return Step::kConsume;
  }
  // The path ends at this member.
  if (HasOption(foPutValue) && MayStore()) {
    table.PutO(name, payload_);
    level.Node = payload_;
  } else if (HasOption(foDelete) && MayStore()) {
    level.Node = table.Delete(name);
  } else {
    TDocAvlEntry* entry = table.Search(name);
    if (!entry && HasOption(foCreatePath)) {
      IDocValue leaf(new TDocValue(leaf_kind_));
      table.PutO(name, leaf);
      level.Node = std::move(leaf);
    } else {
      level.Node = entry ? entry->GetValue() : nullptr;
    }
  }
  level.CurrentState = tsFinish;
  return Step::kReexamine;
}

Step ParseMachine::StepOnIndexedArray(char16_t c) {
  TDocTokenerSrec& level = Level();
  const IDocValue& index = level.Argument;
  if (!index->IsType(stInt) || index->AsInteger() < 0) return Fail(teEvalInt);
  if (index->AsInteger() > kMaxElementIndex) {
    // Only a read may reach nothing there; a put or a creation says so.
    const bool creates = (c == '.' || c == '[') && HasOption(foCreatePath);
    const bool puts = c != '.' && c != '[' && c != '(' && HasOption(foPutValue) && MayStore();
    if (creates || puts) RaiseUnholdable(index->AsInteger());
    return Fail(teEvalInt);
  }
  const int32_t i = static_cast<int32_t>(index->AsInteger());
  level.Argument.Reset();
  TDocArray& block = *level.Container->AsArray();
  level.Node = block.GetO(i);
  switch (c) {
    case '.':
      if (!level.Node) {
        if (!HasOption(foCreatePath)) return Fail(teEvalObject);
        CheckGrowth(block, i);
        level.Node = IDocValue(new TDocValue(stObject));
        block.PutO(i, level.Node);
      }
      tok_.TokenText.Reset();  // the next name is read
      return Step::kConsume;
    case '[':
      if (!level.Node) {
        if (!HasOption(foCreatePath)) return Fail(teEvalArray);
        level.Node = IDocValue(new TDocValue(stArray));
        block.Add(level.Node);
      }
      level.CurrentState = tsEvalArray;
      return Step::kConsume;
    case '(': level.CurrentState = tsEvalMethod; return Step::kConsume;
    default: break;
  }
  if (HasOption(foPutValue) && MayStore()) {
    CheckGrowth(block, i);
    block.PutO(i, payload_);
    level.Node = payload_;
  } else if (HasOption(foDelete) && MayStore()) {
    level.Node = block.Delete(i);
  }
  level.CurrentState = tsFinish;
  return Step::kReexamine;
}

// An array reached without a bracket index (`list[]`, or an array target):
// reads go to the last element, puts append.
Step ParseMachine::StepOnArray(char16_t c, std::u16string_view name) {
  TDocTokenerSrec& level = Level();
  TDocArray& block = *level.Container->AsArray();
  const auto last = [&block]() { return block.Length() > 0 ? block.GetO(block.Length() - 1) : nullptr; };
  switch (c) {
    case '.':
    case '[':
      if (HasOption(foPutValue)) {
        level.Node = IDocValue(new TDocValue(c == '.' ? stObject : stArray));
        block.Add(level.Node);
      } else {
        level.Node = last();
      }
      if (c == '[') {
        level.CurrentState = tsEvalArray;
      } else {
        tok_.TokenText.Reset();  // the next name is read
      }
      return Step::kConsume;
    case '(':
      level.Node = HasOption(foPutValue) ? nullptr : last();
      level.CurrentState = tsEvalMethod;
      return Step::kConsume;
    default: break;
  }
  if (HasOption(foPutValue) && MayStore()) {
    block.Add(payload_);
    level.Node = payload_;
  } else if (name.empty()) {
    level.Node = last();
  }
  level.CurrentState = tsFinish;
  return Step::kReexamine;
}

// A method value reached by the path: it is called with the value it was
// found in, and the path goes on from its result.
Step ParseMachine::StepOnMethod(char16_t c) {
  TDocTokenerSrec& level = Level();
  if (!IsStepSeparator(c) && HasOption(foPutValue) && MayStore()) return Fail(teEvalMethod);
  level.Node.Reset();
  const TDocMethodFunc method = level.Container->AsMethod();
  if (method) {
    const IDocValue owner = level.Owner;
    const IDocValue argument = level.Argument;
    IDocValue result;
    method(owner, argument, result);
    Level().Node = std::move(result);
  }
  TDocTokenerSrec& after = Level();
  after.Argument.Reset();
  switch (c) {
    case '(': after.CurrentState = tsEvalMethod; return Step::kConsume;
    case '[': after.CurrentState = tsEvalArray; return Step::kConsume;
    case '.': tok_.TokenText.Reset(); return Step::kConsume;  // the next name is looked up in the result
    default: after.CurrentState = tsFinish; return Step::kReexamine;
  }
}

// After '.' (array false) or '[' (array true) on an object: the value reached
// must be an object or array; with foCreatePath a missing one is created in
// the object it was looked up in.
Step ParseMachine::EvalContainer(bool array) {
  TDocTokenerSrec& level = Level();
  const TDocType kind = array ? stArray : stObject;
  const TDocTokenizerError failure = array ? teEvalArray : teEvalObject;
  if (!level.Node && HasOption(foCreatePath)) {
    if (!level.Container || !level.Container->IsType(stObject)) return Fail(failure);
    level.Node = IDocValue(new TDocValue(kind));
    level.Container->AsObject()->PutO(TokenToNul(), level.Node);
  } else if (!level.Node || !level.Node->IsType(kind)) {
    return Fail(failure);
  }
  tok_.TokenText.Reset();
  level.CurrentState = array ? tsParamValue : tsIdentifier;
  return Step::kReexamine;
}

Step ParseMachine::EvalMethod() {
  TDocTokenerSrec& level = Level();
  if (!IsMethodWithFunction(level.Node)) return Fail(teEvalMethod);
  tok_.TokenText.Reset();
  level.Argument = IDocValue(new TDocValue(stArray));
  level.CurrentState = tsMethodValue;
  return Step::kReexamine;
}

Step ParseMachine::ParamValue(char16_t c) {
  if (c == ']') {
    Level().CurrentState = tsIdentifier;
    return Step::kConsume;
  }
  return OpenChild(tsParamPut);
}

Step ParseMachine::ParamPut(char16_t c) {
  TDocTokenerSrec& level = Level();
  level.Argument = std::move(finished_);
  tok_.TokenText.Reset();
  SkipTo(tsIdentifier);
  if (c != ']') return Fail(teEvalArray);
  // A bracket expression that reaches nothing is no index.
  if (!level.Argument) return Fail(teEvalInt);
  return Step::kConsume;
}

Step ParseMachine::MethodValue(char16_t c) {
  if (c == ')') {
    Level().CurrentState = tsIdentifier;
    return Step::kConsume;
  }
  return OpenChild(tsMethodPut);
}

Step ParseMachine::MethodPut(char16_t c) {
  TDocTokenerSrec& level = Level();
  TDocArray* arguments = level.Argument ? level.Argument->AsArray() : nullptr;
  if (!arguments) return Fail(teEvalMethod);
  arguments->Add(finished_);
  finished_.Reset();
  if (c == ')') {
    // One argument is passed as itself, two or more as the array.
    if (arguments->Length() == 1) level.Argument = arguments->GetO(0);
    tok_.TokenText.Reset();
    SkipTo(tsIdentifier);
    return Step::kConsume;
  }
  if (c == ',') {
    tok_.TokenText.Reset();
    SkipTo(tsMethodValue);
    return Step::kConsume;
  }
  return Fail(teEvalMethod);
}

Step ParseMachine::IndexIntoTarget(int64_t index) {
  if (index < 0) return Fail(teEvalInt);
  if (index > kMaxElementIndex) {
    if (HasOption(foPutValue) && MayStore()) RaiseUnholdable(index);
    return Fail(teEvalInt);
  }
  const int32_t i = static_cast<int32_t>(index);
  TDocArray& block = *target_->AsArray();
  IDocValue reached;
  if (HasOption(foPutValue) && MayStore()) {
    CheckGrowth(block, i);
    block.PutO(i, payload_);
    reached = payload_;
  } else if (HasOption(foDelete) && MayStore()) {
    reached = block.Delete(i);
  } else {
    reached = block.GetO(i);
  }
  FinishWith(std::move(reached));
  return Step::kReexamine;
}

}  // namespace internal

// ---- Path accessors ----
//
// Each is one parse of the path (as ParseString parses it) with this value
// as the target. The
// value must be held by a reference (the evaluation takes and drops some).

namespace {

constexpr TDocFindOptions kPut{foCreatePath, foPutValue};

IDocValue Reach(TDocValue* self, std::u16string_view path) {
  const internal::PlainRead plain = internal::ReadPlainPath(*self, path);
  if (plain.answered) return plain.reached;
  return internal::ParseView(path, false, true, IDocValue(self), {}, nullptr, stNull);
}

// A typed read: `read` of the value reached, or `none` when nothing is. A
// plain path's value is read where it stands, without counting.
template <typename T, typename Read>
T ReadAt(TDocValue* self, std::u16string_view path, T none, Read read) {
  const internal::PlainRead plain = internal::ReadPlainPath(*self, path);
  if (plain.answered) return plain.reached ? read(*plain.reached) : none;
  const IDocValue value = internal::ParseView(path, false, true, IDocValue(self), {}, nullptr, stNull);
  return value ? read(*value) : none;
}

// Puts with the strict flag on and the partial flag off, as the typed puts do.
void StrictPut(TDocValue* self, std::u16string_view path, IDocValue payload) {
  internal::ParseView(path, true, false, IDocValue(self), kPut, payload, stNull);
}

}  // namespace

IDocValue TDocValue::GetO(std::u16string_view path) { return Reach(this, path); }

TDocArray* TDocValue::GetA(std::u16string_view path) {
  IDocValue value = Reach(this, path);
  if (!value) return nullptr;
  // A path that is itself a JSON array ("[1,2]") reaches a new value that no
  // document holds; its block would not outlive this call.
  const int32_t holders = value->_AddRef() - 1;
  value->_Release();
  return holders > 1 ? value->AsArray() : nullptr;
}

bool TDocValue::GetB(std::u16string_view path) {
  return ReadAt(this, path, false, [](TDocValue& v) { return v.AsBoolean(); });
}

int64_t TDocValue::GetI(std::u16string_view path) {
  return ReadAt(this, path, int64_t{0}, [](TDocValue& v) { return v.AsInteger(); });
}

double TDocValue::GetD(std::u16string_view path) {
  return ReadAt(this, path, 0.0, [](TDocValue& v) { return v.AsDouble(); });
}

platform::Currency TDocValue::GetC(std::u16string_view path) {
  return ReadAt(this, path, platform::Currency{}, [](TDocValue& v) { return v.AsCurrency(); });
}

std::u16string TDocValue::GetS(std::u16string_view path) {
  // As ReadAt, spelled out so that a string's text is copied where it
  // stands and the empty result is made only when it is returned.
  const internal::PlainRead plain = internal::ReadPlainPath(*this, path);
  TDocValue* reached = plain.reached;
  IDocValue evaluated;
  if (!plain.answered) {
    evaluated = internal::ParseView(path, false, true, IDocValue(this), {}, nullptr, stNull);
    reached = evaluated.Get();
  }
  if (!reached) return std::u16string();
  if (reached->kind_ == stString) return std::u16string(std::u16string_view(reached->storage().text));
  return reached->AsString();
}

TDocMethodFunc TDocValue::GetM(std::u16string_view path) {
  return ReadAt(this, path, TDocMethodFunc{}, [](TDocValue& v) { return v.AsMethod(); });
}

IDocValue TDocValue::GetN(std::u16string_view path) {
  IDocValue value = Reach(this, path);
  return value ? value : IDocValue(new TDocValue(stNull));
}

void TDocValue::PutO(std::u16string_view path, const IDocValue& value) { StrictPut(this, path, value); }

void TDocValue::PutB(std::u16string_view path, bool value) { StrictPut(this, path, IDocValue(new TDocValue(value))); }

void TDocValue::PutI(std::u16string_view path, int64_t value) {
  StrictPut(this, path, IDocValue(new TDocValue(value)));
}

void TDocValue::PutD(std::u16string_view path, double value) { StrictPut(this, path, IDocValue(new TDocValue(value))); }

void TDocValue::PutC(std::u16string_view path, platform::Currency value) {
  StrictPut(this, path, IDocValue(new TDocValue(value)));
}

void TDocValue::PutS(std::u16string_view path, const std::u16string& value) {
  StrictPut(this, path, IDocValue(new TDocValue(value)));
}

void TDocValue::PutM(std::u16string_view path, TDocMethodFunc value) {
  internal::ParseView(path, false, true, IDocValue(this), kPut, IDocValue(new TDocValue(value)), stNull);
}

void TDocValue::PutN(std::u16string_view path, const IDocValue& value) {
  const IDocValue payload = value ? value : IDocValue(new TDocValue(stNull));
  internal::ParseView(path, false, true, IDocValue(this), kPut, payload, stNull);
}

IDocValue TDocValue::Delete(std::u16string_view path) {
  return internal::ParseView(path, false, true, IDocValue(this), {foDelete}, nullptr, stNull);
}

IDocValue TDocValue::ForcePath(std::u16string_view path, TDocType kind) {
  return internal::ParseView(path, false, true, IDocValue(this), {foCreatePath}, nullptr, kind);
}

}  // namespace docjson
