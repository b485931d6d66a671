#include "platform/inifiles.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <limits>

#include "platform/exceptions.h"
#include "platform/files.h"
#include "platform/stringlist.h"
#include "platform/strings.h"

namespace platform {

namespace {

std::string_view Trim(std::string_view text) {
  size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  size_t last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

// Section and key names compare without blanks around them and ignoring ASCII case.
bool SameName(std::string_view a, std::string_view b) { return SameTextAscii(Trim(a), Trim(b)); }

// The section name of a "[name]" line; false for any other line.
bool SectionOf(std::string_view line, std::string_view& name) {
  line = Trim(line);
  // A missing closing bracket is tolerated: "[Main" gives "Main". Text after the bracket is
  // ignored.
  if (line.empty() || line.front() != '[') return false;
  size_t close = line.find(']');
  name = line.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1);
  return true;
}

// Where a section's lines lie in the list: [header, end).
struct SectionSpan {
  int header = -1;
  int end = -1;
};

// The first section with a matching name wins, and its span ends at the next header or the end of
// the list. A later section of the same name is not searched. A header of -1 means not found.
SectionSpan FindSection(const TStringList& lines, std::string_view section) {
  SectionSpan span;
  for (int i = 0; i < lines.Count(); ++i) {
    std::string_view name;
    if (!SectionOf(lines[i], name)) continue;
    if (span.header >= 0) {
      span.end = i;
      return span;
    }
    if (SameName(name, section)) span.header = i;
  }
  if (span.header >= 0) span.end = lines.Count();
  return span;
}

// Lines without "=" are passed over, and the first of several equal keys is the one used. The span
// must come from a successful FindSection.
int FindKey(const TStringList& lines, const SectionSpan& span, std::string_view key) {
  for (int i = span.header + 1; i < span.end; ++i) {
    const std::string& line = lines[i];
    size_t eq = line.find('=');
    if (eq != std::string::npos && SameName(std::string_view(line).substr(0, eq), key)) return i;
  }
  return -1;
}

// False means there is no such file and the list is left as it was; a failure to load an existing
// file raises instead.
bool Loaded(const std::string& fileName, TStringList& lines) {
  if (!FileExists(fileName)) return false;
  lines.LoadFromFile(fileName);
  return true;
}

void CheckNames(const std::string& section, const std::string& key, const std::string& value) {
  if (Trim(section).empty() || section.find_first_of("]\r\n") != std::string::npos)
    throw EConvertError("Invalid INI section name '" + section + "'");
  std::string_view trimmedKey = Trim(key);
  if (key.find_first_of("=\r\n") != std::string::npos || (!trimmedKey.empty() && trimmedKey.front() == '['))
    throw EConvertError("Invalid INI key name '" + key + "'");
  if (value.find_first_of("\r\n") != std::string::npos)
    throw EConvertError("Invalid INI value for key '" + key + "': line breaks are not allowed");
}

// Writes `text` to a temporary file beside `fileName` and renames it over.
void ReplaceFile(const std::string& fileName, const std::string& text) {
  std::string temp = fileName + ".XXXXXX";
  int fd = mkstemp(temp.data());
  if (fd < 0) throw EFCreateError("Cannot create file \"" + fileName + "\". " + strerror(errno));
  fchmod(fd, 0644);
  int error = 0;  // the first errno of the way
  size_t written = 0;
  while (written < text.size() && error == 0) {
    ssize_t n = write(fd, text.data() + written, text.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) error = n < 0 ? errno : ENOSPC;
    if (n > 0) written += static_cast<size_t>(n);
  }
  if (error == 0 && fsync(fd) != 0) error = errno;
  if (close(fd) != 0 && error == 0) error = errno;
  if (error == 0 && rename(temp.c_str(), fileName.c_str()) != 0) error = errno;
  if (error != 0) {
    unlink(temp.c_str());
    throw EWriteError("Cannot write file \"" + fileName + "\". " + strerror(error));
  }
}

}  // namespace

std::string TIniFile::ReadString(const std::string& section, const std::string& key,
                                 const std::string& defaultValue) const {
  TStringList lines;
  if (!Loaded(file_name_, lines)) return defaultValue;
  SectionSpan span = FindSection(lines, section);
  if (span.header < 0) return defaultValue;
  int at = FindKey(lines, span, key);
  if (at < 0) return defaultValue;
  const std::string& line = lines[at];
  // Cuts at the first "=", so "a=b=c" has the key "a" and the value "b=c".
  return std::string(Trim(std::string_view(line).substr(line.find('=') + 1)));
}

int32_t TIniFile::ReadInteger(const std::string& section, const std::string& key, int32_t defaultValue) const {
  int64_t value = 0;
  std::string text = ReadString(section, key, "");
  // Parsing in 64 bits lets the range test see numbers that do not fit: 3000000000 parses but
  // yields the default instead of wrapping.
  if (!TryStrToInt64(text, value) || value < std::numeric_limits<int32_t>::min() ||
      value > std::numeric_limits<int32_t>::max())
    return defaultValue;
  return static_cast<int32_t>(value);
}

void TIniFile::WriteString(const std::string& section, const std::string& key, const std::string& value) {
  // Names are checked before the file is read, so a rejected name or value changes nothing.
  CheckNames(section, key, value);
  TStringList lines;
  // The result is ignored on purpose: a missing file leaves the list empty, and the section is
  // then added to it.
  Loaded(file_name_, lines);
  SectionSpan span = FindSection(lines, section);
  if (span.header < 0) {
    lines.Add("[" + section + "]");
    lines.Add(key + "=" + value);
  } else if (int at = FindKey(lines, span, key); at >= 0) {
    const std::string& old = lines[at];
    // Keeps the old text up to and including "=", so the key's spelling and spacing survive: "Name
    // =old" becomes "Name =new".
    lines.Put(at, old.substr(0, old.find('=') + 1) + value);
  } else {
    // After the section's last non-blank line, so a blank separator stays last.
    int insertAt = span.end;
    while (insertAt > span.header + 1 && Trim(lines[insertAt - 1]).empty()) --insertAt;
    lines.Insert(insertAt, key + "=" + value);
  }
  ReplaceFile(file_name_, lines.Text());
}

void TIniFile::WriteInteger(const std::string& section, const std::string& key, int32_t value) {
  WriteString(section, key, IntToStr(value));
}

}  // namespace platform
