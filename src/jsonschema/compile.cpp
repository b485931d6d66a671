// Compiling schema documents: resources, anchors, references, nodes.
#include <filesystem>
#include <fstream>
#include <sstream>

#include "docjson/utf8.h"
#include "jsonschema/internal/meta_schemas.h"
#include "jsonschema/internal/schema_compiler.h"
#include "jsonschema/internal/uri.h"
#include "platform/strings.h"

namespace zorJsonSchema::internal {

namespace {

// VocabulariesOf strips this prefix and compares what is left, so "validation" is matched as a
// bare name.
constexpr std::string_view kVocabularyPrefix = "https://json-schema.org/draft/2020-12/vocab/";

// Subschema keywords whose value is one schema, an array of schemas, or an
// object of schemas: the places where "$id" and anchors count.
constexpr const char16_t* kSingleSchema[] = {u"additionalProperties",
                                             u"unevaluatedProperties",
                                             u"unevaluatedItems",
                                             u"items",
                                             u"contains",
                                             u"propertyNames",
                                             u"if",
                                             u"then",
                                             u"else",
                                             u"not",
                                             u"contentSchema"};
constexpr const char16_t* kSchemaArray[] = {u"prefixItems", u"allOf", u"anyOf", u"oneOf"};
// The member names in these maps are chosen by the schema's author and are not keywords. A
// property called "$id" under "properties" is therefore scanned as a subschema and does not rename
// the enclosing one.
constexpr const char16_t* kSchemaMap[] = {u"properties", u"patternProperties", u"$defs", u"definitions",
                                          u"dependentSchemas"};

// Accepts ASCII names such as "a.b-1" and refuses "1a", "-a" and the empty string. Scan depends on
// the empty case, because it turns an anchor that is not a string into "".
bool IsAnchorName(std::string_view name) {
  if (name.empty()) return false;
  const auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; };
  if (!letter(name[0])) return false;
  for (char c : name) {
    if (!(letter(c) || (c >= '0' && c <= '9') || c == '-' || c == '.')) return false;
  }
  return true;
}

// Searches for a substring, so the scheme in front and a trailing "#" make no difference to the
// match.
bool IsOtherDraft(std::string_view uri) {
  for (std::string_view draft :
       {"json-schema.org/draft-03/schema", "json-schema.org/draft-04/schema", "json-schema.org/draft-06/schema",
        "json-schema.org/draft-07/schema", "json-schema.org/draft/2019-09/schema"}) {
    if (uri.find(draft) != std::string_view::npos) return true;
  }
  return false;
}

// The argument must already be known to be an object. A missing member and one that is not a
// string both give "", so callers cannot tell the two apart.
std::string StringMember(docjson::TDocValue* object, std::u16string_view name) {
  const docjson::TDocAvlEntry* entry = object->AsObject()->Search(name);
  if (!entry || TypeOf(entry->GetValue().Get()) != JsonType::kString) return {};
  return Utf8Of(entry->GetValue().Get());
}

}  // namespace

std::string Utf8Of(docjson::TDocValue* value) { return value ? platform::ToUtf8(value->AsString()) : std::string(); }

// ---- NodeContext ----

NodeContext::NodeContext(SchemaCompiler& compiler, docjson::TDocValue* object, std::string base, std::string location,
                         Vocabularies vocabularies)
    : compiler_(compiler),
      object_(object),
      base_(std::move(base)),
      location_(std::move(location)),
      vocabularies_(vocabularies) {}

bool NodeContext::AssertFormats() const noexcept { return compiler_.AssertFormats(vocabularies_); }

const docjson::TDocAvlEntry* NodeContext::Find(std::u16string_view keyword) const noexcept {
  return object_->AsObject()->Search(keyword);
}

// Leaves by throwing, and the readers below continue on the assumption that the check passed. The
// path is appended to the schema's own location: "t#/a" with "/minimum" reports "t#/a/minimum".
void NodeContext::Fault(const std::string& reason, const std::string& path) const {
  throw ESchemaError(reason, location_ + path);
}

// The path goes unused because Scan has already recorded the location of the value in places_, and
// CompileValue reads it from there.
const Node* NodeContext::Subschema(docjson::TDocValue* value, const std::string&) {
  return compiler_.CompileValue(value);
}

const Regex* NodeContext::Pattern(docjson::TDocValue* value, const std::string& path) {
  if (TypeOf(value) != JsonType::kString) Fault("a pattern must be a string", path);
  return compiler_.CompileRegex(Utf8Of(value), location_ + path);
}

// Relative references resolve against base_, the base in force at this schema, which an enclosing
// "$id" may have changed. The anchor argument is an output, written when a dynamic reference lands
// on a matching "$dynamicAnchor".
const Node* NodeContext::Reference(const std::string& reference, const std::string& path, bool dynamic,
                                   std::string& anchor) {
  return compiler_.Resolve(base_, reference, location_ + path, dynamic, anchor);
}

std::string NodeContext::ReadString(docjson::TDocValue* value, const std::string& path, const char* keyword) const {
  if (TypeOf(value) != JsonType::kString) Fault(std::string(keyword) + " must be a string", path);
  return Utf8Of(value);
}

// Reads a count that may be stored as an integer, a currency or a double. Negative values are
// refused, and huge ones saturate instead of overflowing.
size_t NodeContext::ReadCount(docjson::TDocValue* value, const std::string& path, const char* keyword) const {
  const JsonType type = TypeOf(value);
  if (type != JsonType::kInteger) Fault(std::string(keyword) + " must be a non-negative integer", path);
  const double d = value->GetDataType() == docjson::stInt        ? static_cast<double>(value->AsInteger())
                   : value->GetDataType() == docjson::stCurrency ? value->AsCurrency().ToDouble()
                                                                 : value->AsDouble();
  if (d < 0) Fault(std::string(keyword) + " must be a non-negative integer", path);
  // From here up a conversion to a 64-bit integer could overflow, so the count becomes the largest
  // size_t, which acts as no practical limit.
  if (d >= 9.2e18) return SIZE_MAX;
  // Integers are converted directly, since a double cannot hold each one above 2^53:
  // 9007199254740993 would come back as 9007199254740992.
  return value->GetDataType() == docjson::stInt ? static_cast<size_t>(value->AsInteger()) : static_cast<size_t>(d);
}

void NodeContext::RequireNumber(docjson::TDocValue* value, const std::string& path, const char* keyword) const {
  const JsonType type = TypeOf(value);
  if (type != JsonType::kInteger && type != JsonType::kNumber) Fault(std::string(keyword) + " must be a number", path);
}

bool NodeContext::ReadBoolean(docjson::TDocValue* value, const std::string& path, const char* keyword) const {
  if (TypeOf(value) != JsonType::kBoolean) Fault(std::string(keyword) + " must be a boolean", path);
  return value->AsBoolean();
}

docjson::TDocValue* NodeContext::Keep(docjson::TDocValue* value) { return compiler_.Keep(value); }

// ---- SchemaCompiler ----

SchemaCompiler::SchemaCompiler(const TSchemaRegistry& registry, const TSchemaOptions& options, CompiledSchema& out)
    : registry_(registry), options_(options), out_(out) {}

// Works in three steps whose order matters. AddDocument scans the tree and fills places_,
// CompileValue builds nodes from those places, and CompileDynamicAnchors then compiles the dynamic
// anchors gathered on the way.
const Node* SchemaCompiler::CompileRoot(const docjson::IDocValue& document) {
  root_uri_ = WithoutFragment(options_.BaseUri);
  const JsonType type = TypeOf(document.Get());
  if (type != JsonType::kObject && type != JsonType::kBoolean) {
    throw ESchemaError("a schema must be an object or a boolean", root_uri_ + "#");
  }
  // A private copy: the caller's value may change once compiling is done.
  docjson::IDocValue copy = document->Clone();
  if (type == JsonType::kObject) {
    root_meta_schema_ = WithoutFragment(StringMember(copy.Get(), u"$schema"));
    const std::string id = StringMember(copy.Get(), u"$id");
    // A relative "$id" is resolved against the caller's base URI. Without an "$id" the root keeps
    // that base URI.
    if (!id.empty()) root_uri_ = WithoutFragment(ResolveUri(root_uri_, id));
  }
  // The document is registered under the base URI even when it has an "$id" of its own; Scan adds
  // the "$id" as a further key, so references by either URI find the root.
  AddDocument(WithoutFragment(options_.BaseUri), copy);
  const Node* root = CompileValue(copy.Get());
  CompileDynamicAnchors();
  return root;
}

// Registers a document under its URI and scans it, but compiles nothing. Nodes are built later, on
// demand, through CompileValue.
void SchemaCompiler::AddDocument(const std::string& uri, const docjson::IDocValue& document) {
  // places_, resources_ and anchors_ hold raw pointers into the tree, so out_ takes hold of the
  // document before those pointers are stored.
  out_.documents.push_back(document);
  // Known before its "$schema" is read: a meta-schema may describe itself.
  resources_.emplace(uri, document.Get());
  // Without a "$schema" the default vocabularies apply. They are worked out per document, so a
  // referenced document does not inherit the choice of the one that refers to it.
  Vocabularies vocabularies;
  if (TypeOf(document.Get()) == JsonType::kObject) {
    const std::string meta = WithoutFragment(StringMember(document.Get(), u"$schema"));
    if (!meta.empty()) vocabularies = VocabulariesOf(meta, uri + "#/$schema");
  }
  Scan(document.Get(), uri, uri, "", NewResource(uri), vocabularies);
}

// The returned pointer is stored in places, nodes and pending anchors, so out_.resources has to
// keep its elements at fixed addresses while it grows.
Resource* SchemaCompiler::NewResource(const std::string& uri) {
  Resource& resource = out_.resources.emplace_back();
  resource.uri = uri;
  return &resource;
}

// Finds which keyword groups a meta-schema turns on, loading it if needed. The defaults are
// returned for the 2020-12 meta-schema itself, and for one that is not an object or has no
// "$vocabulary".
Vocabularies SchemaCompiler::VocabulariesOf(const std::string& metaSchema, const std::string& where) {
  Vocabularies vocabularies;
  if (metaSchema == kDraft202012) return vocabularies;
  if (IsOtherDraft(metaSchema)) {
    throw ESchemaError("only JSON Schema draft 2020-12 is supported, not " + metaSchema, where);
  }
  // Each meta-schema may name another one in its own "$schema", so the nesting of loads is
  // bounded. At depth 17 the lookup is refused, which ends an endless chain of distinct URIs.
  if (loading_depth_ > 16 || !EnsureDocument(metaSchema)) {
    throw ESchemaError("the meta-schema " + metaSchema + " cannot be resolved", where);
  }
  // The key is sure to exist here, since EnsureDocument returned true. Otherwise the subscript
  // would insert a null entry.
  docjson::TDocValue* meta = resources_[metaSchema];
  if (TypeOf(meta) != JsonType::kObject) return vocabularies;
  const docjson::TDocAvlEntry* entry = meta->AsObject()->Search(u"$vocabulary");
  if (!entry) return vocabularies;
  docjson::TDocValue* listed = entry->GetValue().Get();
  if (TypeOf(listed) != JsonType::kObject) {
    throw ESchemaError("$vocabulary must be an object", metaSchema + "#/$vocabulary");
  }
  // Once a "$vocabulary" object is present, these three groups count only if listed. A list of
  // just "core" and "validation" leaves applicator and unevaluated off.
  vocabularies.applicator = vocabularies.unevaluated = vocabularies.validation = false;
  docjson::TDocAvlIterator it(*listed->AsObject());
  while (it.MoveNext()) {
    const std::string uri = platform::ToUtf8(it.GetIter()->GetName());
    // The flag matters only for vocabularies not recognised below: true is an error and anything
    // else is ignored. A recognised one is turned on even when listed as false, because false
    // means optional and not disabled.
    const bool required =
        TypeOf(it.GetIter()->GetValue().Get()) == JsonType::kBoolean && it.GetIter()->GetValue()->AsBoolean();
    // A URI outside the prefix gives an empty name, which matches no branch and falls through to
    // the check for required vocabularies. The view points into uri, so it must not outlive this
    // pass of the loop.
    const std::string_view name = std::string_view(uri).starts_with(kVocabularyPrefix)
                                      ? std::string_view(uri).substr(kVocabularyPrefix.size())
                                      : std::string_view();
    if (name == "applicator") {
      vocabularies.applicator = true;
    } else if (name == "unevaluated") {
      vocabularies.unevaluated = true;
    } else if (name == "validation") {
      vocabularies.validation = true;
    } else if (name == "format-assertion") {
      vocabularies.format_assertion = true;
    } else if (name == "core" || name == "meta-data" || name == "format-annotation" || name == "content") {
    } else if (required) {
      throw ESchemaError("the meta-schema requires the vocabulary " + uri + ", which is not supported",
                         metaSchema + "#/$vocabulary");
    }
  }
  return vocabularies;
}

// Makes a URI known by trying, in order, the resources already loaded, the registered documents,
// the built-in meta-schemas and the registered folders. False means nothing was found, and the
// caller words the error; content that is found but unusable may throw here.
bool SchemaCompiler::EnsureDocument(const std::string& uri) {
  if (resources_.count(uri)) return true;
  docjson::IDocValue document;
  // Registered documents come before the built-in ones, so a caller can replace a built-in
  // meta-schema by registering its URI. An entry with an empty value ends the search with false.
  if (const auto found = registry_.Documents().find(uri); found != registry_.Documents().end()) {
    document = found->second ? found->second->Clone() : docjson::IDocValue();
    if (!document) return false;
  } else if (const std::string_view text = BuiltInMetaSchema(uri); !text.empty()) {
    document = docjson::ParseUtf8(text, true, false).Value;
  } else {
    // The longest folder prefix that the URI starts with.
    const std::pair<const std::string, std::string>* best = nullptr;
    for (const auto& folder : registry_.Folders()) {
      // With folders for "s/" and "s/x/", the URI "s/x/a.json" takes the second and leaves
      // "a.json" as the relative path.
      if (uri.starts_with(folder.first) && (!best || folder.first.size() > best->first.size())) best = &folder;
    }
    if (!best) return false;
    // Decoding comes before the check on path parts, so "%2e%2e/a" is examined as "../a".
    const std::string relative = PercentDecode(uri.substr(best->first.size()));
    const std::filesystem::path relPath(relative);
    for (const auto& part : relPath) {
      if (part == "..") throw ESchemaError("the reference leaves the folder of " + best->first, uri);
    }
    // Joining an absolute path with operator/ would drop the folder on its left. A URI such as
    // "s//a" under the prefix "s/" yields "/a" and is refused for that reason.
    if (relative.empty() || relPath.is_absolute()) return false;
    const std::filesystem::path file = std::filesystem::path(best->second) / relPath;
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    docjson::TDocParseResult parsed = docjson::ParseUtf8(bytes.str(), true, false);
    if (!parsed) throw ESchemaError("the file " + file.string() + " is not JSON: " + parsed.Message, uri);
    document = parsed.Value;
  }
  if (!document) return false;
  // Counts loads nested through AddDocument, where reading a "$schema" can load a further
  // document. VocabulariesOf checks this depth.
  ++loading_depth_;
  AddDocument(uri, document);
  --loading_depth_;
  return true;
}

// Walks the tree before compiling and records for each schema its base URI, location, resource and
// vocabularies. Strings and vocabularies are passed by value, so an "$id" found here changes them
// for this schema and those below it, not for its siblings.
void SchemaCompiler::Scan(docjson::TDocValue* value, std::string base, std::string resourceUri, std::string pointer,
                          Resource* resource, Vocabularies vocabularies) {
  const JsonType type = TypeOf(value);
  if (type != JsonType::kObject) {
    // Booleans have no children or anchors but still need a place, since CompileValue refuses a
    // value without one. Other kinds get no place and are reported later.
    if (type == JsonType::kBoolean)
      places_.emplace(value, Place{base, resourceUri + "#" + pointer, resource, vocabularies});
    return;
  }
  // A schema can be reached twice: a reference to "#/x/not" under an unread keyword "x" scans the
  // inner schema, and a later one to "#/x" meets it again. The first place stands.
  if (places_.count(value)) return;
  const std::string location = resourceUri + "#" + pointer;
  if (const docjson::TDocAvlEntry* entry = value->AsObject()->Search(u"$id")) {
    if (TypeOf(entry->GetValue().Get()) != JsonType::kString)
      throw ESchemaError("$id must be a string", location + "/$id");
    std::string fragment;
    // An empty fragment is accepted, so "t#" is read as "t", while "t#a" is refused.
    const std::string id = WithoutFragment(ResolveUri(base, Utf8Of(entry->GetValue().Get())), &fragment);
    if (!fragment.empty()) {
      throw ESchemaError("$id must not have a fragment (use $anchor for a plain name)", location + "/$id");
    }
    // An embedded schema with an "$id" may choose its own meta-schema. For the document's root the
    // pointer is empty and AddDocument has already read "$schema".
    if (!pointer.empty()) {
      if (const docjson::TDocAvlEntry* meta = value->AsObject()->Search(u"$schema")) {
        if (TypeOf(meta->GetValue().Get()) == JsonType::kString) {
          vocabularies = VocabulariesOf(WithoutFragment(Utf8Of(meta->GetValue().Get())), location + "/$schema");
        }
      }
    }
    // A root whose "$id" equals the URI it was loaded from keeps the resource it came with.
    // Otherwise a new resource starts and pointers count from it: a schema at "s#/$defs/a" with
    // "$id" "t" is now located at "t#".
    if (id != resourceUri || !pointer.empty()) {
      base = id;
      resourceUri = id;
      pointer.clear();
      resource = NewResource(id);
      resources_.emplace(id, value);
    }
  }
  // Recorded after "$id" is handled, so the place holds the schema's new base, and before the
  // children are visited.
  places_.emplace(value, Place{base, resourceUri + "#" + pointer, resource, vocabularies});
  for (const char16_t* keyword : {u"$anchor", u"$dynamicAnchor"}) {
    const docjson::TDocAvlEntry* entry = value->AsObject()->Search(keyword);
    if (!entry) continue;
    const std::string where = resourceUri + "#" + pointer + "/" + platform::ToUtf8(keyword);
    const std::string name =
        TypeOf(entry->GetValue().Get()) == JsonType::kString ? Utf8Of(entry->GetValue().Get()) : "";
    if (!IsAnchorName(name)) {
      throw ESchemaError(
          platform::ToUtf8(keyword) + " must be a name: a letter or '_', then letters, digits, '-', '_' or '.'", where);
    }
    // The resource URI is part of the key, so two resources can use the same name. One schema may
    // give the same name as both "$anchor" and "$dynamicAnchor"; the second insertion then fails
    // but finds the same value, which is no clash.
    const auto [known, added] = anchors_.emplace(resourceUri + "#" + name, value);
    if (!added && known->second != value)
      throw ESchemaError("the anchor \"" + name + "\" is defined twice in " + resourceUri, where);
    // The second character tells "$dynamicAnchor" from "$anchor". Its node cannot be compiled yet
    // because the scan is still filling places_, so it is queued for CompileDynamicAnchors.
    if (keyword[1] == u'd') pending_anchors_.push_back({resource, name, value});
  }
  ScanChildren(value, base, resourceUri, pointer, resource, vocabularies);
}

// Visits the places where a subschema may stand and extends the pointer for each. Values of the
// wrong shape are passed over without an error here; CompileValue checks shapes when a schema is
// compiled.
void SchemaCompiler::ScanChildren(docjson::TDocValue* value, const std::string& base, const std::string& resourceUri,
                                  const std::string& pointer, Resource* resource, const Vocabularies& vocabularies) {
  const docjson::TDocTableString* members = value->AsObject();
  for (const char16_t* keyword : kSingleSchema) {
    if (const docjson::TDocAvlEntry* entry = members->Search(keyword)) {
      Scan(entry->GetValue().Get(), base, resourceUri, pointer + "/" + platform::ToUtf8(keyword), resource,
           vocabularies);
    }
  }
  for (const char16_t* keyword : kSchemaArray) {
    const docjson::TDocAvlEntry* entry = members->Search(keyword);
    if (!entry || TypeOf(entry->GetValue().Get()) != JsonType::kArray) continue;
    const docjson::TDocArray* array = entry->GetValue()->AsArray();
    for (int32_t i = 0; i < array->Length(); ++i) {
      Scan(array->GetO(i).Get(), base, resourceUri, pointer + "/" + platform::ToUtf8(keyword) + "/" + std::to_string(i),
           resource, vocabularies);
    }
  }
  for (const char16_t* keyword : kSchemaMap) {
    const docjson::TDocAvlEntry* entry = members->Search(keyword);
    if (!entry || TypeOf(entry->GetValue().Get()) != JsonType::kObject) continue;
    docjson::TDocAvlIterator it(*entry->GetValue()->AsObject());
    while (it.MoveNext()) {
      Scan(it.GetIter()->GetValue().Get(), base, resourceUri,
           pointer + "/" + platform::ToUtf8(keyword) + "/" +
               EscapePointerToken(platform::ToUtf8(it.GetIter()->GetName())),
           resource, vocabularies);
    }
  }
}

// Builds the node for a scanned schema, once per value: later calls return the same node. It
// recurses through the keyword builders and through Resolve.
const Node* SchemaCompiler::CompileValue(docjson::TDocValue* value) {
  if (const auto found = nodes_.find(value); found != nodes_.end()) return found->second;
  const auto place = places_.find(value);
  if (place == places_.end()) {
    throw ESchemaError("a schema must be an object or a boolean", "(a subschema of an unexpected kind)");
  }
  const JsonType type = TypeOf(value);
  Node& node = out_.nodes.emplace_back();
  // Entered before any subschema is compiled, so a recursive schema ends here: a "$ref" to "#"
  // inside it finds this node and stores the pointer while the node is still being filled.
  nodes_.emplace(value, &node);
  node.absolute = place->second.location;
  node.resource = place->second.resource;
  if (type == JsonType::kBoolean) {
    node.is_boolean = true;
    node.boolean_value = value->AsBoolean();
    return &node;
  }
  NodeContext context(*this, value, place->second.base, place->second.location, place->second.vocabularies);
  // Core keywords that hold no assertion: their shape only.
  for (const char16_t* keyword : {u"$schema", u"$comment"}) {
    if (const auto* entry = context.Find(keyword)) {
      context.ReadString(entry->GetValue().Get(), "/" + platform::ToUtf8(keyword), platform::ToUtf8(keyword).c_str());
    }
  }
  // Definitions are compiled even if nothing refers to them, so a fault inside an unused one still
  // stops compilation.
  for (const char16_t* keyword : {u"$defs", u"definitions"}) {
    const auto* entry = context.Find(keyword);
    if (!entry) continue;
    const std::string name = platform::ToUtf8(keyword);
    if (TypeOf(entry->GetValue().Get()) != JsonType::kObject)
      context.Fault(name + " must be an object of schemas", "/" + name);
    docjson::TDocAvlIterator it(*entry->GetValue()->AsObject());
    while (it.MoveNext()) {
      // CompileValue would refuse this value too, but without knowing where it stands. Checking
      // first gives the error its exact location.
      if (!places_.count(it.GetIter()->GetValue().Get())) {
        context.Fault("a schema must be an object or a boolean",
                      "/" + name + "/" + EscapePointerToken(platform::ToUtf8(it.GetIter()->GetName())));
      }
      CompileValue(it.GetIter()->GetValue().Get());
    }
  }
  // Subschemas of an unexpected kind are refused where they stand.
  for (const char16_t* keyword : kSingleSchema) {
    if (const auto* entry = context.Find(keyword)) {
      const JsonType t = TypeOf(entry->GetValue().Get());
      // An array under "items" is let through at this point, so it is not reported with this
      // general message.
      if (t != JsonType::kObject && t != JsonType::kBoolean &&
          !(t == JsonType::kArray && keyword == std::u16string_view(u"items"))) {
        context.Fault(platform::ToUtf8(keyword) + " must be a schema (an object or a boolean)",
                      "/" + platform::ToUtf8(keyword));
      }
    }
  }
  for (const char16_t* keyword : kSchemaArray) {
    const auto* entry = context.Find(keyword);
    // A value that is not an array is skipped here, as this loop checks elements only.
    if (!entry || TypeOf(entry->GetValue().Get()) != JsonType::kArray) continue;
    const docjson::TDocArray* array = entry->GetValue()->AsArray();
    for (int32_t i = 0; i < array->Length(); ++i) {
      const JsonType t = TypeOf(array->GetO(i).Get());
      if (t != JsonType::kObject && t != JsonType::kBoolean) {
        context.Fault("a schema must be an object or a boolean",
                      "/" + platform::ToUtf8(keyword) + "/" + std::to_string(i));
      }
    }
  }
  for (const char16_t* keyword : {u"properties", u"patternProperties", u"dependentSchemas"}) {
    const auto* entry = context.Find(keyword);
    if (!entry || TypeOf(entry->GetValue().Get()) != JsonType::kObject) continue;
    docjson::TDocAvlIterator it(*entry->GetValue()->AsObject());
    while (it.MoveNext()) {
      const JsonType t = TypeOf(it.GetIter()->GetValue().Get());
      if (t != JsonType::kObject && t != JsonType::kBoolean) {
        context.Fault(
            "a schema must be an object or a boolean",
            "/" + platform::ToUtf8(keyword) + "/" + EscapePointerToken(platform::ToUtf8(it.GetIter()->GetName())));
      }
    }
  }
  std::vector<std::unique_ptr<Keyword>> keywords;
  AddReferenceKeywords(context, keywords);
  AddApplicatorKeywords(context, keywords);
  AddValidationKeywords(context, keywords);
  // The unevaluated keywords are added last, after the applicators whose results the standard
  // makes them depend on. The growth of the list sets the flag: 5 keywords before and 6 after
  // means the schema has one.
  const size_t beforeUnevaluated = keywords.size();
  AddUnevaluatedKeywords(context, keywords);
  node.has_unevaluated = keywords.size() > beforeUnevaluated;
  node.keywords = std::move(keywords);
  return &node;
}

// Turns a reference into a node, loading the document if needed. The fragment decides the way:
// empty means the resource's root, a leading "/" a JSON Pointer, and anything else an anchor name.
const Node* SchemaCompiler::Resolve(const std::string& base, const std::string& reference, const std::string& where,
                                    bool dynamic, std::string& anchor) {
  std::string fragment;
  const std::string uri = WithoutFragment(ResolveUri(base, reference), &fragment);
  fragment = PercentDecode(fragment);
  if (!EnsureDocument(uri)) {
    throw ESchemaError("the reference \"" + reference + "\" cannot be resolved: nothing is known at " + uri, where);
  }
  docjson::TDocValue* target = resources_[uri];
  if (fragment.empty()) {
  } else if (fragment[0] == '/') {
    std::vector<std::string> tokens;
    if (!SplitJsonPointer(fragment, tokens)) {
      throw ESchemaError("the reference \"" + reference + "\" has a malformed JSON Pointer", where);
    }
    // The base in force where the pointer ends: the last place passed.
    docjson::TDocValue* walk = target;
    const auto rootPlace = places_.find(target);
    if (rootPlace == places_.end()) {
      throw ESchemaError("the reference \"" + reference + "\" does not lead to a schema", where);
    }
    const Place* lastPlace = &rootPlace->second;
    std::string walked;
    for (const std::string& token : tokens) {
      const JsonType type = TypeOf(walk);
      docjson::TDocValue* next = nullptr;
      bool found = false;
      if (type == JsonType::kObject) {
        const std::u16string name = platform::FromUtf8(token);
        if (const docjson::TDocAvlEntry* entry = walk->AsObject()->Search(name)) {
          next = entry->GetValue().Get();
          found = true;
        }
      } else if (type == JsonType::kArray) {
        int64_t index = -1;
        // Array indexes follow JSON Pointer rules: "0" and "12" are accepted, "007", "-1" and ""
        // are not. The limit of nine digits keeps the value within int32_t for the cast below.
        if (!token.empty() && token.find_first_not_of("0123456789") == std::string::npos && token.size() < 10 &&
            (token == "0" || token[0] != '0')) {
          index = std::stoll(token);
        }
        if (index >= 0 && index < walk->AsArray()->Length()) {
          next = walk->AsArray()->GetO(static_cast<int32_t>(index)).Get();
          found = true;
        }
      }
      if (!found) {
        throw ESchemaError(
            "the reference \"" + reference + "\" cannot be resolved: " + uri + " has nothing at #" + fragment, where);
      }
      walked += "/" + EscapePointerToken(token);
      walk = next;
      // Passing a known schema makes it the new starting point. For "/$defs/a/x/y" with "x"
      // unread, the walk resets at "a" and ends with walked equal to "/x/y".
      if (const auto place = places_.find(walk); place != places_.end()) {
        lastPlace = &place->second;
        walked.clear();
      }
    }
    if (!places_.count(walk)) {
      // A schema under a keyword this module does not read: it takes the base in force there.
      const std::string prefix = lastPlace->location.substr(0, lastPlace->location.find('#'));
      // Joins the last known location and the steps since: "t#/$defs/a" and "/x/y" give the
      // pointer "/$defs/a/x/y" within "t".
      const std::string pointer = lastPlace->location.substr(lastPlace->location.find('#') + 1) + walked;
      if (TypeOf(walk) != JsonType::kObject && TypeOf(walk) != JsonType::kBoolean) {
        throw ESchemaError("the reference \"" + reference + "\" does not lead to a schema", where);
      }
      // Gives the target a place, which CompileValue needs, and also registers any "$id" and
      // anchors inside it.
      Scan(walk, lastPlace->base, prefix, pointer, const_cast<Resource*>(lastPlace->resource), lastPlace->vocabularies);
    }
    target = walk;
  } else {
    const auto found = anchors_.find(uri + "#" + fragment);
    if (found == anchors_.end()) {
      throw ESchemaError(
          "the reference \"" + reference + "\" cannot be resolved: no anchor \"" + fragment + "\" in " + uri, where);
    }
    target = found->second;
    // The name is handed back only if the target declares it as "$dynamicAnchor". A dynamic
    // reference that reaches a plain "$anchor" leaves the output untouched and so acts like an
    // ordinary one.
    if (dynamic && StringMember(target, u"$dynamicAnchor") == fragment) anchor = fragment;
  }
  // The node may still be under construction when the reference points back to an enclosing
  // schema, so callers should store the pointer and not read its keywords yet.
  return CompileValue(target);
}

// out_ owns the compiled expression. The returned pointer stays valid as the list grows, because
// the list holds unique_ptr elements and the Regex objects themselves do not move.
const Regex* SchemaCompiler::CompileRegex(const std::string& pattern, const std::string& where) {
  std::string error;
  std::unique_ptr<Regex> regex = Regex::Compile(pattern, error);
  if (!regex) throw ESchemaError("the regular expression \"" + pattern + "\" does not compile: " + error, where);
  out_.regexes.push_back(std::move(regex));
  return out_.regexes.back().get();
}

// Looks among the resources already known and loads nothing; an unknown URI gives null.
docjson::TDocValue* SchemaCompiler::Document(const std::string& uri) const {
  const auto found = resources_.find(uri);
  return found == resources_.end() ? nullptr : found->second;
}

// Adds the value to the documents held by out_, so a keyword can keep a raw pointer to it. Null is
// passed through without being stored.
docjson::TDocValue* SchemaCompiler::Keep(docjson::TDocValue* value) {
  if (value) out_.documents.emplace_back(value);
  return value;
}

void SchemaCompiler::CompileDynamicAnchors() {
  // Compiling an anchor may load documents with anchors of their own.
  for (size_t i = 0; i < pending_anchors_.size(); ++i) {
    // Copied because CompileValue may append to the list and move its storage, leaving a reference
    // dangling.
    const PendingAnchor pending = pending_anchors_[i];
    const Node* node = CompileValue(pending.value);
    pending.resource->dynamic_anchors.emplace(pending.name, node);
  }
}

}  // namespace zorJsonSchema::internal
