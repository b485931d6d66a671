// The parser's fast path: whole tokens inside containers, read straight
// from the text in memory.
//
// Private to the docjson module. The machine (parse_machine.h) reads one
// character at a time and opens a nesting level for every value, so that it
// can stop anywhere and resume with the next piece of text. Most of a
// document is whole tokens well inside the piece at hand, though. While the
// current level is a container waiting (after whitespace) for its next
// element, member name, ':' or separator, ParseFast takes over: scalars are
// made straight from the units and put straight into their container (no
// level is opened for them, no token text collected, a member name is
// hashed while it is read), and only containers take levels. An object's
// members are gathered while it is open and its table is built in one go
// when it closes (internal/table_builder.h), or when the fast path stops.
//
// It hands back to the machine wherever the machine's own states must
// decide: a token the piece cuts off, a comment, unquoted text, an escape
// in a member name, a NUL, the depth limit and every error. It stops before
// the unit concerned, with the tokenizer exactly as the machine would have
// left it there: the same levels and nodes, member name, token text and
// counters, Line and Column counted up to that unit. So results, codes and
// positions are those of the machine whatever the pieces.
#pragma once

#include "docjson.h"

namespace docjson::internal {

// True for the states a container level waits in after whitespace
// (CurrentState tsEatws) that the fast path can take over from.
inline bool FastPathResumes(TDocTokenerState resume) noexcept {
  switch (resume) {
    case tsArray:
    case tsArraySep:
    case tsObjectFieldStart:
    case tsObjectFieldEnd:
    case tsObjectValue:
    case tsObjectSep: return true;
    default: return false;
  }
}

// Parses from `from` (before `end`) for plain parsing (no target).
// REQUIRES: tok.LevelIndex is 0 to 31, and that level is in tsEatws with a
// ResumeState FastPathResumes accepts. Returns the unit the machine goes on
// with (`end` when the piece is used up), the tokenizer in the state the
// machine would be in before reading it. Returns `from` untouched when the
// level's node is not the container its state expects.
const char16_t* ParseFast(TDocTokenizer& tok, const char16_t* from, const char16_t* end);

}  // namespace docjson::internal
