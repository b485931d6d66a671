// The parser's fast path against the machine alone: for generated
// documents, their truncations and their mutations (errors at every
// position), fed whole, one unit per call and in random pieces, the
// tokenizer ends every call in the same state either way: the same result,
// code, Consumed, Line and Column, the same levels (states, member names,
// the values they hold, their member tables' trees) and the same token
// text and counters.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "docjson/internal/parse_machine.h"
#include "parser_test_util.h"
#include "support/doc_trees.h"
#include "support/files.h"

namespace {

using namespace docjson;
using parsertest::Json;

// Units as printable ASCII, everything else as \uXXXX.
std::string Printable(std::u16string_view text) {
  std::string out;
  for (char16_t c : text) {
    if (c >= 0x20 && c < 0x7F && c != '\\') {
      out.push_back(static_cast<char>(c));
    } else {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04X", static_cast<unsigned>(c));
      out += escape;
    }
  }
  return out;
}

// Everything a host can see in the tokenizer after a call, as text.
std::string Describe(const TDocTokenizer& tok, const IDocValue& result) {
  std::string out = "result " + Printable(Json(result)) + " tree " + zortest::ShapeOf(result);
  out += " code " + std::to_string(tok.Error) + " consumed " + std::to_string(tok.Consumed);
  out += " at " + std::to_string(tok.Line) + ":" + std::to_string(tok.Column);
  out += " level " + std::to_string(tok.LevelIndex);
  out += " token '" + Printable(tok.TokenText.View()) + "'";
  out += " decimal " + std::to_string(tok.DecimalSeen) + " fraction " + std::to_string(tok.FractionDigits);
  out += " match " + std::to_string(tok.MatchCount) + " escape " + std::to_string(tok.EscapeUnit);
  out += " quote " + std::to_string(tok.QuoteChar);
  for (int32_t i = 0; i < TDocTokenizer::kLevelCount; ++i) {
    const TDocTokenerSrec& level = tok.LevelStack[i];
    const bool clean = level.CurrentState == tsEatws && level.ResumeState == tsStart && !level.Node &&
                       !level.Argument && !level.Container && !level.Owner && level.MemberName.empty();
    if (clean) continue;
    out += "\n  [" + std::to_string(i) + "] " + std::to_string(level.CurrentState) + "/" +
           std::to_string(level.ResumeState) + " name '" + Printable(level.MemberName) + "' node " +
           Printable(Json(level.Node)) + " tree " + zortest::ShapeOf(level.Node);
  }
  return out;
}

// One ParseEx call with or without the fast path.
class Feeder {
 public:
  explicit Feeder(bool fast, bool strict = false) : fast_(fast), strict_(strict) {}
  std::string Feed(const char16_t* text, int32_t length) {
    internal::ParseMachine machine(tok_, strict_, none_, {}, none_, stNull, fast_);
    const IDocValue result = machine.Run(text, length);
    return Describe(tok_, result);
  }
  const TDocTokenizer& Tokenizer() const { return tok_; }

 private:
  const IDocValue none_;
  TDocTokenizer tok_;
  const bool fast_;
  const bool strict_;
};

// `text` (with its NUL) fed to both in the same pieces, ending at `cuts`;
// the states must agree after every call. Stops where a host would.
void ExpectSameFeeds(const std::u16string& text, const std::vector<size_t>& cuts, bool strict = false) {
  Feeder fast(true, strict);
  Feeder machine(false, strict);
  size_t from = 0;
  std::vector<size_t> ends = cuts;
  ends.push_back(text.size() + 1);
  for (size_t cut : ends) {
    const auto length = static_cast<int32_t>(cut - from);
    const std::string a = fast.Feed(text.c_str() + from, length);
    const std::string b = machine.Feed(text.c_str() + from, length);
    if (a != b) {
      ADD_FAILURE() << "text '" << Printable(text) << "' piece " << from << ".." << cut << "\nfast:    " << a
                    << "\nmachine: " << b;
      return;
    }
    from = cut;
    const TDocTokenizer& tok = machine.Tokenizer();
    if (tok.Error != teContinue && !(tok.Error == teSuccess && tok.Consumed == length)) return;
  }
}

void ExpectSameWhole(const std::u16string& text, bool strict = false) {
  Feeder fast(true, strict);
  Feeder machine(false, strict);
  const std::string a = fast.Feed(text.c_str(), -1);
  const std::string b = machine.Feed(text.c_str(), -1);
  EXPECT_EQ(a, b) << "text '" << Printable(text) << "'";
}

// Every way of feeding `text` this test uses, with random pieces from `rng`.
void ExpectSameEverywhere(const std::u16string& text, std::mt19937& rng) {
  ExpectSameWhole(text);
  ExpectSameWhole(text, true);
  // The whole text as one piece of known length (the NUL fed after it).
  ExpectSameFeeds(text, {text.size()});
  std::vector<size_t> units;
  for (size_t i = 1; i <= text.size(); ++i) units.push_back(i);
  ExpectSameFeeds(text, units);
  for (int round = 0; round < 4; ++round) {
    std::vector<size_t> cuts;
    for (size_t at = 0;;) {
      at += 1 + rng() % 12;
      if (at > text.size()) break;
      cuts.push_back(at);
    }
    ExpectSameFeeds(text, cuts, round == 3);
  }
}

// ---- Generated documents in the widened grammar ----

class Generator {
 public:
  explicit Generator(uint32_t seed) : rng_(seed) {}

  std::u16string Document() {
    std::u16string out;
    Blank(out);
    Value(out, 0);
    Blank(out);
    return out;
  }
  std::mt19937& Rng() { return rng_; }

 private:
  size_t Pick(size_t n) { return rng_() % n; }
  template <size_t N>
  const char16_t* PickOf(const char16_t* const (&items)[N]) {
    return items[Pick(N)];
  }

  void Blank(std::u16string& out) {
    static const char16_t* const kBlanks[] = {u"",   u"",     u"",      u" ",        u"  ",      u"\n  ",
                                              u"\t", u"\r\n", u"\b",    u"/*c*/",    u"// l\n",  u"    ",
                                              u"\n", u"\f ",  u" \t\n", u"/* **/*/", u"/*\n*/\t"};
    out += PickOf(kBlanks);
  }

  // -?d{0,3}(.d{0,24})?: fraction runs of every length around the blocks
  // the fast path reads digits in.
  void GeneratedNumber(std::u16string& out) {
    if (Pick(2)) out += u'-';
    const size_t whole = Pick(4) + (out.empty() || out.back() != u'-' ? 1 : 0);
    for (size_t i = 0; i < whole; ++i) out += static_cast<char16_t>(u'0' + Pick(10));
    if (Pick(4) == 0) return;
    out += u'.';
    const size_t fraction = Pick(25);
    for (size_t i = 0; i < fraction; ++i) out += static_cast<char16_t>(u'0' + Pick(10));
  }

  void Scalar(std::u16string& out) {
    if (Pick(3) == 0) return GeneratedNumber(out);
    static const char16_t* const kScalars[] = {
        u"0",
        u"-0",
        u"12",
        u"-987654321",
        u"123456789012345678",
        u"1234567890123456789",
        u"-99999999999999999999",
        u"1.5",
        u"-0.25",
        u"5.",
        u"-.5",
        u"1.2345",
        u"1.23456",
        u"-65.613616999999977",
        u"43.420273000000009",
        u"0.000000000000000000012345",
        u"1e3",
        u"1E+3",
        u"-2.5e-7",
        u"1e400",
        u"-1e-400",
        u"1e123456",
        u"1.7976931348623157e308",
        u"4.9e-324",
        u"922337203685477.5807",
        u"92233720368547758.07",
        u"99999999999999999.99",
        u"-9999999999999999999.9",
        u"1-2",
        u"1.2.3",
        u"1e",
        u"-",
        u"5.e3",
        u"00012",
        u"12345678.123456789",
        u"true",
        u"false",
        u"null",
        u"nullx",
        u"True",
        u"NULL",
        u"truex",
        u"fals",
        u"\"\"",
        u"\"text\"",
        u"'single \"q\"'",
        u"\"a long text that runs past eight units\"",
        u"\"esc \\n\\t\\\\\\/\\\"\\b\\f\\r\"",
        u"\"\\u0041\\u00e9\\x41\\q\"",
        u"\"\\ud83d\\ude00 pair\"",
        u"\"nul \\u0000 in\"",
        u"\"raw\ttab\nline\"",
        u"\"escaped \\\n line feed \\\t tab\"",
        u"\"bad \\u12g4\"",
        u"\"\\x4\"",
        u"unquoted text",
        u"\\x41bc",
        u"\"\u00e9\u4e2d\U0001F600\"",
    };
    out += PickOf(kScalars);
  }

  void Name(std::u16string& out) {
    static const char16_t* const kNames[] = {
        u"\"a\"",           u"\"name\"",     u"'single'", u"\"\"",       u"\"a long member name\"", u"\"tab\there\"",
        u"\"nul\\u0000x\"", u"\"esc\\\"q\"", u"bare",     u"bare name ", u"\"\u00e9t\u00e9\"",      u"\"a\"",
        u"\"dup\"",         u"\"dup\""};
    out += PickOf(kNames);
  }

  void Value(std::u16string& out, int depth) {
    const size_t kind = Pick(depth > 6 ? 3 : 10);
    if (kind < 5) return Scalar(out);
    const bool array = kind < 8;
    out += array ? u'[' : u'{';
    const size_t count = Pick(6);
    for (size_t i = 0; i < count; ++i) {
      Blank(out);
      if (!array) {
        Name(out);
        Blank(out);
        out += u':';
        Blank(out);
      }
      Value(out, depth + 1);
      Blank(out);
      if (i + 1 < count || Pick(6) == 0) out += u',';
    }
    Blank(out);
    out += array ? u']' : u'}';
  }

  std::mt19937 rng_;
};

TEST(FastPath, GeneratedDocumentsFeedAsTheMachineFeedsThem) {
  Generator gen(20261223);
#if defined(__SANITIZE_ADDRESS__)
  constexpr int kDocuments = 150;
#else
  constexpr int kDocuments = 600;
#endif
  for (int i = 0; i < kDocuments; ++i) ExpectSameEverywhere(gen.Document(), gen.Rng());
}

TEST(FastPath, TruncationsAndMutationsAtEveryPosition) {
  static const char16_t kSpecial[] = {u'"',  u'\'', u'\\', u'[',  u']', u'{', u'}',   u',', u':',
                                      u'/',  u'*',  u'0',  u'-',  u'.', u'e', u'n',   u't', u' ',
                                      u'\n', u'\t', u'\v', u'\0', u'x', u'u', 0xD800, 0x100};
  Generator gen(77);
  for (int i = 0; i < 40; ++i) {
    const std::u16string doc = gen.Document();
    for (size_t at = 0; at <= doc.size(); ++at) {
      const std::u16string cut = doc.substr(0, at);
      ExpectSameWhole(cut);
      ExpectSameFeeds(cut, {});
      if (at == doc.size()) break;
      const char16_t c = kSpecial[gen.Rng()() % std::size(kSpecial)];
      std::u16string replaced = doc;
      replaced[at] = c;
      ExpectSameWhole(replaced);
      // With an explicit length a NUL inside the text is read as a unit.
      ExpectSameFeeds(replaced, {at, std::min(doc.size(), at + 1 + gen.Rng()() % 9)});
      ExpectSameFeeds(doc.substr(0, at) + c + doc.substr(at), {});
    }
  }
}

TEST(FastPath, DepthLimitAndLevelsLeftBehind) {
  std::mt19937 rng(5);
  for (int depth : {30, 31, 32, 33}) {
    for (const char16_t* inner : {u"", u"1", u"\"s\"", u"{}", u"[]", u"{\"a\":1}"}) {
      ExpectSameEverywhere(parsertest::Nested(depth, inner), rng);
      std::u16string objects;
      for (int i = 0; i < depth; ++i) objects += u"{\"k\":";
      objects += inner[0] ? inner : u"0";
      objects += std::u16string(depth, u'}');
      ExpectSameEverywhere(objects, rng);
    }
  }
}

// Objects of many members, names repeated (the later value replaces the
// earlier one in place), objects nested in them: the tables the fast path
// builds when an object closes, or when a piece ends inside it, are those
// of one put per member.
TEST(FastPath, LargeObjectsWithRepeatedNames) {
  std::mt19937 rng(7);
  for (size_t members : {17u, 40u}) {
    std::u16string text = u"{";
    for (size_t i = 0; i < members; ++i) {
      if (i > 0) text += u", ";
      text += u"\"m" + std::u16string(1, static_cast<char16_t>(u'a' + rng() % 23)) + u"\": ";
      text += i % 5 == 4 ? u"{\"x\": 1, \"y\": [2, {}], \"x\": 3}"
                         : std::u16string(1, static_cast<char16_t>(u'0' + i % 10));
    }
    text += u"}";
    ExpectSameEverywhere(text, rng);
  }
}

// The sample documents (numbers, nested objects, text): fed whole and in
// pieces, with the state compared after every piece.
TEST(FastPath, BenchDocumentsFeedAsTheMachineFeedsThem) {
  const char* env = std::getenv("ZOR_BENCH_DATA");
  const std::string folder = env && *env ? env : ZOR_SOURCE_DIR "/tests/data";
  for (const char* name : {"canada", "citm_catalog", "twitter"}) {
    const std::string bytes = zortest::ReadFile(folder + "/" + name + ".json");
    if (bytes.empty()) GTEST_SKIP() << "no sample documents in " << folder;
    const std::u16string text = platform::FromUtf8(bytes);
    SCOPED_TRACE(name);
    ExpectSameWhole(text);
    std::mt19937 rng(11);
    // A few dozen pieces (each comparison writes the partial document).
    std::vector<size_t> cuts;
    for (size_t at = 0;;) {
      at += 1 + rng() % (text.size() / 16);
      if (at > text.size()) break;
      cuts.push_back(at);
    }
    ExpectSameFeeds(text, cuts);
    // Every split of the first thousand units.
    const std::u16string head = text.substr(0, 1000);
    for (size_t cut = 0; cut <= head.size(); ++cut) ExpectSameFeeds(head, {cut});
  }
}

}  // namespace
