// docjson: UTF-8 text in and out, whatever the system code page.
//
// The package's own entry points keep their rules: ParseFile and ParseStream read
// one unit per byte, SaveTo writes 8-bit or UTF-16LE text, and DV takes
// UTF-16. These functions are the door for UTF-8, the natural text of Linux
// files, terminals and sockets:
//
//   TDocParseResult parsed = ParseUtf8(R"({"name": "José"})");
//   if (!parsed) return Fail(parsed.Message);   // "... at line 1, column 7"
//   std::string text = AsJSonUtf8(parsed.Value);
//
// Decoding: a leading UTF-8 mark (EF BB BF) is skipped. With `strict` off
// each malformed sequence (a truncated or overlong form, a stray
// continuation byte, an encoded surrogate, a value above U+10FFFF) becomes
// one U+FFFD; with `strict` on the first one fails the parse (ufInvalidUtf8)
// before anything is parsed, and the grammar is strict as well (no unquoted
// names or text, as for ParseString). A NUL byte ends the text, as the NUL of
// a UTF-16 text does; with `partial` off, a NUL before the end of the given
// text is trailing data.
//
// Encoding: UTF-8 without a mark, written straight from the tree. Doubles
// take their shortest form that reads back as the same double ("0.1",
// "0.30000000000000004", "1.7976931348623157e+308"), negative zero as
// "-0e0" (it keeps its sign), a whole double from 2^63 up with an exponent;
// non-finite doubles as null. Integers and currencies as AsJSon writes them.
// A lone surrogate, which UTF-8 cannot carry, is written as a \u escape so
// that nothing is lost. None is written as null.
//
// The (indent, escape) forms keep AsJSon's layout and escaping: members in
// member order, CR LF and one space per level when indenting, '/' as "\/";
// with `escape` off (the default) characters outside ASCII are written as
// themselves, with `escape` on as \u escapes. The options forms
// (TDocUtf8WriteOptions) choose the layout: by default compact, minimal
// escaping and '/' as itself; indented, every member and element on a line
// of its own, IndentWidth spaces per level, LF line ends.
//
// Thread contract: as for the rest of the model; the functions keep no state.
#pragma once

#include "zor_export.h"

#include <cstdint>
#include <string>
#include <string_view>

#include "docjson/tokenizer.h"
#include "docjson/value.h"
#include "platform/streams.h"
#include "zor_export.h"

namespace docjson {

// What a parse does with malformed UTF-8: ucReplace reads each malformed
// sequence as U+FFFD, ucRefuse fails at the first one (ufInvalidUtf8).
enum TDocUtf8Check : uint8_t {
  ucReplace = 0,
  ucRefuse = 1,
};

// What stopped a UTF-8 parse besides the tokenizer's own result codes.
enum TDocUtf8Fault : uint8_t {
  ufNone = 0,          // Error holds the tokenizer's outcome
  ufInvalidUtf8 = 1,   // refused: the text is not UTF-8; nothing was parsed
  ufTrailingData = 2,  // partial off: more than whitespace and comments follows the value
  ufSyntax = 3,        // grRfc8259: the text is not RFC 8259 JSON (Error and Message say how)
};

// The grammar a UTF-8 parse reads.
enum TDocGrammar : uint8_t {
  grWidened = 0,  // the document model's grammar, as ParseString with strict off
  grStrict = 1,   // as ParseString with strict on (no unquoted names or text)
  grRfc8259 = 2,  // RFC 8259 JSON and nothing more
};

// The outcome of a UTF-8 parse: the value, or why and where it failed.
struct ZOR_EXPORT TDocParseResult {
  IDocValue Value;  // none when the text did not parse
  // The tokenizer's code (teSuccess also for ufInvalidUtf8 and
  // ufTrailingData). With ufSyntax (grRfc8259): teParseUnexpected for a
  // character (or an end of the text) the grammar does not allow there,
  // teParseNumber for a malformed number, teParseString for a bad escape, a
  // control character or an unterminated string; past MaxDepth teDepth (and
  // ufNone). Message says what was expected and what was found.
  TDocTokenizerError Error = teSuccess;
  TDocUtf8Fault Fault = ufNone;
  // Where parsing stopped. The widened and strict grammars count as the
  // tokenizer counts: line 1 first, the column in UTF-16 units including the
  // offending character (a tab counts 4, a line feed starts the next line at
  // column 0). grRfc8259 counts as the event reader does: the column of the
  // offending character in characters from 1 (a tab counts one), and Offset
  // its byte offset from 0 in the text given (-1 for the other grammars).
  int32_t Line = 1;
  int32_t Column = 0;
  int64_t Offset = -1;
  // Empty on success; otherwise the code's message (TokenizerErrorMessage)
  // or the fault's, then " at line L, column C".
  std::string Message;

  explicit operator bool() const noexcept { return static_cast<bool>(Value); }
};

// Parses UTF-8 text, as ParseString parses UTF-16 text with the same flags;
// with `partial` off, anything but whitespace and comments after the value
// fails with ufTrailingData. Never raises for bad text.
ZOR_EXPORT TDocParseResult ParseUtf8(std::string_view text, bool strict = false, bool partial = true);
// The same with the UTF-8 rule chosen apart from the grammar: for instance
// the widened grammar over text that must be well-formed UTF-8 (ParseUtf8
// above refuses malformed UTF-8 exactly when `strict` is on).
ZOR_EXPORT TDocParseResult ParseUtf8(std::string_view text, bool strict, bool partial, TDocUtf8Check check);
// How ParseUtf8 reads a text, beyond the flags above.
struct TDocUtf8Options {
  TDocGrammar Grammar = grRfc8259;
  // Off: anything but whitespace (and, in the widened and strict grammars,
  // comments) after the value fails with ufTrailingData. On: what follows
  // the value is not read.
  bool Partial = false;
  TDocUtf8Check Check = ucRefuse;
  // grRfc8259: the most containers open at once (0: no limit); one more
  // fails with teDepth. Memory grows with the depth, the call stack does not.
  // The widened and strict grammars keep the tokenizer's 32 levels.
  uint64_t MaxDepth = 10000;
};

// Parses UTF-8 text as the options say. grRfc8259 reads the UTF-8 straight
// into the tree in one pass, converting only string contents to UTF-16
// (anything unusual, and every fault, goes through the event reader,
// zor_json::EventReader, whose answer and message stand); numbers take the
// model's kinds as the parser gives them (integer, currency for 1 to 4
// fraction digits without exponent, else double; an integer or currency
// beyond its range, and a magnitude beyond the double range, as the parser
// reads them). Member names are kept whole (a "\u0000" in a name too); a
// name given twice keeps its last value. A lone surrogate escape
// ("\ud800") is invalid UTF-8 (U+FFFD with ucReplace). The widened and
// strict grammars are ParseUtf8(text, strict, partial, check). Never raises
// for bad text.
ZOR_EXPORT TDocParseResult ParseUtf8(std::string_view text, const TDocUtf8Options& options);

// Reads the whole file (named in the system code page) and parses it with
// ParseUtf8. A file that cannot be opened or read raises the platform's file
// error (platform::EFOpenError, EReadError).
ZOR_EXPORT TDocParseResult ParseUtf8File(const std::string& fileName, bool strict = false, bool partial = true);
// DV for UTF-8 text: strict off, partial on; the value, or none.
ZOR_EXPORT IDocValue DVUtf8(std::string_view text);

// The JSON text of the value as UTF-8 (see Encoding above).
ZOR_EXPORT std::string AsJSonUtf8(const IDocValue& value, bool indent = false, bool escape = false);
// Writes AsJSonUtf8 at the stream's position; returns the bytes written.
// Stream errors propagate (platform::EWriteError).
ZOR_EXPORT int64_t SaveToUtf8(const IDocValue& value, platform::TStream& stream, bool indent = false,
                              bool escape = false);
// Creates (or replaces) the file, named in the system code page, and writes
// AsJSonUtf8 to it; returns the bytes written. File errors propagate; the
// file is always closed.
ZOR_EXPORT int64_t SaveToUtf8File(const IDocValue& value, const std::string& fileName, bool indent = false,
                                  bool escape = false);

// How the options forms of the UTF-8 writers lay out and escape the text.
struct TDocUtf8WriteOptions {
  bool Indent = false;       // every member and element on a line of its own
  int32_t IndentWidth = 2;   // spaces per level when indenting (0 to 32; others are clamped)
  bool CrLf = false;         // line ends CR LF instead of LF
  bool EscapeSlash = false;  // '/' as "\/"
  bool AsciiOnly = false;    // every character outside ASCII as a \u escape (a pair as two)
};

// The JSON text of the value as UTF-8, laid out as the options say.
ZOR_EXPORT std::string AsJSonUtf8(const IDocValue& value, const TDocUtf8WriteOptions& options);
// Writes that text at the stream's position; returns the bytes written.
// Stream errors propagate (platform::EWriteError).
ZOR_EXPORT int64_t SaveToUtf8(const IDocValue& value, platform::TStream& stream, const TDocUtf8WriteOptions& options);
// Creates (or replaces) the file and writes that text to it; returns the
// bytes written. File errors propagate; the file is always closed.
ZOR_EXPORT int64_t SaveToUtf8File(const IDocValue& value, const std::string& fileName,
                                  const TDocUtf8WriteOptions& options);

}  // namespace docjson
