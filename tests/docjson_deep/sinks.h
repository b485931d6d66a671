// Test sinks: a stream that keeps only a digest of what it is given, and
// writers that fail on chosen appends.
#pragma once

#include <cstdint>
#include <set>

#include "docjson.h"
#include "generated_docs.h"
#include "platform/streams.h"

namespace docjson_deep {

// Digests the bytes written (FNV-1a, as Digest) and stores none of them.
class DigestStream : public platform::TStream {
 public:
  int32_t Read(void*, int32_t) override { return 0; }
  int32_t Write(const void* buffer, int32_t count) override {
    const auto* bytes = static_cast<const unsigned char*>(buffer);
    for (int32_t i = 0; i < count; ++i) hash_ = (hash_ ^ bytes[i]) * 0x100000001b3ull;
    size_ += count;
    return count;
  }
  int64_t Seek(int64_t, platform::TSeekOrigin) override { return size_; }
  void SetSize(int64_t size) override { size_ = size; }
  uint64_t Hash() const { return hash_; }

 private:
  uint64_t hash_ = 0xcbf29ce484222325ull;
  int64_t size_ = 0;
};

// Counts appends (numbered from 1) and fails the chosen ones with -1; the
// others report the count of units, as a string sink does.
class FailingWriter : public docjson::TDocWriter {
 public:
  explicit FailingWriter(std::set<int> failing) : failing_(std::move(failing)) {}
  using docjson::TDocWriter::Append;
  int32_t Append(const char16_t*, int32_t count) override {
    ++appends_;
    return failing_.count(appends_) ? -1 : count;
  }
  void Reset() override { reset_ = true; }
  int Appends() const { return appends_; }
  bool WasReset() const { return reset_; }

 private:
  std::set<int> failing_;
  int appends_ = 0;
  bool reset_ = false;
};

// A stream whose chosen writes (numbered from 1) report -1.
class FailingStream : public platform::TMemoryStream {
 public:
  explicit FailingStream(std::set<int> failing) : failing_(std::move(failing)) {}
  int32_t Write(const void* buffer, int32_t count) override {
    if (failing_.count(++writes_)) return -1;
    return platform::TMemoryStream::Write(buffer, count);
  }
  int Writes() const { return writes_; }

 private:
  std::set<int> failing_;
  int writes_ = 0;
};

}  // namespace docjson_deep
