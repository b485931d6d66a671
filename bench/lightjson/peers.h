// One adapter per library: parse a text into its own tree, write that tree
// back as compact text, and summarize a tree for the result check.
#pragma once

#include <memory>
#include <string>

namespace lightbench {

// What the result check compares: counts per kind and a sum of the numbers.
struct Summary {
  long objects = 0, arrays = 0, strings = 0, numbers = 0, literals = 0, members = 0;
  size_t stringBytes = 0;  // UTF-8 bytes of all strings and member names
  double numberSum = 0;
  bool operator==(const Summary&) const = default;
};

std::string DescribeSummary(const Summary& s);
// Equal counts and string sizes; number sums within a relative 1e-12.
bool SummariesMatch(const Summary& a, const Summary& b);

// A parsed document of one library; Write gives its compact text.
class Document {
 public:
  virtual ~Document() = default;
  virtual std::string Write() const = 0;
  virtual Summary Summarize() const = 0;
};

struct Library {
  const char* name;
  // nullptr when the text does not parse.
  std::unique_ptr<Document> (*parse)(const std::string& text);
};

// The libraries in the order they are reported; the light model comes first.
extern const Library kLibraries[4];

}  // namespace lightbench
