// The batch document built from a counter file's text.
#include <gtest/gtest.h>

#include "zorTelemetria.h"

namespace {

using zorTelemetria::MontarLote;

// Fixes the five identity values so that a test varies the counter text alone; kHead spells out
// the same values and must change with them.
std::string Lote(const std::string& text) { return MontarLote(text, "Comp", "Inst", "1.2", "111", "222"); }

const std::string kHead =
    "{\"componente\":\"Comp\",\"instalacao\":\"Inst\",\"versao\":\"1.2\",\"cnpjSoftwareHouse\":\"111\","
    "\"cnpjEmitente\":\"222\",\"acoes\":[";

TEST(MontarLote, WritesTwoEventsWithTheFixedSpacingAndOrder) {
  EXPECT_EQ(Lote("[DIAGNOSTIC]\r\nA=3\r\nB=1\r\n"),
            kHead + "{ \"descricao\":\"A\", \"total\":3 },{ \"descricao\":\"B\", \"total\":1 }]}");
}

TEST(MontarLote, TakesLinesAtAnyLineEnd) {
  const std::string expected = kHead + "{ \"descricao\":\"A\", \"total\":3 },{ \"descricao\":\"B\", \"total\":1 }]}";
  // The last text has no section line, which shows that events are taken without one.
  for (const char* text : {"[DIAGNOSTIC]\nA=3\nB=1", "[DIAGNOSTIC]\rA=3\rB=1\r", "A=3\r\n\r\nB=1\n\n"})
    EXPECT_EQ(Lote(text), expected) << text;
}

TEST(MontarLote, GivesNothingWithoutAnEventLine) {
  for (const char* text : {"", "[DIAGNOSTIC]\r\n", "[DIAGNOSTIC]\r\n\r\nno pair here\r\n"})
    EXPECT_EQ(Lote(text), "") << text;
}

TEST(MontarLote, NameIsEverythingBeforeTheFirstEquals) {
  EXPECT_EQ(Lote("=5\r\n"), kHead + "{ \"descricao\":\"\", \"total\":5 }]}");
  EXPECT_EQ(Lote("x=y=5\r\n"), "");  // count text "y=5" is not an integer
}

TEST(MontarLote, EscapesNamesAndIdentityValuesAsJsonStrings) {
  struct Case {
    std::string name, escaped;
  };
  // Each name is also used as a counter line, so it must hold no equals sign or line end, which
  // would cut it short. The NUL case gives its length, 5, because a plain literal would stop after
  // "nul". The last name imitates a second event and must stay one string.
  const Case cases[] = {
      {"say \"hi\"", "say \\\"hi\\\""},
      {"C:\\dir", "C:\\\\dir"},
      {"tab\there", "tab\\there"},
      {std::string("nul\0x", 5), "nul\\u0000x"},
      {"\x01\x1F\b\f", "\\u0001\\u001f\\b\\f"},
      {"caf\xE9", "caf\xE9"},  // code-page bytes stay as they are
      {"x\", \"total\":99 }, { \"descricao\":\"y", "x\\\", \\\"total\\\":99 }, { \\\"descricao\\\":\\\"y"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Lote(c.name + "=2\r\n"), kHead + "{ \"descricao\":\"" + c.escaped + "\", \"total\":2 }]}") << c.escaped;
    // The same escaping must hold for an identity value, here the component.
    EXPECT_EQ(MontarLote("A=1", c.name, "i", "v", "s", "e"),
              "{\"componente\":\"" + c.escaped +
                  "\",\"instalacao\":\"i\",\"versao\":\"v\",\"cnpjSoftwareHouse\":\"s\",\"cnpjEmitente\":\"e\","
                  "\"acoes\":[{ \"descricao\":\"A\", \"total\":1 }]}")
        << c.escaped;
  }
}

TEST(MontarLote, DropsLinesWhoseCountIsNotADecimalInteger) {
  // B to F are dropped without disturbing their neighbours, while the blanks around G's count are
  // ignored and its sign is kept.
  EXPECT_EQ(Lote("A=1\r\nB=lots\r\nC=\r\nD=1e3\r\nE=$10\r\nF=2, \"x\":1\r\nG= -4 \r\n"),
            kHead + "{ \"descricao\":\"A\", \"total\":1 },{ \"descricao\":\"G\", \"total\":-4 }]}");
  // Digits followed by letters do not count as 12; with its only line dropped, the result is empty
  // text rather than a document without events.
  EXPECT_EQ(Lote("B=12abc\r\n"), "");
}

}  // namespace
