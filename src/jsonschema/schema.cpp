// TJsonSchema, TSchemaRegistry, ESchemaError and the output forms.
#include <algorithm>
#include <mutex>

#include "docjson/utf8.h"
#include "jsonschema.h"
#include "jsonschema/internal/meta_schemas.h"
#include "jsonschema/internal/schema_compiler.h"
#include "jsonschema/internal/uri.h"
#include "platform/strings.h"

namespace zorJsonSchema {

using internal::CompiledSchema;

// The exception text joins both parts, as in "reason (at location)", while reason_ and location_
// keep them apart so that a caller need not take the text to pieces again.
ESchemaError::ESchemaError(const std::string& reason, const std::string& location)
    : platform::Exception(reason + " (at " + location + ")"), reason_(reason), location_(location) {}

void TSchemaRegistry::AddDocument(const std::string& uri, const docjson::IDocValue& document) {
  // The key has no fragment, so "a.json" and "a.json#" are one entry, and adding either again
  // replaces the document held there.
  documents_[internal::WithoutFragment(uri)] = document;
}

void TSchemaRegistry::AddDocumentUtf8(const std::string& uri, std::string_view text) {
  docjson::TDocParseResult parsed = docjson::ParseUtf8(text, true, false, docjson::ucRefuse);
  // Thrown before AddDocument runs, so a text that fails to parse leaves an entry already held
  // under this URI as it was.
  if (!parsed) throw ESchemaError("the document is not JSON: " + parsed.Message, uri);
  AddDocument(uri, parsed.Value);
}

void TSchemaRegistry::AddFolder(const std::string& uriPrefix, const std::string& folder) {
  // Only the pair is recorded here and no file is read; the same prefix given again replaces its
  // folder.
  folders_[uriPrefix] = folder;
}

namespace {

// The draft 2020-12 meta-schema, compiled once for the process.
const TJsonSchema& Draft202012MetaSchema() {
  // A function-local static: concurrent first callers wait for a single compilation, and if that
  // throws, the next call tries again.
  static const TJsonSchema meta = [] {
    docjson::IDocValue document =
        docjson::ParseUtf8(internal::BuiltInMetaSchema(internal::kDraft202012), true, false).Value;
    TSchemaOptions options;
    options.BaseUri = std::string(internal::kDraft202012);
    // Must stay false: with the check on, Compile would call this function again while its static
    // is still being initialised.
    options.CheckMetaSchema = false;
    return TJsonSchema::Compile(document, {}, options);
  }();
  return meta;
}

// Counts the tokens of a JSON Pointer: "" gives 0 and "/properties/a" gives 2. A slash inside a
// member name is written "~1", so it does not count.
size_t Depth(const std::string& pointer) {
  return static_cast<size_t>(std::count(pointer.begin(), pointer.end(), '/'));
}

// The schema document checked against its meta-schema; the deepest
// violation is the one reported.
void CheckAgainstMetaSchema(const docjson::IDocValue& document, const TJsonSchema& meta, const std::string& rootUri) {
  const TValidationResult result = meta.Validate(document);
  if (result.Valid) return;
  // Points into result.Violations, which stays alive and unchanged until the throw below has built
  // its message.
  const TViolation* deepest = nullptr;
  for (const TViolation& v : result.Violations) {
    // The strict comparison keeps the first of several equally deep violations: depths 1, 3, 3
    // report the second one.
    if (!deepest || Depth(v.InstanceLocation) > Depth(deepest->InstanceLocation)) deepest = &v;
  }
  // Covers an invalid result that lists no violation; the location is then the schema's root.
  if (!deepest) throw ESchemaError("the schema does not conform to its meta-schema", rootUri + "#");
  // The instance being validated is the schema itself, so its instance location is the faulty
  // place in the schema: root "s.json" and location "/type" give "s.json#/type".
  throw ESchemaError("the schema does not conform to its meta-schema: " + deepest->Message + " (meta-schema keyword " +
                         deepest->AbsoluteKeywordLocation + ")",
                     rootUri + "#" + deepest->InstanceLocation);
}

}  // namespace

TJsonSchema TJsonSchema::Compile(const docjson::IDocValue& schema, const TSchemaRegistry& registry,
                                 const TSchemaOptions& options) {
  auto compiled = std::make_shared<CompiledSchema>();
  internal::SchemaCompiler compiler(registry, options, *compiled);
  // Runs before the meta-schema check, so an error thrown while compiling is reported first.
  // RootMetaSchema and RootUri are asked for only after this call.
  compiled->root = compiler.CompileRoot(schema);
  if (options.CheckMetaSchema) {
    const std::string& metaUri = compiler.RootMetaSchema();
    // A root that names no meta-schema is held to draft 2020-12, the same as one that names it,
    // and both use the copy compiled once for the process.
    if (metaUri.empty() || metaUri == internal::kDraft202012) {
      CheckAgainstMetaSchema(schema, Draft202012MetaSchema(), compiler.RootUri());
    } else if (docjson::TDocValue* metaDocument = compiler.Document(metaUri)) {
      // The copy carries over the caller's other settings. The meta-schema gets its own URI as
      // base, so its relative references resolve against itself and not against the caller's base.
      TSchemaOptions metaOptions = options;
      metaOptions.BaseUri = metaUri;
      // Limits the recursion to one level; a meta-schema that names itself as its meta-schema
      // would otherwise compile itself without end.
      metaOptions.CheckMetaSchema = false;
      const TJsonSchema meta = Compile(docjson::IDocValue(metaDocument), registry, metaOptions);
      CheckAgainstMetaSchema(schema, meta, compiler.RootUri());
    }
  }
  TJsonSchema result;
  result.compiled_ = std::move(compiled);
  return result;
}

TJsonSchema TJsonSchema::CompileUtf8(std::string_view text, const TSchemaRegistry& registry,
                                     const TSchemaOptions& options) {
  docjson::TDocParseResult parsed = docjson::ParseUtf8(text, true, false, docjson::ucRefuse);
  // No schema exists yet that could state its own URI, so the base URI from the options serves as
  // the location.
  if (!parsed) throw ESchemaError("the schema is not JSON: " + parsed.Message, options.BaseUri);
  return Compile(parsed.Value, registry, options);
}

bool TJsonSchema::IsValid(const docjson::IDocValue& value) const {
  // Without a list to write to, the evaluator yields just the verdict; Validate walks the same
  // root node but collects the violations too.
  internal::Evaluator evaluator(false, nullptr);
  internal::Instance instance(value.Get());
  return evaluator.EvaluateNode(*compiled_->root, instance, nullptr);
}

TValidationResult TJsonSchema::Validate(const docjson::IDocValue& value) const {
  TValidationResult result;
  // The evaluator writes straight into the result through this pointer, so the result has to
  // outlive it.
  internal::Evaluator evaluator(true, &result.Violations);
  internal::Instance instance(value.Get());
  result.Valid = evaluator.EvaluateNode(*compiled_->root, instance, nullptr);
  // Keeps the rule that a valid result carries no violations, whatever the evaluation noted on its
  // way to that verdict.
  if (result.Valid) result.Violations.clear();
  return result;
}

// Builds the same members as AsJsonUtf8, but as a document tree with the texts converted from
// UTF-8. "errors" is present only when the result is invalid, and is then an array even if no
// violation was recorded.
docjson::IDocValue TValidationResult::AsDocValue() const {
  docjson::IDocValue out(docjson::TDocValue::Make(docjson::stObject));
  docjson::TDocTableString* members = out->AsObject();
  members->PutB(u"valid", Valid);
  if (!Valid) {
    docjson::IDocValue errors(docjson::TDocValue::Make(docjson::stArray));
    for (const TViolation& v : Violations) {
      docjson::IDocValue error(docjson::TDocValue::Make(docjson::stObject));
      error->AsObject()->PutS(u"keywordLocation", platform::FromUtf8(v.KeywordLocation));
      error->AsObject()->PutS(u"absoluteKeywordLocation", platform::FromUtf8(v.AbsoluteKeywordLocation));
      error->AsObject()->PutS(u"instanceLocation", platform::FromUtf8(v.InstanceLocation));
      error->AsObject()->PutS(u"error", platform::FromUtf8(v.Message));
      errors->AsArray()->Add(std::move(error));
    }
    members->PutO(u"errors", std::move(errors));
  }
  return out;
}

namespace {

void AppendJsonString(std::string& out, std::string_view text) {
  out += '"';
  for (const char c : text) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        // The cast matters where char is signed: the byte 0xC3 would compare as -61 and be taken
        // for a control character, breaking a UTF-8 sequence.
        if (static_cast<unsigned char>(c) < 0x20) {
          static constexpr char kHex[] = "0123456789abcdef";
          out += "\\u00";
          out += kHex[(c >> 4) & 0xF];
          out += kHex[c & 0xF];
        } else {
          out += c;
        }
    }
  }
  out += '"';
}

}  // namespace

std::string TValidationResult::AsJsonUtf8() const {
  // Written by hand so that the members keep the draft's order.
  std::string out = Valid ? "{\"valid\":true" : "{\"valid\":false,\"errors\":[";
  if (!Valid) {
    for (size_t i = 0; i < Violations.size(); ++i) {
      const TViolation& v = Violations[i];
      out += i ? ",{" : "{";
      out += "\"keywordLocation\":";
      AppendJsonString(out, v.KeywordLocation);
      out += ",\"absoluteKeywordLocation\":";
      AppendJsonString(out, v.AbsoluteKeywordLocation);
      out += ",\"instanceLocation\":";
      AppendJsonString(out, v.InstanceLocation);
      out += ",\"error\":";
      AppendJsonString(out, v.Message);
      out += '}';
    }
    out += ']';
  }
  out += '}';
  return out;
}

}  // namespace zorJsonSchema
