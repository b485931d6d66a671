// The dataset-list document written as the rows are walked, to a stream or
// into memory, without building a tree: the bytes the model's tree would
// give as text (the document model's AsString converted to the code page,
// the light model's GenerateText). The two dialects differ in member order
// and in the case of the hex digits of a \u escape; both escape '"', '\', '/'
// and the control characters, and write other text as it stands in the code
// page.
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "json_common/internal/json_escapes.h"
#include "platform/strings.h"
#include "serializers/internal/core.h"
#include "serializers/internal/dataset_list_writer.h"

namespace zorSerializerCore {
namespace {

enum class TDialect { kDocModel, kLightModel };

bool IsAscii(std::string_view text) {
  for (char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

// Writes into a fixed buffer and hands full buffers to the stream, or keeps
// them as blocks of the text in memory (joined once at the end: a string
// doubling as it grows would copy the text again and again and, once large,
// take fresh pages from the system for every copy).
class TStreamSink {
 public:
  static constexpr size_t kBufferSize = 64 * 1024;

  explicit TStreamSink(platform::TStream& stream) : stream_(&stream) { buffer_.reserve(kBufferSize); }
  explicit TStreamSink(std::vector<std::string>& blocks) : blocks_(&blocks) { buffer_.reserve(kBufferSize); }

  void Put(char c) {
    if (buffer_.size() == kBufferSize) Flush();
    buffer_.push_back(c);
  }
  void Put(std::string_view bytes) {
    if (buffer_.size() + bytes.size() > kBufferSize) Flush();
    if (bytes.size() >= kBufferSize) {
      Hand(bytes.data(), bytes.size());
      return;
    }
    buffer_.append(bytes);
  }
  void Flush() {
    Hand(buffer_.data(), buffer_.size());
    buffer_.clear();
  }
  int64_t Written() const { return written_ + static_cast<int64_t>(buffer_.size()); }

 private:
  void Hand(const char* data, size_t size) {
    if (blocks_ != nullptr) {
      if (size > 0) blocks_->emplace_back(data, size);
      written_ += static_cast<int64_t>(size);
      return;
    }
    while (size > 0) {
      const int32_t piece = static_cast<int32_t>(size < kBufferSize ? size : kBufferSize);
      stream_->WriteBuffer(data, piece);
      written_ += piece;
      data += piece;
      size -= static_cast<size_t>(piece);
    }
  }

  platform::TStream* stream_ = nullptr;
  std::vector<std::string>* blocks_ = nullptr;  // instead of the stream
  std::string buffer_;
  int64_t written_ = 0;
};

template <TDialect kDialect>
class TStreamWriterModel {
 public:
  struct List {};
  struct Entry {
    std::string name;
  };

  template <class Out>
  explicit TStreamWriterModel(Out& out) : sink_(out) {}

  List NewList() {
    Open();
    sink_.Put('[');
    return {};
  }

  List NewRecordList(const std::string& name) {
    Open();
    if constexpr (kDialect == TDialect::kDocModel) {
      sink_.Put("{\"Items\":[");
    } else {
      sink_.Put("{\"Name\":");
      Text8(name);
      sink_.Put(",\"Items\":[");
    }
    return {};
  }

  void AddFieldEntry(List&, const std::u16string& fieldName, const std::string& value, int32_t size) {
    Open();
    if constexpr (kDialect == TDialect::kDocModel) {
      sink_.Put("{\"Value\":");
      Text8(value);
      sink_.Put(",\"Type\":\"string\",\"Size\":");
      sink_.Put(platform::IntToStr(size));
      sink_.Put(",\"Name\":");
      Text16(fieldName);
      sink_.Put('}');
    } else {
      sink_.Put("{\"Name\":");
      Text16(fieldName);
      sink_.Put(",\"Value\":");
      Text8(value);
      sink_.Put(",\"Size\":");
      sink_.Put(platform::IntToStr(size));
      sink_.Put(",\"Type\":\"string\"}");
    }
    pending_comma_ = true;
  }

  void AddRecord(List&, List) { Close(']'); }

  Entry NewDataSetEntry(const std::string& name, List) { return Entry{name}; }

  void AddDetailEntry(List&, Entry entry, const std::u16string& indexFieldNames, const std::u16string& masterFields) {
    if constexpr (kDialect == TDialect::kDocModel) {
      sink_.Put("],\"IndexFieldNames\":");
      Text16(indexFieldNames);
      sink_.Put(",\"MasterFields\":");
      Text16(masterFields);
      sink_.Put(",\"Type\":\"dataset\",\"Name\":");
      Text8(entry.name);
      sink_.Put('}');
    } else {
      sink_.Put("],\"Type\":\"dataset\",\"IndexFieldNames\":");
      Text16(indexFieldNames);
      sink_.Put(",\"MasterFields\":");
      Text16(masterFields);
      sink_.Put('}');
    }
    pending_comma_ = true;
  }

  void AddRootEntry(List&, Entry entry) {
    if constexpr (kDialect == TDialect::kDocModel) {
      sink_.Put("],\"Name\":");
      Text8(entry.name);
      sink_.Put('}');
    } else {
      sink_.Put("]}");
    }
    pending_comma_ = true;
  }

  std::string Text(List&) {
    Close(']');
    sink_.Flush();
    return std::string();
  }

  int64_t Written() const { return sink_.Written(); }

 private:
  // A value starts: after a sibling, a comma first.
  void Open() {
    if (pending_comma_) sink_.Put(',');
    pending_comma_ = false;
  }
  void Close(char bracket) {
    sink_.Put(bracket);
    pending_comma_ = true;
  }

  // 8-bit text in the code page, as the models' trees give it: through UTF-16
  // and back (so bytes the code page does not define come out as they would
  // there), then escaped.
  void Text8(const std::string& text) {
    if (IsAscii(text)) return Quoted(text);
    Quoted(platform::ToAnsi(platform::FromAnsi(text)));
  }
  void Text16(const std::u16string& text) {
    bool ascii = true;
    for (char16_t c : text) ascii = ascii && c < 0x80;
    if (!ascii) return Quoted(platform::ToAnsi(text));
    scratch_.assign(text.begin(), text.end());
    Quoted(scratch_);
  }
  void Quoted(std::string_view bytes) {
    static constexpr char kLower[] = "0123456789abcdef";
    static constexpr char kUpper[] = "0123456789ABCDEF";
    const char* hex = kDialect == TDialect::kDocModel ? kLower : kUpper;
    sink_.Put('"');
    size_t run = 0;  // bytes of `bytes` not yet written that need no escape
    for (size_t i = 0; i < bytes.size(); ++i) {
      const unsigned char byte = static_cast<unsigned char>(bytes[i]);
      const char code = zor_json::internal::kJsonEscapes.code[byte];
      if (code == 0) continue;
      sink_.Put(bytes.substr(run, i - run));
      run = i + 1;
      if (code != 'u') {
        const char escape[2] = {'\\', code};
        sink_.Put(std::string_view(escape, 2));
      } else {
        const char escape[6] = {'\\', 'u', '0', '0', hex[byte >> 4], hex[byte & 0x0F]};
        sink_.Put(std::string_view(escape, 6));
      }
    }
    sink_.Put(bytes.substr(run));
    sink_.Put('"');
  }

  TStreamSink sink_;
  bool pending_comma_ = false;
  std::string scratch_;
};

// Writes to `out`: a stream, or blocks of text. Returns the bytes written.
template <TDialect kDialect, class Out>
int64_t Write(platform::TObjectList* list, Out& out) {
  TDataSetListWriter<TStreamWriterModel<kDialect>> writer{TStreamWriterModel<kDialect>(out)};
  writer.Write(list);
  return writer.model().Written();
}

template <TDialect kDialect>
std::string Text(platform::TObjectList* list) {
  std::vector<std::string> blocks;
  std::string text;
  text.reserve(static_cast<size_t>(Write<kDialect>(list, blocks)));
  for (const std::string& block : blocks) text += block;
  return text;
}

}  // namespace

std::string SerializeWithDocModel(platform::TObjectList* list) { return Text<TDialect::kDocModel>(list); }

std::string SerializeWithLightModel(platform::TObjectList* list) { return Text<TDialect::kLightModel>(list); }

int64_t StreamWithDocModel(platform::TObjectList* list, platform::TStream& stream) {
  return Write<TDialect::kDocModel>(list, stream);
}

int64_t StreamWithLightModel(platform::TObjectList* list, platform::TStream& stream) {
  return Write<TDialect::kLightModel>(list, stream);
}

}  // namespace zorSerializerCore
