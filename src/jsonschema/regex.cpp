// Regular expressions on PCRE2 with ECMA-262's usual reading.
#include "jsonschema/internal/regex.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

namespace zorJsonSchema::internal {

namespace {

// Bounds for one match: a pattern from an untrusted schema backtracks at
// most this much before the match gives up (kLimit).
constexpr uint32_t kMatchLimit = 1'000'000;
constexpr uint32_t kDepthLimit = 1'000'000;
// The interpreter's backtracking memory, in KiB.
constexpr uint32_t kHeapLimit = 64 * 1024;

// The plain text of a pattern without metacharacters (besides a leading
// '^' and a trailing '$'), or false.
bool PlainPattern(std::string_view pattern, bool& anchoredStart, bool& anchoredEnd, std::string& text) {
  anchoredStart = pattern.starts_with('^');
  if (anchoredStart) pattern.remove_prefix(1);
  anchoredEnd = pattern.ends_with('$');
  if (anchoredEnd) pattern.remove_suffix(1);
  if (pattern.find_first_of("\\^$.|?*+()[]{}") != std::string_view::npos) return false;
  text = std::string(pattern);
  return true;
}

// The plain characters right after a leading '^' that every match starts
// with: none when the pattern has an alternative anywhere, and a character
// that a quantifier may drop is left out.
std::string AnchoredPrefix(std::string_view pattern) {
  if (!pattern.starts_with('^') || pattern.find('|') != std::string_view::npos) return {};
  constexpr std::string_view kMeta = "\\^$.|?*+()[]{}";
  size_t end = 1;
  while (end < pattern.size() && kMeta.find(pattern[end]) == std::string_view::npos &&
         static_cast<unsigned char>(pattern[end]) < 0x80) {
    ++end;
  }
  if (end < pattern.size() && (pattern[end] == '?' || pattern[end] == '*' || pattern[end] == '{')) --end;
  return end > 1 ? std::string(pattern.substr(1, end - 1)) : std::string();
}

}  // namespace

MatchScratch::~MatchScratch() {
  if (data_) pcre2_match_data_free(static_cast<pcre2_match_data*>(data_));
}

void* MatchScratch::Get() {
  if (!data_) data_ = pcre2_match_data_create(1, nullptr);
  return data_;
}

std::unique_ptr<Regex> Regex::Compile(std::string_view pattern, std::string& error) {
  pcre2_compile_context* compileContext = pcre2_compile_context_create(nullptr);
  if (!compileContext) {
    error = "out of memory";
    return nullptr;
  }
  // '.' stops at line terminators, not only at LF.
  pcre2_set_newline(compileContext, PCRE2_NEWLINE_ANY);
  // \u{...} besides \uXXXX.
  pcre2_set_compile_extra_options(compileContext, PCRE2_EXTRA_ALT_BSUX);
  int code = 0;
  PCRE2_SIZE offset = 0;
  const uint32_t options = PCRE2_UTF | PCRE2_UCP | PCRE2_ALT_BSUX | PCRE2_DOLLAR_ENDONLY | PCRE2_ALLOW_EMPTY_CLASS;
  pcre2_code* compiled = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(), options, &code,
                                       &offset, compileContext);
  pcre2_compile_context_free(compileContext);
  if (!compiled) {
    PCRE2_UCHAR message[256];
    pcre2_get_error_message(code, message, sizeof message);
    error = std::string(reinterpret_cast<const char*>(message)) + " at offset " + std::to_string(offset);
    return nullptr;
  }
  std::unique_ptr<Regex> regex(new Regex());
  regex->pattern_ = std::string(pattern);
  regex->code_ = compiled;
  regex->jit_ = pcre2_jit_compile(compiled, PCRE2_JIT_COMPLETE) == 0;
  regex->required_prefix_ = AnchoredPrefix(pattern);
  bool anchoredStart = false;
  bool anchoredEnd = false;
  if (PlainPattern(pattern, anchoredStart, anchoredEnd, regex->literal_text_)) {
    regex->literal_ = anchoredStart ? (anchoredEnd ? Literal::kWhole : Literal::kPrefix)
                                    : (anchoredEnd ? Literal::kSuffix : Literal::kAnywhere);
  }
  pcre2_match_context* matchContext = pcre2_match_context_create(nullptr);
  if (!matchContext) {
    error = "out of memory";
    return nullptr;
  }
  pcre2_set_match_limit(matchContext, kMatchLimit);
  pcre2_set_depth_limit(matchContext, kDepthLimit);
  pcre2_set_heap_limit(matchContext, kHeapLimit);
  regex->context_ = matchContext;
  return regex;
}

Regex::~Regex() {
  if (context_) pcre2_match_context_free(static_cast<pcre2_match_context*>(context_));
  if (code_) pcre2_code_free(static_cast<pcre2_code*>(code_));
}

Regex::Outcome Regex::Search(std::string_view subject, MatchScratch& scratch) const {
  switch (literal_) {
    case Literal::kNone: break;
    case Literal::kAnywhere: return subject.find(literal_text_) != std::string_view::npos ? kMatch : kNoMatch;
    case Literal::kPrefix: return subject.starts_with(literal_text_) ? kMatch : kNoMatch;
    case Literal::kSuffix: return subject.ends_with(literal_text_) ? kMatch : kNoMatch;
    case Literal::kWhole: return subject == literal_text_ ? kMatch : kNoMatch;
  }
  if (!subject.starts_with(required_prefix_)) return kNoMatch;
  auto* data = static_cast<pcre2_match_data*>(scratch.Get());
  if (!data) return kLimit;
  // Subjects are UTF-8 this module made itself: no need to check them again.
  const auto* code = static_cast<const pcre2_code*>(code_);
  const auto* text = reinterpret_cast<PCRE2_SPTR>(subject.data());
  auto* context = static_cast<pcre2_match_context*>(context_);
  int rc = jit_ ? pcre2_jit_match(code, text, subject.size(), 0, PCRE2_NO_UTF_CHECK, data, context)
                : pcre2_match(code, text, subject.size(), 0, PCRE2_NO_UTF_CHECK, data, context);
  // The JIT's small stack can run out on a long subject; the interpreter
  // keeps its backtracking on the heap, within the depth limit.
  if (rc == PCRE2_ERROR_JIT_STACKLIMIT) {
    rc = pcre2_match(code, text, subject.size(), 0, PCRE2_NO_JIT | PCRE2_NO_UTF_CHECK, data, context);
  }
  if (rc >= 0) return kMatch;
  if (rc == PCRE2_ERROR_NOMATCH) return kNoMatch;
  return kLimit;
}

}  // namespace zorJsonSchema::internal
