// TIniFile: named values in sections of an INI text file.
//
// The file is plain 8-bit text: "[Section]" lines, then "Key=Value" lines,
// CR LF line ends. Section and key names match without regard to ASCII case
// and to blanks around them; values are read with surrounding blanks
// removed. There are no comment lines: every line holding "=" is a key.
// Each read opens and parses the file anew and each write rewrites the whole
// file at once (through a temporary file renamed over it), so nothing is
// buffered in the object and a crash never leaves half a file behind.
//
// Thread contract: one file is used by one thread (and process) at a time.
#pragma once

#include "zor_export.h"

#include <cstdint>
#include <string>

namespace platform {

class ZOR_EXPORT TIniFile {
 public:
  // Names the file; nothing is read or created yet.
  explicit TIniFile(std::string fileName) : file_name_(std::move(fileName)) {}
  const std::string& FileName() const { return file_name_; }

  // The value of `key` in `section`, or `defaultValue` when the file, the
  // section or the key is missing. A file that exists but cannot be read
  // raises EReadError.
  std::string ReadString(const std::string& section, const std::string& key, const std::string& defaultValue) const;
  // The value as a 32-bit decimal (or "$"/"0x" hex) integer; `defaultValue`
  // when missing or when the text is not such a number.
  int32_t ReadInteger(const std::string& section, const std::string& key, int32_t defaultValue) const;

  // Sets `key` in `section` to `value`, adding the key at the end of the
  // section and the section at the end of the file when missing, and creating
  // the file when missing. Names that the file format cannot hold (a section
  // with "]", CR or LF or empty; a key with "=", CR or LF or starting with
  // "["; a value with CR or LF) raise EConvertError and leave the file as it
  // was. A file that cannot be written raises EFCreateError / EWriteError.
  void WriteString(const std::string& section, const std::string& key, const std::string& value);
  void WriteInteger(const std::string& section, const std::string& key, int32_t value);

 private:
  std::string file_name_;
};

}  // namespace platform
