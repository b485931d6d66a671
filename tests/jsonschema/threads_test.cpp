// One compiled schema validating from several threads at once (this suite
// runs under ThreadSanitizer in scripts/tsan.sh).
#include <atomic>
#include <thread>

#include "cases.h"

namespace {

TEST(JsonSchemaThreads, OneSchemaManyThreads) {
  const zorJsonSchema::TJsonSchema schema = zorJsonSchema::TJsonSchema::CompileUtf8(R"({
    "$defs": {"tag": {"type": "string", "pattern": "^[a-z]+$"}},
    "type": "object", "required": ["id", "tags"],
    "properties": {"id": {"type": "integer", "minimum": 0},
                   "tags": {"type": "array", "items": {"$ref": "#/$defs/tag"}, "uniqueItems": true}},
    "unevaluatedProperties": false})");
  constexpr int kThreads = 6;
  constexpr int kRounds = 300;
  std::atomic<int> wrong{0};
  std::vector<std::thread> threads;
  // A shared value, read by every thread, and one per thread.
  const docjson::IDocValue shared = jsonschematest::Json(R"({"id": 1, "tags": ["a", "b"], "x": 0})");
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      const docjson::IDocValue own = docjson::ParseUtf8("{\"id\": " + std::to_string(t) + ", \"tags\": [\"q\"]}").Value;
      for (int i = 0; i < kRounds; ++i) {
        if (!schema.IsValid(own)) ++wrong;
        const auto result = schema.Validate(shared);
        if (result.Valid || result.Violations.size() != 1 || result.Violations[0].InstanceLocation != "/x") ++wrong;
      }
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(wrong.load(), 0);
}

TEST(JsonSchemaThreads, CompilingOnSeveralThreads) {
  // The built-in meta-schema is compiled once for the process, whoever asks first.
  std::atomic<int> failures{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&] {
      try {
        const auto schema = zorJsonSchema::TJsonSchema::CompileUtf8(R"({"properties": {"a": {"minimum": 2}}})");
        if (schema.IsValid(docjson::ParseUtf8(R"({"a": 1})").Value)) ++failures;
      } catch (...) {
        ++failures;
      }
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(failures.load(), 0);
}

}  // namespace
