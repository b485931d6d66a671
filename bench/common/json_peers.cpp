// The library adapters and the result checks shared by the JSON benchmarks.
#include "json_peers.h"

#include <json-c/json.h>
#include <json/json.h>
#include <rapidjson/document.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <simdjson.h>

#include <boost/json.hpp>
#include <cmath>
#include <cstdio>
#include <map>
#include <nlohmann/json.hpp>

#include "docjson.h"
#include "docjson/utf8.h"
#include "platform/streams.h"
#include "platform/strings.h"
#include "uLightJSON.h"

namespace benchpeers {

// Wraps several JSON libraries behind one interface, so that a sample is parsed, kept, written and
// released in the same way whatever the library. MakeLibraries builds the adapters picked by
// flags; CheckSample runs them over a sample and compares what they write, re-read into counts or
// as exact text, with what the sample holds. An adapter keeps its document between calls, so a
// write needs a successful parse before it and no release in between. The UTF-16 form is built
// from the utf8 member, set just before it, because the text argument has been moved from by then.
Input::Input(std::string sampleName, std::string text)
    : name(std::move(sampleName)), utf8(std::move(text)), utf16(platform::FromUtf8(utf8)) {}

namespace {

// Walks the tree depth first and adds to `s` without clearing it, so the caller passes a fresh
// Summary. For {"a":[1,2.5,"xy"]} it gives 1 object, 1 array, 1 string, 2 numbers, 1 name byte, 2
// string bytes and a sum of 3.5.
void Count(const nlohmann::json& j, Summary& s) {
  switch (j.type()) {
    case nlohmann::json::value_t::object:
      ++s.objects;
      for (const auto& [name, value] : j.items()) {
        s.nameBytes += static_cast<long>(name.size());
        Count(value, s);
      }
      break;
    case nlohmann::json::value_t::array:
      ++s.arrays;
      for (const auto& value : j) Count(value, s);
      break;
    case nlohmann::json::value_t::string:
      ++s.strings;
      s.stringBytes += static_cast<long>(j.get_ref<const std::string&>().size());
      break;
    case nlohmann::json::value_t::boolean: ++s.booleans; break;
    case nlohmann::json::value_t::null: ++s.nulls; break;
    // Signed, unsigned and floating values are separate types in nlohmann::json and all end up
    // here, so 1 and 1.0 count alike.
    default:
      ++s.numbers;
      s.numberSum += j.get<double>();
      break;
  }
}

// ---- zor: DV over UTF-16 text ----
class ZorDV : public Library {
 public:
  const char* Name() const override { return "zor DV"; }
  bool Parse(const Input& input) override {
    doc_ = docjson::DV(input.utf16);
    return static_cast<bool>(doc_);
  }
  bool Writes(Style) const override { return true; }
  // Passes true where the timed write passes false, so the text checked through here is not the
  // timed form; CheckSample reads that form back on its own.
  std::string Write(Style style) override { return platform::ToUtf8(doc_->AsJSon(style == Style::kIndented, true)); }
  // Minimal escaping, as the peers write (UTF-16 out; the text is not converted).
  size_t WriteTimed(Style style) override { return doc_->AsJSon(style == Style::kIndented, false).size(); }
  void Release() override { doc_.Reset(); }

 private:
  docjson::IDocValue doc_;
};

// ---- zor: the UTF-8 door (DVUtf8 and AsJSonUtf8) ----
class ZorDVUtf8 : public Library {
 public:
  const char* Name() const override { return "zor DVUtf8"; }
  bool Parse(const Input& input) override {
    doc_ = docjson::DVUtf8(input.utf8);
    return static_cast<bool>(doc_);
  }
  bool Writes(Style) const override { return true; }
  // WriteTimed is not overridden here, so the timed text is the very one the checks read.
  std::string Write(Style style) override { return docjson::AsJSonUtf8(doc_, style == Style::kIndented, false); }
  void Release() override { doc_.Reset(); }

 protected:
  // Protected so that ZorParseUtf8 can fill the same document and inherit the writing and the
  // release.
  docjson::IDocValue doc_;
};

// ---- zor: ParseUtf8 in the RFC 8259 grammar (through the event reader) ----
class ZorParseUtf8 : public ZorDVUtf8 {
 public:
  const char* Name() const override { return "zor ParseUtf8"; }
  bool Parse(const Input& input) override {
    // Just the Value of the result is kept; an empty one is reported as a rejected text.
    doc_ = docjson::ParseUtf8(input.utf8, docjson::TDocUtf8Options{}).Value;
    return static_cast<bool>(doc_);
  }
};

// ---- zor: ParseStream over the bytes in a memory stream ----
class ZorStream : public Library {
 public:
  const char* Name() const override { return "zor ParseStream"; }
  bool Parse(const Input& input) override {
    // The key is the sample's address, so an Input must stay in place with its text unchanged
    // while the adapter is in use. The first parse of a sample copies the bytes; later ones find
    // the stream filled.
    auto& stream = streams_[&input];
    if (!stream) {
      stream = std::make_unique<platform::TMemoryStream>();
      // The length is passed as int32_t, so a sample has to stay below 2 GiB.
      stream->Write(input.utf8.data(), static_cast<int32_t>(input.utf8.size()));
    }
    // Filling the stream or parsing from it moves the position, so without this a repeated parse
    // would not start at the first byte.
    stream->SetPosition(0);
    doc_ = docjson::TDocValue::ParseStream(*stream);
    return static_cast<bool>(doc_);
  }
  bool Writes(Style) const override { return false; }  // the same writer as DV
  std::string Write(Style style) override { return platform::ToUtf8(doc_->AsJSon(style == Style::kIndented, true)); }
  // Bytes taken as units change the sizes: é is the two bytes C3 A9, read as two characters, which
  // come out as four bytes of UTF-8. A summary would count 4 string bytes against the expected 2.
  bool ChecksBySummary() const override { return false; }
  void Release() override { doc_.Reset(); }

 private:
  std::map<const Input*, std::unique_ptr<platform::TMemoryStream>> streams_;
  docjson::IDocValue doc_;
};

// ---- zor: the light model over the bytes (system code page UTF-8) ----
class ZorLight : public Library {
 public:
  const char* Name() const override { return "zor light"; }
  bool Parse(const Input& input) override {
    // reset takes ownership of the returned tree and deletes the one from the previous parse; a
    // null result means the text was rejected.
    root_.reset(uLightJSON::TLightJSON::ParseText(input.utf8));
    return root_ != nullptr;
  }
  bool Writes(Style) const override { return true; }
  std::string Write(Style style) override {
    if (style == Style::kCompact) return uLightJSON::TLightJSON::GenerateText(root_.get());
    int32_t level = 0;
    return uLightJSON::GenerateReadableText(root_.get(), level);
  }
  void Release() override { root_.reset(); }

 protected:
  std::unique_ptr<uLightJSON::TLightJSONbase> root_;
};

// ---- zor: the light model's ParseUtf8Text in the RFC 8259 grammar ----
class ZorLightUtf8 : public ZorLight {
 public:
  const char* Name() const override { return "zor light RFC"; }
  bool Parse(const Input& input) override {
    // Only the parse differs from ZorLight; the text is still written by the inherited Write.
    root_.reset(uLightJSON::ParseUtf8Text(input.utf8, uLightJSON::TLightUtf8Options{}));
    return root_ != nullptr;
  }
};

// ---- RapidJSON, UTF-16 DOM ----
// With its default flags (a number's double is not always the nearest one:
// on canada about one in eight is a unit off), or with
// kParseFullPrecisionFlag (the nearest, as ours), which parses only: its
// writing is the same.
template <unsigned kFlags>
class RapidUtf16 : public Library {
  using Encoding = rapidjson::UTF16<char16_t>;
  using Doc = rapidjson::GenericDocument<Encoding>;
  using Buffer = rapidjson::GenericStringBuffer<Encoding>;
  static constexpr bool kExact = kFlags == rapidjson::kParseFullPrecisionFlag;

 public:
  const char* Name() const override { return kExact ? "RapidJSON UTF-16 exact" : "RapidJSON UTF-16"; }
  bool Parse(const Input& input) override {
    // A fresh document for each parse, because RapidJSON's pool allocator gives its memory back
    // when it is destroyed, not value by value; parsing again into the same one would pile up old
    // trees.
    doc_ = std::make_unique<Doc>();
    // This overload takes no length and stops at the terminating zero, which c_str() supplies.
    doc_->template Parse<kFlags>(input.utf16.c_str());
    return !doc_->HasParseError();
  }
  // False for both styles in the exact variant, yet CheckSample still has it write compact text,
  // since it skips just the indented style; that is how its parse gets checked.
  bool Writes(Style) const override { return !kExact; }
  std::string Write(Style style) override {
    Buffer out;
    Render(style, out);
    // GetSize counts bytes, not units: a text of 10 units reports 20, and 20 / 2 gives the length
    // the string needs.
    return platform::ToUtf8(std::u16string(out.GetString(), out.GetSize() / sizeof(char16_t)));
  }
  size_t WriteTimed(Style style) override {
    Buffer out;
    Render(style, out);
    return out.GetSize();
  }
  void Release() override { doc_.reset(); }

 private:
  void Render(Style style, Buffer& out) {
    if (style == Style::kIndented) {
      // Both encodings must be named: the writer's defaults are UTF-8 for source and target, which
      // would not fit this UTF-16 document and buffer.
      rapidjson::PrettyWriter<Buffer, Encoding, Encoding> w(out);
      // RapidJSON indents by four spaces unless told otherwise; two matches the nlohmann::json and
      // JsonCpp adapters, so the indented texts are comparable in size.
      w.SetIndent(' ', 2);
      doc_->Accept(w);
    } else {
      rapidjson::Writer<Buffer, Encoding, Encoding> w(out);
      doc_->Accept(w);
    }
  }
  std::unique_ptr<Doc> doc_;
};

// ---- RapidJSON, UTF-8 DOM ----
class RapidUtf8 : public Library {
 public:
  const char* Name() const override { return "RapidJSON UTF-8"; }
  bool Parse(const Input& input) override {
    doc_ = std::make_unique<rapidjson::Document>();
    doc_->Parse(input.utf8.c_str(), input.utf8.size());
    return !doc_->HasParseError();
  }
  bool Writes(Style) const override { return true; }
  std::string Write(Style style) override {
    rapidjson::StringBuffer out;
    Render(style, out);
    return std::string(out.GetString(), out.GetSize());
  }
  // The text in the writer's buffer, as the library gives it (no copy).
  size_t WriteTimed(Style style) override {
    rapidjson::StringBuffer out;
    Render(style, out);
    return out.GetSize();
  }
  void Release() override { doc_.reset(); }

 private:
  // Shared by Write and WriteTimed, so the text that is checked and the text that is timed come
  // from the same code.
  void Render(Style style, rapidjson::StringBuffer& out) {
    if (style == Style::kIndented) {
      rapidjson::PrettyWriter<rapidjson::StringBuffer> w(out);
      w.SetIndent(' ', 2);
      doc_->Accept(w);
    } else {
      rapidjson::Writer<rapidjson::StringBuffer> w(out);
      doc_->Accept(w);
    }
  }
  std::unique_ptr<rapidjson::Document> doc_;
};

// ---- Boost.JSON ----
class BoostJson : public Library {
 public:
  const char* Name() const override { return "Boost.JSON"; }
  bool Parse(const Input& input) override {
    boost::system::error_code ec;
    // With an error code passed in, a syntax error is reported through `ec` instead of an
    // exception, and Parse can return false.
    doc_ = boost::json::parse(input.utf8, ec);
    return !ec;
  }
  std::string Write(Style) override { return boost::json::serialize(doc_); }  // no pretty printer
  void Release() override { doc_ = nullptr; }

 private:
  boost::json::value doc_;
};

// ---- nlohmann::json ----
class Nlohmann : public Library {
 public:
  const char* Name() const override { return "nlohmann::json"; }
  bool Parse(const Input& input) override {
    // The last argument turns exceptions off; a bad text then gives a discarded value, which the
    // next line tests.
    doc_ = nlohmann::json::parse(input.utf8, nullptr, false);
    return !doc_.is_discarded();
  }
  bool Writes(Style) const override { return true; }
  std::string Write(Style style) override { return style == Style::kIndented ? doc_.dump(2) : doc_.dump(); }
  void Release() override { doc_ = nullptr; }

 private:
  nlohmann::json doc_;
};

// ---- JsonCpp ----
class JsonCpp : public Library {
 public:
  JsonCpp() {
    // An empty indentation makes JsonCpp write without line breaks, which is its compact form.
    compact_["indentation"] = "";
    indented_["indentation"] = "  ";
  }
  const char* Name() const override { return "JsonCpp"; }
  bool Parse(const Input& input) override {
    doc_ = Json::Value();
    return reader_->parse(input.utf8.data(), input.utf8.data() + input.utf8.size(), &doc_, nullptr);
  }
  bool Writes(Style) const override { return true; }
  std::string Write(Style style) override {
    return Json::writeString(style == Style::kIndented ? indented_ : compact_, doc_);
  }
  void Release() override { doc_ = Json::Value(); }

 private:
  // newCharReader hands over ownership, so the reader is held in a unique_ptr; it is then reused
  // from parse to parse.
  std::unique_ptr<Json::CharReader> reader_{Json::CharReaderBuilder().newCharReader()};
  Json::StreamWriterBuilder compact_, indented_;
  Json::Value doc_;
};

// ---- json-c, whole text or 1 KiB chunks ----
class JsonC : public Library {
 public:
  explicit JsonC(bool chunked) : chunked_(chunked) {}
  // The document is a reference-counted C object behind a raw pointer, so nothing frees it unless
  // Release gives the reference back.
  ~JsonC() override { Release(); }
  const char* Name() const override { return chunked_ ? "json-c 1 KiB chunks" : "json-c"; }
  bool Parse(const Input& input) override {
    // The assignments below overwrite doc_, so the reference to the previous document has to be
    // dropped first.
    Release();
    const std::string& utf8 = input.utf8;
    json_tokener* tok = json_tokener_new();
    if (!chunked_) {
      doc_ = json_tokener_parse_ex(tok, utf8.data(), static_cast<int>(utf8.size()));
    } else {
      // Feeds the text piece by piece to one tokener, which keeps its state between calls: 2500
      // bytes go in as 1024, 1024 and 452.
      for (size_t at = 0; at < utf8.size(); at += 1024) {
        const int n = static_cast<int>(std::min<size_t>(1024, utf8.size() - at));
        doc_ = json_tokener_parse_ex(tok, utf8.data() + at, n);
        // `continue` means the value is still open and more text is wanted. Success and errors
        // both end the loop, so pieces after the end of the value are not fed.
        if (json_tokener_get_error(tok) != json_tokener_continue) break;
      }
    }
    // A text cut off in the middle leaves the tokener at `continue`, which counts as a failure
    // here.
    const bool ok = json_tokener_get_error(tok) == json_tokener_success;
    json_tokener_free(tok);
    // The pointer is tested too: an empty text never enters the chunk loop, so the tokener still
    // reports its initial success while there is no document.
    return ok && doc_;
  }
  bool Writes(Style) const override { return !chunked_; }
  std::string Write(Style style) override {
    size_t length = 0;
    const char* text = Render(style, length);
    // The characters belong to the json-c object and last only until it is written again or
    // released, hence the copy.
    return std::string(text, length);
  }
  // The text in the object's own buffer, as the library gives it (no copy).
  size_t WriteTimed(Style style) override {
    size_t length = 0;
    Render(style, length);
    return length;
  }
  void Release() override {
    if (doc_) json_object_put(doc_);
    doc_ = nullptr;
  }

 private:
  const char* Render(Style style, size_t& length) {
    return json_object_to_json_string_length(
        doc_, style == Style::kIndented ? JSON_C_TO_STRING_PRETTY | JSON_C_TO_STRING_SPACED : JSON_C_TO_STRING_PLAIN,
        &length);
  }
  bool chunked_;
  json_object* doc_ = nullptr;
};

// ---- simdjson's DOM parser, the reference for the limit ----
class Simdjson : public Library {
 public:
  const char* Name() const override { return "simdjson"; }
  bool Parse(const Input& input) override {
    auto& padded = padded_[&input];
    // A new map entry has size 0, so the first parse of a non-empty sample makes the padded copy
    // and later ones skip it. Sizes alone are compared, so the sample's text must not change.
    if (padded.size() != input.utf8.size()) padded = simdjson::padded_string(input.utf8);
    // get stores the element and returns an error code, zero for success, hence the negation.
    return !parser_.parse(padded).get(doc_);
  }
  std::string Write(Style) override { return simdjson::to_string(doc_); }
  void Release() override { doc_ = simdjson::dom::element(); }
  // The parser keeps its buffers for the next document, as simdjson is meant to be used.
  bool ReleasesAll() const override { return false; }

 private:
  std::map<const Input*, simdjson::padded_string> padded_;
  simdjson::dom::parser parser_;
  // A view into memory owned by parser_, not a document of its own: the next parse makes it
  // invalid.
  simdjson::dom::element doc_;
};

}  // namespace

bool SummarizeText(const std::string& utf8, Summary& out) {
  const nlohmann::json j = nlohmann::json::parse(utf8, nullptr, false);
  if (j.is_discarded()) return false;
  // Clears what the caller's Summary held, since Count adds to it. On a text that is not JSON,
  // `out` is left untouched.
  out = Summary{};
  Count(j, out);
  return true;
}

bool SummarizeSample(const Input& input, Summary& out) {
  if (SummarizeText(input.utf8, out)) return true;
  std::fprintf(stderr, "%s: not JSON\n", input.name.c_str());
  return false;
}

bool SummariesMatch(const Summary& a, const Summary& b) {
  // The tolerance allows for last-digit differences between number parsers and in summing. It is
  // relative to a's sum but at least 1e-9: a sum of 5,000,000 allows a gap of 0.005, while a sum
  // of 0.2 allows 0.000000001.
  const double scale = std::max(1.0, std::fabs(a.numberSum));
  return a.objects == b.objects && a.arrays == b.arrays && a.strings == b.strings && a.numbers == b.numbers &&
         a.booleans == b.booleans && a.nulls == b.nulls && a.nameBytes == b.nameBytes &&
         a.stringBytes == b.stringBytes && std::fabs(a.numberSum - b.numberSum) <= 1e-9 * scale;
}

std::string Describe(const Summary& s) {
  char text[256];
  std::snprintf(text, sizeof text,
                "%ld objects, %ld arrays, %ld strings, %ld numbers (sum %.10g), %ld true/false, %ld null, "
                "%ld name bytes, %ld string bytes",
                s.objects, s.arrays, s.strings, s.numbers, s.numberSum, s.booleans, s.nulls, s.nameBytes,
                s.stringBytes);
  return text;
}

std::vector<std::unique_ptr<Library>> MakeLibraries(unsigned which) {
  std::vector<std::unique_ptr<Library>> libs;
  // Takes a factory rather than an object, so an adapter that was not asked for is not even
  // constructed. With kZorDV | kBoost (1 + 64 = 65), two of the tests below pass and two adapters
  // come back.
  const auto add = [&](unsigned flag, auto make) {
    if (which & flag) libs.push_back(make());
  };
  // The order of these calls is the order of the result, whatever the flag values:
  // kRapidUtf16Exact is bit 14 yet comes before kBoost, bit 6.
  add(kZorDV, [] { return std::make_unique<ZorDV>(); });
  add(kZorStream, [] { return std::make_unique<ZorStream>(); });
  add(kZorLight, [] { return std::make_unique<ZorLight>(); });
  add(kZorUtf8, [] { return std::make_unique<ZorDVUtf8>(); });
  add(kZorParseUtf8, [] { return std::make_unique<ZorParseUtf8>(); });
  add(kZorLightUtf8, [] { return std::make_unique<ZorLightUtf8>(); });
  add(kRapidUtf16, [] { return std::make_unique<RapidUtf16<rapidjson::kParseDefaultFlags>>(); });
  add(kRapidUtf16Exact, [] { return std::make_unique<RapidUtf16<rapidjson::kParseFullPrecisionFlag>>(); });
  add(kRapidUtf8, [] { return std::make_unique<RapidUtf8>(); });
  add(kBoost, [] { return std::make_unique<BoostJson>(); });
  add(kNlohmann, [] { return std::make_unique<Nlohmann>(); });
  add(kJsonCpp, [] { return std::make_unique<JsonCpp>(); });
  add(kJsonC, [] { return std::make_unique<JsonC>(false); });
  add(kJsonCChunked, [] { return std::make_unique<JsonC>(true); });
  add(kSimdjson, [] { return std::make_unique<Simdjson>(); });
  return libs;
}

bool CheckSample(const Input& input, const std::vector<std::unique_ptr<Library>>& libraries) {
  Summary expected;
  if (!SummarizeSample(input, expected)) return false;
  bool ok = true;
  // Records the failure and lets the loop go on, so one run reports the disagreements of all the
  // libraries.
  const auto fail = [&](const Library& lib, const char* what) {
    std::fprintf(stderr, "%s: %s %s\n  expected %s\n", input.name.c_str(), lib.Name(), what,
                 Describe(expected).c_str());
    ok = false;
  };
  // Our minimal-escaping output (the timed one) reads back to the document.
  const std::u16string canonical = docjson::DV(input.utf16)->AsJSon(false, true);
  // Writes the document, parses that text again and compares the rewritten result with `canonical`
  // character by character, which is stricter than comparing counts. It runs whichever libraries
  // were passed in.
  for (bool indent : {false, true}) {
    docjson::IDocValue doc = docjson::DV(input.utf16);
    if (docjson::DV(doc->AsJSon(indent, false))->AsJSon(false, true) != canonical)
      std::fprintf(stderr, "%s: zor's unescaped output does not read back\n", input.name.c_str()), ok = false;
  }
  for (const auto& lib : libraries) {
    if (!lib->Parse(input)) {
      fail(*lib, "does not parse it");
      continue;
    }
    if (!lib->ChecksBySummary()) {
      const std::u16string widened = docjson::DV(platform::Widen(input.utf8))->AsJSon(false, true);
      // Write turned the units into UTF-8, so FromUtf8 brings them back before the exact
      // comparison.
      if (platform::FromUtf8(lib->Write(Style::kCompact)) != widened) fail(*lib, "differs from DV of the same units");
    } else {
      for (Style style : {Style::kCompact, Style::kIndented}) {
        // Compact text is checked even for adapters whose Writes says no, because it is the only
        // view of what they parsed.
        if (style == Style::kIndented && !lib->Writes(style)) continue;
        Summary got;
        // When the text is not JSON the second test is skipped and `got` keeps its zeros, which is
        // what the "got" line then shows.
        if (!SummarizeText(lib->Write(style), got) || !SummariesMatch(got, expected)) {
          fail(*lib,
               style == Style::kIndented ? "writes an indented text that disagrees" : "writes a text that disagrees");
          std::fprintf(stderr, "  got      %s\n", Describe(got).c_str());
        }
      }
    }
    // Frees the document before the next library parses, so the documents of different libraries
    // do not pile up.
    lib->Release();
  }
  return ok;
}

}  // namespace benchpeers
