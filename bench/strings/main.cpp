// bench_strings: the platform's text conversions beside ICU, UTF8-CPP and
// glibc's iconv, on the sample files: UTF-8 to UTF-16 and back (FromUtf8,
// ToUtf8), and UTF-16 to Windows-1252 and back (ToAnsi, FromAnsi under the
// default code page). canada and citm_catalog are almost all ASCII, twitter
// has long runs of CJK text, emoji included (one '?' each in Windows-1252).
// Every converter's output is checked against ours, byte for byte, before
// anything is timed.
#include <benchmark/benchmark.h>
#include <iconv.h>
#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>
#include <unicode/ustring.h>

#include <utf8cpp/utf8.h>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "bench_common.h"
#include "platform/strings.h"

namespace {

// main builds its task list in this order and picks from it by index (tasks[0] to tasks[11]), so a
// fourth name here would shift every index from tasks[3] on.
const char* const kFiles[] = {"canada", "citm_catalog", "twitter"};

// One text in three encodings. main derives utf16 from utf8 and ansi from utf16 with the
// platform's own functions, so a converter is measured against our reading of the file.
struct Sample {
  std::string name;
  std::string utf8;
  std::u16string utf16;
  std::string ansi;  // Windows-1252
};
// Must be complete before Register runs: the registered benchmarks keep pointers to the elements,
// and a later push_back could move them.
std::vector<Sample> g_samples;

// ---- ICU ----

std::u16string IcuFromUtf8(const std::string& text) {
  // One UTF-16 unit per input byte is always enough: sequences of 1, 2 or 3 bytes give one unit,
  // and 4 bytes give two. So no first call to measure the length is needed.
  std::u16string out(text.size(), u'\0');
  int32_t length = 0;
  UErrorCode status = U_ZERO_ERROR;
  u_strFromUTF8WithSub(reinterpret_cast<UChar*>(out.data()), static_cast<int32_t>(out.size()), &length, text.data(),
                       static_cast<int32_t>(text.size()), 0xFFFD, nullptr, &status);
  // Pure ASCII fills the buffer exactly, leaving no room for ICU's terminator. ICU reports that as
  // a warning, which U_SUCCESS accepts; real errors give an empty string.
  out.resize(U_SUCCESS(status) ? static_cast<size_t>(length) : 0);
  return out;
}

std::string IcuToUtf8(const std::u16string& text) {
  // The worst case is 3 bytes per unit: a unit outside a surrogate pair needs at most 3, a pair 4
  // for its two units, and U+FFFD in place of a lone surrogate 3.
  std::string out(text.size() * 3, '\0');
  int32_t length = 0;
  UErrorCode status = U_ZERO_ERROR;
  u_strToUTF8WithSub(out.data(), static_cast<int32_t>(out.size()), &length, reinterpret_cast<const UChar*>(text.data()),
                     static_cast<int32_t>(text.size()), 0xFFFD, nullptr, &status);
  out.resize(U_SUCCESS(status) ? static_cast<size_t>(length) : 0);
  return out;
}

// One '?' for each character the code page lacks. (ICU's own substitution
// callback writes nothing for default-ignorable characters, where ours and
// iconv write '?'.)
void QuestionMark(const void*, UConverterFromUnicodeArgs* args, const UChar*, int32_t, UChar32,
                  UConverterCallbackReason reason, UErrorCode* status) {
  if (reason > UCNV_IRREGULAR) return;  // reset, close, clone
  *status = U_ZERO_ERROR;
  // ICU enters the callback with the conversion error set in status. It has to be cleared before
  // this call, which does nothing on a failed status, and so that the conversion goes on after the
  // '?'.
  ucnv_cbFromUWriteBytes(args, "?", 1, 0, status);
}

// ICU's Windows-1252 converter with '?' for what the code page lacks, as ours.
class IcuCodePage {
 public:
  // ICU functions return at once when handed a failed status, so a single check at the end covers
  // both the open and the callback setup.
  IcuCodePage() {
    UErrorCode status = U_ZERO_ERROR;
    converter_ = ucnv_open("windows-1252", &status);
    ucnv_setFromUCallBack(converter_, QuestionMark, nullptr, nullptr, nullptr, &status);
    benchcommon::Check(U_SUCCESS(status), "ICU has no windows-1252 converter");
  }
  ~IcuCodePage() { ucnv_close(converter_); }
  std::string From16(const std::u16string& text) {
    // Each character yields one byte, and a surrogate pair yields a single '?', so the unit count
    // is an upper bound. The extra one leaves room for the terminator.
    std::string out(text.size() + 1, '\0');
    UErrorCode status = U_ZERO_ERROR;
    // ucnv_fromUChars resets the converter before it starts, so nothing carries over from the
    // previous call on the shared instance.
    const int32_t length =
        ucnv_fromUChars(converter_, out.data(), static_cast<int32_t>(out.size()),
                        reinterpret_cast<const UChar*>(text.data()), static_cast<int32_t>(text.size()), &status);
    out.resize(U_SUCCESS(status) ? static_cast<size_t>(length) : 0);
    return out;
  }
  std::u16string To16(const std::string& text) {
    // A single-byte code page gives one unit per byte; again one more for the terminator.
    std::u16string out(text.size() + 1, u'\0');
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length =
        ucnv_toUChars(converter_, reinterpret_cast<UChar*>(out.data()), static_cast<int32_t>(out.size()), text.data(),
                      static_cast<int32_t>(text.size()), &status);
    out.resize(U_SUCCESS(status) ? static_cast<size_t>(length) : 0);
    return out;
  }

 private:
  UConverter* converter_ = nullptr;
};

// ---- UTF8-CPP (valid input only: it throws on malformed text) ----

std::u16string Utf8CppFromUtf8(const std::string& text) {
  std::u16string out;
  // The byte count is an upper bound on the units, so the back_inserter never makes the string
  // grow.
  out.reserve(text.size());
  utf8::utf8to16(text.begin(), text.end(), std::back_inserter(out));
  return out;
}

std::string Utf8CppToUtf8(const std::u16string& text) {
  std::string out;
  // An estimate, not a bound: ASCII needs 1 byte per unit, but 1000 CJK units need 3000 bytes
  // against the 1500 reserved, and the string then grows while it is filled.
  out.reserve(text.size() * 3 / 2);
  utf8::utf16to8(text.begin(), text.end(), std::back_inserter(out));
  return out;
}

// ---- glibc iconv, UTF-8 <-> UTF-16LE (valid input) ----

class Iconv {
 public:
  Iconv(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Iconv() { iconv_close(cd_); }
  // `room` bytes of output for each input byte.
  std::string Convert(const char* data, size_t size, size_t room) {
    // Null arguments put the descriptor back in its initial state. It is reused between calls, and
    // one that stopped on an error could leave state behind.
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    std::string out(size * room + 4, '\0');
    char* in = const_cast<char*>(data);
    char* dst = out.data();
    size_t inLeft = size, outLeft = out.size();
    // iconv gives -1 for malformed input, a cut-off sequence at the end or a full buffer; each
    // becomes an empty result.
    if (iconv(cd_, &in, &inLeft, &dst, &outLeft) == static_cast<size_t>(-1)) return {};
    // iconv lowers outLeft by what it writes. Three ASCII bytes to UTF-16 with room 2: the buffer
    // has 10 bytes, 4 are left, so 6 are kept.
    out.resize(out.size() - outLeft);
    return out;
  }

 private:
  iconv_t cd_;
};

std::u16string IconvFromUtf8(const std::string& text) {
  // Opened on the first call, which is Register's check, so iconv_open stays out of the timings.
  // Naming the byte order keeps iconv from writing a byte order mark.
  static Iconv cd("UTF-16LE", "UTF-8");
  const std::string bytes = cd.Convert(text.data(), text.size(), 2);
  // The bytes are taken as native char16_t, which holds on a little-endian host. This copy is part
  // of the timed work.
  return std::u16string(reinterpret_cast<const char16_t*>(bytes.data()), bytes.size() / 2);
}

std::string IconvToUtf8(const std::u16string& text) {
  static Iconv cd("UTF-8", "UTF-16LE");
  // A 2-byte unit becomes at most 3 bytes of UTF-8, or 1.5 per input byte, so a room of 2 is
  // enough.
  return cd.Convert(reinterpret_cast<const char*>(text.data()), text.size() * 2, 2);
}

// ---- the tasks ----

template <typename Result>
struct Converter {
  // Becomes the last part of the benchmark's name; main passes the same strings to PrintSummary,
  // so change both together.
  const char* library;
  std::function<Result(const Sample&)> convert;
};

// Ours must stay first in this and the other lists: Register takes the front entry's output as the
// expected one.
std::vector<Converter<std::u16string>> ToUtf16Converters() {
  return {
      {"zor FromUtf8", [](const Sample& s) { return platform::FromUtf8(s.utf8); }},
      {"ICU", [](const Sample& s) { return IcuFromUtf8(s.utf8); }},
      {"UTF8-CPP", [](const Sample& s) { return Utf8CppFromUtf8(s.utf8); }},
      {"iconv", [](const Sample& s) { return IconvFromUtf8(s.utf8); }},
  };
}

std::vector<Converter<std::string>> ToUtf8Converters() {
  return {
      {"zor ToUtf8", [](const Sample& s) { return platform::ToUtf8(s.utf16); }},
      {"ICU", [](const Sample& s) { return IcuToUtf8(s.utf16); }},
      {"UTF8-CPP", [](const Sample& s) { return Utf8CppToUtf8(s.utf16); }},
      {"iconv", [](const Sample& s) { return IconvToUtf8(s.utf16); }},
  };
}

// Built on first use, during Register's check, so opening the converter is not timed. Returned by
// reference because the object owns the ICU handle and closes it.
IcuCodePage& Icu1252() {
  static IcuCodePage converter;
  return converter;
}

std::vector<Converter<std::string>> ToAnsiConverters() {
  return {
      {"zor ToAnsi", [](const Sample& s) { return platform::ToAnsi(s.utf16); }},
      {"ICU", [](const Sample& s) { return Icu1252().From16(s.utf16); }},
  };
}

std::vector<Converter<std::u16string>> FromAnsiConverters() {
  return {
      {"zor FromAnsi", [](const Sample& s) { return platform::FromAnsi(s.ansi); }},
      {"ICU", [](const Sample& s) { return Icu1252().To16(s.ansi); }},
  };
}

// Checks each converter against the first (ours) and registers it.
template <typename Result>
void Register(const std::string& task, const std::vector<Converter<Result>>& converters, bool ansiInput) {
  for (const Sample& sample : g_samples) {
    const Result expected = converters.front().convert(sample);
    for (const Converter<Result>& c : converters) {
      benchcommon::Check(c.convert(sample) == expected,
                         task + "/" + sample.name + ": " + c.library + " differs from ours");
      const std::string name = task + "/" + sample.name + "/" + c.library;
      // The benchmark runs after Register has returned, so it holds a pointer into the global
      // g_samples, and a copy of c, whose vector is a temporary in main.
      const Sample* s = &sample;
      // Except when reading Windows-1252, the UTF-8 size counts, whatever the real input. A CJK
      // character counts 3 bytes there, though it is 2 in UTF-16 and one '?' in ansi.
      const size_t bytes = ansiInput ? sample.ansi.size() : sample.utf8.size();
      benchmark::RegisterBenchmark(name.c_str(),
                                   [s, c, bytes](benchmark::State& state) {
                                     for (auto _ : state) benchmark::DoNotOptimize(c.convert(*s));
                                     state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
                                   })
          ->MinTime(benchcommon::QuickRun() ? 0.05 : 0.2)
          ->Unit(benchmark::kMicrosecond);
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  // Has to come before the first ToAnsi below, and must name the same code page as the ICU
  // converter, or the checks in Register compare different encodings.
  platform::SetSystemCodePage("WINDOWS-1252");
  for (const char* file : kFiles) {
    Sample s{file, benchcommon::LoadSample(file), {}, {}};
    s.utf16 = platform::FromUtf8(s.utf8);
    s.ansi = platform::ToAnsi(s.utf16);
    g_samples.push_back(std::move(s));
  }
  Register("to UTF-16", ToUtf16Converters(), false);
  Register("to UTF-8", ToUtf8Converters(), false);
  Register("to Windows-1252", ToAnsiConverters(), false);
  Register("from Windows-1252", FromAnsiConverters(), true);
  benchcommon::SummaryReporter reporter;
  if (!benchcommon::Run(argc, argv, reporter)) return 1;
  // Rebuilds the names Register made, without the library, task by task and file by file: the
  // index is 3 * task + file, so tasks[7] is "to Windows-1252/citm_catalog".
  std::vector<std::string> tasks;
  for (const char* task : {"to UTF-16", "to UTF-8", "to Windows-1252", "from Windows-1252"})
    for (const Sample& s : g_samples) tasks.push_back(std::string(task) + "/" + s.name);
  // One table per pair of directions: ours first in each.
  benchcommon::PrintSummary(reporter, "UTF-8 -> UTF-16, MB/s of UTF-8 input", {tasks[0], tasks[1], tasks[2]},
                            {"zor FromUtf8", "ICU", "UTF8-CPP", "iconv"});
  benchcommon::PrintSummary(reporter, "UTF-16 -> UTF-8, MB/s of UTF-8 output", {tasks[3], tasks[4], tasks[5]},
                            {"zor ToUtf8", "ICU", "UTF8-CPP", "iconv"});
  benchcommon::PrintSummary(reporter, "UTF-16 -> Windows-1252, MB/s of UTF-8 text", {tasks[6], tasks[7], tasks[8]},
                            {"zor ToAnsi", "ICU"});
  benchcommon::PrintSummary(reporter, "Windows-1252 -> UTF-16, MB/s of Windows-1252 input",
                            {tasks[9], tasks[10], tasks[11]}, {"zor FromAnsi", "ICU"});
  benchmark::Shutdown();
  return 0;
}
