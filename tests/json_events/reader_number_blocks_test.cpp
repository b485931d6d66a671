// Numbers through the event reader's block reading (digit runs found sixteen
// bytes a step, converted when first asked): literals of every digit count
// at every offset of a 32-byte block and near the end of the bytes read,
// whole and cut at every byte, against the platform's own conversion.
#include <gtest/gtest.h>

#include <charconv>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "json_events/event_dump.h"

namespace {

struct Expected {
  std::string literal;
  bool is_integer;
  bool has_int64;
  int64_t int_value;
  double double_value;
};

Expected Reference(const std::string& literal) {
  Expected e{literal, literal.find_first_of(".eE") == std::string::npos, false, 0, 0};
  if (e.is_integer) {
    const auto result = std::from_chars(literal.data(), literal.data() + literal.size(), e.int_value);
    e.has_int64 = result.ec == std::errc() && result.ptr == literal.data() + literal.size();
  }
  e.double_value = std::strtod(literal.c_str(), nullptr);
  return e;
}

// Literals of every shape the block reading tells apart: 1 to 21 integer
// digits, none or 1 to 21 fraction digits, zeros to skip after "0.", an
// exponent, a sign.
std::vector<Expected> Literals() {
  std::vector<Expected> out;
  const std::string digits = "918273645546372819019283746";
  for (size_t i = 1; i <= 21; ++i) {
    for (size_t f = 0; f <= 21; f += (f < 3 || f > 13) ? 1 : 4) {
      std::string literal = digits.substr(0, i);
      if (f > 0) literal += "." + digits.substr(3, f);
      out.push_back(Reference(literal));
      out.push_back(Reference("-" + literal));
      if (i == 1 && f > 0) out.push_back(Reference("0." + std::string(f, '0') + digits.substr(0, 5)));
      if (i == 2 && f > 0) out.push_back(Reference(literal + "e-" + std::to_string(f)));
      if (i == 19 && f == 0) out.push_back(Reference("0." + literal));
    }
  }
  for (const char* literal : {"0", "-0", "9223372036854775807", "-9223372036854775808", "9223372036854775808",
                              "-9223372036854775809", "18446744073709551616", "0.0", "-0.0", "1E+2", "12.5E3"})
    out.push_back(Reference(literal));
  return out;
}

// Reads the literals (in the given pieces) and checks every number.
void ExpectNumbers(const std::vector<std::string_view>& pieces, const std::vector<const Expected*>& expected,
                   const std::string& where) {
  size_t index = 0;
  zortest::ReadPieces(pieces, {}, [&](zor_json::EventReader& reader, zor_json::Event event) {
    ASSERT_NE(event, zor_json::Event::kError) << where << ": " << reader.Error().message;
    if (event != zor_json::Event::kNumber) return;
    ASSERT_LT(index, expected.size()) << where;
    const Expected& e = *expected[index++];
    ASSERT_EQ(reader.Text(), e.literal) << where;
    EXPECT_EQ(reader.IsInteger(), e.is_integer) << where << " " << e.literal;
    ASSERT_EQ(reader.HasInt64(), e.has_int64) << where << " " << e.literal;
    if (e.has_int64) {
      EXPECT_EQ(reader.Int64(), e.int_value) << where << " " << e.literal;
    }
    const double got = reader.Double();
    EXPECT_EQ(std::memcmp(&got, &e.double_value, sizeof got), 0) << where << " " << e.literal << " read as " << got;
  });
  EXPECT_EQ(index, expected.size()) << where;
}

TEST(EventReaderNumberBlocks, EveryLiteralAtEveryOffsetOfABlock) {
  const std::vector<Expected> literals = Literals();
  for (size_t offset = 0; offset < 32; ++offset) {
    // Each literal after `offset` spaces, so that runs start and end at
    // every place of the 16- and 32-byte steps; the text ends right after
    // the last literal's bracket, so the last ones are read near the end.
    std::string text = "[";
    std::vector<const Expected*> expected;
    for (const Expected& e : literals) {
      text += std::string(offset, ' ') + e.literal + ",";
      expected.push_back(&e);
    }
    text.back() = ']';
    ExpectNumbers({text}, expected, "offset " + std::to_string(offset));
  }
}

TEST(EventReaderNumberBlocks, ALiteralCutAtEveryByteReadsAlike) {
  const std::vector<Expected> literals = Literals();
  for (const Expected& e : literals) {
    // Alone (read to the very end of the text) and before 40 bytes of more
    // text (read by the block steps).
    for (const std::string& tail : {std::string(), std::string(40, ' ')}) {
      const std::string text = e.literal + tail;
      for (size_t cut = 0; cut <= text.size(); ++cut) {
        const std::string_view view(text);
        ExpectNumbers({view.substr(0, cut), view.substr(cut)}, {&e}, "cut at " + std::to_string(cut));
      }
    }
  }
}

// The values are converted when first asked for, from the piece the
// literal is in: they stay right once the reader asks for the next piece
// and the caller reuses the old one.
TEST(EventReaderNumberBlocks, NumberValuesOutliveTheirPiece) {
  std::string piece = "[123456789012, 2.5, -7";
  zor_json::EventReader reader;
  reader.Feed(piece);
  std::vector<zor_json::Event> events;
  for (zor_json::Event e; (e = reader.Next()) != zor_json::Event::kNeedInput;) events.push_back(e);
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(reader.Text(), "2.5");
  piece.assign(piece.size(), '9');  // the caller reuses its buffer
  EXPECT_FALSE(reader.HasInt64());
  EXPECT_EQ(reader.Double(), 2.5);
  reader.Feed("]");
  reader.Finish();
  ASSERT_EQ(reader.Next(), zor_json::Event::kNumber);
  EXPECT_EQ(reader.Int64(), -7);
  ASSERT_EQ(reader.Next(), zor_json::Event::kEndArray);
  ASSERT_EQ(reader.Next(), zor_json::Event::kEndOfText);
  EXPECT_EQ(reader.Int64(), -7);
}

}  // namespace
