// The system code page: the process-wide setting, conversions through iconv,
// and the table that single-byte code pages are converted through.
#include <iconv.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/exceptions.h"
#include "platform/internal/ascii.h"
#include "platform/internal/codepage.h"
#include "platform/strings.h"

namespace platform {
namespace {

using internal::SingleByteTable;

const iconv_t kNoIconv = reinterpret_cast<iconv_t>(-1);

// The process-wide code page. The name is guarded so that a conversion on
// another thread never sees it half-written; the generation tells each
// thread, without the lock, that its copy is stale.
std::mutex code_page_mutex;
std::string code_page_name = "WINDOWS-1252";
std::atomic<uint64_t> code_page_generation{0};

bool IsUtf8Name(const std::string& name) {
  std::string upper;
  for (char c : name) upper += static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
  return upper == "UTF-8" || upper == "UTF8" || upper == "CP65001";
}

bool IsSurrogate(uint32_t c) { return c >= 0xD800 && c < 0xE000; }

std::string EncodeWithIconv(iconv_t cd, std::u16string_view text) {
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  std::string out;
  out.resize(text.size() * 4 + 16);
  char* in = const_cast<char*>(reinterpret_cast<const char*>(text.data()));
  size_t inLeft = text.size() * 2;
  char* dst = out.data();
  size_t dstLeft = out.size();
  while (inLeft > 0) {
    if (iconv(cd, &in, &inLeft, &dst, &dstLeft) != static_cast<size_t>(-1)) break;
    if (errno == E2BIG) {
      size_t used = dst - out.data();
      out.resize(out.size() * 2);
      dst = out.data() + used;
      dstLeft = out.size() - used;
      continue;
    }
    // With //IGNORE, iconv reports the skipped characters once the input is
    // used up: nothing is left to replace.
    if (inLeft < 2) break;
    // A character the code page lacks (or a broken surrogate): one '?'.
    if (dstLeft == 0) {
      size_t used = dst - out.data();
      out.resize(out.size() * 2);
      dst = out.data() + used;
      dstLeft = out.size() - used;
    }
    *dst++ = '?';
    --dstLeft;
    char16_t unit = static_cast<char16_t>(static_cast<uint8_t>(in[0]) | (static_cast<uint8_t>(in[1]) << 8));
    size_t skip = 2;
    if (unit >= 0xD800 && unit < 0xDC00 && inLeft >= 4) {
      char16_t next = static_cast<char16_t>(static_cast<uint8_t>(in[2]) | (static_cast<uint8_t>(in[3]) << 8));
      if (next >= 0xDC00 && next < 0xE000) skip = 4;
    }
    in += skip;
    inLeft -= skip;
  }
  // A stateful encoding (ISO-2022-JP) ends by shifting back to its initial state.
  while (iconv(cd, nullptr, nullptr, &dst, &dstLeft) == static_cast<size_t>(-1) && errno == E2BIG) {
    size_t used = dst - out.data();
    out.resize(out.size() * 2);
    dst = out.data() + used;
    dstLeft = out.size() - used;
  }
  out.resize(dst - out.data());
  return out;
}

std::u16string DecodeWithIconv(iconv_t cd, std::string_view text) {
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  std::u16string out;
  out.resize(text.size() + 8);
  char* in = const_cast<char*>(text.data());
  size_t inLeft = text.size();
  char* dst = reinterpret_cast<char*>(out.data());
  size_t dstLeft = out.size() * 2;
  auto grow = [&] {
    size_t used = dst - reinterpret_cast<char*>(out.data());
    out.resize(out.size() * 2);
    dst = reinterpret_cast<char*>(out.data()) + used;
    dstLeft = out.size() * 2 - used;
  };
  while (inLeft > 0) {
    if (iconv(cd, &in, &inLeft, &dst, &dstLeft) != static_cast<size_t>(-1)) break;
    if (errno == E2BIG) {
      grow();
      continue;
    }
    if (inLeft == 0) break;  // //IGNORE: the skipped bytes reported at the end
    if (dstLeft < 2) grow();
    char16_t replacement = 0xFFFD;
    std::memcpy(dst, &replacement, 2);
    dst += 2;
    dstLeft -= 2;
    ++in;
    --inLeft;
  }
  // A decoder that composes (CP1255, CP1258) still holds the last character.
  while (iconv(cd, nullptr, nullptr, &dst, &dstLeft) == static_cast<size_t>(-1) && errno == E2BIG) grow();
  out.resize((dst - reinterpret_cast<char*>(out.data())) / 2);
  return out;
}

// An iconv descriptor closed when it goes out of scope.
class Iconv {
 public:
  Iconv(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Iconv() {
    if (cd_ != kNoIconv) iconv_close(cd_);
  }
  Iconv(const Iconv&) = delete;
  Iconv& operator=(const Iconv&) = delete;
  bool ok() const { return cd_ != kNoIconv; }
  iconv_t get() const { return cd_; }

 private:
  iconv_t cd_;
};

// Builds the table from iconv, one byte and one unit at a time, then checks
// that iconv converts longer texts exactly as the table does (every pair of
// bytes, all units in one text): a code page that composes, shifts or needs
// more than one byte per character fails the check and keeps using iconv.
std::shared_ptr<const SingleByteTable> BuildSingleByteTable(const std::string& name) {
  Iconv decoder("UTF-16LE", name.c_str()), encoder(name.c_str(), "UTF-16LE");
  if (!decoder.ok() || !encoder.ok()) return nullptr;
  auto table = std::make_shared<SingleByteTable>();
  for (int b = 0; b < 256; ++b) {
    const char byte = static_cast<char>(b);
    const std::u16string unit = DecodeWithIconv(decoder.get(), std::string_view(&byte, 1));
    if (unit.size() != 1) return nullptr;
    table->toUnit[b] = unit[0];
  }
  std::string pairs(512, '\0');
  std::u16string expected(512, u'\0');
  for (int b = 0; b < 256; ++b) {
    for (int c = 0; c < 256; ++c) {
      pairs[2 * c] = static_cast<char>(b);
      pairs[2 * c + 1] = static_cast<char>(c);
      expected[2 * c] = table->toUnit[b];
      expected[2 * c + 1] = table->toUnit[c];
    }
    if (DecodeWithIconv(decoder.get(), pairs) != expected) return nullptr;
  }
  std::u16string units;
  std::string bytes;
  units.reserve(0x10000);
  bytes.reserve(0x10000);
  for (uint32_t u = 0; u < 0x10000; ++u) {
    if (IsSurrogate(u)) {
      table->toByte[u] = '?';
      continue;
    }
    const char16_t unit = static_cast<char16_t>(u);
    const std::string byte = EncodeWithIconv(encoder.get(), std::u16string_view(&unit, 1));
    if (byte.size() != 1) return nullptr;
    table->toByte[u] = static_cast<unsigned char>(byte[0]);
    units.push_back(unit);
    bytes.push_back(byte[0]);
  }
  // In runs of 256 units: iconv restarts after each character the code page
  // lacks, and a restart costs in proportion to what is left of the input.
  for (size_t at = 0; at < units.size(); at += 256) {
    const size_t count = std::min<size_t>(256, units.size() - at);
    if (EncodeWithIconv(encoder.get(), std::u16string_view(units).substr(at, count)) != bytes.substr(at, count))
      return nullptr;
  }
  table->asciiSame = true;
  for (int c = 0; c < 0x80; ++c)
    if (table->toUnit[c] != c || table->toByte[c] != c) table->asciiSame = false;
  return table;
}

// The tables built so far, the most recently used first; a few names at most.
constexpr size_t kTablesKept = 8;
std::mutex tables_mutex;
std::vector<std::pair<std::string, std::shared_ptr<const SingleByteTable>>> tables;

// What one thread knows of the code page, refreshed when the generation moves.
struct ThreadCodePage {
  uint64_t generation = UINT64_MAX;
  std::string name;
  bool utf8 = false;
  bool tableLooked = false;
  std::shared_ptr<const SingleByteTable> table;
  // iconv descriptors are not thread-safe, so each thread keeps its own
  // pair, opened on first use for the current code page.
  iconv_t encoder = kNoIconv;
  iconv_t decoder = kNoIconv;

  ThreadCodePage() = default;
  ThreadCodePage(const ThreadCodePage&) = delete;
  ThreadCodePage& operator=(const ThreadCodePage&) = delete;
  ~ThreadCodePage() { CloseIconv(); }

  void CloseIconv() {
    if (encoder != kNoIconv) iconv_close(encoder);
    if (decoder != kNoIconv) iconv_close(decoder);
    encoder = decoder = kNoIconv;
  }
  const SingleByteTable* Table() {
    if (!tableLooked) {
      table = internal::SingleByteTableFor(name);
      tableLooked = true;
    }
    return table.get();
  }
  iconv_t Encoder() {
    OpenIconv();
    return encoder;
  }
  iconv_t Decoder() {
    OpenIconv();
    return decoder;
  }

 private:
  void OpenIconv() {
    if (encoder != kNoIconv) return;
    encoder = iconv_open(name.c_str(), "UTF-16LE");
    decoder = iconv_open("UTF-16LE", name.c_str());
    if (encoder == kNoIconv || decoder == kNoIconv) {
      CloseIconv();
      throw EConvertError("No conversion available for code page " + name);
    }
  }
};

thread_local ThreadCodePage thread_code_page;

ThreadCodePage& CurrentCodePage() {
  ThreadCodePage& cp = thread_code_page;
  if (cp.generation == code_page_generation.load(std::memory_order_acquire)) return cp;
  std::lock_guard<std::mutex> lock(code_page_mutex);
  cp.CloseIconv();
  cp.name = code_page_name;
  cp.generation = code_page_generation.load(std::memory_order_relaxed);
  cp.utf8 = IsUtf8Name(cp.name);
  cp.tableLooked = false;
  cp.table.reset();
  return cp;
}

// The text through the table from unit `from` on (the units before it are
// ASCII and already in `out`, which holds one byte per unit of text).
std::string EncodeWithTable(const SingleByteTable& table, ThreadCodePage& cp, std::u16string_view text, size_t from,
                            std::string out) {
  const char16_t* src = text.data();
  const size_t n = text.size();
  char* dst = out.data() + from;
  size_t i = from;
  while (i < n) {
    const char16_t c = src[i];
    if (c < 0x80 && table.asciiSame) {
      const size_t run = internal::NarrowAsciiPrefix(src + i, n - i, dst);
      i += run;
      dst += run;
      continue;
    }
    if (!IsSurrogate(c)) {
      *dst++ = static_cast<char>(table.toByte[c]);
      ++i;
    } else if (c < 0xDC00 && i + 1 < n && src[i + 1] >= 0xDC00 && src[i + 1] < 0xE000) {
      // A character beyond the BMP: iconv says whether the code page has it.
      const std::string bytes = EncodeWithIconv(cp.Encoder(), text.substr(i, 2));
      if (bytes.size() > 2) return EncodeWithIconv(cp.Encoder(), text);  // no room in place
      std::memcpy(dst, bytes.data(), bytes.size());
      dst += bytes.size();
      i += 2;
    } else {
      *dst++ = '?';
      ++i;
    }
  }
  out.resize(static_cast<size_t>(dst - out.data()));
  return out;
}

std::u16string DecodeWithTable(const SingleByteTable& table, std::string_view text, size_t from, std::u16string out) {
  const char* src = text.data();
  const size_t n = text.size();
  char16_t* dst = out.data();
  size_t i = from;
  while (i < n) {
    const unsigned char b = static_cast<unsigned char>(src[i]);
    if (b < 0x80 && table.asciiSame) {
      i += internal::WidenAsciiPrefix(src + i, n - i, dst + i);
      continue;
    }
    dst[i++] = table.toUnit[b];
  }
  return out;
}

}  // namespace

namespace internal {

std::shared_ptr<const SingleByteTable> SingleByteTableFor(const std::string& name) {
  std::lock_guard<std::mutex> lock(tables_mutex);
  auto found = std::find_if(tables.begin(), tables.end(), [&](const auto& entry) { return entry.first == name; });
  if (found == tables.end()) {
    if (tables.size() == kTablesKept) tables.pop_back();
    tables.emplace(tables.begin(), name, BuildSingleByteTable(name));
  } else if (found != tables.begin()) {
    std::rotate(tables.begin(), found, found + 1);
  }
  return tables.front().second;
}

}  // namespace internal

void SetSystemCodePage(const std::string& name) {
  if (!IsUtf8Name(name)) {
    iconv_t probe = iconv_open(name.c_str(), "UTF-16LE");
    if (probe == kNoIconv) throw EConvertError("Unknown code page: " + name);
    iconv_close(probe);
  }
  std::lock_guard<std::mutex> lock(code_page_mutex);
  code_page_name = name;
  code_page_generation.fetch_add(1, std::memory_order_release);
}

std::string GetSystemCodePage() {
  std::lock_guard<std::mutex> lock(code_page_mutex);
  return code_page_name;
}

std::string ToAnsi(std::u16string_view text) {
  ThreadCodePage& cp = CurrentCodePage();
  if (cp.utf8) return ToUtf8(text);
  std::string out(text.size(), '\0');
  const size_t ascii = internal::NarrowAsciiPrefix(text.data(), text.size(), out.data());
  if (ascii == text.size()) return out;
  if (const SingleByteTable* table = cp.Table())
    return EncodeWithTable(*table, cp, text, table->asciiSame ? ascii : 0, std::move(out));
  return EncodeWithIconv(cp.Encoder(), text);
}

std::u16string FromAnsi(std::string_view text) {
  ThreadCodePage& cp = CurrentCodePage();
  if (cp.utf8) return FromUtf8(text);
  std::u16string out(text.size(), u'\0');
  const size_t ascii = internal::WidenAsciiPrefix(text.data(), text.size(), out.data());
  if (ascii == text.size()) return out;
  if (const SingleByteTable* table = cp.Table())
    return DecodeWithTable(*table, text, table->asciiSame ? ascii : 0, std::move(out));
  return DecodeWithIconv(cp.Decoder(), text);
}

}  // namespace platform
