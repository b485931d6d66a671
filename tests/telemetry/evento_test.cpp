// Counting events in weekly files and uploading the older files.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <latch>
#include <sstream>
#include <thread>
#include <vector>

#include "platform/com/http_request.h"
#include "platform/datetime.h"
#include "platform/files.h"
#include "platform/stringlist.h"
#include "support/files.h"
#include "support/temp_dir.h"
#include "test_http_server.h"
#include "zorTelemetria.h"

namespace {

namespace fs = std::filesystem;
using zorTelemetria::TzorTelemetria;

using zortest::ReadFile;
using zortest::WriteFile;

// Each character adds 6 bits at the low end of `bits`, and a byte goes out as soon as 8 are
// waiting. For "SGVs" the waiting count runs 6, 12 to 4, 10 to 2, 8 to 0, which gives the three
// bytes "Hel". Bits already used drift upwards and the mask with 0xFF drops them. The text must be
// one unbroken run of alphabet characters, with padding only at its end.
std::string DecodeBase64(const std::string& text) {
  const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  uint32_t bits = 0;
  int count = 0;
  for (char c : text) {
    if (c == '=') break;
    bits = (bits << 6) | static_cast<uint32_t>(alphabet.find(c));
    if ((count += 6) >= 8) {
      count -= 8;
      out += static_cast<char>((bits >> count) & 0xFF);
    }
  }
  return out;
}

// Sorted because directory_iterator promises no order, so the result can be compared with a
// literal list. Subdirectories are listed as well as files, and a missing directory throws.
std::vector<std::string> Names(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Endpoint, timeouts and clock are settings of the whole process and not of tel_, so SetUp sets
// them for each test and TearDown puts them back for the tests that follow.
class EventoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Only the path is made up here. The directory does not exist until the first event creates
    // it, and some tests rely on that.
    dir_ = temp_.File("tel") + "/";
    zorTelemetria::SetTelemetriaEndpoint("127.0.0.1", server_.port());
    zorTelemetria::SetTelemetriaTimeouts(2000, 5000);
    Today(2020, 9, 15);  // a Tuesday of week 3
  }
  void TearDown() override {
    zorTelemetria::ResetTelemetriaSettings();
    platform::ResetClock();
  }
  // A TDateTime counts days, with the time of day as the fraction, so 0.5 is noon, well away from
  // either date border. The lambda holds its own copy of the value because the clock is read after
  // this method has returned.
  void Today(int y, int m, int d) {
    const platform::TDateTime now = platform::EncodeDate(y, m, d) + 0.5;
    platform::SetClockForTesting([now] { return now; });
  }
  void Event(const std::string& name, const std::string& dir) {
    tel_.Evento(dir, "SH", "EM", "Comp", "Inst", name, "9.1");
  }
  void Event(const std::string& name) { Event(name, dir_); }
  // The arguments are in another order than those of Evento: the version comes before "SH" and
  // "EM". The expected text comes from the code under test, so a comparison with Batch shows which
  // file was sent but not that its layout is right.
  std::string Batch(const std::string& fileText) {
    return zorTelemetria::MontarLote(fileText, "Comp", "Inst", "9.1", "SH", "EM");
  }

  zortest::TempDir temp_;
  zortest::TestHttpServer server_;
  TzorTelemetria tel_;
  std::string dir_;
};

TEST_F(EventoTest, EmptyDirectoryTextDoesNothing) {
  const fs::path before = fs::current_path();
  // With the temporary directory as the current one, a file written to a relative path would show
  // up in the listing below.
  fs::current_path(temp_.path());
  Event("Abrir", "");
  fs::current_path(before);
  EXPECT_TRUE(Names(temp_.path()).empty());
  EXPECT_TRUE(server_.Requests().empty());
}

TEST_F(EventoTest, FirstEventCreatesTheDirectoryAndTheWeeksFile) {
  // Three levels are missing, so the event has to create the parents as well.
  const std::string nested = temp_.File("a/b/c") + "/";
  Event("Abrir", nested);
  EXPECT_EQ(Names(nested), std::vector<std::string>{"2020-09-3.ini"});
  EXPECT_EQ(ReadFile(nested + "2020-09-3.ini"), "[DIAGNOSTIC]\r\nAbrir=1\r\n");
  EXPECT_TRUE(server_.Requests().empty());
}

TEST_F(EventoTest, FurtherEventsOfTheWeekOnlyCount) {
  for (const char* name : {"Abrir", "Fechar", "Abrir", "Abrir"}) Event(name);
  Today(2020, 9, 19);  // Saturday, same week
  Event("Fechar");
  // The lines keep the order in which the names first occurred, and a later event changes only the
  // number on its line.
  EXPECT_EQ(ReadFile(dir_ + "2020-09-3.ini"), "[DIAGNOSTIC]\r\nAbrir=3\r\nFechar=2\r\n");
  EXPECT_TRUE(server_.Requests().empty());
}

// Counts are 64-bit: past 32 bits they go on, at the 64-bit limit they stay,
// and a longer number saturates instead of starting again at 1.
TEST_F(EventoTest, CountsAre64BitAndSaturate) {
  // Each row gives the text found in the file and the text after one more event. The long negative
  // number first saturates at the 64-bit minimum, -9223372036854775808, and the event then adds 1,
  // hence the final 7. "$10" is 16 in hex and becomes 17.
  const struct {
    const char* stored;
    const char* after;
  } cases[] = {
      {"2147483647", "2147483648"},
      {"4294967295", "4294967296"},
      {"9223372036854775806", "9223372036854775807"},
      {"9223372036854775807", "9223372036854775807"},
      {"99999999999999999999999", "9223372036854775807"},
      {" 41 ", "42"},
      {"-3", "-2"},
      {"-99999999999999999999999", "-9223372036854775807"},
      {"$10", "17"},  // the INI layer's hex form reads as a number
      {"abc", "1"},   // not a number: counts from 0, as a missing value
      {"12x", "1"},
      {"", "1"},
  };
  // Creates the directory and the week's file. Since that file exists from here on, no case sets
  // off an upload.
  Event("Abrir");
  for (const auto& c : cases) {
    WriteFile(dir_ + "2020-09-3.ini", std::string("[DIAGNOSTIC]\r\nAbrir=") + c.stored + "\r\n");
    Event("Abrir");
    EXPECT_EQ(ReadFile(dir_ + "2020-09-3.ini"), std::string("[DIAGNOSTIC]\r\nAbrir=") + c.after + "\r\n")
        << "stored " << c.stored;
  }
}

TEST_F(EventoTest, FirstEventOfANewWeekUploadsEveryPendingFileThenDeletesIt) {
  Event("Abrir");
  Event("Abrir");
  Event("Say \"hi\"");
  WriteFile(dir_ + "other.ini", "[DIAGNOSTIC]\r\nX=7\r\n");
  WriteFile(dir_ + "notes.txt", "kept");
  // Read now because a successful upload deletes the file.
  const std::string week3 = ReadFile(dir_ + "2020-09-3.ini");

  Today(2020, 9, 20);  // Sunday: week 4
  Event("Fechar");

  const auto requests = server_.Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(DecodeBase64(requests[0].body), Batch(week3));
  // Batch uses the production builder, so this literal is what pins the layout itself: the field
  // order, the spaces, the escaped quotes and the totals as numbers.
  EXPECT_EQ(DecodeBase64(requests[0].body),
            "{\"componente\":\"Comp\",\"instalacao\":\"Inst\",\"versao\":\"9.1\",\"cnpjSoftwareHouse\":\"SH\","
            "\"cnpjEmitente\":\"EM\",\"acoes\":[{ \"descricao\":\"Abrir\", \"total\":2 },"
            "{ \"descricao\":\"Say \\\"hi\\\"\", \"total\":1 }]}");
  // The file also holds a section line and a line ending, yet its batch equals that of the bare
  // "X=7", so neither of them reaches the server.
  EXPECT_EQ(DecodeBase64(requests[1].body), Batch("X=7"));
  for (const auto& r : requests) {
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(r.path, "/v2/batch");
    EXPECT_EQ(r.headers.count("authorization"), 0u);
  }
  EXPECT_EQ(Names(dir_), (std::vector<std::string>{"2020-09-4.ini", "notes.txt"}));
  EXPECT_EQ(ReadFile(dir_ + "2020-09-4.ini"), "[DIAGNOSTIC]\r\nFechar=1\r\n");
}

// File names carry year, month and week of the month, and the week number starts again with each
// month. 30 September belongs to "2020-09-5.ini" and the next day to "2020-10-1.ini", though no
// Sunday lies between them.
TEST_F(EventoTest, ANewMonthStartsANewFileWithinTheSameCalendarWeek) {
  Today(2020, 9, 30);  // Wednesday
  Event("Abrir");
  Today(2020, 10, 1);  // Thursday
  Event("Abrir");
  ASSERT_EQ(server_.Requests().size(), 1u);
  EXPECT_EQ(DecodeBase64(server_.Requests()[0].body), Batch("Abrir=1"));
  EXPECT_EQ(Names(dir_), std::vector<std::string>{"2020-10-1.ini"});
}

// The single request is the week 3 file. The file holding only a section line is removed without a
// request, so it cannot stay pending for ever.
TEST_F(EventoTest, AFileWithoutEventLinesIsDeletedUnposted) {
  Event("Abrir");
  WriteFile(dir_ + "empty.ini", "[DIAGNOSTIC]\r\n");
  Today(2020, 9, 20);
  Event("Abrir");
  ASSERT_EQ(server_.Requests().size(), 1u);
  EXPECT_EQ(Names(dir_), std::vector<std::string>{"2020-09-4.ini"});
}

TEST_F(EventoTest, DirectoryWithoutTrailingSeparatorIsTheSameDirectory) {
  const std::string bare = temp_.File("bare");
  Event("Abrir", bare);
  EXPECT_EQ(Names(bare), std::vector<std::string>{"2020-09-3.ini"});
  Today(2020, 9, 20);
  Event("Abrir", bare);
  ASSERT_EQ(server_.Requests().size(), 1u);
  EXPECT_EQ(Names(bare), std::vector<std::string>{"2020-09-4.ini"});
  // If the name were simply appended to the text, the file would land beside the directory as
  // "bare2020-09-3.ini". This listing would show it.
  EXPECT_EQ(Names(temp_.path()), std::vector<std::string>{"bare"});
}

// Regression: a failed upload lost the file's counts and the event.
TEST_F(EventoTest, ErrorStatusKeepsTheFilesAndStillCountsTheEvent) {
  Event("Abrir");
  WriteFile(dir_ + "zz.ini", "[DIAGNOSTIC]\r\nZ=4\r\n");
  server_.AnswerWith(500);
  Today(2020, 9, 20);
  try {
    Event("Fechar");
    // FAIL returns from the test and does not throw, so the handler below cannot swallow it.
    FAIL() << "no error raised";
  } catch (const zorTelemetria::EzorTelemetriaHttpError& e) {
    EXPECT_EQ(e.Status(), 500);
    EXPECT_NE(std::string(e.what()).find("500"), std::string::npos);
  }
  EXPECT_EQ(server_.Requests().size(), 1u);  // stopped at the first failure
  // The week 4 file exists although Evento threw: the error reaches the caller only after the new
  // event has been counted.
  EXPECT_EQ(Names(dir_), (std::vector<std::string>{"2020-09-3.ini", "2020-09-4.ini", "zz.ini"}));
  EXPECT_EQ(ReadFile(dir_ + "2020-09-3.ini"), "[DIAGNOSTIC]\r\nAbrir=1\r\n");
  EXPECT_EQ(ReadFile(dir_ + "2020-09-4.ini"), "[DIAGNOSTIC]\r\nFechar=1\r\n");

  // The week's file now exists, so the pending files wait for the first event of the next week.
  Event("Fechar");  // same week: no new attempt, just counting
  EXPECT_EQ(server_.Requests().size(), 1u);
  EXPECT_EQ(ReadFile(dir_ + "2020-09-4.ini"), "[DIAGNOSTIC]\r\nFechar=2\r\n");

  // Any 2xx status would serve here only if the uploader takes more than 200 as success; 204, an
  // answer without content by definition, checks that.
  server_.AnswerWith(204);
  Today(2020, 9, 27);  // week 5: everything pending goes
  Event("Abrir");
  // Request 0 is the attempt that failed earlier. The three after it are the pending files in name
  // order, with the first one sent again in full.
  const auto requests = server_.Requests();
  ASSERT_EQ(requests.size(), 4u);
  EXPECT_EQ(DecodeBase64(requests[1].body), Batch("Abrir=1"));
  EXPECT_EQ(DecodeBase64(requests[2].body), Batch("Fechar=2"));
  EXPECT_EQ(DecodeBase64(requests[3].body), Batch("Z=4"));
  EXPECT_EQ(Names(dir_), std::vector<std::string>{"2020-09-5.ini"});
}

TEST_F(EventoTest, TransportFailuresKeepTheFileAndStillCountTheEvent) {
  struct Case {
    const char* what;
    platform::com::HRESULT code;
  };
  // The refused case must come first, because Stall stays on once the second case has set it.
  for (const Case c :
       {Case{"refused", platform::com::kHttpCannotConnect}, Case{"stalled", platform::com::kHttpTimeout}}) {
    SCOPED_TRACE(c.what);
    // A directory for each case keeps files left pending by one from being uploaded in the next.
    zortest::TempDir temp;
    const std::string dir = temp.File("t") + "/";
    // The previous round left the clock in week 4, and the file to be uploaded has to belong to
    // week 3.
    Today(2020, 9, 15);
    Event("Abrir", dir);
    if (c.code == platform::com::kHttpCannotConnect) {
      zorTelemetria::SetTelemetriaEndpoint("127.0.0.1", zortest::TestHttpServer::UnusedPort());
    } else {
      zorTelemetria::SetTelemetriaEndpoint("127.0.0.1", server_.port());
      server_.Stall(true);
      // Shorter than the limits from SetUp, so that waiting for the silent server does not hold up
      // the test.
      zorTelemetria::SetTelemetriaTimeouts(200, 500);
    }
    Today(2020, 9, 20);
    try {
      Event("Fechar", dir);
      FAIL() << "no error raised";
    } catch (const platform::EOleSysError& e) {
      EXPECT_EQ(e.ErrorCode(), c.code) << e.what();
    }
    EXPECT_EQ(ReadFile(dir + "2020-09-3.ini"), "[DIAGNOSTIC]\r\nAbrir=1\r\n");
    EXPECT_EQ(ReadFile(dir + "2020-09-4.ini"), "[DIAGNOSTIC]\r\nFechar=1\r\n");
  }
}

// A "=" would split the name from its count at the wrong place, a line break would start a new
// line, and a leading "[", even after blanks, would read as a section.
TEST_F(EventoTest, RefusesEventNamesThatWouldCorruptTheFile) {
  Event("Abrir");
  const std::string before = ReadFile(dir_ + "2020-09-3.ini");
  WriteFile(dir_ + "old.ini", "[DIAGNOSTIC]\r\nA=1\r\n");
  Today(2020, 9, 20);  // a valid event would upload now
  // Each name is tried twice, once where an upload is due and once where the directory is missing.
  // The checks after the loop show that the name is refused before anything is sent, written or
  // created.
  for (const char* bad : {"a=b", "=", "line\r", "two\nlines", "[DIAGNOSTIC]", "  [x"}) {
    EXPECT_THROW(Event(bad), zorTelemetria::EzorTelemetriaException) << bad;
    EXPECT_THROW(Event(bad, temp_.File("never") + "/"), zorTelemetria::EzorTelemetriaException) << bad;
  }
  EXPECT_TRUE(server_.Requests().empty());
  EXPECT_EQ(Names(dir_), (std::vector<std::string>{"2020-09-3.ini", "old.ini"}));
  EXPECT_EQ(ReadFile(dir_ + "2020-09-3.ini"), before);
  EXPECT_FALSE(fs::exists(temp_.File("never")));
}

// An ordinary file stands where a directory is needed, first as the directory itself and then as
// its parent. The error must come out as EInOutError and leave the file's content alone.
TEST_F(EventoTest, PlatformErrorsReachTheCaller) {
  WriteFile(temp_.File("plain"), "x");
  EXPECT_THROW(Event("Abrir", temp_.File("plain") + "/"), platform::EInOutError);
  EXPECT_THROW(Event("Abrir", temp_.File("plain/sub")), platform::EInOutError);
  EXPECT_EQ(ReadFile(temp_.File("plain")), "x");
}

// One thread per directory: threads counting and uploading in their own
// directories at the same time do not disturb each other.
TEST_F(EventoTest, ThreadsWithTheirOwnDirectoriesCountIndependently) {
  // Events 0, 2, ... 24 are "B" and 1, 3, ... 23 are "A", which gives 13 and 12. "B" comes first
  // in the file because event 0 is a "B".
  constexpr int kThreads = 4, kEvents = 25;
  std::vector<std::string> dirs;
  // The list is complete before the first thread starts and is only read afterwards, so the
  // threads need no lock for it. Each old.ini makes its thread's first event upload while others
  // are counting.
  for (int t = 0; t < kThreads; ++t) {
    dirs.push_back(temp_.File("thread" + std::to_string(t)) + "/");
    fs::create_directory(dirs.back());
    WriteFile(dirs.back() + "old.ini", "[DIAGNOSTIC]\r\nT" + std::to_string(t) + "=1\r\n");
  }
  std::vector<std::thread> threads;
  std::atomic<int> failures{0};
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      // An exception that left the thread function would end the whole process, so it is counted
      // here and checked after the join.
      try {
        // All threads share the one tel_ object; only the directories differ.
        for (int i = 0; i < kEvents; ++i) tel_.Evento(dirs[t], "SH", "EM", "Comp", "Inst", i % 2 ? "A" : "B", "9.1");
      } catch (...) {
        ++failures;
      }
    });
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(failures, 0);
  // One old.ini for each thread, and no file sent twice.
  EXPECT_EQ(server_.Requests().size(), static_cast<size_t>(kThreads));
  for (const std::string& dir : dirs) {
    EXPECT_EQ(Names(dir), std::vector<std::string>{"2020-09-3.ini"});
    EXPECT_EQ(ReadFile(dir + "2020-09-3.ini"), "[DIAGNOSTIC]\r\nB=13\r\nA=12\r\n");
  }
}

// The extension matches in either case and has to end the name, so "c.ini.bak" is left out. The
// order is by character code, which puts "." before the letters.
TEST(ListarArquivosIni, ListsIniEntriesSortedAndSkipsPlainDirectories) {
  zortest::TempDir temp;
  const std::string dir = temp.path().string() + "/";
  for (const char* name : {"b.ini", "a.INI", ".hidden.ini", "c.ini.bak", "notes.txt"}) WriteFile(dir + name, "x");
  fs::create_directory(dir + "plain.ini");
  fs::create_directory(dir + "locked.ini");
  chmod((dir + "locked.ini").c_str(), 0555);  // directory + read-only: listed
  const zorTelemetria::TzorTelemetriaBase t;
  platform::TStringList list;
  // Shows that a call replaces the list's contents and does not add to them.
  list.Add("stale");
  t.ListarArquivosIni(temp.path().string(), list);  // without the separator
  // Write permission is restored before the ASSERT, which could leave the test early.
  chmod((dir + "locked.ini").c_str(), 0755);
  ASSERT_EQ(list.Count(), 4);
  EXPECT_EQ(list[0], dir + ".hidden.ini");
  EXPECT_EQ(list[1], dir + "a.INI");
  EXPECT_EQ(list[2], dir + "b.ini");
  EXPECT_EQ(list[3], dir + "locked.ini");

  // A missing directory gives an empty list, not an error, and the four earlier entries are gone.
  t.ListarArquivosIni(dir + "missing/", list);
  EXPECT_EQ(list.Count(), 0);
}

TEST(GetTelemetria, ReturnsOneObjectUntilItIsFreed) {
  TzorTelemetria* first = zorTelemetria::GetTelemetria();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(zorTelemetria::GetTelemetria(), first);
  { TzorTelemetria other; }  // freeing another object leaves the reference alone
  EXPECT_EQ(zorTelemetria::GetTelemetria(), first);
  // The caller may delete the shared object, and doing so makes the next call create another. The
  // new one may get the same address, so the test does not compare it with `first`.
  delete first;
  TzorTelemetria* second = zorTelemetria::GetTelemetria();  // a new object (a stale one would be freed twice below)
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(zorTelemetria::GetTelemetria(), second);
  delete second;
}

// Threads that make the first call together get one object (and none leaks).
TEST(GetTelemetria, FirstCallFromSeveralThreadsCreatesOneObject) {
  // A race shows up only now and then, so the first call is repeated many times.
  for (int round = 0; round < 20; ++round) {
    delete zorTelemetria::GetTelemetria();  // the next call is a first call again
    constexpr int kThreads = 4;
    // Holds each thread until all four have arrived, so that their calls overlap as far as
    // possible.
    std::latch start(kThreads);
    TzorTelemetria* seen[kThreads] = {};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
      threads.emplace_back([&, t] {
        start.arrive_and_wait();
        // Each thread writes its own slot, and the array is read only after the joins, so no lock
        // is needed.
        seen[t] = zorTelemetria::GetTelemetria();
      });
    }
    for (auto& thread : threads) thread.join();
    ASSERT_NE(seen[0], nullptr);
    for (TzorTelemetria* object : seen) ASSERT_EQ(object, seen[0]) << "round " << round;
    delete seen[0];
  }
}

TEST(TelemetriaEndpoint, DefaultsToTheBuildHostAndRejectsBadSettings) {
  zorTelemetria::ResetTelemetriaSettings();
  const std::string builtIn = zorTelemetria::TelemetriaEndpointUrl();
  EXPECT_EQ(builtIn.rfind("http://", 0), 0u) << builtIn;
  // "/v2/batch" has 9 characters.
  EXPECT_EQ(builtIn.substr(builtIn.size() - 9), "/v2/batch") << builtIn;
  zorTelemetria::SetTelemetriaEndpoint("telemetry.example.com", 8080);
  EXPECT_EQ(zorTelemetria::TelemetriaEndpointUrl(), "http://telemetry.example.com:8080/v2/batch");
  // Port 80 is the default for http and is left out of the URL, unlike 8080 above. An IPv6 address
  // keeps its brackets.
  zorTelemetria::SetTelemetriaEndpoint("[::1]", 80);
  EXPECT_EQ(zorTelemetria::TelemetriaEndpointUrl(), "http://[::1]/v2/batch");
  // The setting takes a bare host, so a scheme, path, user, blank or port in it is refused, as are
  // an empty text, a leading hyphen and an unclosed bracket.
  for (const char* bad : {"", "http://x", "x/y", "user@x", "a b", "x:80", "-x", "[::1"})
    EXPECT_THROW(zorTelemetria::SetTelemetriaEndpoint(bad, 80), zorTelemetria::EzorTelemetriaException) << bad;
  EXPECT_THROW(zorTelemetria::SetTelemetriaEndpoint("x", 0), zorTelemetria::EzorTelemetriaException);
  // The refused calls have left the last good endpoint in place.
  EXPECT_EQ(zorTelemetria::TelemetriaEndpointUrl(), "http://[::1]/v2/batch");
  // The first limit must be above 0, and the second may not equal it.
  EXPECT_THROW(zorTelemetria::SetTelemetriaTimeouts(0, 100), zorTelemetria::EzorTelemetriaException);
  EXPECT_THROW(zorTelemetria::SetTelemetriaTimeouts(100, 100), zorTelemetria::EzorTelemetriaException);
  zorTelemetria::ResetTelemetriaSettings();
  EXPECT_EQ(zorTelemetria::TelemetriaEndpointUrl(), builtIn);
}

TEST(Enviar, EmptyTextPostsNothingAndNeedsNoEndpoint) {
  // Any attempt to connect to this port fails. The quiet call with empty text therefore proves
  // that no connection was tried, and the second call proves that the port does refuse.
  zorTelemetria::SetTelemetriaEndpoint("127.0.0.1", zortest::TestHttpServer::UnusedPort());
  const zorTelemetria::TzorTelemetriaBase t;
  EXPECT_NO_THROW(t.Enviar(""));
  EXPECT_THROW(t.Enviar("{}"), platform::EOleSysError);
  zorTelemetria::ResetTelemetriaSettings();
}

}  // namespace
