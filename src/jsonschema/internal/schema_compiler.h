// The compiler behind TJsonSchema::Compile: finds the schema resources and
// anchors of each document it loads, resolves references, and turns schema
// objects into nodes (once each, cycles included).
//
// Private to the jsonschema module.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "jsonschema/internal/compiler.h"

namespace zorJsonSchema::internal {

class SchemaCompiler {
 public:
  SchemaCompiler(const TSchemaRegistry& registry, const TSchemaOptions& options, CompiledSchema& out);

  // Compiles the document (a private copy is kept) as the root schema.
  const Node* CompileRoot(const docjson::IDocValue& document);
  // The meta-schema URI the root document names (empty: draft 2020-12).
  const std::string& RootMetaSchema() const noexcept { return root_meta_schema_; }
  const std::string& RootUri() const noexcept { return root_uri_; }
  // A loaded document or embedded resource by URI, or null.
  docjson::TDocValue* Document(const std::string& uri) const;

  // For NodeContext.
  const Node* CompileValue(docjson::TDocValue* value);
  const Node* Resolve(const std::string& base, const std::string& reference, const std::string& where, bool dynamic,
                      std::string& anchor);
  const Regex* CompileRegex(const std::string& pattern, const std::string& where);
  docjson::TDocValue* Keep(docjson::TDocValue* value);
  bool AssertFormats(const Vocabularies& vocabularies) const noexcept {
    return options_.AssertFormats || vocabularies.format_assertion;
  }

 private:
  struct Place {
    std::string base;
    std::string location;  // URI '#' JSON Pointer
    const Resource* resource;
    Vocabularies vocabularies;
  };
  struct PendingAnchor {
    Resource* resource;
    std::string name;
    docjson::TDocValue* value;
  };

  // Loads the document at `uri` when it is not there yet (registry,
  // folders, built-in meta-schemas); false when nothing gives it.
  bool EnsureDocument(const std::string& uri);
  void AddDocument(const std::string& uri, const docjson::IDocValue& document);
  void Scan(docjson::TDocValue* value, std::string base, std::string resourceUri, std::string pointer,
            Resource* resource, Vocabularies vocabularies);
  void ScanChildren(docjson::TDocValue* value, const std::string& base, const std::string& resourceUri,
                    const std::string& pointer, Resource* resource, const Vocabularies& vocabularies);
  Vocabularies VocabulariesOf(const std::string& metaSchema, const std::string& where);
  Resource* NewResource(const std::string& uri);
  void CompileDynamicAnchors();

  const TSchemaRegistry& registry_;
  const TSchemaOptions& options_;
  CompiledSchema& out_;
  std::unordered_map<const docjson::TDocValue*, Place> places_;
  std::unordered_map<std::string, docjson::TDocValue*> resources_;  // URI -> resource root
  std::unordered_map<std::string, docjson::TDocValue*> anchors_;    // URI '#' name -> value
  std::unordered_map<const docjson::TDocValue*, const Node*> nodes_;
  std::vector<PendingAnchor> pending_anchors_;
  std::string root_meta_schema_;
  std::string root_uri_;
  int loading_depth_ = 0;
};

}  // namespace zorJsonSchema::internal
