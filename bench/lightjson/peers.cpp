// The adapters: the light model, nlohmann::json, JsonCpp and json-c.
#include "peers.h"

#include <json-c/json.h>
#include <json/json.h>

#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/strings.h"
#include "uLightJSON.h"

namespace lightbench {

// Puts four JSON libraries behind one interface so that their trees can be compared and their
// speed measured alike. A caller picks an entry of kLibraries and calls its parse function, which
// returns a Document owning that library's tree, or nullptr when the text is rejected. Write turns
// the tree back into text, and Summarize walks it recursively into a Summary, one stack frame per
// nesting level. The four walks have to count by the same rules, because SummariesMatch compares
// their results across libraries.
std::string DescribeSummary(const Summary& s) {
  return std::to_string(s.objects) + " objects, " + std::to_string(s.arrays) + " arrays, " + std::to_string(s.members) +
         " members, " + std::to_string(s.strings) + " strings (" + std::to_string(s.stringBytes) + " bytes), " +
         std::to_string(s.numbers) + " numbers (sum " + std::to_string(s.numberSum) + "), " +
         std::to_string(s.literals) + " literals";
}

// Counts must be equal, but libraries may visit members in different orders (nlohmann::json sorts
// by name, json-c keeps insertion order), and a floating-point sum depends on the order of
// addition. The tolerance scales with a's sum but not below 1: a sum of 5,000,000 allows 5e-6, a
// sum of 0.001 allows 1e-12. A NaN sum never matches.
bool SummariesMatch(const Summary& a, const Summary& b) {
  return a.objects == b.objects && a.arrays == b.arrays && a.strings == b.strings && a.numbers == b.numbers &&
         a.literals == b.literals && a.members == b.members && a.stringBytes == b.stringBytes &&
         std::fabs(a.numberSum - b.numberSum) <= 1e-12 * std::max(1.0, std::fabs(a.numberSum));
}

namespace {

// --- the light model --------------------------------------------------------

void SummarizeLight(const uLightJSON::TLightJSONbase* value, Summary& s) {
  using namespace uLightJSON;
  // For {"a":[1,true,"bc"]} the walk gives one object, one member, one array, one number with sum
  // 1, one literal, one string and 3 string bytes: 1 for the name and 2 for the value.
  switch (value->SelfType()) {
    case jsNumber:
      ++s.numbers;
      s.numberSum += static_cast<double>(static_cast<const TLightJSONnumber*>(value)->NumberValue);
      break;
    case jsString:
      ++s.strings;
      // Sizes are compared as UTF-8 bytes, so the text is converted before it is measured; an é
      // counts as 2.
      s.stringBytes += platform::ToUtf8(static_cast<const TLightJSONstring*>(value)->TextValue).size();
      break;
    case jsBoolean:
    case jsNull: ++s.literals; break;
    case jsList:
      ++s.arrays;
      for (int32_t i = 0; i < value->GetCount(); ++i) SummarizeLight(value->GetChild(i), s);
      break;
    case jsObject:
      ++s.objects;
      for (int32_t i = 0; i < value->GetCount(); ++i) {
        // An object's children are name and value entries, not the values themselves, so the walk
        // continues with EntryValue. The name adds to stringBytes but not to strings, as in the
        // other walks.
        const auto* entry = static_cast<const TLightJSONobjectmethod*>(value->GetChild(i));
        ++s.members;
        s.stringBytes += platform::ToUtf8(entry->EntryName).size();
        SummarizeLight(entry->EntryValue, s);
      }
      break;
    default: break;
  }
}

class LightDocument : public Document {
 public:
  // Takes ownership of root; the tree is freed with the document.
  explicit LightDocument(uLightJSON::TLightJSONbase* root) : root_(root) {}
  std::string Write() const override { return uLightJSON::TLightJSON::GenerateText(root_.get()); }
  Summary Summarize() const override {
    Summary s;
    SummarizeLight(root_.get(), s);
    return s;
  }

 private:
  std::unique_ptr<uLightJSON::TLightJSONbase> root_;
};

std::unique_ptr<Document> ParseLight(const std::string& text) {
  uLightJSON::TLightJSONbase* root = uLightJSON::TLightJSON::ParseText(text);
  if (!root) return nullptr;
  return std::make_unique<LightDocument>(root);
}

// --- nlohmann::json -------------------------------------------------------

void SummarizeNlohmann(const nlohmann::json& value, Summary& s) {
  switch (value.type()) {
    case nlohmann::json::value_t::object:
      ++s.objects;
      // A name repeated within one object is held once, with the last value: {"a":1,"a":2} counts
      // one member and adds 2 to the sum.
      for (const auto& [key, member] : value.items()) {
        ++s.members;
        s.stringBytes += key.size();
        SummarizeNlohmann(member, s);
      }
      break;
    case nlohmann::json::value_t::array:
      ++s.arrays;
      for (const auto& element : value) SummarizeNlohmann(element, s);
      break;
    case nlohmann::json::value_t::string:
      ++s.strings;
      s.stringBytes += value.get_ref<const std::string&>().size();
      break;
    // The parser stores 1 as unsigned, -1 as integer and 1.5 as float; all three count as plain
    // numbers.
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_unsigned:
    case nlohmann::json::value_t::number_float:
      ++s.numbers;
      s.numberSum += value.get<double>();
      break;
    default: ++s.literals; break;
  }
}

class NlohmannDocument : public Document {
 public:
  explicit NlohmannDocument(nlohmann::json root) : root_(std::move(root)) {}
  std::string Write() const override { return root_.dump(); }
  Summary Summarize() const override {
    Summary s;
    SummarizeNlohmann(root_, s);
    return s;
  }

 private:
  nlohmann::json root_;
};

std::unique_ptr<Document> ParseNlohmann(const std::string& text) {
  // The false turns exceptions off, so a syntax error comes back as a discarded value, which the
  // next line turns into nullptr.
  nlohmann::json root = nlohmann::json::parse(text, nullptr, false);
  if (root.is_discarded()) return nullptr;
  return std::make_unique<NlohmannDocument>(std::move(root));
}

// --- JsonCpp ---------------------------------------------------------------

void SummarizeJsonCpp(const Json::Value& value, Summary& s) {
  switch (value.type()) {
    case Json::objectValue:
      ++s.objects;
      for (auto it = value.begin(); it != value.end(); ++it) {
        ++s.members;
        s.stringBytes += it.name().size();
        SummarizeJsonCpp(*it, s);
      }
      break;
    case Json::arrayValue:
      ++s.arrays;
      for (const auto& element : value) SummarizeJsonCpp(element, s);
      break;
    case Json::stringValue:
      ++s.strings;
      s.stringBytes += value.asString().size();
      break;
    case Json::intValue:
    case Json::uintValue:
    case Json::realValue:
      ++s.numbers;
      s.numberSum += value.asDouble();
      break;
    default: ++s.literals; break;
  }
}

class JsonCppDocument : public Document {
 public:
  explicit JsonCppDocument(Json::Value root) : root_(std::move(root)) {
    // Empty indentation makes the writer leave out line breaks. 17 significant digits are enough
    // for a double to read back as the same value.
    builder_["indentation"] = "";
    builder_["precision"] = 17;
  }
  std::string Write() const override { return Json::writeString(builder_, root_); }
  Summary Summarize() const override {
    Summary s;
    SummarizeJsonCpp(root_, s);
    return s;
  }

 private:
  Json::Value root_;
  Json::StreamWriterBuilder builder_;
};

std::unique_ptr<Document> ParseJsonCpp(const std::string& text) {
  // Created on the first call and reused by later ones, so creating it is not repeated per parse;
  // concurrent calls would share this one reader.
  static const std::unique_ptr<Json::CharReader> reader(Json::CharReaderBuilder().newCharReader());
  Json::Value root;
  std::string errors;
  if (!reader->parse(text.data(), text.data() + text.size(), &root, &errors)) return nullptr;
  return std::make_unique<JsonCppDocument>(std::move(root));
}

// --- json-c ----------------------------------------------------------------

void SummarizeJsonC(json_object* value, Summary& s) {
  switch (json_object_get_type(value)) {
    // The braces are needed: the foreach macro declares variables, and the later case labels may
    // not jump past their initialization.
    case json_type_object: {
      ++s.objects;
      json_object_object_foreach(value, key, member) {
        ++s.members;
        s.stringBytes += std::strlen(key);
        SummarizeJsonC(member, s);
      }
      break;
    }
    case json_type_array:
      ++s.arrays;
      for (size_t i = 0; i < json_object_array_length(value); ++i)
        SummarizeJsonC(json_object_array_get_idx(value, i), s);
      break;
    case json_type_string:
      ++s.strings;
      // The stored length also covers bytes after an embedded NUL, where strlen would stop.
      s.stringBytes += static_cast<size_t>(json_object_get_string_len(value));
      break;
    case json_type_int:
    case json_type_double:
      ++s.numbers;
      s.numberSum += json_object_get_double(value);
      break;
    // json-c represents a JSON null as a NULL pointer, for which json_object_get_type gives
    // json_type_null, so nulls are counted here together with booleans.
    default: ++s.literals; break;
  }
}

class JsonCDocument : public Document {
 public:
  explicit JsonCDocument(json_object* root) : root_(root) {}
  // Gives back the single reference taken over from ParseJsonC, which frees the tree. A copy of
  // this object would give it back twice.
  ~JsonCDocument() override { json_object_put(root_); }
  std::string Write() const override {
    size_t length = 0;
    // The returned text lives in a buffer owned by root_, so it is copied into a string before
    // another call can replace it.
    const char* text = json_object_to_json_string_length(root_, JSON_C_TO_STRING_PLAIN, &length);
    return std::string(text, length);
  }
  Summary Summarize() const override {
    Summary s;
    SummarizeJsonC(root_, s);
    return s;
  }

 private:
  json_object* root_;
};

std::unique_ptr<Document> ParseJsonC(const std::string& text) {
  json_tokener* tokener = json_tokener_new();
  json_object* root = json_tokener_parse_ex(tokener, text.data(), static_cast<int>(text.size()));
  // The error code decides, not the pointer, since a NULL root can also stand for a JSON null.
  // Text that ends early, such as "[1,", leaves the code at json_tokener_continue and counts as a
  // failure. The code has to be read before the tokener is freed.
  bool ok = json_tokener_get_error(tokener) == json_tokener_success;
  json_tokener_free(tokener);
  if (!ok) {
    json_object_put(root);
    return nullptr;
  }
  return std::make_unique<JsonCDocument>(root);
}

}  // namespace

// The extern declaration in peers.h gives this const table external linkage. Its size is written
// in both places, so adding a library means changing both.
const Library kLibraries[4] = {
    {"light", ParseLight},
    {"nlohmann", ParseNlohmann},
    {"jsoncpp", ParseJsonCpp},
    {"json-c", ParseJsonC},
};

}  // namespace lightbench
