#include "serializers/internal/json_scanner.h"

#include "platform/exceptions.h"

namespace zorSerializerCore {
namespace {

bool IsSpace(int c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool IsNameChar(int c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '$' ||
         c >= 0x80;
}

}  // namespace

TJsonScanner::TJsonScanner(platform::TStream& stream, int32_t pieceSize)
    : stream_(&stream), piece_size_(pieceSize < 1 ? 1 : pieceSize) {}

TJsonScanner::TJsonScanner(std::string_view text)
    : stream_(nullptr), buffer_(text), piece_size_(1), consumed_(static_cast<int64_t>(text.size())) {}

bool TJsonScanner::Refill() {
  if (stream_ == nullptr) return false;  // the text in memory is all there is
  piece_.resize(static_cast<std::size_t>(piece_size_));
  const int32_t read = stream_->Read(piece_.data(), piece_size_);
  // A failed read is not the end of the text: what was read so far could
  // look like a whole (or a differently broken) document.
  if (read < 0) throw platform::EReadError(stream_->ReadErrorMessage());
  piece_.resize(read > 0 ? static_cast<std::size_t>(read) : 0);
  buffer_ = piece_;
  position_ = 0;
  consumed_ += static_cast<int64_t>(buffer_.size());
  return !buffer_.empty();
}

int TJsonScanner::SkipSpace(std::string* skipped) {
  std::string ignored;
  std::string& out = skipped != nullptr ? *skipped : ignored;
  for (;;) {
    const int c = Peek();
    if (IsSpace(c)) {
      out += static_cast<char>(Get());
    } else if (c == '/' && !Plain()) {
      if (skipped == nullptr) ignored.clear();
      if (!CopyComment(out)) return '/';
    } else {
      return c;
    }
  }
}

void TJsonScanner::ReadRest(std::string& out) {
  while (Peek() >= 0) {
    out.append(buffer_, position_, std::string::npos);
    position_ = buffer_.size();
  }
}

bool TJsonScanner::CopyComment(std::string& out) {
  Get();  // '/'
  out += '/';
  const int kind = Peek();
  if (kind != '/' && kind != '*') return false;
  out += static_cast<char>(Get());
  int previous = 0;
  for (;;) {
    const int c = Get();
    if (c < 0) return kind == '/';
    out += static_cast<char>(c);
    if (kind == '/' && c == '\n') return true;
    if (kind == '*' && previous == '*' && c == '/') return true;
    previous = c;
  }
}

bool TJsonScanner::CopyQuoted(std::string& out) {
  const int quote = Get();
  out += static_cast<char>(quote);
  for (;;) {
    if (Peek() < 0) return false;
    // The run up to the next quote or backslash in the piece, at once.
    const char* start = buffer_.data() + position_;
    const char* end = buffer_.data() + buffer_.size();
    const char* stop = start;
    while (stop != end && *stop != quote && *stop != '\\') ++stop;
    out.append(start, stop);
    position_ += static_cast<std::size_t>(stop - start);
    if (stop == end) continue;
    const int c = Get();
    out += static_cast<char>(c);
    if (c == quote) return true;
    const int escaped = Get();
    if (escaped < 0) return false;
    out += static_cast<char>(escaped);
  }
}

bool TJsonScanner::ReadName(std::string& out) {
  const int c = SkipSpace();
  if (Plain()) {
    if (c != '"') return false;
    const std::size_t start = out.size();
    return CopyQuoted(out) && out.find('\\', start) == std::string::npos;
  }
  if (c == '"' || c == '\'') return CopyQuoted(out);
  if (!IsNameChar(c)) return false;
  while (IsNameChar(Peek())) out += static_cast<char>(Get());
  return true;
}

bool TJsonScanner::CaptureValue(std::string& out) {
  int c = SkipSpace();
  if (c < 0 || c == ',' || c == ']' || c == '}' || c == ':') return false;
  closers_.clear();
  std::size_t end = out.size();  // past the last byte that is not trailing space
  int previous = ':';            // the last byte outside strings, comments and spaces
  for (;;) {
    c = Peek();
    if (c < 0) {
      if (!closers_.empty()) return false;
      break;  // a scalar at the end of the text
    }
    if (closers_.empty() && (c == ',' || c == ']' || c == '}')) break;
    if (c == '"' || c == '\'') {
      // A string starts after a bracket, a comma or a colon. A quote after
      // anything else is part of unquoted text to a model of a wider
      // grammar, where the scan would pair the quotes differently.
      if (previous != '[' && previous != '{' && previous != ',' && previous != ':') return false;
      if (!CopyQuoted(out)) return false;
      previous = c;
    } else if (c == '/') {
      if (!CopyComment(out)) return false;
    } else {
      Get();
      out += static_cast<char>(c);
      if (!IsSpace(c)) previous = c;
      if (c == '[') closers_.push_back(']');
      if (c == '{') closers_.push_back('}');
      if (c == ']' || c == '}') {
        if (closers_.empty() || closers_.back() != c) return false;
        closers_.pop_back();
        if (closers_.empty()) {
          end = out.size();
          break;  // a container ends the value
        }
      }
    }
    if (!IsSpace(c)) end = out.size();
  }
  out.resize(end);
  return true;
}

}  // namespace zorSerializerCore
