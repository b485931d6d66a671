/*
 * Answers file questions through POSIX calls and runs directory searches as snapshots. A search
 * reads the whole directory up front, keeps the matching entries sorted in the record's state, and
 * then hands them out one by one, so later changes on disk do not show up in it. The first entry
 * is delivered by the same step as the rest.
 */
#include "platform/files.h"

#include <dirent.h>
#include <errno.h>
#include <fnmatch.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

#include "platform/exceptions.h"

namespace platform {

struct TSearchState {
  std::vector<TSearchRec> entries;  // matches, sorted; State of each is empty
  size_t next = 0;
};

// Defined here rather than in the header because the unique_ptr member needs the complete
// TSearchState to destroy it.
TSearchRec::TSearchRec() = default;
TSearchRec::~TSearchRec() = default;
TSearchRec::TSearchRec(TSearchRec&&) noexcept = default;
TSearchRec& TSearchRec::operator=(TSearchRec&&) noexcept = default;

bool DirectoryExists(const std::string& path) {
  struct stat st;
  return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool FileExists(const std::string& path) {
  struct stat st;
  return !path.empty() && stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool DeleteFile(const std::string& path) {
  struct stat st;
  // lstat looks at a link itself, so a link to a directory or a dangling link can be deleted, and
  // its target stays.
  if (path.empty() || lstat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return false;
  return unlink(path.c_str()) == 0;
}

void ForceDirectories(const std::string& path) {
  if (path.empty()) throw EInOutError("Cannot create directory: the path is empty");
  std::string trimmed = path;
  while (trimmed.size() > 1 && trimmed.back() == '/') trimmed.pop_back();
  if (DirectoryExists(trimmed)) return;
  // Create each missing level from the top down.
  for (size_t pos = 1; pos <= trimmed.size(); ++pos) {
    // Stops at each slash and at the end: "a/b" creates "a" at pos 1 and "a/b" at pos 3. Starting
    // at 1 keeps the root of an absolute path from being taken as an empty level.
    if (pos != trimmed.size() && trimmed[pos] != '/') continue;
    std::string level = trimmed.substr(0, pos);
    // EEXIST also covers a plain file of that name; the next level or the final check reports that
    // case.
    if (mkdir(level.c_str(), 0777) != 0 && errno != EEXIST) {
      int err = errno;
      throw EInOutError("Cannot create directory '" + level + "': " + strerror(err));
    }
  }
  if (!DirectoryExists(trimmed)) throw EInOutError("Cannot create directory '" + trimmed + "': a file is in the way");
}

namespace {

int AttributesOf(const std::string& dir, const std::string& name, int64_t& size) {
  std::string full = dir + "/" + name;
  struct stat st;
  int attr = 0;
  size = 0;
  if (stat(full.c_str(), &st) != 0) {
    attr = faSysFile;  // a dangling link or an entry that vanished
  } else if (S_ISDIR(st.st_mode)) {
    attr = faDirectory;
  } else if (S_ISREG(st.st_mode)) {
    attr = faArchive;
    size = static_cast<int64_t>(st.st_size);
  } else {
    attr = faSysFile;
  }
  // After a failed stat `st` is unset; the test on faSysFile keeps it from being read.
  if (attr != faSysFile && (st.st_mode & S_IWUSR) == 0) attr |= faReadOnly;
  if (!name.empty() && name[0] == '.') attr |= faHidden;
  return attr;
}

}  // namespace

int FindFirst(const std::string& pattern, int attributes, TSearchRec& rec) {
  FindClose(rec);
  size_t slash = pattern.rfind('/');
  std::string dir = slash == std::string::npos ? "." : pattern.substr(0, slash == 0 ? 1 : slash);
  std::string mask = slash == std::string::npos ? pattern : pattern.substr(slash + 1);
  DIR* handle = opendir(dir.c_str());
  if (handle == nullptr) return kFindPathNotFound;
  auto state = std::make_unique<TSearchState>();
  // Only these three bits can exclude an entry. Passing faDirectory (0x10) leaves 0x16 & ~0x10 =
  // 0x06, so hidden and system entries are still dropped.
  const int excluded = (faHidden | faSysFile | faDirectory) & ~attributes;
  while (dirent* entry = readdir(handle)) {
    std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    if (fnmatch(mask.c_str(), name.c_str(), FNM_CASEFOLD | FNM_NOESCAPE) != 0) continue;
    TSearchRec found;
    found.Attr = AttributesOf(dir, name, found.Size);
    if ((found.Attr & excluded) != 0) continue;
    found.Name = std::move(name);
    state->entries.push_back(std::move(found));
  }
  closedir(handle);
  if (state->entries.empty()) return kFindNoMoreFiles;
  std::sort(state->entries.begin(), state->entries.end(),
            [](const TSearchRec& a, const TSearchRec& b) { return a.Name < b.Name; });
  rec.State = std::move(state);
  return FindNext(rec);
}

int FindNext(TSearchRec& rec) {
  if (!rec.State || rec.State->next >= rec.State->entries.size()) return kFindNoMoreFiles;
  const TSearchRec& entry = rec.State->entries[rec.State->next++];
  rec.Name = entry.Name;
  rec.Attr = entry.Attr;
  rec.Size = entry.Size;
  return kFindOk;
}

void FindClose(TSearchRec& rec) { rec.State.reset(); }

}  // namespace platform
