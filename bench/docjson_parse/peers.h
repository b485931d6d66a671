// One adapter per library: parse a sample text into the library's document
// (kept until the next parse or Release), write it compact or indented, and
// summarise a text for the result checks.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace parsebench {

// What a document holds, counted over a text re-read with nlohmann::json.
struct Summary {
  long objects = 0, arrays = 0, strings = 0, numbers = 0, booleans = 0, nulls = 0;
  long nameBytes = 0, stringBytes = 0;
  double numberSum = 0;
};
bool SummarizeText(const std::string& utf8, Summary& out);
bool SummariesMatch(const Summary& a, const Summary& b);
std::string Describe(const Summary& s);

class Library {
 public:
  virtual ~Library() = default;
  virtual const char* Name() const = 0;
  // Parses the UTF-8 text (adapters over UTF-16 convert it beforehand, in
  // Prepare, outside the timing). False when the library rejects it.
  virtual void Prepare(const std::string& utf8) { (void)utf8; }
  virtual bool Parse(const std::string& utf8) = 0;
  // Whether writing is timed for this adapter, and whether indented.
  virtual bool TimesWrite() const { return true; }
  virtual bool CanIndent() const { return true; }
  // The written text as UTF-8, for the checks.
  virtual std::string Write(bool indent) = 0;
  // The timed write; returns the size of what was written.
  virtual size_t WriteTimed(bool indent) { return Write(indent).size(); }
  // False when Write's text is not the document's UTF-8 (checked otherwise).
  virtual bool ChecksBySummary() const { return true; }
  virtual void Release() = 0;
};

// In table order: ours first.
std::vector<std::unique_ptr<Library>> MakeLibraries();

}  // namespace parsebench
