// Paths for `zor get`: RFC 6901 JSON Pointers and the document model's path
// syntax, both turned into steps, and the selection of the value the steps
// reach from the events of a document, in one pass.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "json/event_reader.h"
#include "json/event_writer.h"

namespace zor_cli {

struct PathStep {
  enum Kind : uint8_t {
    kMember,  // an object's member `name`; on an array, element `index` when `is_index`
    kLast,    // an array's last element (the model path "[]")
  };
  Kind kind = kMember;
  std::string name;
  bool is_index = false;
  uint64_t index = 0;
};

// "" is the whole document; "/a/0" the member a, then element 0 (or the
// member "0" of an object); "~1" stands for '/', "~0" for '~'; an array
// index has no leading zeros, and "-" (after the last element) reaches
// nothing. Raises CommandError(kExitInput) for a malformed pointer.
std::vector<PathStep> ParsePointer(const std::string& pointer);

// items[1].name: names joined by '.', [N] for element N, [] for the last
// element; a name of digits on an array is an index. Raises
// CommandError(kExitInput) naming the column of what cannot be read.
std::vector<PathStep> ParseModelPath(const std::string& path);

// Takes the events of a whole document and keeps the text of the value the
// steps reach, written by a writer with the given options. Where a name is
// there twice, the last member counts (as the document model keeps it).
class PathSelector {
 public:
  PathSelector(std::vector<PathStep> steps, zor_json::WriterOptions layout);
  void Take(const zor_json::EventReader& reader, zor_json::Event event);
  bool Found() const { return found_; }
  const std::string& Text() const { return result_; }

 private:
  struct Frame {
    bool object;
    uint64_t next_index = 0;    // arrays: the index of the next element
    bool name_matches = false;  // objects: the last name is the next step's
  };
  void ValueStarts(const zor_json::EventReader& reader, zor_json::Event event);
  void Capture(const zor_json::EventReader& reader, zor_json::Event event);

  std::vector<PathStep> steps_;
  zor_json::WriterOptions layout_;
  std::vector<Frame> frames_;  // the open containers the path goes through
  uint64_t depth_ = 0;         // every open container
  bool capturing_ = false;
  uint64_t capture_depth_ = 0;
  std::string captured_;
  std::unique_ptr<zor_json::StringSink> sink_;
  std::unique_ptr<zor_json::EventWriter> writer_;
  bool found_ = false;
  std::string result_;
};

}  // namespace zor_cli
