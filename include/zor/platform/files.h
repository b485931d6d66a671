// File-system routines: directory existence and creation, file existence and
// deletion, and the attribute-filtered file search (first, next, close).
//
// Paths are 8-bit texts handed to the operating system as they are; the
// path separator is '/'.
//
// Attributes. Linux has no attribute bits of its own, so the search derives
// them from the entry:
//   faReadOnly  the owner may not write the entry (no S_IWUSR);
//   faHidden    the name starts with '.';
//   faSysFile   the entry is neither a regular file, a directory nor a
//               symbolic link to one (a device, FIFO or socket);
//   faVolumeID  never set;
//   faDirectory the entry is a directory (symbolic links followed);
//   faArchive   set on every regular file, as a newly written file carries
//               it elsewhere; never on a directory.
// Thread contract: every function is safe to call from several threads; one
// TSearchRec is used by one thread at a time.
#pragma once

#include "zor_export.h"

#include <cstdint>
#include <memory>
#include <string>

namespace platform {

// True when `path` names an existing directory (symbolic links followed).
ZOR_EXPORT bool DirectoryExists(const std::string& path);

// Creates the directory `path` and every missing parent. Succeeds when the
// directory exists already. An empty path or a failure (a parent is a file,
// no permission) raises EInOutError naming the path and the reason.
ZOR_EXPORT void ForceDirectories(const std::string& path);

// True when `path` names an existing entry that is not a directory.
ZOR_EXPORT bool FileExists(const std::string& path);

// Deletes the file `path`; false when there was nothing to delete or the
// deletion failed (a directory is never deleted). Never raises.
ZOR_EXPORT bool DeleteFile(const std::string& path);

enum TFileAttribute : int {
  faReadOnly = 0x01,
  faHidden = 0x02,
  faSysFile = 0x04,
  faVolumeID = 0x08,
  faDirectory = 0x10,
  faArchive = 0x20,
  faAnyFile = 0x3F,
};

struct TSearchState;

// One entry found by FindFirst/FindNext. Movable, not copyable; destroying it
// releases the search even when FindClose was not called.
struct ZOR_EXPORT TSearchRec {
  std::string Name;  // the entry's name, without its directory
  int Attr = 0;      // TFileAttribute bits, derived as described above
  int64_t Size = 0;  // bytes, 0 for a directory
  std::unique_ptr<TSearchState> State;

  TSearchRec();
  ~TSearchRec();
  TSearchRec(TSearchRec&&) noexcept;
  TSearchRec& operator=(TSearchRec&&) noexcept;
};

// Result codes of FindFirst/FindNext.
inline constexpr int kFindOk = 0;
inline constexpr int kFindNoMoreFiles = 18;  // nothing (more) matches
inline constexpr int kFindPathNotFound = 3;  // the directory cannot be read

// Starts a search for `pattern` = directory part + name mask ("*" any run of
// characters, "?" one character, "[...]" a set; matched without regard to
// ASCII case, a backslash taken literally). The
// directory part is everything up to the last '/', or the current directory
// when there is none. Entries are returned sorted by name (byte order), "."
// and ".." never. An entry whose attributes hold faHidden, faSysFile or
// faDirectory is returned only when `attributes` includes those bits; other
// entries always are. Returns kFindOk and fills `rec` with the first entry,
// or one of the codes above (rec then holds no entry; FindClose is harmless).
ZOR_EXPORT int FindFirst(const std::string& pattern, int attributes, TSearchRec& rec);
// Moves `rec` to the next entry; kFindOk or kFindNoMoreFiles.
ZOR_EXPORT int FindNext(TSearchRec& rec);
// Ends the search and releases what it holds. Safe to call more than once.
ZOR_EXPORT void FindClose(TSearchRec& rec);

}  // namespace platform
