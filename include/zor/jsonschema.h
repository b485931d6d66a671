// jsonschema: JSON Schema (draft 2020-12) validation of document-model values.
//
// A schema is compiled once and then validates any number of values:
//
//   zorJsonSchema::TJsonSchema schema = zorJsonSchema::TJsonSchema::CompileUtf8(R"({
//     "type": "object", "required": ["id"], "properties": {"id": {"type": "integer"}}})");
//   zorJsonSchema::TValidationResult result = schema.Validate(docjson::DVUtf8(R"({"id": "7"})"));
//   // result.Valid is false; result.Violations[0] is {"/id", "/properties/id/type", ...}
//
// What it checks: the core, applicator, unevaluated, validation, format and
// content vocabularies of draft 2020-12 ($ref, $defs, $anchor,
// $dynamicRef/$dynamicAnchor, $id with RFC 3986 base URI changes,
// $vocabulary, boolean schemas, unevaluatedItems/unevaluatedProperties over
// the annotations of the subschemas that passed). Content keywords and the
// meta-data keywords are annotations only. `format` is an annotation unless
// TSchemaOptions::AssertFormats is set or the meta-schema names the
// format-assertion vocabulary; then date-time, date, time, duration, email,
// idn-email, hostname, idn-hostname, ipv4, ipv6, uri, uri-reference, iri,
// iri-reference, uuid, regex, json-pointer, relative-json-pointer and
// uri-template are checked, and an unknown format refuses the schema.
// (idn-email, idn-hostname and the iri forms are checked as their ASCII
// forms with any character beyond ASCII allowed; no IDNA tables.)
//
// References: nothing is fetched. The draft 2020-12 meta-schemas are built
// in; other documents come from a TSchemaRegistry the caller fills (a URI to
// a document, or a URI prefix to a folder of UTF-8 files). A schema without
// an "$id" has the base URI TSchemaOptions::BaseUri.
//
// Bad schemas: Compile raises ESchemaError with a message and the absolute
// location of the fault ("zor:///schema#/properties/a/minimum") for a
// keyword of the wrong type or shape, an unresolvable "$ref" or "$schema",
// a regular expression that does not compile, a meta-schema of another
// draft, or a schema that its meta-schema refuses.
//
// Numbers: the document model keeps integers (64-bit), currencies
// (ten-thousandths) and doubles; they are compared by their decimal value,
// so 1, 1.0 and 1.0000 are equal and integers. A double is taken as the
// shortest decimal text that reads back as it (what the JSON text said).
// multipleOf is exact on those decimals. Integers beyond 64 bits are held
// saturated by the parser, so bounds near them are only as exact as that.
//
// Regular expressions ("pattern", "patternProperties", format "regex") run on
// PCRE2 in UTF mode with Unicode properties, '$' matching at the very end
// only, \uXXXX and \u{...} escapes, and "[^]" as any character. Each match is
// bounded (a match limit, a depth limit and a heap limit): a pattern from an
// untrusted schema cannot hang the validator or take its memory, and a match
// that reaches a limit is a violation, never a pass. Where ECMA-262 differs: \d, \w and \b also match
// digits and letters beyond ASCII; '.' also stops at \v, \f and U+0085;
// lookbehind must have a fixed length per alternative; \uXXXX naming a
// surrogate half is refused (write the character or \u{1F600}); \cX, /u-mode
// \p{Script=...} forms and named groups follow PCRE2's syntax.
//
// Thread contract: a compiled TJsonSchema is read-only; any number of threads
// may validate with it at once (copies share the compiled form). A value
// being validated is only read; it must not change meanwhile.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "docjson/types.h"
#include "docjson/value.h"
#include "platform/exceptions.h"
#include "zor_export.h"

namespace zorJsonSchema {

namespace internal {
struct CompiledSchema;
}

// A schema that cannot be used: the reason and where in which document.
class ZOR_EXPORT ESchemaError : public platform::Exception {
 public:
  ESchemaError(const std::string& reason, const std::string& location);
  // The reason alone, without the location.
  const std::string& Reason() const noexcept { return reason_; }
  // The absolute location of the fault: the document's URI, '#', and the
  // JSON Pointer of the keyword in it.
  const std::string& Location() const noexcept { return location_; }

 private:
  std::string reason_;
  std::string location_;
};

// The documents "$ref" and "$schema" may reach besides the schema itself and
// the built-in meta-schemas. Filled before Compile; read by it only.
class ZOR_EXPORT TSchemaRegistry {
 public:
  // The document at `uri` (absolute, no fragment). The value is kept by
  // reference and read while compiling; it must not change meanwhile.
  void AddDocument(const std::string& uri, const docjson::IDocValue& document);
  // The same from UTF-8 JSON text; raises ESchemaError when it does not parse.
  void AddDocumentUtf8(const std::string& uri, std::string_view text);
  // Every URI that starts with `uriPrefix` is the file of the same relative
  // name under `folder` ("https://example.com/s/" + "a/b.json" is
  // FOLDER/a/b.json), read as UTF-8 when a reference first needs it. A
  // relative name with a ".." segment, or a file that does not parse,
  // refuses the schema.
  void AddFolder(const std::string& uriPrefix, const std::string& folder);

  const std::map<std::string, docjson::IDocValue>& Documents() const noexcept { return documents_; }
  const std::map<std::string, std::string>& Folders() const noexcept { return folders_; }

 private:
  std::map<std::string, docjson::IDocValue> documents_;
  std::map<std::string, std::string> folders_;
};

struct TSchemaOptions {
  // The base URI of a schema document without "$id".
  std::string BaseUri = "zor:///schema";
  // Treat "format" as an assertion (see above).
  bool AssertFormats = false;
  // Validate the schema against its meta-schema while compiling.
  bool CheckMetaSchema = true;
};

// One failed keyword: where in the value (a JSON Pointer, "" for the value
// itself), which keyword by the path evaluation took (through "$ref": a JSON
// Pointer in the schema), the keyword's absolute location (its document's
// URI, '#', a JSON Pointer), and a message.
struct TViolation {
  std::string InstanceLocation;
  std::string KeywordLocation;
  std::string AbsoluteKeywordLocation;
  std::string Message;
};

// The outcome of one validation, in the draft's "basic" output form.
struct ZOR_EXPORT TValidationResult {
  bool Valid = true;
  std::vector<TViolation> Violations;

  explicit operator bool() const noexcept { return Valid; }
  // {"valid": false, "errors": [{"keywordLocation": ..., "absoluteKeywordLocation": ...,
  // "instanceLocation": ..., "error": ...}, ...]} ({"valid": true} when valid),
  // compact UTF-8 JSON text.
  std::string AsJsonUtf8() const;
  // The same as a document-model value.
  docjson::IDocValue AsDocValue() const;
};

// A compiled schema. Copies share the compiled form.
class ZOR_EXPORT TJsonSchema {
 public:
  // Compiles the schema (an object or a boolean). Raises ESchemaError.
  static TJsonSchema Compile(const docjson::IDocValue& schema, const TSchemaRegistry& registry = {},
                             const TSchemaOptions& options = {});
  // The same from UTF-8 JSON text (strict grammar, well-formed UTF-8).
  static TJsonSchema CompileUtf8(std::string_view text, const TSchemaRegistry& registry = {},
                                 const TSchemaOptions& options = {});

  // Whether the value is valid; stops at the first failure. None is null.
  bool IsValid(const docjson::IDocValue& value) const;
  // Every violation, in the order evaluation met them.
  TValidationResult Validate(const docjson::IDocValue& value) const;

 private:
  TJsonSchema() = default;
  std::shared_ptr<const internal::CompiledSchema> compiled_;
};

}  // namespace zorJsonSchema
