// The draft 2020-12 meta-schemas, built in so that schemas that refer to
// them resolve without a network.
//
// Private to the jsonschema module.
#pragma once

#include <string_view>

namespace zorJsonSchema::internal {

inline constexpr std::string_view kDraft202012 = "https://json-schema.org/draft/2020-12/schema";

// The text of the built-in meta-schema at `uri` (no fragment), or empty.
std::string_view BuiltInMetaSchema(std::string_view uri) noexcept;

}  // namespace zorJsonSchema::internal
