// The event writer: reader to writer round trips, layout, escaping, number
// literals, misuse and sinks that fail.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <sstream>

#include "json/event_reader.h"
#include "json/event_writer.h"
#include "support/files.h"
#include "support/temp_dir.h"

namespace {

using zor_json::EventWriter;
using zor_json::WriterOptions;

// Reads the text and writes its events; "error: ..." when the text fails.
std::string Rewrite(std::string_view text, WriterOptions options = {}, zor_json::ReaderOptions reading = {}) {
  // The whole text is fed and the input closed before the first Next(), so the loop below has just
  // events, an error or the end of the text to deal with.
  zor_json::EventReader reader(reading);
  reader.Feed(text);
  reader.Finish();
  std::string out;
  zor_json::StringSink sink(out);
  EventWriter writer(sink, options);
  // The next event is fetched and tested in the loop head. An error returns before
  // writer.Finish(), so whatever was already written to out is dropped and the caller gets the
  // message alone.
  for (zor_json::Event e; (e = reader.Next()) != zor_json::Event::kEndOfText;) {
    if (e == zor_json::Event::kError) return "error: " + reader.Error().message;
    zor_json::WriteEvent(writer, reader, e);
  }
  writer.Finish();
  return out;
}

// The literals are picked so that a detour through a number type would show: 1e400 is past the
// range of a double, 18446744073709551615 is past int64, and -0.0 would lose its form. The name
// "a" comes twice and after "b", so members must be neither sorted nor merged.
TEST(EventWriter, CompactStandardTextComesBackByteForByte) {
  const std::string kTexts[] = {
      R"({"b":[0.30000000000000004,1.0000000000000002,-0.0,1e400,18446744073709551615,9223372036854775807],"a":{},"a":[]})",
      R"(["é漢😀","a/b","\"\\\b\f\n\r\t\u0001\u001f",true,false,null])",
  };
  for (const std::string& text : kTexts) EXPECT_EQ(Rewrite(text), text);
  // 0x7F lies above the control characters JSON requires to be escaped, so it passes through raw.
  EXPECT_EQ(Rewrite("\"\x7f\""), "\"\x7f\"");
  // The samples and the y_ files: their compact form is a fixed point.
  std::vector<std::string> paths;
  for (const char* name : {"canada.json", "citm_catalog.json", "twitter.json"})
    paths.push_back(std::string(ZOR_SOURCE_DIR) + "/tests/data/" + name);
  for (const auto& entry :
       std::filesystem::directory_iterator(std::string(ZOR_SOURCE_DIR) + "/tests/data/jsontestsuite/test_parsing"))
    if (entry.path().filename().string()[0] == 'y') paths.push_back(entry.path().string());
  for (const std::string& path : paths) {
    // The files hold white space and optional escapes, so the first rewrite may differ from the
    // source. What must hold is that rewriting the compact form changes nothing.
    const std::string compact = Rewrite(zortest::ReadFile(path));
    ASSERT_EQ(compact.find("error: "), std::string::npos) << path << ": " << compact;
    EXPECT_EQ(Rewrite(compact), compact) << path;
  }
}

TEST(EventWriter, IndentedLayout) {
  WriterOptions pretty;
  pretty.pretty = true;
  // Empty containers stay closed on one line as {} and [], while filled ones put each child on a
  // line of its own.
  EXPECT_EQ(Rewrite(R"({"a":[1,{}],"b":{"c":[]},"d":"x"})", pretty),
            "{\n  \"a\": [\n    1,\n    {}\n  ],\n  \"b\": {\n    \"c\": []\n  },\n  \"d\": \"x\"\n}");
  pretty.indent = 4;
  EXPECT_EQ(Rewrite("[1]", pretty), "[\n    1\n]");
  // A lone value at the root gets no line break or indent.
  EXPECT_EQ(Rewrite("7", pretty), "7");
}

TEST(EventWriter, EscapingOptions) {
  WriterOptions ascii;
  ascii.ascii = true;
  // U+1F600 needs a surrogate pair: less 0x10000 it is 0xF600, whose upper ten bits give d83d and
  // lower ten de00. The slash stays bare because escape_slash is a separate option.
  EXPECT_EQ(Rewrite(R"(["é😀/"])", ascii), R"(["\u00e9\ud83d\ude00/"])");
  WriterOptions slash;
  slash.escape_slash = true;
  EXPECT_EQ(Rewrite(R"(["a/b"])", slash), R"(["a\/b"])");
  // A lone surrogate read for UTF-16 goes back out as its escape.
  zor_json::ReaderOptions utf16;
  utf16.utf16 = true;
  EXPECT_EQ(Rewrite(R"(["\ud800x\uDFFF"])", {}, utf16), R"(["\ud800x\udfff"])");
}

TEST(EventWriter, LenientTextIsWrittenAsStandardJson) {
  zor_json::ReaderOptions lenient;
  lenient.grammar = zor_json::Grammar::kLenient;
  // Number literals are repaired, not recalculated: 5. loses its point, -.5 gains a zero, and 1e3
  // is already standard and stays as it is.
  EXPECT_EQ(Rewrite("{a: 'x\"', /* c */ n: [5., -.5, 1e3,], t: abc}", {}, lenient),
            R"({"a":"x\"","n":[5,-0.5,1e3],"t":"abc"})");
}

TEST(EventWriter, ValuesAndMisuse) {
  std::string out;
  zor_json::StringSink sink(out);
  EventWriter writer(sink);
  writer.BeginArray();
  // The magnitude of INT64_MIN is one more than INT64_MAX, so a writer that simply negated the
  // value would overflow.
  writer.Int(INT64_MIN);
  writer.Double(0.1);
  writer.Double(-0.0);
  writer.Double(1.7976931348623157e308);
  // Refused calls must leave no trace: the text checked at the end holds just the four numbers
  // written above. The cases are a leading zero, a point without digits, an infinity, a name
  // inside an array, the wrong closing call, a lead byte without its continuation, and finishing
  // with the array still open.
  EXPECT_THROW(writer.Number("01"), zor_json::EJsonWriterError);
  EXPECT_THROW(writer.Number("1."), zor_json::EJsonWriterError);
  EXPECT_THROW(writer.Double(HUGE_VAL), zor_json::EJsonWriterError);
  EXPECT_THROW(writer.Name("x"), zor_json::EJsonWriterError);
  EXPECT_THROW(writer.EndObject(), zor_json::EJsonWriterError);
  EXPECT_THROW(writer.String("\xC3"), zor_json::EJsonWriterError);
  EXPECT_THROW(writer.Finish(), zor_json::EJsonWriterError);
  writer.EndArray();
  // The root value is complete once the array closes, so a second one is refused, yet Finish()
  // still succeeds after that.
  EXPECT_THROW(writer.Null(), zor_json::EJsonWriterError);
  writer.Finish();
  EXPECT_EQ(out, "[-9223372036854775808,0.1,-0,1.7976931348623157e+308]");

  std::string other;
  zor_json::StringSink otherSink(other);
  EventWriter objects(otherSink);
  objects.BeginObject();
  // In an object a value must follow a name, so a bare Null() is refused.
  EXPECT_THROW(objects.Null(), zor_json::EJsonWriterError);
  EXPECT_THROW(objects.EndArray(), zor_json::EJsonWriterError);
}

TEST(EventWriter, SinksWriteOrRaise) {
  zortest::TempDir dir;
  const std::string path = dir.File("out.json");
  {
    zor_json::FileSink file(path);
    EventWriter writer(file);
    writer.BeginArray();
    // The numbers take 488890 digits; with commas and brackets that makes 588891 bytes.
    for (int i = 0; i < 100000; ++i) writer.Int(i);  // past the writer's buffer
    writer.EndArray();
    writer.Finish();
    // The file is closed before it is read back, after Finish() has handed over what the writer
    // still held.
    file.Close();
  }
  const std::string written = zortest::ReadFile(path);
  EXPECT_EQ(written.substr(0, 6), "[0,1,2");
  EXPECT_EQ(written.substr(written.size() - 7), ",99999]");
  EXPECT_THROW(zor_json::FileSink(dir.File("missing/out.json")), platform::EFCreateError);
  // On Linux /dev/full opens normally but fails writes for lack of space. String("x") stands
  // outside the expectation because the short text waits in the buffer, and the failure surfaces
  // at Finish().
  zor_json::FileSink full("/dev/full");
  EventWriter writer(full);
  writer.String("x");
  EXPECT_THROW(writer.Finish(), platform::EWriteError);

  std::ostringstream stream;
  zor_json::StreamSink streamSink(stream);
  EventWriter toStream(streamSink);
  toStream.Bool(true);
  toStream.Finish();
  EXPECT_EQ(stream.str(), "true");
  // The stream is broken by hand after its good output was checked; the same sink then has to turn
  // the stream's failed state into an exception.
  stream.setstate(std::ios::badbit);
  EventWriter broken(streamSink);
  broken.Null();
  EXPECT_THROW(broken.Finish(), platform::EWriteError);
}

}  // namespace
