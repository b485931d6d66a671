// Filter expressions: a recursive-descent parser into a small tree, and its
// evaluation against a row's values.
#include <optional>
#include <string>

#include "platform/db/internal/filter.h"
#include "platform/exceptions.h"
#include "platform/strings.h"

namespace platform::internal {
namespace {

// Limits nested parentheses and NOTs, and with them the recursion of both the parser and Evaluate.
// The outermost expression takes one level, so 199 nested parentheses pass and the 200th is
// refused.
constexpr int kMaxDepth = 200;

enum class CompareOp { kEq, kNe, kLt, kLe, kGt, kGe };

// A number keeps its source text next to its value, because PrepareLiteral needs the text for some
// field kinds. The position is used for error messages.
struct Operand {
  enum Kind { kField, kText, kNumber } kind = kText;
  int field = -1;
  std::string text;
  long double number = 0;
  size_t position = 0;
};

enum class TokenKind { kEnd, kName, kText, kNumber, kOp, kLParen, kRParen };

struct Token {
  TokenKind kind = TokenKind::kEnd;
  std::u16string text;  // names, literals, operators
  size_t position = 0;  // 1-based
};

// Everything from 0x80 up counts as a letter, so accented names need no quotes. Digits and dots
// may follow in a name but cannot begin one.
bool IsNameStart(char16_t c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_' || c >= 0x80; }
bool IsNameChar(char16_t c) { return IsNameStart(c) || (c >= u'0' && c <= u'9') || c == u'.'; }
bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

}  // namespace

// One type serves all kinds: kCompare uses op, a and b, kIsNull uses a and negate, and the other
// three use only children.
struct FilterProgram::Node {
  enum Kind { kOr, kAnd, kNot, kCompare, kIsNull } kind;
  // kOr, kAnd: the operands (a flat list, so long chains stay shallow);
  // kNot: the one operand.
  std::vector<std::unique_ptr<Node>> children;
  CompareOp op = CompareOp::kEq;
  Operand a, b;
  // Set when one side is a non-text field and the other a literal: the
  // literal read as that field's value, compared as values.
  std::optional<Value> literal;
  // Set for a comparison written as 5 < Qty. The value comparison always has the field first, so
  // Evaluate then turns its sign around.
  bool literal_on_left = false;
  bool negate = false;  // IS NOT NULL
};

namespace {

// A recursive-descent parser with one token of lookahead. Each parse method starts with token_ on
// its first token and leaves it on the first one it did not use. OR binds loosest, then AND, then
// NOT, then a single comparison.
class Parser {
 public:
  Parser(std::u16string_view text, const TFields& fields) : text_(text), fields_(fields) { Advance(); }

  std::unique_ptr<FilterProgram::Node> ParseAll() {
    auto root = ParseOr(0);
    // Catches leftovers after a complete expression: "Qty = 1 2" parses up to the 1 and then
    // reports position 9.
    if (token_.kind != TokenKind::kEnd) Error(token_.position, "unexpected text after the expression");
    return root;
  }

 private:
  using Node = FilterProgram::Node;

  [[noreturn]] void Error(size_t position, const std::string& what) const {
    throw EDatabaseError("Filter error at position " + IntToStr(static_cast<int64_t>(position)) + ": " + what);
  }

  // A quoted name is not taken as a keyword, so a field called and can be written as [and]. The
  // token is folded first, so the words passed in must already be in folded form.
  bool IsKeyword(const char16_t* word) const {
    return token_.kind == TokenKind::kName && !token_quoted_ && FoldCase(token_.text) == word;
  }

  void Advance() {
    while (pos_ < text_.size() &&
           (text_[pos_] == u' ' || text_[pos_] == u'\t' || text_[pos_] == u'\r' || text_[pos_] == u'\n')) {
      ++pos_;
    }
    token_ = Token();
    token_quoted_ = false;
    token_.position = pos_ + 1;
    // The fresh token already has kind kEnd, and its position is one past the text, where an
    // "unexpected end" is then reported.
    if (pos_ >= text_.size()) return;
    char16_t c = text_[pos_];
    if (c == u'(' || c == u')') {
      token_.kind = c == u'(' ? TokenKind::kLParen : TokenKind::kRParen;
      ++pos_;
    } else if (c == u'\'') {
      token_.kind = TokenKind::kText;
      token_.text = ReadQuoted(u'\'');
    } else if (c == u'[' || c == u'"') {
      token_.kind = TokenKind::kName;
      token_quoted_ = true;
      token_.text = ReadQuoted(c == u'[' ? u']' : u'"');
    } else if (IsDigit(c) || (c == u'.' && pos_ + 1 < text_.size() && IsDigit(text_[pos_ + 1])) ||
               (c == u'-' && pos_ + 1 < text_.size() && (IsDigit(text_[pos_ + 1]) || text_[pos_ + 1] == u'.'))) {
      // A leading minus belongs to the number, as the grammar has no minus operator. The scan is
      // loose and takes 1.2.3 as one token; ParseOperand decides whether it is a number.
      token_.kind = TokenKind::kNumber;
      size_t start = pos_++;
      while (pos_ < text_.size() && (IsDigit(text_[pos_]) || text_[pos_] == u'.')) ++pos_;
      if (pos_ < text_.size() && (text_[pos_] == u'e' || text_[pos_] == u'E')) {
        ++pos_;
        if (pos_ < text_.size() && (text_[pos_] == u'+' || text_[pos_] == u'-')) ++pos_;
        while (pos_ < text_.size() && IsDigit(text_[pos_])) ++pos_;
      }
      token_.text = std::u16string(text_.substr(start, pos_ - start));
    } else if (IsNameStart(c)) {
      token_.kind = TokenKind::kName;
      size_t start = pos_;
      while (pos_ < text_.size() && IsNameChar(text_[pos_])) ++pos_;
      token_.text = std::u16string(text_.substr(start, pos_ - start));
    } else if (c == u'=' || c == u'<' || c == u'>' || c == u'!') {
      token_.kind = TokenKind::kOp;
      size_t start = pos_++;
      // Takes a second character for <=, >=, !=, == and <>. The form == is read as one token so
      // that ParseComparison can name it whole as unknown.
      if (pos_ < text_.size() && (text_[pos_] == u'=' || (c == u'<' && text_[pos_] == u'>'))) ++pos_;
      token_.text = std::u16string(text_.substr(start, pos_ - start));
      if (token_.text == u"!") Error(token_.position, "unknown operator '!'");
    } else {
      Error(token_.position, "unexpected character '" + ToAnsi(std::u16string(1, c)) + "'");
    }
  }

  // Reads a quoted run; a doubled closing quote stands for one.
  std::u16string ReadQuoted(char16_t close) {
    // The position of the opening quote, counted from 1, so that unterminated text is reported
    // where it begins and not at the end.
    size_t start = pos_ + 1;
    std::u16string out;
    ++pos_;
    while (true) {
      if (pos_ >= text_.size()) Error(start, "unterminated quoted text");
      if (text_[pos_] == close) {
        // 'It''s' yields It's. Bracketed names have no such doubling and end at the first closing
        // bracket.
        if (close != u']' && pos_ + 1 < text_.size() && text_[pos_ + 1] == close) {
          out += close;
          pos_ += 2;
          continue;
        }
        ++pos_;
        return out;
      }
      out += text_[pos_++];
    }
  }

  // Each call is matched by a decrement on the normal return path. After an error the count no
  // longer matters, because the exception ends the parse.
  void Enter(size_t position) {
    if (++depth_ > kMaxDepth) Error(position, "expression nested too deeply");
  }

  // A lone operand is returned as it is, without an OR node around it. In "A = 1 or B = 2 and C =
  // 3" the OR node gets two children, the second being the AND of the last two comparisons.
  std::unique_ptr<Node> ParseOr(int) {
    Enter(token_.position);
    auto first = ParseAnd();
    if (!IsKeyword(u"or")) {
      --depth_;
      return first;
    }
    auto n = std::make_unique<Node>();
    n->kind = Node::kOr;
    n->children.push_back(std::move(first));
    while (IsKeyword(u"or")) {
      Advance();
      n->children.push_back(ParseAnd());
    }
    --depth_;
    return n;
  }

  std::unique_ptr<Node> ParseAnd() {
    auto first = ParseNot();
    if (!IsKeyword(u"and")) return first;
    auto n = std::make_unique<Node>();
    n->kind = Node::kAnd;
    n->children.push_back(std::move(first));
    while (IsKeyword(u"and")) {
      Advance();
      n->children.push_back(ParseNot());
    }
    return n;
  }

  // NOT covers only what directly follows it: "not A = 1 and B = 2" means "(not A = 1) and B = 2".
  // It calls itself, so NOT may be repeated, and each one counts as a level.
  std::unique_ptr<Node> ParseNot() {
    if (IsKeyword(u"not")) {
      size_t at = token_.position;
      Enter(at);
      Advance();
      auto n = std::make_unique<Node>();
      n->kind = Node::kNot;
      n->children.push_back(ParseNot());
      --depth_;
      return n;
    }
    // Parentheses group conditions, not operands: "(Qty) = 5" fails at the closing one, where a
    // comparison operator is expected.
    if (token_.kind == TokenKind::kLParen) {
      Advance();
      auto inner = ParseOr(0);
      if (token_.kind != TokenKind::kRParen) Error(token_.position, "expected ')'");
      Advance();
      return inner;
    }
    return ParseComparison();
  }

  // Field names are turned into indexes here, once, so evaluating a row needs no lookup. The
  // program therefore relies on the field order it was compiled with.
  Operand ParseOperand() {
    Operand o;
    o.position = token_.position;
    switch (token_.kind) {
      case TokenKind::kName: {
        // Unquoted true and false become the texts True and False, which a boolean field then
        // reads in PrepareLiteral. A field with such a name has to be quoted.
        if (IsKeyword(u"true") || IsKeyword(u"false")) {
          o.kind = Operand::kText;
          o.text = IsKeyword(u"true") ? "True" : "False";
          break;
        }
        if (!token_quoted_ &&
            (IsKeyword(u"and") || IsKeyword(u"or") || IsKeyword(u"not") || IsKeyword(u"is") || IsKeyword(u"null"))) {
          Error(token_.position, "expected a field name or a literal");
        }
        TField* f = fields_.FindField(token_.text);
        if (f == nullptr) Error(token_.position, "field '" + ToAnsi(token_.text) + "' not found");
        o.kind = Operand::kField;
        o.field = fields_.IndexOf(f);
        break;
      }
      case TokenKind::kText:
        o.kind = Operand::kText;
        o.text = ToAnsi(token_.text);
        break;
      case TokenKind::kNumber: {
        o.kind = Operand::kNumber;
        if (!TryStrToFloat(token_.text, o.number)) Error(token_.position, "malformed number");
        o.text = ToAnsi(token_.text);
        break;
      }
      // Error does not return, so no break is needed before the default case.
      case TokenKind::kEnd: Error(token_.position, "unexpected end of the expression");
      default: Error(token_.position, "expected a field name or a literal");
    }
    Advance();
    return o;
  }

  std::unique_ptr<Node> ParseComparison() {
    auto n = std::make_unique<Node>();
    n->a = ParseOperand();
    if (IsKeyword(u"is")) {
      Advance();
      n->kind = Node::kIsNull;
      if (IsKeyword(u"not")) {
        n->negate = true;
        Advance();
      }
      if (!IsKeyword(u"null")) Error(token_.position, "expected NULL");
      Advance();
      return n;
    }
    if (token_.kind != TokenKind::kOp) Error(token_.position, "expected a comparison operator");
    // Refers to the text of the current token, which Advance replaces. The operator must therefore
    // be decoded before the parser moves on.
    const std::u16string& op = token_.text;
    n->kind = Node::kCompare;
    if (op == u"=")
      n->op = CompareOp::kEq;
    else if (op == u"<>" || op == u"!=")
      n->op = CompareOp::kNe;
    else if (op == u"<")
      n->op = CompareOp::kLt;
    else if (op == u"<=")
      n->op = CompareOp::kLe;
    else if (op == u">")
      n->op = CompareOp::kGt;
    else if (op == u">=")
      n->op = CompareOp::kGe;
    else
      Error(token_.position, "unknown operator '" + ToAnsi(op) + "'");
    Advance();
    n->b = ParseOperand();
    PrepareLiteral(*n);
    return n;
  }

  // A non-text field against a literal: read the literal as a value of that
  // field once, here, so that a typo is reported now rather than matching
  // nothing.
  void PrepareLiteral(Node& n) {
    const Operand* field = nullptr;
    const Operand* literal = nullptr;
    if (n.a.kind == Operand::kField && n.b.kind != Operand::kField) {
      field = &n.a, literal = &n.b;
    } else if (n.b.kind == Operand::kField && n.a.kind != Operand::kField) {
      field = &n.b, literal = &n.a, n.literal_on_left = true;
    }
    // Two fields or two literals have nothing to prepare and are compared as scalars for each row.
    if (field == nullptr) return;
    const TField& f = *fields_[field->field];
    ValueKind kind = KindOf(f.DataType());
    // Text fields keep the literal as written. CompareScalars then chooses between a text and a
    // numeric comparison.
    if (kind == ValueKind::kText) return;
    try {
      if (literal->kind == Operand::kNumber) {
        // Float and date fields take the number directly, and for booleans any number but zero is
        // true. Other kinds read the source text by the field's own rules, which avoids a detour
        // through floating point.
        if (kind == ValueKind::kFloat || kind == ValueKind::kDateTime) {
          n.literal = Value(static_cast<double>(literal->number));
        } else if (kind == ValueKind::kBoolean) {
          n.literal = Value(literal->number != 0);
        } else {
          n.literal = TextToValue(f, literal->text);
        }
      } else {
        n.literal = TextToValue(f, literal->text);
      }
    } catch (const Exception& e) {
      // Reports the conversion's own message with the position of the literal added.
      Error(literal->position, e.what());
    }
  }

  std::u16string_view text_;
  const TFields& fields_;
  size_t pos_ = 0;
  Token token_;
  bool token_quoted_ = false;
  int depth_ = 0;
};

// A side of a comparison as something comparable.
struct Scalar {
  enum Kind { kNull, kNumber, kText, kBool } kind = kNull;
  long double number = 0;
  // Points into the operand or the row and copies nothing, so a Scalar must not outlive either.
  const std::string* text = nullptr;
  bool flag = false;
};

Scalar ScalarOf(const Operand& o, const std::vector<Value>& values) {
  Scalar s;
  if (o.kind == Operand::kText) {
    s.kind = Scalar::kText;
    s.text = &o.text;
    return s;
  }
  if (o.kind == Operand::kNumber) {
    s.kind = Scalar::kNumber;
    s.number = o.number;
    return s;
  }
  const Value& v = values[static_cast<size_t>(o.field)];
  // The case numbers follow the order of the alternatives in Value: null, 64-bit integer, double,
  // boolean, with text as the rest. They have to change along with that type.
  switch (v.index()) {
    case 0: break;
    case 1: s.kind = Scalar::kNumber, s.number = static_cast<long double>(std::get<int64_t>(v)); break;
    case 2: s.kind = Scalar::kNumber, s.number = std::get<double>(v); break;
    case 3: s.kind = Scalar::kBool, s.flag = std::get<bool>(v); break;
    default: s.kind = Scalar::kText, s.text = &std::get<std::string>(v); break;
  }
  return s;
}

// Three-way comparison of two scalars, or nothing when they do not compare.
std::optional<int> CompareScalars(Scalar a, Scalar b) {
  if (a.kind == Scalar::kNull || b.kind == Scalar::kNull) return std::nullopt;
  if (a.kind == Scalar::kBool && b.kind == Scalar::kBool) return static_cast<int>(a.flag) - static_cast<int>(b.flag);
  // Changes the scalar in place, which is harmless as both arguments are copies. Text that is not
  // a number makes the pair incomparable.
  auto asNumber = [](Scalar& s) {
    if (s.kind == Scalar::kBool) {
      s.kind = Scalar::kNumber, s.number = s.flag ? 1 : 0;
    } else if (s.kind == Scalar::kText) {
      long double n;
      if (!TryStrToFloat(*s.text, n)) return false;
      s.kind = Scalar::kNumber, s.number = n;
    }
    return true;
  };
  // Two texts are compared by their characters before any number is tried: '10' sorts below '9',
  // while a text field holding 10 is above the number 9.
  if (a.kind == Scalar::kText && b.kind == Scalar::kText) {
    int c = a.text->compare(*b.text);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
  }
  if (!asNumber(a) || !asNumber(b)) return std::nullopt;
  // NaN is the one value unequal to itself; without this test it would fall through to 0 and count
  // as equal.
  if (a.number != a.number || b.number != b.number) return std::nullopt;  // NaN
  return a.number < b.number ? -1 : (a.number > b.number ? 1 : 0);
}

bool Holds(CompareOp op, int c) {
  switch (op) {
    case CompareOp::kEq: return c == 0;
    case CompareOp::kNe: return c != 0;
    case CompareOp::kLt: return c < 0;
    case CompareOp::kLe: return c <= 0;
    case CompareOp::kGt: return c > 0;
    default: return c >= 0;
  }
}

// Knows only true and false. A comparison with a null is false, so for a null Qty "Qty <> 5" fails
// while "not (Qty = 5)" holds. OR and AND stop at the first child that settles the result.
bool Evaluate(const FilterProgram::Node& n, const std::vector<Value>& values) {
  using Node = FilterProgram::Node;
  switch (n.kind) {
    case Node::kOr:
      for (const auto& c : n.children) {
        if (Evaluate(*c, values)) return true;
      }
      return false;
    case Node::kAnd:
      for (const auto& c : n.children) {
        if (!Evaluate(*c, values)) return false;
      }
      return true;
    case Node::kNot: return !Evaluate(*n.children[0], values);
    case Node::kIsNull: {
      bool null = n.a.kind == Operand::kField && IsNull(values[static_cast<size_t>(n.a.field)]);
      // The inequality flips the result when negate is set. A literal is not null, so "'x' is not
      // null" holds for every row.
      return null != n.negate;
    }
    default: break;
  }
  if (n.literal) {
    const Operand& field = n.literal_on_left ? n.b : n.a;
    const Value& v = values[static_cast<size_t>(field.field)];
    if (IsNull(v) || IsNull(*n.literal)) return false;
    int c = CompareValues(v, *n.literal);
    // For 5 < Qty with Qty 7, comparing 7 with 5 gives a positive result; negated, it satisfies
    // the less-than.
    return Holds(n.op, n.literal_on_left ? -c : c);
  }
  std::optional<int> c = CompareScalars(ScalarOf(n.a, values), ScalarOf(n.b, values));
  // Sides that cannot be compared fail every operator, <> included.
  return c.has_value() && Holds(n.op, *c);
}

}  // namespace

// Defined in this source because destroying the tree needs the complete Node type.
FilterProgram::~FilterProgram() = default;

// Throws EDatabaseError on a bad expression, so callers compile first and replace their current
// program afterwards. The program keeps a pointer to the fields, which must outlive it.
std::unique_ptr<FilterProgram> FilterProgram::Compile(std::u16string_view text, const TFields& fields) {
  std::unique_ptr<FilterProgram> program(new FilterProgram());
  program->fields_ = &fields;
  Parser parser(text, fields);
  program->root_ = parser.ParseAll();
  return program;
}

// The values must be in the field order used by Compile, with an entry for each field the
// expression names.
bool FilterProgram::Matches(const std::vector<Value>& values) const { return Evaluate(*root_, values); }

}  // namespace platform::internal
