// The event readers beside each other: ours (zor_json::EventReader) and
// RapidJSON's SAX Reader, each reading a sample's UTF-8 text into a handler
// that does nothing, and each counted into a Summary for the result checks.
//
// What each side does with the text (json_readers.cpp says it in full):
// RapidJSON's Reader with its default flags converts every number (integers
// to int/int64, others to a double by its fast, not always nearest,
// conversion) and copies every string into its stack, unescaped, without
// checking the UTF-8. Ours checks the grammar and the UTF-8, views strings
// in place (an escaped one is unescaped into a buffer), converts integers to
// int64 as it reads them and other numbers to a double only when asked. So
// "zor EventReader" asks for nothing, and "zor EventReader + number values"
// takes every number's double, the conversion RapidJSON always does.
#pragma once

#include <memory>
#include <vector>

#include "json_peers.h"

namespace benchpeers {

class EventReaderAdapter {
 public:
  virtual ~EventReaderAdapter() = default;
  // The name in benchmark names and tables ("zor EventReader").
  virtual const char* Name() const = 0;
  // Reads the whole text into the do-nothing handler; false on an error.
  virtual bool Read(const Input& input) = 0;
  // Reads it counting what the events carry; false on an error.
  virtual bool Count(const Input& input, Summary& out) = 0;
};

// In table order: ours (plain, then taking the number values), RapidJSON's
// default flags, RapidJSON's full precision.
std::vector<std::unique_ptr<EventReaderAdapter>> MakeEventReaders();

// Every reader's counts against nlohmann's reading of the sample, before
// anything is timed. Prints what disagrees; false when anything does.
bool CheckEventReaders(const Input& input, const std::vector<std::unique_ptr<EventReaderAdapter>>& readers);

}  // namespace benchpeers
