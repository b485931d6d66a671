// Directory and file routines and the attribute search.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/exceptions.h"
#include "platform/files.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using namespace platform;

// Writes four bytes, the size the search test expects in rec.Size. The temporary stream closes at
// the end of the statement, so the file is complete when Touch returns.
void Touch(const std::string& path) { std::ofstream(path) << "data"; }

TEST(Files, ExistenceCreationAndDeletion) {
  zortest::TempDir temp;
  const std::string nested = temp.File("a/b/c");
  EXPECT_FALSE(DirectoryExists(nested));
  // A trailing slash is accepted, and the missing parents a and a/b are created along the way.
  ForceDirectories(nested + "/");
  EXPECT_TRUE(DirectoryExists(nested));
  EXPECT_NO_THROW(ForceDirectories(nested));  // already there
  EXPECT_FALSE(FileExists(nested));

  const std::string file = temp.File("a/f.txt");
  Touch(file);
  EXPECT_TRUE(FileExists(file));
  EXPECT_FALSE(DirectoryExists(file));
  EXPECT_TRUE(DeleteFile(file));
  EXPECT_FALSE(FileExists(file));
  // Deleting a file that is already gone reports false instead of throwing.
  EXPECT_FALSE(DeleteFile(file));
  EXPECT_FALSE(DeleteFile(nested));  // never a directory
  EXPECT_TRUE(DirectoryExists(nested));
  EXPECT_FALSE(FileExists(""));
  EXPECT_FALSE(DirectoryExists(""));
}

TEST(Files, ForceDirectoriesRaisesWhenItCannotCreate) {
  zortest::TempDir temp;
  Touch(temp.File("file"));
  EXPECT_THROW(ForceDirectories(""), EInOutError);
  try {
    // "file" is a regular file, so nothing can be created below it; the message must contain the
    // path that failed.
    ForceDirectories(temp.File("file/sub"));
    FAIL();
  } catch (const EInOutError& e) {
    EXPECT_NE(std::string(e.what()).find("file/sub"), std::string::npos) << e.what();
  }
  // An existing file at the requested path is an error too; only an existing directory counts as
  // already done.
  EXPECT_THROW(ForceDirectories(temp.File("file")), EInOutError);
}

// Collects name and attributes in the order the search yields them, without sorting, so callers
// also check the order. Any code other than kFindOk ends the loop, which means a missing directory
// and a pattern without matches both give an empty result.
std::vector<std::pair<std::string, int>> Search(const std::string& pattern, int mask) {
  std::vector<std::pair<std::string, int>> found;
  TSearchRec rec;
  for (int r = FindFirst(pattern, mask, rec); r == kFindOk; r = FindNext(rec)) found.emplace_back(rec.Name, rec.Attr);
  FindClose(rec);
  FindClose(rec);  // twice is harmless
  return found;
}

TEST(FindFirst, DerivesAttributesAndFiltersByMask) {
  zortest::TempDir temp;
  const std::string dir = temp.path().string();
  Touch(dir + "/b.ini");
  Touch(dir + "/A.INI");
  Touch(dir + "/.h.ini");
  Touch(dir + "/ro.ini");
  chmod((dir + "/ro.ini").c_str(), 0444);
  Touch(dir + "/x.txt");
  fs::create_directory(dir + "/d.ini");
  // A FIFO is neither a regular file nor a directory, which makes it the sample for faSysFile.
  ASSERT_EQ(mkfifo((dir + "/p.ini").c_str(), 0644), 0);

  using Found = std::vector<std::pair<std::string, int>>;
  // Matching ignores case, so A.INI fits *.ini, while the names come back in byte order: '.'
  // (0x2E), 'A' (0x41), then the lower-case letters.
  EXPECT_EQ(Search(dir + "/*.ini", faAnyFile), (Found{{".h.ini", faArchive | faHidden},
                                                      {"A.INI", faArchive},
                                                      {"b.ini", faArchive},
                                                      {"d.ini", faDirectory},
                                                      {"p.ini", faSysFile},
                                                      {"ro.ini", faArchive | faReadOnly}}));
  // Mask 0 drops hidden, directory and system entries, but read-only and archive files are
  // returned whatever the mask says.
  EXPECT_EQ(Search(dir + "/*.ini", 0),
            (Found{{"A.INI", faArchive}, {"b.ini", faArchive}, {"ro.ini", faArchive | faReadOnly}}));
  // The question mark stands for exactly one character, so ro.ini and .h.ini do not match. p.ini
  // does match the pattern but is dropped because faSysFile is not in the mask.
  EXPECT_EQ(Search(dir + "/?.ini", faDirectory),
            (Found{{"A.INI", faArchive}, {"b.ini", faArchive}, {"d.ini", faDirectory}}));
  EXPECT_TRUE(Search(dir + "/*.none", faAnyFile).empty());

  // Declared after temp, so it is destroyed first and lets go of its search before the directory
  // object goes away.
  TSearchRec rec;
  // A missing directory and an existing one without matches have different result codes.
  EXPECT_EQ(FindFirst(dir + "/missing/*", faAnyFile, rec), kFindPathNotFound);
  EXPECT_EQ(FindFirst(dir + "/*.none", faAnyFile, rec), kFindNoMoreFiles);
  EXPECT_EQ(FindNext(rec), kFindNoMoreFiles);
  ASSERT_EQ(FindFirst(dir + "/x.txt", 0, rec), kFindOk);
  EXPECT_EQ(rec.Size, 4);
  EXPECT_EQ(FindNext(rec), kFindNoMoreFiles);
  // Left open: the record releases the search itself.
  ASSERT_EQ(FindFirst(dir + "/*", faAnyFile, rec), kFindOk);
  chmod((dir + "/ro.ini").c_str(), 0644);
}

}  // namespace
