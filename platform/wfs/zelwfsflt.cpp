// zelwfsflt: filters and sort orders of lists (grammar in zelwfsflt.hpp).
#include "zelwfsflt.hpp"

#include <algorithm>
#include <cstdlib>

#include "zelwfsdb.hpp"

namespace {

enum class Tok { End, Word, Number, Quoted, Punct };

struct Token {
  Tok kind = Tok::End;
  std::string text;
  size_t pos = 0;   // 1-based character position, for error texts
};

bool IsWordStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
// Bytes of 0x80 and above count as word characters, so multibyte UTF-8 text stays inside one word
// or number.
bool IsWordChar(char c) { return IsWordStart(c) || IsDigit(c) || static_cast<unsigned char>(c) >= 0x80; }

[[noreturn]] void Fail(size_t pos, const std::string& what) {
  throw ZelWfsGrammarError("position " + std::to_string(pos) + ": " + what);
}

// The token list always ends with one End token, placed one past the text, so the parser can peek
// at it and report its position.
std::vector<Token> Tokenize(const std::string& text) {
  std::vector<Token> tokens;
  size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r') { ++i; continue; }
    Token t;
    t.pos = i + 1;
    if (c == '\'') {
      t.kind = Tok::Quoted;
      for (++i;; ++i) {
        if (i >= text.size()) Fail(t.pos, "the quoted text is not closed");
        if (text[i] == '\'') {
          // Inside quotes a doubled quote stands for one, so 'it''s' gives it's. An unclosed quote
          // fails at the position of the opening quote.
          if (i + 1 < text.size() && text[i + 1] == '\'') { t.text += '\''; ++i; continue; }
          ++i;
          break;
        }
        t.text += text[i];
      }
    } else if (IsDigit(c) || (c == '-' && i + 1 < text.size() && IsDigit(text[i + 1]))) {
      // Numbers, and dates and times written without quotes.
      t.kind = Tok::Number;
      t.text += text[i++];
      // A number token runs on through letters, digits, dots, colons and hyphens, so YYYY-MM-DD or
      // HH:MM:SS is one token. A leading minus counts only before a digit.
      while (i < text.size() && (IsWordChar(text[i]) || text[i] == '.' || text[i] == ':' || text[i] == '-'))
        t.text += text[i++];
    } else if (IsWordStart(c) || static_cast<unsigned char>(c) >= 0x80) {
      t.kind = Tok::Word;
      while (i < text.size() && IsWordChar(text[i])) t.text += text[i++];
    } else {
      t.kind = Tok::Punct;
      // Two-character operators are tried first, so <= is not read as < then =.
      static const char* const kTwo[] = {"<>", "!=", "<=", ">="};
      for (const char* two : kTwo)
        if (text.compare(i, 2, two) == 0) t.text = two;
      if (t.text.empty()) {
        // Only = < > ( and , may stand alone. Any other character fails at its position.
        if (std::string("=<>(),").find(c) == std::string::npos)
          Fail(t.pos, std::string("unexpected character '") + c + "'");
        t.text = std::string(1, c);
      }
      i += t.text.size();
    }
    tokens.push_back(t);
  }
  Token end;
  end.pos = text.size() + 1;
  tokens.push_back(end);
  return tokens;
}

// A column name of the list, by its key in any case.
size_t ColumnIndex(const std::vector<ZelWfsColumnDef>& columns, const Token& t) {
  // The token is upper-cased before the comparison, so it matches only column keys written in
  // upper case.
  if (t.kind == Tok::Word) {
    const std::string key = ZelWfsUpper(t.text);
    for (size_t i = 0; i < columns.size(); ++i)
      if (key == columns[i].key) return i;
  }
  // The error lists every column key, separated by commas.
  std::string names;
  for (const ZelWfsColumnDef& c : columns) names += (names.empty() ? "" : ", ") + std::string(c.key);
  Fail(t.pos, "'" + t.text + "' is not a column of this list (" + names + ")");
}

// "YYYY-MM-DD" or "YYYY-MM-DD HH:MM:SS" as the stored form; false when it is neither.
bool NormalDate(const std::string& text, std::string& out) {
  const char* pattern = "0000-00-00 00:00:00";
  if (text.size() != 10 && text.size() != 19) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    const bool digit = pattern[i] == '0';
    // Position 10 may be a space, a T or a hyphen. Unquoted text cannot hold a space, so a date
    // and time written without quotes needs T or - there. Every other non-digit position must
    // match the pattern exactly.
    if (digit ? !IsDigit(text[i]) : (text[i] != pattern[i] && !(i == 10 && (text[i] == 'T' || text[i] == '-'))))
      return false;
  }
  // A date alone gets 00:00:00 appended, so YYYY-MM-DD and YYYY-MM-DD 00:00:00 compare as equal
  // text.
  out = text.substr(0, 10) + (text.size() == 19 ? " " + text.substr(11) : std::string(" 00:00:00"));
  return true;
}

// Number and State compare by number. Text and Date compare as text, which orders the normalized
// dates correctly because every field has a fixed width.
int Compare(const ZelWfsValue& a, const ZelWfsValue& b, ZelWfsType type) {
  if (type == ZelWfsType::Number || type == ZelWfsType::State)
    return a.number < b.number ? -1 : (a.number > b.number ? 1 : 0);
  return a.text.compare(b.text) < 0 ? -1 : (a.text == b.text ? 0 : 1);
}

}  // namespace

// An unknown code gives an empty string.
std::string ZelWfsStateText(const ZelWfsStates& states, int32_t code) {
  for (const ZelWfsStateName& s : states)
    if (s.code == code) return s.name;
  return "";
}

struct ZelWfsFilter::Node {
  enum class Op { And, Or, Not, Compare, In, InTeam, IsNull };
  Op op = Op::Compare;
  // And and Or hold two children and Not holds one. The other ops use column, type, cmp and values
  // instead.
  std::vector<std::shared_ptr<const Node>> children;
  size_t column = 0;
  ZelWfsType type = ZelWfsType::Text;
  std::string cmp;                   // "=", "<>", "<", "<=", ">", ">="
  std::vector<ZelWfsValue> values;   // the literals

  bool Eval(const ZelWfsRecord& r, const ZelWfsFilterContext& ctx) const;
};

namespace {

// Recursive descent by precedence: Or calls And, And calls Not, and Not calls Condition, so AND
// binds tighter than OR.
class Parser {
 public:
  Parser(const std::string& text, const std::vector<ZelWfsColumnDef>& columns, const ZelWfsFilterContext& ctx)
      : _tokens(Tokenize(text)), _columns(columns), _ctx(ctx) {}

  std::shared_ptr<const ZelWfsFilter::Node> Parse() {
    auto root = Or();
    if (Peek().kind != Tok::End) Fail(Peek().pos, "unexpected '" + Peek().text + "'");
    return root;
  }

 private:
  using Node = ZelWfsFilter::Node;
  using NodePtr = std::shared_ptr<const Node>;

  const Token& Peek() const { return _tokens[_next]; }
  // Take never moves past the final End token, so taking at the end keeps returning End.
  const Token& Take() { return _tokens[_next < _tokens.size() - 1 ? _next++ : _next]; }
  bool IsKeyword(const char* word) const { return Peek().kind == Tok::Word && ZelWfsUpper(Peek().text) == word; }
  bool IsPunct(const char* p) const { return Peek().kind == Tok::Punct && Peek().text == p; }
  void Expect(const char* p) {
    if (!IsPunct(p)) Fail(Peek().pos, std::string("'") + p + "' expected");
    Take();
  }

  // The joins are left-associative: a OR b OR c becomes Or(Or(a, b), c).
  NodePtr Join(Node::Op op, const char* keyword, NodePtr (Parser::*operand)()) {
    NodePtr left = (this->*operand)();
    while (IsKeyword(keyword)) {
      Take();
      auto node = std::make_shared<Node>();
      node->op = op;
      node->children = {left, (this->*operand)()};
      left = node;
    }
    return left;
  }
  NodePtr Or() { return Join(Node::Op::Or, "OR", &Parser::And); }
  NodePtr And() { return Join(Node::Op::And, "AND", &Parser::Not); }

  // NOT applies to a single operand, so NOT a AND b is read as (NOT a) AND b.
  NodePtr Not() {
    if (IsKeyword("NOT")) {
      Take();
      auto node = std::make_shared<Node>();
      node->op = Node::Op::Not;
      node->children = {Not()};
      return node;
    }
    if (IsPunct("(")) {
      Take();
      NodePtr inner = Or();
      Expect(")");
      return inner;
    }
    return Condition();
  }

  NodePtr Condition() {
    auto node = std::make_shared<Node>();
    if (Peek().kind == Tok::End) Fail(Peek().pos, "a condition is missing");
    // The first token must be a column key. Anything else fails in ColumnIndex, with the list of
    // columns in the error.
    node->column = ColumnIndex(_columns, Take());
    node->type = _columns[node->column].type;
    if (IsKeyword("IS")) {
      Take();
      node->op = Node::Op::IsNull;
      bool negate = false;
      if (IsKeyword("NOT")) { Take(); negate = true; }
      if (!IsKeyword("NULL")) Fail(Peek().pos, "NULL expected");
      Take();
      // IS NOT NULL becomes Not(IsNull).
      return negate ? Negate(node) : node;
    }
    bool negate = false;
    // NOT here only introduces NOT IN, so a condition such as column NOT = x is refused.
    if (IsKeyword("NOT")) { Take(); negate = true; if (!IsKeyword("IN")) Fail(Peek().pos, "IN expected"); }
    if (IsKeyword("IN")) {
      Take();
      if (IsKeyword("TEAM")) {
        Take();
        // IN TEAM needs a Text column. The team itself comes from the context when the filter is
        // evaluated, not from the filter text.
        if (node->type != ZelWfsType::Text) Fail(Peek().pos, "IN TEAM needs a column of user ids");
        node->op = Node::Op::InTeam;
      } else {
        node->op = Node::Op::In;
        Expect("(");
        node->values.push_back(Literal(*node));
        // An IN list holds at least one literal, because the first one is read before any comma.
        while (IsPunct(",")) { Take(); node->values.push_back(Literal(*node)); }
        Expect(")");
      }
      return negate ? Negate(node) : node;
    }
    static const char* const kOps[] = {"=", "<>", "!=", "<", "<=", ">", ">="};
    for (const char* op : kOps)
      if (IsPunct(op)) node->cmp = (std::string(op) == "!=") ? "<>" : op;
    if (node->cmp.empty()) Fail(Peek().pos, "a comparison (=, <>, <, <=, >, >=, IN, IS) expected");
    Take();
    node->values.push_back(Literal(*node));
    return node;
  }

  static NodePtr Negate(NodePtr inner) {
    auto node = std::make_shared<Node>();
    node->op = Node::Op::Not;
    node->children = {std::move(inner)};
    return node;
  }

  // A literal is read by the column's type, not by the token kind. For a Text column, a number or
  // word is kept as written.
  ZelWfsValue Literal(const Node& node) {
    const Token t = Take();
    const ZelWfsColumnDef& column = _columns[node.column];
    ZelWfsValue v;
    v.null = false;
    if (t.kind == Tok::End || t.kind == Tok::Punct) Fail(t.pos, "a value for " + std::string(column.key) + " expected");
    // CURRENT_USER is a keyword only when unquoted. Quoted, it is plain text.
    if (t.kind == Tok::Word && ZelWfsUpper(t.text) == "CURRENT_USER") {
      if (column.type != ZelWfsType::Text) Fail(t.pos, "CURRENT_USER compares with user ids only");
      v.text = _ctx.currentUser;
      return v;
    }
    switch (column.type) {
      case ZelWfsType::Text:
        v.text = t.text;
        break;
      case ZelWfsType::Number: {
        char* end = nullptr;
        v.number = std::strtod(t.text.c_str(), &end);
        // strtod must consume the whole token, so 1e3 reads as 1000 but 12abc fails. A word such
        // as inf is refused by its kind, even though strtod would read it.
        if (t.kind == Tok::Word || t.text.empty() || *end != '\0')
          Fail(t.pos, "'" + t.text + "' is not a number (" + column.key + ")");
        break;
      }
      case ZelWfsType::Date:
        if (!NormalDate(t.text, v.text))
          Fail(t.pos, "'" + t.text + "' is not a date YYYY-MM-DD [HH:MM:SS] (" + column.key + ")");
        break;
      case ZelWfsType::State:
        v = StateValue(t, column);
        break;
    }
    return v;
  }

  // A state matches its name case-insensitively, since the text is upper-cased before the
  // comparison, or its code written in decimal: for code 3 the text 3 matches. The error lists
  // every state name.
  static ZelWfsValue StateValue(const Token& t, const ZelWfsColumnDef& column) {
    ZelWfsValue v;
    v.null = false;
    std::string names;
    for (const ZelWfsStateName& s : *column.states) {
      if (ZelWfsUpper(t.text) == s.name || t.text == std::to_string(s.code)) {
        v.number = s.code;
        return v;
      }
      names += (names.empty() ? "" : ", ") + std::string(s.name);
    }
    Fail(t.pos, "'" + t.text + "' is not a state (" + names + ")");
  }

  std::vector<Token> _tokens;
  size_t _next = 0;
  const std::vector<ZelWfsColumnDef>& _columns;
  const ZelWfsFilterContext& _ctx;
};

}  // namespace

// And and Or short-circuit, so the right child is evaluated only when needed.
bool ZelWfsFilter::Node::Eval(const ZelWfsRecord& r, const ZelWfsFilterContext& ctx) const {
  switch (op) {
    case Op::And: return children[0]->Eval(r, ctx) && children[1]->Eval(r, ctx);
    case Op::Or: return children[0]->Eval(r, ctx) || children[1]->Eval(r, ctx);
    case Op::Not: return !children[0]->Eval(r, ctx);
    default: break;
  }
  const ZelWfsValue& v = r.values[column];
  if (op == Op::IsNull) return v.null;
  // A null value passes only IS NULL. Comparisons, IN and IN TEAM are all false for it, and
  // therefore true under NOT.
  if (v.null) return false;
  // The value must appear in the context's team set.
  if (op == Op::InTeam) return ctx.team.count(v.text) != 0;
  if (op == Op::In)
    return std::any_of(values.begin(), values.end(), [&](const ZelWfsValue& x) { return Compare(v, x, type) == 0; });
  // A comparison node holds exactly one literal.
  const int c = Compare(v, values[0], type);
  if (cmp == "=") return c == 0;
  if (cmp == "<>") return c != 0;
  if (cmp == "<") return c < 0;
  if (cmp == "<=") return c <= 0;
  if (cmp == ">") return c > 0;
  // The only operator left here is >=.
  return c >= 0;
}

ZelWfsFilter::ZelWfsFilter(const std::string& text, const std::vector<ZelWfsColumnDef>& columns,
                           const ZelWfsFilterContext& context)
    : _context(context) {
  // Text made only of blanks leaves _pRoot empty, and Matches then accepts every record.
  if (text.find_first_not_of(" \t\r\n") != std::string::npos) _pRoot = Parser(text, columns, context).Parse();
}

ZelWfsFilter::~ZelWfsFilter() = default;

bool ZelWfsFilter::Matches(const ZelWfsRecord& record) const {
  return !_pRoot || _pRoot->Eval(record, _context);
}

// The text is a comma-separated list of a column with an optional ASC or DESC. Ascending is the
// default.
ZelWfsSortOrder::ZelWfsSortOrder(const std::string& text, const std::vector<ZelWfsColumnDef>& columns) {
  if (text.find_first_not_of(" \t\r\n") == std::string::npos) return;
  const std::vector<Token> tokens = Tokenize(text);
  size_t i = 0;
  for (;;) {
    Key key{ColumnIndex(columns, tokens[i++]), false, ZelWfsType::Text};
    key.type = columns[key.column].type;
    if (tokens[i].kind == Tok::Word && (ZelWfsUpper(tokens[i].text) == "ASC" || ZelWfsUpper(tokens[i].text) == "DESC"))
      key.descending = ZelWfsUpper(tokens[i++].text) == "DESC";
    _keys.push_back(key);
    if (tokens[i].kind == Tok::End) break;
    // After each key only a comma or the end may follow.
    if (tokens[i].kind != Tok::Punct || tokens[i].text != ",") Fail(tokens[i].pos, "',' or the end expected");
    ++i;
  }
}

void ZelWfsSortOrder::Sort(std::vector<ZelWfsRecord>& records) const {
  if (_keys.empty()) return;
  // stable_sort keeps the incoming order among records that are equal on every key.
  std::stable_sort(records.begin(), records.end(), [this](const ZelWfsRecord& a, const ZelWfsRecord& b) {
    for (const Key& k : _keys) {
      const ZelWfsValue& x = a.values[k.column];
      const ZelWfsValue& y = b.values[k.column];
      // Nulls go after values in ascending and descending order alike, because this test runs
      // before the direction is applied.
      if (x.null != y.null) return y.null;   // missing values last, either way
      if (x.null) continue;
      const int c = Compare(x, y, k.type);
      if (c != 0) return k.descending ? c > 0 : c < 0;
    }
    return false;
  });
}
