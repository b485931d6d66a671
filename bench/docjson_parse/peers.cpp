// The library adapters of bench_docjson_parse.
#include "peers.h"

#include <json-c/json.h>
#include <json/json.h>
#include <rapidjson/document.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <boost/json.hpp>
#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <sstream>

#include "docjson.h"
#include "platform/streams.h"
#include "platform/strings.h"

namespace parsebench {

namespace {

// Walks the tree depth first and only adds to `s`, so the caller must pass a cleared Summary;
// SummarizeText does. The recursion goes as deep as the document is nested.
void Count(const nlohmann::json& j, Summary& s) {
  switch (j.type()) {
    case nlohmann::json::value_t::object:
      ++s.objects;
      for (const auto& [name, value] : j.items()) {
        // Sizes are UTF-8 bytes, not characters: a name of one "é" adds 2. The tree keeps one
        // entry per name, so a name repeated within an object is counted once.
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
    // Signed, unsigned and floating values all land here and are summed as double, so integers
    // above 2^53 may be rounded first. A discarded value can't arrive, because SummarizeText stops
    // before counting one.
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
  // The widening to UTF-16 happens here, so Parse works on `text_` and ignores its argument.
  // Prepare must therefore run before Parse, and again for each new sample.
  void Prepare(const std::string& utf8) override { text_ = platform::FromUtf8(utf8); }
  bool Parse(const std::string&) override {
    doc_ = docjson::DV(text_);
    return static_cast<bool>(doc_);
  }
  // Needs a document from a successful Parse that Release has not dropped yet. The result is
  // converted back to UTF-8 so that it can be compared with the other libraries' text.
  std::string Write(bool indent) override { return platform::ToUtf8(doc_->AsJSon(indent, true)); }
  // Minimal escaping, as the peers write (UTF-16 out; the text is not converted).
  size_t WriteTimed(bool indent) override { return doc_->AsJSon(indent, false).size(); }
  void Release() override { doc_.Reset(); }
  // Returns a reference to the member itself, so what the caller sees changes with the next Parse
  // or Release.
  const docjson::IDocValue& Document() const { return doc_; }

 private:
  std::u16string text_;
  docjson::IDocValue doc_;
};

// ---- zor: ParseStream over the bytes in a memory stream ----
class ZorStream : public Library {
 public:
  const char* Name() const override { return "zor ParseStream"; }
  void Prepare(const std::string& utf8) override {
    // A new stream for each sample, so no bytes of a longer earlier sample remain behind the new
    // ones.
    stream_ = std::make_unique<platform::TMemoryStream>();
    // The length is passed as a 32-bit signed count, so a sample must stay below 2 GiB.
    stream_->Write(utf8.data(), static_cast<int32_t>(utf8.size()));
  }
  bool Parse(const std::string&) override {
    doc_ = docjson::TDocValue::ParseStream(*stream_);
    return static_cast<bool>(doc_);
  }
  bool TimesWrite() const override { return false; }  // the same writer as DV
  // The bytes were read one unit each (no UTF-8 decoding): the strings are
  // not the document's, so main compares this text with DV's of the widened bytes.
  std::string Write(bool indent) override { return platform::ToUtf8(doc_->AsJSon(indent, true)); }
  bool ChecksBySummary() const override { return false; }
  void Release() override { doc_.Reset(); }

 private:
  std::unique_ptr<platform::TMemoryStream> stream_;
  docjson::IDocValue doc_;
};

// ---- RapidJSON, UTF-16 DOM ----
class RapidUtf16 : public Library {
  using Doc = rapidjson::GenericDocument<rapidjson::UTF16<char16_t>>;

 public:
  const char* Name() const override { return "RapidJSON UTF-16"; }
  void Prepare(const std::string& utf8) override { text_ = platform::FromUtf8(utf8); }
  bool Parse(const std::string&) override {
    // A RapidJSON document takes its nodes from a pool that is freed with the document. Parsing
    // again into the same object would let the pool grow from run to run.
    doc_ = std::make_unique<Doc>();
    // This parse copies strings rather than decoding in place, so `text_` stays intact for the
    // next repetition.
    doc_->Parse(text_.c_str());
    return !doc_->HasParseError();
  }
  std::string Write(bool indent) override {
    rapidjson::GenericStringBuffer<rapidjson::UTF16<char16_t>> out;
    if (indent) {
      rapidjson::PrettyWriter<decltype(out), rapidjson::UTF16<char16_t>, rapidjson::UTF16<char16_t>> w(out);
      // One space per level instead of RapidJSON's default of four, the same width as
      // nlohmann::json's dump(1) and the JsonCpp adapter use.
      w.SetIndent(' ', 1);
      doc_->Accept(w);
    } else {
      rapidjson::Writer<decltype(out), rapidjson::UTF16<char16_t>, rapidjson::UTF16<char16_t>> w(out);
      doc_->Accept(w);
    }
    // GetSize counts bytes while the string constructor wants UTF-16 units: 20 bytes are 10 units.
    return platform::ToUtf8(std::u16string(out.GetString(), out.GetSize() / sizeof(char16_t)));
  }
  void Release() override { doc_.reset(); }

 private:
  std::u16string text_;
  std::unique_ptr<Doc> doc_;
};

// ---- RapidJSON, UTF-8 DOM ----
class RapidUtf8 : public Library {
 public:
  const char* Name() const override { return "RapidJSON UTF-8"; }
  bool Parse(const std::string& utf8) override {
    doc_ = std::make_unique<rapidjson::Document>();
    doc_->Parse(utf8.c_str(), utf8.size());
    return !doc_->HasParseError();
  }
  std::string Write(bool indent) override {
    rapidjson::StringBuffer out;
    if (indent) {
      rapidjson::PrettyWriter<rapidjson::StringBuffer> w(out);
      w.SetIndent(' ', 1);
      doc_->Accept(w);
    } else {
      rapidjson::Writer<rapidjson::StringBuffer> w(out);
      doc_->Accept(w);
    }
    return std::string(out.GetString(), out.GetSize());
  }
  void Release() override { doc_.reset(); }

 private:
  std::unique_ptr<rapidjson::Document> doc_;
};

// ---- Boost.JSON ----
class BoostJson : public Library {
 public:
  const char* Name() const override { return "Boost.JSON"; }
  bool Parse(const std::string& utf8) override {
    boost::system::error_code ec;
    // With an error code passed in, a syntax error is reported through `ec` instead of being
    // thrown, so Parse can return false.
    doc_ = boost::json::parse(utf8, ec);
    return !ec;
  }
  bool CanIndent() const override { return false; }  // no pretty printer in this version
  std::string Write(bool) override { return boost::json::serialize(doc_); }
  void Release() override { doc_ = nullptr; }

 private:
  boost::json::value doc_;
};

// ---- nlohmann::json ----
class Nlohmann : public Library {
 public:
  const char* Name() const override { return "nlohmann::json"; }
  bool Parse(const std::string& utf8) override {
    // The last argument turns exceptions off; invalid text then gives a discarded value, which the
    // next line tests.
    doc_ = nlohmann::json::parse(utf8, nullptr, false);
    return !doc_.is_discarded();
  }
  std::string Write(bool indent) override { return indent ? doc_.dump(1) : doc_.dump(); }
  void Release() override { doc_ = nullptr; }

 private:
  nlohmann::json doc_;
};

// ---- JsonCpp ----
class JsonCpp : public Library {
 public:
  const char* Name() const override { return "JsonCpp"; }
  bool Parse(const std::string& utf8) override {
    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    // Drops the previous tree first, so a failed parse can't leave the last document in place.
    doc_ = Json::Value();
    return reader->parse(utf8.data(), utf8.data() + utf8.size(), &doc_, nullptr);
  }
  std::string Write(bool indent) override {
    Json::StreamWriterBuilder builder;
    builder["indentation"] = indent ? " " : "";
    return Json::writeString(builder, doc_);
  }
  void Release() override { doc_ = Json::Value(); }

 private:
  Json::Value doc_;
};

// ---- json-c, whole text or 1 KiB chunks ----
class JsonC : public Library {
 public:
  explicit JsonC(bool chunked) : chunked_(chunked) {}
  // json-c objects are plain C pointers with a reference count, so unlike the other adapters'
  // members this one must be released by hand.
  ~JsonC() override { Release(); }
  const char* Name() const override { return chunked_ ? "json-c 1 KiB chunks" : "json-c"; }
  bool Parse(const std::string& utf8) override {
    // `doc_` is overwritten below, and without this the document of the previous parse would leak.
    Release();
    if (!chunked_) {
      doc_ = json_tokener_parse(utf8.c_str());
      return doc_ != nullptr;
    }
    // The tokener carries the parse state from chunk to chunk, so a token may be split across a
    // boundary.
    json_tokener* tok = json_tokener_new();
    // A text of 2500 bytes is fed as 1024, 1024 and 452 bytes.
    for (size_t at = 0; at < utf8.size(); at += 1024) {
      const int n = static_cast<int>(std::min<size_t>(1024, utf8.size() - at));
      doc_ = json_tokener_parse_ex(tok, utf8.data() + at, n);
      // "Continue" means the value is still incomplete and more input is needed. Anything else
      // ends the loop, either a finished document or a syntax error.
      if (json_tokener_get_error(tok) != json_tokener_continue) break;
    }
    // Read before the tokener is freed. Truncated text still stands at "continue" here and so
    // fails; for empty text the loop never runs and the null `doc_` makes the result false.
    const bool ok = json_tokener_get_error(tok) == json_tokener_success;
    json_tokener_free(tok);
    return ok && doc_;
  }
  bool TimesWrite() const override { return !chunked_; }
  std::string Write(bool indent) override {
    // The returned characters belong to the json-c object; the conversion to std::string copies
    // them, so the result outlives Release.
    return json_object_to_json_string_ext(
        doc_, indent ? JSON_C_TO_STRING_PRETTY | JSON_C_TO_STRING_SPACED : JSON_C_TO_STRING_PLAIN);
  }
  // Gives up this adapter's one reference. Clearing the pointer makes a second call harmless,
  // which matters because Parse and the destructor both call it.
  void Release() override {
    if (doc_) json_object_put(doc_);
    doc_ = nullptr;
  }

 private:
  bool chunked_;
  json_object* doc_ = nullptr;
};

}  // namespace

// Every text is judged by the same parser, nlohmann::json, whichever library wrote it. On invalid
// text it returns false and leaves `out` untouched.
bool SummarizeText(const std::string& utf8, Summary& out) {
  const nlohmann::json j = nlohmann::json::parse(utf8, nullptr, false);
  if (j.is_discarded()) return false;
  out = Summary{};
  Count(j, out);
  return true;
}

// Counts and byte totals must be equal, but the number sums may differ slightly, since libraries
// can print the same double with different digits. The tolerance is relative to `a` with a floor:
// a sum of 1,000,000 allows 0.001, a sum of 0.5 allows 1e-9.
bool SummariesMatch(const Summary& a, const Summary& b) {
  const double scale = std::max(1.0, std::fabs(a.numberSum));
  return a.objects == b.objects && a.arrays == b.arrays && a.strings == b.strings && a.numbers == b.numbers &&
         a.booleans == b.booleans && a.nulls == b.nulls && a.nameBytes == b.nameBytes &&
         a.stringBytes == b.stringBytes && std::fabs(a.numberSum - b.numberSum) <= 1e-9 * scale;
}

// The closing group of three is booleans, nulls and name bytes, in that order. snprintf cuts the
// text at the buffer's size rather than overrunning it.
std::string Describe(const Summary& s) {
  char text[256];
  std::snprintf(text, sizeof text, "%ld objects, %ld arrays, %ld strings, %ld numbers (sum %.10g), %ld/%ld/%ld",
                s.objects, s.arrays, s.strings, s.numbers, s.numberSum, s.booleans, s.nulls, s.nameBytes);
  return text;
}

// The caller owns the adapters, and their order here is the order of the result. json-c appears
// twice, first parsing the whole text and then in chunks; the chunked one is not timed for
// writing.
std::vector<std::unique_ptr<Library>> MakeLibraries() {
  std::vector<std::unique_ptr<Library>> libs;
  libs.push_back(std::make_unique<ZorDV>());
  libs.push_back(std::make_unique<ZorStream>());
  libs.push_back(std::make_unique<RapidUtf16>());
  libs.push_back(std::make_unique<RapidUtf8>());
  libs.push_back(std::make_unique<BoostJson>());
  libs.push_back(std::make_unique<Nlohmann>());
  libs.push_back(std::make_unique<JsonCpp>());
  libs.push_back(std::make_unique<JsonC>(false));
  libs.push_back(std::make_unique<JsonC>(true));
  return libs;
}

}  // namespace parsebench
