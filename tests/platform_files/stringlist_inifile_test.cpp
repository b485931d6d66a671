// TStringList and TIniFile.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/exceptions.h"
#include "platform/inifiles.h"
#include "platform/stringlist.h"
#include "support/files.h"
#include "support/temp_dir.h"

namespace {

using namespace platform;

using zortest::ReadFile;
using zortest::WriteFile;

// CR, LF and CR LF each end one line, and an end at the very end of the text adds no empty line.
// In "a\n\rb" the LF and the CR are two separate ends, hence the empty line between them. The case
// with a zero byte passes explicit lengths because a plain literal would stop at that byte.
TEST(TStringList, SplitsAtEveryLineEndAndJoinsWithCrLf) {
  struct Case {
    std::string text;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"", {}},
      {"a", {"a"}},
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\rb\nc", {"a", "b", "c"}},
      {"a\n\r\nb", {"a", "", "b"}},
      {"\r\n", {""}},
      {"a\n\rb", {"a", "", "b"}},
      {std::string("x\0y\n", 4), {std::string("x\0y", 3)}},
  };
  for (const Case& c : cases) {
    TStringList list;
    list.SetText(c.text);
    ASSERT_EQ(list.Count(), static_cast<int>(c.lines.size())) << c.text;
    // Every line gets CR LF when joined, including the last, so "a" comes back as "a\r\n" and
    // Text() need not equal the input.
    std::string joined;
    for (int i = 0; i < list.Count(); ++i) {
      EXPECT_EQ(list[i], c.lines[static_cast<size_t>(i)]);
      joined += c.lines[static_cast<size_t>(i)] + "\r\n";
    }
    EXPECT_EQ(list.Text(), joined);
  }
}

TEST(TStringList, EditsAndRejectsBadIndexes) {
  TStringList list;
  EXPECT_EQ(list.Add("b"), 0);
  list.Insert(0, "a");
  // An index equal to Count is valid for Insert and appends: the list holds two lines here.
  list.Insert(2, "c");
  list.Put(1, "B");
  EXPECT_EQ(list.Text(), "a\r\nB\r\nc\r\n");
  // The search ignores case: "b" finds the "B" that Put stored at index 1.
  EXPECT_EQ(list.IndexOf("b"), 1);
  EXPECT_EQ(list.IndexOf("z"), -1);
  list.Delete(0);
  EXPECT_EQ(list.Text(), "B\r\nc\r\n");
  // Two lines remain, so -1 and 2 are the nearest indexes outside 0..1.
  for (int bad : {-1, 2}) {
    EXPECT_THROW(list.Get(bad), EListError);
    EXPECT_THROW(list.Put(bad, ""), EListError);
    EXPECT_THROW(list.Delete(bad), EListError);
  }
  // Insert allows one index more than the other calls, up to 2 here; 3 would leave a gap.
  EXPECT_THROW(list.Insert(3, ""), EListError);
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
}

TEST(TStringList, LoadsAndSavesFiles) {
  zortest::TempDir temp;
  WriteFile(temp.File("in.txt"), "one\ntwo\r\nthree");
  TStringList list;
  list.LoadFromFile(temp.File("in.txt"));
  EXPECT_EQ(list.Text(), "one\r\ntwo\r\nthree\r\n");
  list.SaveToFile(temp.File("out.txt"));
  EXPECT_EQ(ReadFile(temp.File("out.txt")), "one\r\ntwo\r\nthree\r\n");
  EXPECT_THROW(list.LoadFromFile(temp.File("missing.txt")), EFOpenError);
  EXPECT_THROW(list.LoadFromFile(temp.path().string()), EStreamError);  // a directory
  EXPECT_THROW(list.SaveToFile(temp.File("no/such/dir.txt")), EFCreateError);
  // The failed loads left the three lines from the first load in place.
  EXPECT_EQ(list.Count(), 3);
}

TEST(TIniFile, ReadsDefaultsUntilWrittenAndWritesAtOnce) {
  zortest::TempDir temp;
  TIniFile ini(temp.File("c.ini"));
  EXPECT_EQ(ini.ReadInteger("DIAGNOSTIC", "A", 7), 7);
  EXPECT_FALSE(std::ifstream(temp.File("c.ini")).good());  // reading creates nothing
  ini.WriteInteger("DIAGNOSTIC", "A", 1);
  // The file is read while ini is still alive, so the write must have reached the disk without a
  // flush or destructor.
  EXPECT_EQ(ReadFile(temp.File("c.ini")), "[DIAGNOSTIC]\r\nA=1\r\n");
  ini.WriteInteger("DIAGNOSTIC", "B", -2);
  // The existing line is updated in place and keeps its first spelling and position: A=5 stays
  // above B=-2 under [DIAGNOSTIC].
  ini.WriteInteger("diagnostic", "a", 5);  // names ignore case
  EXPECT_EQ(ReadFile(temp.File("c.ini")), "[DIAGNOSTIC]\r\nA=5\r\nB=-2\r\n");
  // A second object reads the value back from disk, and blanks around the key name are ignored.
  EXPECT_EQ(TIniFile(temp.File("c.ini")).ReadInteger("Diagnostic", " b ", 0), -2);
  EXPECT_EQ(ini.ReadInteger("Other", "A", 9), 9);
}

TEST(TIniFile, KeepsOtherSectionsAndLines) {
  zortest::TempDir temp;
  WriteFile(temp.File("c.ini"), "[One]\nx = 1\n\n[Two]\ny=2\n");
  TIniFile ini(temp.File("c.ini"));
  EXPECT_EQ(ini.ReadInteger("One", "X", 0), 1);
  ini.WriteInteger("One", "z", 3);
  ini.WriteString("Three", "w", "text");
  ini.WriteInteger("One", "x", 4);
  // Replacing a value keeps what stands left of the equals sign, so "x = 1" turns into "x =4". The
  // new key z goes after the last filled line of its section, before the blank line, and the new
  // section goes to the end. Rewriting also turns the LF line ends into CR LF.
  EXPECT_EQ(ReadFile(temp.File("c.ini")), "[One]\r\nx =4\r\nz=3\r\n\r\n[Two]\r\ny=2\r\n[Three]\r\nw=text\r\n");
  EXPECT_EQ(ini.ReadString("Three", "W", ""), "text");
}

TEST(TIniFile, NonNumbersReadAsTheDefault) {
  zortest::TempDir temp;
  // The value of c exceeds the 32-bit maximum of 2147483647 and counts as no number. Blanks around
  // 12 are ignored, and $1F is hexadecimal for 31.
  WriteFile(temp.File("c.ini"), "[S]\r\na=abc\r\nb=\r\nc=99999999999\r\nd= 12 \r\ne=$1F\r\n");
  TIniFile ini(temp.File("c.ini"));
  EXPECT_EQ(ini.ReadInteger("S", "a", -1), -1);
  EXPECT_EQ(ini.ReadInteger("S", "b", -1), -1);
  EXPECT_EQ(ini.ReadInteger("S", "c", -1), -1);
  EXPECT_EQ(ini.ReadInteger("S", "d", -1), 12);
  EXPECT_EQ(ini.ReadInteger("S", "e", -1), 31);
}

TEST(TIniFile, RefusesNamesTheFormatCannotHold) {
  zortest::TempDir temp;
  TIniFile ini(temp.File("c.ini"));
  ini.WriteInteger("S", "ok", 1);
  const std::string before = ReadFile(temp.File("c.ini"));
  struct Case {
    const char *section, *key, *value;
  };
  // Each case would change how the file parses: an equals sign moves the split between key and
  // value, a line break starts a new line, a leading bracket looks like a section header even
  // after a blank, and the value "1\r\n[T]" would open a section T.
  for (const Case& c : {Case{"S", "a=b", "1"}, Case{"S", "a\nb", "1"}, Case{"S", "[x", "1"}, Case{"S", " [x", "1"},
                        Case{"S", "k", "1\r\n[T]"}, Case{"S]", "k", "1"}, Case{"", "k", "1"}, Case{"S\n", "k", "1"}})
    EXPECT_THROW(ini.WriteString(c.section, c.key, c.value), EConvertError) << c.key;
  // Names and values are checked before anything is written, so a refused call leaves the file
  // byte for byte as it was.
  EXPECT_EQ(ReadFile(temp.File("c.ini")), before);
  EXPECT_THROW(TIniFile(temp.File("no/dir/c.ini")).WriteInteger("S", "k", 1), EFCreateError);
}

}  // namespace
