// The event reader adapters (json_readers.h).
//
// The work each side does per read, so that the figures compare like with
// like:
//   RapidJSON Reader (kParseDefaultFlags): checks the grammar; copies each
//     string and name into the reader's stack, unescaped, and passes it to
//     the handler (no UTF-8 check: kParseValidateEncodingFlag is off);
//     converts every number while reading it, an integer to
//     int/unsigned/int64/uint64 and any other to a double
//     (StrtodNormalPrecision: the digits as a double times a power of ten,
//     off by a unit in the last place now and then), and calls the handler's
//     Int/Uint/Int64/Uint64/Double.
//   RapidJSON Reader full precision (kParseFullPrecisionFlag): the same with
//     the nearest double (the slower exact conversion): what the handler
//     taking number values is judged against.
//   zor EventReader (zor_json::Read, RFC 8259, UTF-8 refused when malformed):
//     checks the grammar and the UTF-8; views each string and name in the
//     text (one holding an escape is unescaped into a buffer reused from
//     string to string); an integer that fits int64 is converted while
//     reading, any other number is kept as its digits and exponent until the
//     handler asks for Double(). The do-nothing handler asks for nothing.
//   zor EventReader + number values: the handler takes every number's
//     Double() (the nearest double), as RapidJSON full precision does.
#include "json_readers.h"

#include <rapidjson/reader.h>

#include <cstdio>

#include "json/event_reader.h"

namespace benchpeers {

namespace {

// ---- ours: zor_json::Read into a handler ----

// The handler that does nothing; `Values` takes every number's double.
template <bool kValues>
struct ZorNothing {
  double sink = 0;
  void BeginObject() {}
  void EndObject() {}
  void BeginArray() {}
  void EndArray() {}
  void Name(std::string_view) {}
  void String(std::string_view) {}
  void Number(const zor_json::EventReader& reader) {
    if constexpr (kValues) sink += reader.Double();
  }
  void Bool(bool) {}
  void Null() {}
};

struct ZorCounter {
  Summary& s;
  void BeginObject() { ++s.objects; }
  void EndObject() {}
  void BeginArray() { ++s.arrays; }
  void EndArray() {}
  void Name(std::string_view name) { s.nameBytes += static_cast<long>(name.size()); }
  void String(std::string_view text) {
    ++s.strings;
    s.stringBytes += static_cast<long>(text.size());
  }
  void Number(const zor_json::EventReader& reader) {
    ++s.numbers;
    s.numberSum += reader.Double();
  }
  void Bool(bool) { ++s.booleans; }
  void Null() { ++s.nulls; }
};

template <bool kValues>
class ZorEventReader : public EventReaderAdapter {
 public:
  const char* Name() const override { return kValues ? "zor EventReader + number values" : "zor EventReader"; }
  bool Read(const Input& input) override {
    ZorNothing<kValues> handler;
    const bool ok = !zor_json::Read(input.utf8, handler);
    sink_ += handler.sink;  // kept, so that the values are computed
    return ok;
  }
  bool Count(const Input& input, Summary& out) override {
    out = Summary{};
    ZorCounter counter{out};
    return !zor_json::Read(input.utf8, counter);
  }

 private:
  double sink_ = 0;
};

// ---- RapidJSON's SAX Reader ----

struct RapidCounter : rapidjson::BaseReaderHandler<rapidjson::UTF8<>, RapidCounter> {
  Summary& s;
  explicit RapidCounter(Summary& summary) : s(summary) {}
  bool Number(double value) {
    ++s.numbers;
    s.numberSum += value;
    return true;
  }
  bool Null() { return ++s.nulls, true; }
  bool Bool(bool) { return ++s.booleans, true; }
  bool Int(int i) { return Number(i); }
  bool Uint(unsigned u) { return Number(u); }
  bool Int64(int64_t i) { return Number(static_cast<double>(i)); }
  bool Uint64(uint64_t u) { return Number(static_cast<double>(u)); }
  bool Double(double d) { return Number(d); }
  bool String(const char*, rapidjson::SizeType length, bool) {
    ++s.strings;
    s.stringBytes += length;
    return true;
  }
  bool Key(const char*, rapidjson::SizeType length, bool) { return s.nameBytes += length, true; }
  bool StartObject() { return ++s.objects, true; }
  bool EndObject(rapidjson::SizeType) { return true; }
  bool StartArray() { return ++s.arrays, true; }
  bool EndArray(rapidjson::SizeType) { return true; }
};

template <unsigned kFlags>
class RapidReader : public EventReaderAdapter {
 public:
  const char* Name() const override {
    return kFlags == rapidjson::kParseDefaultFlags ? "RapidJSON Reader" : "RapidJSON Reader full precision";
  }
  bool Read(const Input& input) override {
    rapidjson::BaseReaderHandler<> nothing;
    return Parse(input, nothing);
  }
  bool Count(const Input& input, Summary& out) override {
    out = Summary{};
    RapidCounter counter(out);
    return Parse(input, counter);
  }

 private:
  template <class Handler>
  static bool Parse(const Input& input, Handler& handler) {
    rapidjson::Reader reader;
    rapidjson::StringStream stream(input.utf8.c_str());
    return !reader.Parse<kFlags>(stream, handler).IsError();
  }
};

}  // namespace

std::vector<std::unique_ptr<EventReaderAdapter>> MakeEventReaders() {
  std::vector<std::unique_ptr<EventReaderAdapter>> readers;
  readers.push_back(std::make_unique<ZorEventReader<false>>());
  readers.push_back(std::make_unique<ZorEventReader<true>>());
  readers.push_back(std::make_unique<RapidReader<rapidjson::kParseDefaultFlags>>());
  readers.push_back(std::make_unique<RapidReader<rapidjson::kParseFullPrecisionFlag>>());
  return readers;
}

bool CheckEventReaders(const Input& input, const std::vector<std::unique_ptr<EventReaderAdapter>>& readers) {
  Summary expected;
  if (!SummarizeSample(input, expected)) return false;
  bool ok = true;
  for (const auto& reader : readers) {
    Summary got;
    const bool counted = reader->Count(input, got);
    if (counted && SummariesMatch(got, expected) && reader->Read(input)) continue;
    std::fprintf(stderr, "%s: %s %s\n  expected %s\n  got      %s\n", input.name.c_str(), reader->Name(),
                 counted ? "reads events that disagree" : "does not read it", Describe(expected).c_str(),
                 Describe(got).c_str());
    ok = false;
  }
  return ok;
}

}  // namespace benchpeers
