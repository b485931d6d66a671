// Compiling schema objects into nodes: what the keyword families see of the
// compiler while they read their keywords.
//
// Private to the jsonschema module.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "jsonschema/internal/node.h"

namespace zorJsonSchema::internal {

class SchemaCompiler;

// The vocabularies in force for a schema resource.
struct Vocabularies {
  bool applicator = true;
  bool unevaluated = true;
  bool validation = true;
  bool format_assertion = false;
};

// The schema object being compiled and the compiler's services to its keywords.
class NodeContext {
 public:
  NodeContext(SchemaCompiler& compiler, docjson::TDocValue* object, std::string base, std::string location,
              Vocabularies vocabularies);

  const Vocabularies& Vocab() const noexcept { return vocabularies_; }
  bool AssertFormats() const noexcept;
  // The member's entry, or null when the schema has no such keyword.
  const docjson::TDocAvlEntry* Find(std::u16string_view keyword) const noexcept;
  // Raises ESchemaError at this object's location plus `path` (a JSON
  // Pointer suffix such as "/minimum").
  [[noreturn]] void Fault(const std::string& reason, const std::string& path) const;
  // The node of a subschema at `path` below this object.
  const Node* Subschema(docjson::TDocValue* value, const std::string& path);
  // A compiled regular expression (kept by the compiled schema); a pattern
  // that does not compile is a fault at `path`.
  const Regex* Pattern(docjson::TDocValue* value, const std::string& path);
  // The node a "$ref" or "$dynamicRef" at `path` reaches; for a dynamic
  // reference whose target carries the matching "$dynamicAnchor", `anchor`
  // is that name (else empty).
  const Node* Reference(const std::string& reference, const std::string& path, bool dynamic, std::string& anchor);

  // Value readers that fault at `path` when the value is not what the keyword takes.
  std::string ReadString(docjson::TDocValue* value, const std::string& path, const char* keyword) const;
  size_t ReadCount(docjson::TDocValue* value, const std::string& path, const char* keyword) const;
  void RequireNumber(docjson::TDocValue* value, const std::string& path, const char* keyword) const;
  bool ReadBoolean(docjson::TDocValue* value, const std::string& path, const char* keyword) const;
  // Keeps the value alive for the compiled schema's lifetime.
  docjson::TDocValue* Keep(docjson::TDocValue* value);

 private:
  SchemaCompiler& compiler_;
  docjson::TDocValue* object_;
  std::string base_;
  std::string location_;
  Vocabularies vocabularies_;
};

// The keyword families: each adds the keywords it knows of the object.
void AddReferenceKeywords(NodeContext& context, std::vector<std::unique_ptr<Keyword>>& out);
void AddApplicatorKeywords(NodeContext& context, std::vector<std::unique_ptr<Keyword>>& out);
void AddUnevaluatedKeywords(NodeContext& context, std::vector<std::unique_ptr<Keyword>>& out);
void AddValidationKeywords(NodeContext& context, std::vector<std::unique_ptr<Keyword>>& out);

// The text of a string value as UTF-8.
std::string Utf8Of(docjson::TDocValue* value);

}  // namespace zorJsonSchema::internal
