// Round trips over mutated texts: reading never fails unsafely, and once a
// text has been read and written, reading and writing it again gives the
// same text.
#include <gtest/gtest.h>

#include <memory>
#include <random>

#include "support/temp_dir.h"
#include "uLightJSON.h"

namespace {

using namespace uLightJSON;

// Damages these seed texts at random and follows each one that still reads through write, read and
// write again. Both written texts must match, and the readable form must lead back to the same
// text. The input itself is not compared, since the first reading may normalise it.
const char* const kSeeds[] = {
    "{\"a\":[1,2.5,-3e-7,true,false,null],\"b\":{\"c\":\"d\\u00e9\\n\"},\"e\":[]}",
    "[\"\\ud83d\\ude00\",\"\xC3\xA9\",\"tab\\t\",{\"k\":1,\"k\":2},[[[]]],1E20,12345678901234567890]",
    "{\"deep\":{\"deeper\":{\"deepest\":[0.1,0.2,0.30000000000000004]}},\"\":\"empty name\"}",
    "[1 2,3,,]",
};

std::string Mutate(std::string text, std::mt19937& random) {
  const char alphabet[] = "[]{}\",:\\u0123456789.eE+-tnfalsr \x80\xC3\xED\xFF";
  int edits = 1 + static_cast<int>(random() % 4);
  // Erasing can empty the text, and the modulo below would then divide by zero.
  for (int i = 0; i < edits && !text.empty(); ++i) {
    size_t at = random() % text.size();
    switch (random() % 3) {
      // The subtraction leaves out the terminating NUL of the array.
      case 0: text[at] = alphabet[random() % (sizeof alphabet - 1)]; break;
      case 1: text.erase(at, 1 + random() % 3); break;
      default: text.insert(at, 1, alphabet[random() % (sizeof alphabet - 1)]); break;
    }
  }
  return text;
}

TEST(LightRoundTrip, WritingWhatWasReadIsStable) {
  // The writer uses the system code page but the reader expects UTF-8, so another page would break
  // non-ASCII texts.
  zortest::CodePageGuard codePage("UTF-8");
  std::mt19937 random(17);
  int parsed = 0;
  for (int i = 0; i < 20000; ++i) {
    // The 4 must match the number of seeds.
    std::string text = Mutate(kSeeds[i % 4], random);
    std::unique_ptr<TLightJSONbase> first(TLightJSON::ParseText(text));
    if (!first) continue;
    ++parsed;
    const std::string written = TLightJSON::GenerateText(first.get());
    std::unique_ptr<TLightJSONbase> second(TLightJSON::ParseText(written));
    ASSERT_NE(second, nullptr) << "written text does not read back: " << written;
    ASSERT_EQ(TLightJSON::GenerateText(second.get()), written) << "from " << text;
    int32_t level = 0;
    std::unique_ptr<TLightJSONbase> readable(TLightJSON::ParseText(GenerateReadableText(second.get(), level)));
    ASSERT_NE(readable, nullptr);
    ASSERT_EQ(TLightJSON::GenerateText(readable.get()), written) << "readable text reads back the same";
  }
  EXPECT_GT(parsed, 1000) << "the mutations should leave many texts readable";
}

}  // namespace
