// ECMA-262-like regular expressions on PCRE2 (see jsonschema.h for the
// differences), compiled once and matched from any thread, each match
// bounded by a match limit and a depth limit.
//
// Private to the jsonschema module.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace zorJsonSchema::internal {

// Per-thread room for matches (one per validation): PCRE2 match data.
class MatchScratch {
 public:
  MatchScratch() = default;
  ~MatchScratch();
  MatchScratch(const MatchScratch&) = delete;
  MatchScratch& operator=(const MatchScratch&) = delete;
  void* Get();  // pcre2_match_data_8*, made on first use

 private:
  void* data_ = nullptr;
};

class Regex {
 public:
  enum Outcome { kMatch, kNoMatch, kLimit };
  // The compiled pattern, or null with the reason in `error`.
  static std::unique_ptr<Regex> Compile(std::string_view pattern, std::string& error);
  ~Regex();
  Regex(const Regex&) = delete;
  Regex& operator=(const Regex&) = delete;
  // Whether the pattern matches anywhere in the UTF-8 subject. kLimit: the
  // match gave up at its limit (or failed otherwise), so nothing is known.
  Outcome Search(std::string_view subject, MatchScratch& scratch) const;
  const std::string& Pattern() const noexcept { return pattern_; }

 private:
  Regex() = default;
  // A pattern of plain characters, perhaps anchored by '^' and '$', is
  // matched as a substring test without the engine.
  enum class Literal { kNone, kAnywhere, kPrefix, kSuffix, kWhole };
  Literal literal_ = Literal::kNone;
  std::string literal_text_;
  // What every match must start with (a pattern "^abc..." without
  // alternatives): subjects without it fail without the engine.
  std::string required_prefix_;
  std::string pattern_;
  void* code_ = nullptr;     // pcre2_code_8*
  void* context_ = nullptr;  // pcre2_match_context_8*
  bool jit_ = false;
};

}  // namespace zorJsonSchema::internal
