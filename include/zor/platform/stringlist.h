// TStringList: an ordered list of 8-bit strings (system code page), with the
// whole-text form in which lines end with CR LF.
//
// Thread contract: one list is used by one thread at a time.
#pragma once

#include "zor_export.h"

#include <string>
#include <string_view>
#include <vector>

namespace platform {

class ZOR_EXPORT TStringList {
 public:
  TStringList() = default;

  int Count() const { return static_cast<int>(items_.size()); }
  // The item at `index`; an index outside 0..Count()-1 raises EListError.
  const std::string& Get(int index) const;
  const std::string& operator[](int index) const { return Get(index); }
  void Put(int index, std::string value);
  // Appends `value` and returns its index.
  int Add(std::string value);
  void Insert(int index, std::string value);  // 0 <= index <= Count(), else EListError
  void Delete(int index);
  void Clear() { items_.clear(); }
  // Index of the first item equal to `value` ignoring ASCII case, or -1.
  int IndexOf(std::string_view value) const;

  // Every item followed by CR LF ("" for an empty list).
  std::string Text() const;
  // Replaces the items with the lines of `text`, split at CR LF, CR or LF; a
  // final line end does not start another (empty) line.
  void SetText(std::string_view text);

  // Replaces the items with the lines of the file's bytes (as SetText).
  // A file that cannot be opened or read raises EFOpenError / EReadError
  // naming it.
  void LoadFromFile(const std::string& path);
  // Writes Text() to the file, replacing it; a failure raises EFCreateError
  // or EWriteError naming it.
  void SaveToFile(const std::string& path) const;

 private:
  void CheckIndex(int index, int limit) const;
  std::vector<std::string> items_;
};

}  // namespace platform
