// Regular expressions on PCRE2 with ECMA-262's usual reading.
#include "jsonschema/internal/regex.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

namespace zorJsonSchema::internal {

namespace {

// Bounds for one match: a pattern from an untrusted schema backtracks at
// most this much before the match gives up (kLimit).
constexpr uint32_t kMatchLimit = 1'000'000;
constexpr uint32_t kDepthLimit = 10'000;

}  // namespace

MatchScratch::~MatchScratch() {
  if (data_) pcre2_match_data_free(static_cast<pcre2_match_data*>(data_));
}

void* MatchScratch::Get() {
  if (!data_) data_ = pcre2_match_data_create(1, nullptr);
  return data_;
}

std::unique_ptr<Regex> Regex::Compile(std::string_view pattern, std::string& error) {
  pcre2_compile_context* compile_context = pcre2_compile_context_create(nullptr);
  if (!compile_context) {
    error = "out of memory";
    return nullptr;
  }
  // '.' stops at line terminators, not only at LF.
  pcre2_set_newline(compile_context, PCRE2_NEWLINE_ANY);
  // \u{...} besides \uXXXX.
  pcre2_set_compile_extra_options(compile_context, PCRE2_EXTRA_ALT_BSUX);
  int code = 0;
  PCRE2_SIZE offset = 0;
  const uint32_t options = PCRE2_UTF | PCRE2_UCP | PCRE2_ALT_BSUX | PCRE2_DOLLAR_ENDONLY | PCRE2_ALLOW_EMPTY_CLASS;
  pcre2_code* compiled = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(), options, &code,
                                       &offset, compile_context);
  pcre2_compile_context_free(compile_context);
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
  pcre2_match_context* match_context = pcre2_match_context_create(nullptr);
  if (!match_context) {
    error = "out of memory";
    return nullptr;
  }
  pcre2_set_match_limit(match_context, kMatchLimit);
  pcre2_set_depth_limit(match_context, kDepthLimit);
  regex->context_ = match_context;
  return regex;
}

Regex::~Regex() {
  if (context_) pcre2_match_context_free(static_cast<pcre2_match_context*>(context_));
  if (code_) pcre2_code_free(static_cast<pcre2_code*>(code_));
}

Regex::Outcome Regex::Search(std::string_view subject, MatchScratch& scratch) const {
  auto* data = static_cast<pcre2_match_data*>(scratch.Get());
  if (!data) return kLimit;
  const int rc = pcre2_match(static_cast<const pcre2_code*>(code_), reinterpret_cast<PCRE2_SPTR>(subject.data()),
                             subject.size(), 0, 0, data, static_cast<pcre2_match_context*>(context_));
  if (rc >= 0) return kMatch;
  if (rc == PCRE2_ERROR_NOMATCH) return kNoMatch;
  return kLimit;
}

}  // namespace zorJsonSchema::internal
