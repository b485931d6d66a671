// One adapter per JSON library, ours and the peers: parse a sample into the
// library's own document (kept until the next parse or Release), write it
// compact or indented, and summarise a text for the result checks.
//
// Every adapter parses the same sample text. Adapters over UTF-16 text (our
// document model, RapidJSON's UTF-16 DOM) take the UTF-16 form and simdjson
// its padded copy, both made once per sample, outside any timing.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace benchpeers {

// A sample in the forms the adapters read.
struct Input {
  std::string name;
  std::string utf8;
  std::u16string utf16;
  explicit Input(std::string sampleName, std::string text);
};

// What a document holds, counted over a text re-read with nlohmann::json.
struct Summary {
  long objects = 0, arrays = 0, strings = 0, numbers = 0, booleans = 0, nulls = 0;
  long nameBytes = 0, stringBytes = 0;
  double numberSum = 0;
};
bool SummarizeText(const std::string& utf8, Summary& out);
// The sample's own summary, the one every library is checked against;
// prints "<sample>: not JSON" when it is not.
bool SummarizeSample(const Input& input, Summary& out);
// Equal counts and string sizes; number sums within a relative 1e-9.
bool SummariesMatch(const Summary& a, const Summary& b);
std::string Describe(const Summary& s);

enum class Style { kCompact, kIndented };

class Library {
 public:
  virtual ~Library() = default;
  // The name in benchmark names and tables ("zor DV", "nlohmann::json").
  virtual const char* Name() const = 0;
  // False when the library rejects the text.
  virtual bool Parse(const Input& input) = 0;
  // Frees the document (the timed writes keep it between calls).
  virtual void Release() = 0;
  // Whether the library writes in this style at all.
  virtual bool Writes(Style style) const { return style == Style::kCompact; }
  // The written text as UTF-8, for the checks.
  virtual std::string Write(Style style) = 0;
  // The timed write, in the library's own output form; its size.
  virtual size_t WriteTimed(Style style) { return Write(style).size(); }
  // False when Write's text is not the document's own (ParseStream reads
  // bytes as units): the checks compare it with DV of the widened bytes.
  virtual bool ChecksBySummary() const { return true; }
  // False when Release keeps memory for the next parse (simdjson's parser):
  // the heap figure would not be the document's.
  virtual bool ReleasesAll() const { return true; }
};

// Which adapters MakeLibraries gives, in table order (ours first, the RFC
// 8259 doors after DVUtf8).
enum Which : unsigned {
  kZorDV = 1u << 0,
  kZorStream = 1u << 1,
  kZorLight = 1u << 2,
  kZorUtf8 = 1u << 3,  // DVUtf8 / AsJSonUtf8: the document model from and to UTF-8
  kRapidUtf16 = 1u << 4,
  kRapidUtf8 = 1u << 5,
  kRapidUtf16Exact = 1u << 14,  // the UTF-16 DOM with the nearest doubles (parse only)
  kBoost = 1u << 6,
  kNlohmann = 1u << 7,
  kJsonCpp = 1u << 8,
  kJsonC = 1u << 9,
  kJsonCChunked = 1u << 10,
  kSimdjson = 1u << 11,
  kZorParseUtf8 = 1u << 12,  // ParseUtf8 in the RFC 8259 grammar, through the event reader
  kZorLightUtf8 = 1u << 13,  // the light model's ParseUtf8Text in the RFC 8259 grammar
  kAll = (1u << 15) - 1,
};
// The light model reads and writes the system code page: callers set it to
// UTF-8 so that it takes the same bytes as the peers.
std::vector<std::unique_ptr<Library>> MakeLibraries(unsigned which);

// Checks every library against the sample before anything is timed: each
// parses it, writes texts that read back to the same summary, and our
// document model's minimal-escaping output reads back to the same document.
// Prints what disagrees; false when anything does.
bool CheckSample(const Input& input, const std::vector<std::unique_ptr<Library>>& libraries);

// Heap bytes the parsed document holds per byte of input: the growth of
// glibc's allocated bytes (mallinfo2: arenas plus mmapped blocks) from
// before the parse to after it, measured on a new thread (so per-thread
// caches start empty). With `other`, the parse and release of that sample by
// `lib` runs first and counts too: what it leaves behind is held as well.
// In this process, so memory freed earlier can hide growth: MeasureMemory
// (json_memory.h) gives the figure not fooled by that. Defined in
// json_memory.cpp.
double HeldPerInputByte(Library& lib, const Input& input, const Input* other);

}  // namespace benchpeers
