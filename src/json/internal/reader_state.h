// The event reader's private enumerations, shared by its two source files.
#pragma once

#include <cstdint>

#include "json/event_reader.h"

namespace zor_json {

// What the reader expects next.
enum EventReader::State : uint8_t {
  kStart,        // the value of the text
  kArrayFirst,   // after '[': a value or ']'
  kArrayNext,    // after ',' in an array: a value
  kArrayAfter,   // after an element: ',' or ']'
  kObjectFirst,  // after '{': a name or '}'
  kObjectNext,   // after ',' in an object: a name
  kObjectColon,  // after a name: ':'
  kObjectValue,  // after ':': a value
  kObjectAfter,  // after a member value: ',' or '}'
  kDone,         // after the value: nothing but whitespace
};

// The token a piece cut, kept in carry_ until its end arrives.
enum EventReader::Pending : uint8_t {
  kNoToken,
  kStringToken,    // a string or quoted name (pending_quote_)
  kNumberToken,    // number characters
  kWordToken,      // true, false or null
  kUnquotedToken,  // lenient unquoted text or name
  kBomToken,       // the byte-order mark
};

// What a token scan did.
enum class EventReader::Scan : uint8_t {
  kDone,  // an event is ready (or the token was skipped), p_ is after it
  kCut,   // the segment ended inside the token and more text may follow
  kFail,  // error_ is set
};

// After a value: what the container around it expects next.
inline Event EventReader::AfterValue(Event event) {
  state_ = after_;
  return event;
}

}  // namespace zor_json
