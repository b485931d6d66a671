// Private to the dataset layer: filter expressions compiled against a
// dataset's fields (grammar in platform/db/dataset.h).
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "platform/db/fields.h"
#include "platform/db/internal/values.h"

namespace platform::internal {

class FilterProgram {
 public:
  struct Node;
  // Parses `text` and resolves its field names against `fields`. Raises
  // EDatabaseError "Filter error at position N: ..." (N counts UTF-16 units
  // from 1) for malformed text, an unknown field, nesting deeper than 200 or
  // a literal its field cannot read. REQUIRES: `fields` outlives the program
  // and keeps its order.
  static std::unique_ptr<FilterProgram> Compile(std::u16string_view text, const TFields& fields);
  ~FilterProgram();
  // Whether a row with these values (one per field) passes.
  bool Matches(const std::vector<Value>& values) const;

 private:
  FilterProgram() = default;
  const TFields* fields_ = nullptr;
  std::unique_ptr<Node> root_;
};

}  // namespace platform::internal
