/*
 * Checks reading, writing, seeking and sizing on memory streams, then the same kind of calls on
 * real files in temporary folders. The central contract is how failure is told apart from the end
 * of data. Read and Write return a count, with 0 at the end and -1 when the system refuses, while
 * the ReadBuffer and WriteBuffer forms throw if they can't move the full amount. File errors must
 * carry the file's name, and several tests also require the system's reason in the text.
 */
#include "platform/streams.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/exceptions.h"
#include "support/temp_dir.h"

namespace {

using namespace platform;

TEST(MemoryStream, ReadWriteSeekAndSize) {
  TMemoryStream s;
  EXPECT_EQ(s.Write("hello", 5), 5);
  EXPECT_EQ(s.GetPosition(), 5);
  EXPECT_EQ(s.GetSize(), 5);
  s.SetPosition(1);
  char buf[8] = {};
  EXPECT_EQ(s.Read(buf, 8), 4);
  EXPECT_STREQ(buf, "ello");
  EXPECT_EQ(s.Read(buf, 8), 0);
  // The reads left the position at 5, so shrinking to 2 has to pull it back to the new end.
  s.SetSize(2);
  EXPECT_EQ(s.GetPosition(), 2);
  EXPECT_EQ(s.DataString(), "he");
  EXPECT_EQ(s.Seek(-1, TSeekOrigin::soEnd), 1);
  // The position is 1 here, so this would land on -4; a negative target throws instead of being
  // clamped to 0.
  EXPECT_THROW(s.Seek(-5, TSeekOrigin::soCurrent), EStreamError);
  EXPECT_THROW(s.ReadBuffer(buf, 5), EReadError);
}

TEST(FileStream, CreateWriteReopenRead) {
  zortest::TempDir dir;
  std::string name = dir.File("a.bin");
  {
    TFileStream f(name, fmCreate);
    f.WriteBuffer("abc", 3);
    EXPECT_EQ(f.GetSize(), 3);
  }
  TFileStream r(name, fmOpenRead | fmShareDenyWrite);
  char buf[4] = {};
  EXPECT_EQ(r.Read(buf, 4), 3);
  EXPECT_STREQ(buf, "abc");
  // While read with writing denied, an open for writing is refused.
  EXPECT_THROW(TFileStream(name, fmOpenWrite), EFOpenError);
}

TEST(FileStream, MissingFileRaisesWithTheName) {
  zortest::TempDir dir;
  std::string name = dir.File("missing.txt");
  try {
    TFileStream f(name, fmOpenRead);
    FAIL();
  } catch (const EFOpenError& e) {
    EXPECT_NE(std::string(e.what()).find(name), std::string::npos);
  }
  EXPECT_THROW(TFileStream(dir.File("no/such/dir/x"), fmCreate), EFCreateError);
}

TEST(FileStream, CodePageNamesBecomeUtf8OnDisk) {
  zortest::TempDir dir;
  std::string name = dir.File("caf\xE9.txt");  // é in Windows-1252
  { TFileStream f(name, fmCreate); }
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "caf\xC3\xA9.txt"));
}

// What an error message must hold: the file's name and the system's reason.
void ExpectNamesFileAndReason(const std::exception& e, const std::string& name, int error) {
  const std::string message = e.what();
  EXPECT_NE(message.find("\"" + name + "\""), std::string::npos) << message;
  EXPECT_NE(message.find(std::strerror(error)), std::string::npos) << message;
}

TEST(FileStream, WriteToAFullDiskFailsNamingTheFileAndTheReason) {
  TFileStream full("/dev/full", fmOpenWrite);
  const char bytes[100] = {};
  // On Linux, /dev/full opens normally and fails each write with ENOSPC, so the error appears here
  // and not at the open.
  EXPECT_EQ(full.Write(bytes, sizeof bytes), -1);
  try {
    full.WriteBuffer(bytes, sizeof bytes);
    FAIL() << "a write to a full disk succeeded";
  } catch (const EWriteError& e) {
    ExpectNamesFileAndReason(e, "/dev/full", ENOSPC);
  }
  EXPECT_THROW(full.WriteAll(std::string(10, 'x')), EWriteError);
}

TEST(FileStream, FailedReadIsNotTheEndOfTheFile) {
  zortest::TempDir dir;
  const std::string name = dir.File("a.bin");
  { TFileStream(name, fmCreate).WriteBuffer("abc", 3); }
  TFileStream writeOnly(name, fmOpenWrite);  // its reads fail (EBADF)
  char buf[4];
  // -1 and not 0: a caller that loops until 0 would otherwise take a failed read for a complete
  // file.
  EXPECT_EQ(writeOnly.Read(buf, 3), -1);
  try {
    writeOnly.ReadBuffer(buf, 3);
    FAIL() << "a failed read succeeded";
  } catch (const EReadError& e) {
    ExpectNamesFileAndReason(e, name, EBADF);
  }
  EXPECT_THROW(writeOnly.ReadRemaining(), EReadError);
  // The end of the file is a short count, and reading past it names the file.
  TFileStream r(name, fmOpenRead);
  EXPECT_EQ(r.Read(buf, 4), 3);
  EXPECT_EQ(r.Read(buf, 4), 0);
  // Two of the three bytes remain from here, so asking for four must throw instead of returning a
  // short count.
  r.SetPosition(1);
  try {
    r.ReadBuffer(buf, 4);
    FAIL() << "read past the end";
  } catch (const EReadError& e) {
    EXPECT_NE(std::string(e.what()).find(name), std::string::npos) << e.what();
  }
  // A folder opens as nothing readable: it is refused when opened.
  try {
    // Linux lets a folder be opened read-only and fails only the later read, so the stream has to
    // detect it while opening.
    TFileStream folder(dir.path().string(), fmOpenRead);
    FAIL() << "a folder opened as a file";
  } catch (const EFOpenError& e) {
    ExpectNamesFileAndReason(e, dir.path().string(), EISDIR);
  }
}

}  // namespace
