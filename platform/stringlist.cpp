#include "platform/stringlist.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "platform/exceptions.h"
#include "platform/strings.h"

namespace platform {

namespace {

// Only A to Z are folded ('Q' is 81, and 81 + 32 is 'q'); bytes from 0x80 up must match exactly.
bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x + 32);
    if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y + 32);
    if (x != y) return false;
  }
  return true;
}

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

}  // namespace

// The limit itself is excluded; Insert passes Count() + 1 so that an index equal to Count()
// appends.
void TStringList::CheckIndex(int index, int limit) const {
  if (index < 0 || index >= limit) throw EListError("List index out of bounds (" + IntToStr(index) + ")");
}

const std::string& TStringList::Get(int index) const {
  CheckIndex(index, Count());
  return items_[static_cast<size_t>(index)];
}

void TStringList::Put(int index, std::string value) {
  CheckIndex(index, Count());
  items_[static_cast<size_t>(index)] = std::move(value);
}

int TStringList::Add(std::string value) {
  items_.push_back(std::move(value));
  return Count() - 1;
}

void TStringList::Insert(int index, std::string value) {
  CheckIndex(index, Count() + 1);
  items_.insert(items_.begin() + index, std::move(value));
}

void TStringList::Delete(int index) {
  CheckIndex(index, Count());
  items_.erase(items_.begin() + index);
}

int TStringList::IndexOf(std::string_view value) const {
  // The first match wins when items repeat.
  for (size_t i = 0; i < items_.size(); ++i)
    if (EqualsIgnoringAsciiCase(items_[i], value)) return static_cast<int>(i);
  return -1;
}

std::string TStringList::Text() const {
  std::string text;
  for (const std::string& item : items_) {
    text += item;
    // The last item gets a line end too, so SetText can tell a final empty item from none.
    text += "\r\n";
  }
  return text;
}

void TStringList::SetText(std::string_view text) {
  // The text must not point into this list's own items, which are destroyed here before it is
  // read.
  items_.clear();
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) {
      items_.emplace_back(text.substr(start));
      break;
    }
    items_.emplace_back(text.substr(start, end - start));
    start = end + 1;
    // CR LF counts as one line end: "a\r\n\nb" gives "a", "" and "b".
    if (text[end] == '\r' && start < text.size() && text[start] == '\n') ++start;
  }
}

void TStringList::LoadFromFile(const std::string& path) {
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
  if (!file) throw EFOpenError("Cannot open file \"" + path + "\". " + std::strerror(errno));
  std::string bytes;
  char buffer[8192];
  size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, file.get())) > 0) bytes.append(buffer, got);
  if (std::ferror(file.get())) throw EReadError("Cannot read file \"" + path + "\". " + std::strerror(errno));
  SetText(bytes);
}

void TStringList::SaveToFile(const std::string& path) const {
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
  if (!file) throw EFCreateError("Cannot create file \"" + path + "\". " + std::strerror(errno));
  std::string text = Text();
  if (std::fwrite(text.data(), 1, text.size(), file.get()) != text.size() || std::fflush(file.get()) != 0)
    throw EWriteError("Cannot write file \"" + path + "\". " + std::strerror(errno));
}

}  // namespace platform
