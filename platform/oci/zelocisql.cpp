// zelocisql: translates Oracle queries, expressions and DML into the engine's SQL.
#include "zelocisql.hpp"

#include <algorithm>
#include <cctype>
#include <map>

#include "zelocidic.hpp"
#include "zelocierr.hpp"
#include "zelociexp.hpp"
#include "zelocifmt.hpp"
#include "zelocitwf.hpp"

namespace zeloci {

namespace {

// Words that are never names in an expression.
const std::set<std::string> kKeywords = {
    "ALL",    "AND",   "ANY",     "AS",     "ASC",    "BETWEEN", "BY",     "CASE",  "CONNECT", "CROSS",
    "DESC",   "DISTINCT", "ELSE", "END",    "ESCAPE", "EXISTS",  "FOR",    "FROM",  "FULL",    "GROUP",
    "HAVING", "IN",    "INNER",   "INTERSECT", "INTO", "IS",     "JOIN",   "LEFT",  "LIKE",    "MINUS",
    "NOT",    "NULL",  "NULLS",   "ON",     "OR",     "ORDER",   "OUTER",  "PRIOR", "RIGHT",   "SELECT",
    "SET",    "SOME",  "START",   "THEN",   "UNION",  "UNIQUE",  "USING",  "VALUES", "WHEN",   "WHERE",
    "WITH"};

// Words that end an expression outside parentheses.
const std::set<std::string> kClauseWords = {
    "AS",    "ASC",  "CONNECT", "CROSS", "DESC",  "FOR",   "FROM",  "FULL",  "GROUP",
    "HAVING", "INNER", "INTERSECT", "INTO", "JOIN", "LEFT", "MINUS", "NULLS", "ON",
    "ORDER", "RIGHT", "START", "UNION", "USING", "WHERE", "SET", "VALUES"};

// A number literal the engine would not keep digit for digit: an integer beyond its 64 bits,
// or a decimal with more than the 15 significant digits of a double. It stays text until
// arithmetic or a column needs it, so that a column can refuse what it would store wrong.
bool IsWideNumber(const std::string& literal) {
  // An all-digit literal is an integer. After its leading zeros are stripped, digit strings of
  // equal length compare as numbers do, so "9223372036854775808" (19 digits, above the 64-bit
  // maximum) is wide, while "0009" becomes "9" and is not. An all-zero literal leaves no digits
  // and is never wide.
  if (literal.find_first_not_of("0123456789") == std::string::npos) {
    const std::string digits = literal.substr(std::min(literal.find_first_not_of('0'), literal.size()));
    return digits.size() > 19 || (digits.size() == 19 && digits > "9223372036854775807");
  }
  // Otherwise only the mantissa before any exponent counts, with its point removed. Significant
  // digits run from the first to the last non-zero digit, so "0.1234567890123456" keeps 16 of them
  // and is wide, while "1.5e300" keeps 2. A mantissa of only zeros gives npos and false.
  std::string digits = literal.substr(0, literal.find_first_of("eE"));
  digits.erase(std::remove(digits.begin(), digits.end(), '.'), digits.end());
  const size_t first = digits.find_first_not_of('0');
  return first != std::string::npos && digits.find_last_not_of('0') - first + 1 > 15;
}

// A wide decimal literal as Oracle prints it: no leading zeros, no trailing zeros after the point.
std::string WideNumberText(std::string literal) {
  // A literal in exponent form is returned as written.
  if (literal.find_first_of("eE") != std::string::npos) return literal;
  const size_t point = literal.find('.');
  // Trailing zeros are trimmed only when there is a point, because in an integer they are
  // significant. "00123.4500" becomes "00123.45", and "10.00" becomes "10." and then "10".
  if (point != std::string::npos) {
    literal.erase(literal.find_last_not_of('0') + 1);
    if (literal.back() == '.') literal.pop_back();
  }
  const size_t first = literal.find_first_not_of('0');
  // Leading zeros go, but at most size-1 characters, so "000" keeps "0"; "0.5" prints as ".5",
  // since the point stops the search.
  literal.erase(0, std::min(first, literal.size() - 1));
  return literal;
}

// A text literal; Oracle has no empty strings.
std::string Literal(const std::string& value) {
  // The empty text becomes NULL, so '' behaves as a null wherever it is used.
  return value.empty() ? "NULL" : QuoteLiteral(value);
}

// text between quote characters q, each q inside doubled.
std::string Enclose(const std::string& text, char q) {
  // For example, "it's" with a single quote becomes 'it''s'.
  std::string out(1, q);
  for (char c : text) {
    out += c;
    if (c == q) out += q;
  }
  return out + q;
}

}  // namespace

// Each lower-case letter gets a double quote in front, and every other character passes unchanged.
// "aB" becomes "aB with one leading quote, and an all-upper-case name comes out as it went in.
std::string EngineName(const std::string& oracleName) {
  std::string out;
  out.reserve(oracleName.size());
  for (char c : oracleName) {
    if (c >= 'a' && c <= 'z') out += '"';
    out += c;
  }
  return out;
}

// Undoes EngineName: a double quote is dropped only when a lower-case letter follows it. Any other
// quote, or one at the very end, is kept.
std::string OracleName(const std::string& engineName) {
  std::string out;
  out.reserve(engineName.size());
  for (size_t k = 0; k < engineName.size(); ++k) {
    const char next = k + 1 < engineName.size() ? engineName[k + 1] : '\0';
    if (engineName[k] == '"' && next >= 'a' && next <= 'z') continue;
    out += engineName[k];
  }
  return out;
}

// The 30-character limit applies to the Oracle name before any marks are added. The quotes that
// EngineName inserts are then doubled by the enclosing, so "ab" becomes """a""b".
std::string Quote(const std::string& name) {
  if (name.size() > 30) throw Ora(972);
  return QuoteIdentifier(EngineName(name));
}

std::string QuoteIdentifier(const std::string& text) { return Enclose(text, '"'); }

std::string QuoteLiteral(const std::string& text) { return Enclose(text, '\''); }

std::string NameOf(const Token& t) { return t.up; }

bool IsKeyword(const Token& t) { return t.kind == Tok::Word && kKeywords.count(t.up) != 0; }

// An empty list gives an empty string, and the separator goes only between parts.
std::string JoinList(const std::vector<std::string>& parts, const std::string& sep) {
  std::string out;
  for (size_t k = 0; k < parts.size(); ++k) out += (k ? sep : "") + parts[k];
  return out;
}

// Advances past the word only on a match; otherwise it raises the caller's error and leaves i
// unchanged.
void Translator::Expect(size_t& i, const char* word, int error) const {
  if (!At(i).is(word)) throw Ora(error);
  ++i;
}

bool Translator::Accept(size_t& i, const char* word) const {
  if (!At(i).is(word)) return false;
  ++i;
  return true;
}

// End of input raises ORA-00936 before anything else. A non-name or a reserved word raises
// ORA-00904 with the token shown in double quotes, and a name over 30 characters raises ORA-00972.
std::string Translator::Name(size_t& i) const {
  const Token& t = At(i);
  if (t.kind == Tok::End) throw Ora(936);
  if (!t.isName() || IsKeyword(t)) throw Ora(904, t.kind == Tok::End ? "" : "\"" + t.up + "\"");
  if (t.up.size() > 30) throw Ora(972);
  ++i;
  return NameOf(t);
}

// Only one dot is taken: "A.B" gives owner A and name B, and an unqualified name leaves owner
// empty.
void Translator::ObjectName(size_t& i, std::string& owner, std::string& name) {
  owner.clear();
  name = Name(i);
  if (At(i).is(".")) {
    ++i;
    owner = name;
    name = Name(i);
  }
}

// Resolution order: dictionary view, then DUAL, then a table of a schema.
std::string Translator::TableRef(const std::string& ownerIn, const std::string& name) {
  std::string owner = ownerIn;
  // The dictionary views are SYS's, visible as far as the session's privileges go; a table of
  // the user's own of that name hides one, as a public synonym is hidden.
  if (IsDictionaryView(name) && (owner.empty() || owner == "SYS")) {
    // A visible dictionary view is used when SYS is named, or when the name is unqualified and the
    // session's schema has no object of that name. An invisible one named through SYS raises
    // ORA-00942, while an unqualified one falls through to the schema lookup below.
    if (DictionaryViewVisible(name, _ctx.anySchema, _ctx.sysdba) &&
        (!owner.empty() || !_ctx.hasObject(_ctx.schema, name)))
      return "temp." + Quote(name);
    if (!owner.empty()) throw Ora(942);
  }
  // DUAL is SYS's, visible everywhere unless the user has a table of that name.
  if (name == "DUAL" && (owner == "SYS" || (owner.empty() && !_ctx.hasObject(_ctx.schema, name))))
    return kSessionDual;
  // An unqualified name means the session's schema. Another schema must exist and needs the
  // any-schema privilege, otherwise ORA-00942, as for a missing table.
  if (owner.empty()) owner = _ctx.schema;
  if (!_ctx.isSchema(owner)) throw Ora(942);
  if (owner != _ctx.schema && !_ctx.anySchema) throw Ora(942);
  return Quote(owner) + "." + Quote(name);
}

// kParen stops only at the end, ';' or ')', so commas become pieces of the parenthesised list.
// kArg also stops at ',', and kTop also stops at clause words such as FROM or AS.
bool Translator::StopsExpr(size_t i, int mode) const {
  const Token& t = At(i);
  if (t.kind == Tok::End || t.is(";") || t.is(")")) return true;
  if (mode == kParen) return false;
  if (t.is(",")) return true;
  if (mode == kArg) return false;
  return t.kind == Tok::Word && kClauseWords.count(t.up) != 0;
}

// The range runs to the last token, so the stop rules alone decide where the expression ends;
// nothing at all raises ORA-00936.
std::string Translator::Expr(size_t& i) {
  std::string e = ExprRange(i, _t.size() - 1, nullptr, kTop);
  if (e.empty()) throw Ora(936);
  return e;
}

// The expression must end exactly at end: an empty one raises ORA-00936, and one stopping earlier
// raises ORA-00933.
std::string Translator::ExprTo(size_t& i, size_t end) {
  std::string e = ExprRange(i, end, nullptr, kTop);
  if (e.empty() || i != end) throw Ora(e.empty() ? 936 : 933);
  return e;
}

// Builds a flat list of pieces, and add keeps columns and literals at the same length as out, so
// that index k describes the same piece in all three.
std::string Translator::ExprRange(size_t& i, size_t end, std::string* outerAlias, int mode) {
  std::vector<Piece> out;
  std::vector<size_t> cases;  // where each open CASE starts in out
  // Beside each piece: the column it references, the text literals it is (one, or a
  // parenthesised list of them), for the checks of comparisons with number columns.
  std::vector<std::vector<std::string>> columns, literals;
  auto add = [&](Piece::Kind kind, std::string text, ValType type = ValType::Unknown) {
    out.push_back({kind, std::move(text), type});
    columns.emplace_back();
    literals.emplace_back();
  };
  while (i < end && !StopsExpr(i, mode)) {
    const Token& t = At(i);
    // A name right after an operand is the alias of a select item.
    if (mode == kTop && !out.empty() && out.back().kind == Piece::Operand && t.isName() && !IsKeyword(t)) break;
    if (t.is("(")) {
      ++i;
      // A parenthesised subquery is translated whole by Query, under a NoSequences guard.
      if (At(i).is("SELECT") || At(i).is("WITH")) {
        NoSequences subquery(*this);
        add(Piece::Operand, "(" + Query(i) + ")");
      } else {
        // The inner expression leaves its literal texts in _textList, and these become this
        // operand's literals. ('A', 'B') thus gives {"A", "B"} for an IN check at this level.
        std::string inner = ExprRange(i, end, outerAlias, kParen);
        add(Piece::Operand, "(" + inner + ")");
        literals.back() = std::move(_textList);
      }
      Expect(i, ")", 907);
    } else if (t.is(",")) {
      add(Piece::Other, ",");
      ++i;
    } else if (t.kind == Tok::String) {
      // An empty text becomes NULL and records no literal, so it is never checked against a number
      // column.
      add(Piece::Operand, Literal(t.up), ValType::Text);
      if (!t.up.empty()) literals.back() = {t.up};
      ++i;
    } else if (t.kind == Tok::Number) {
      // A wide number stays a quoted text in Oracle's print form, as described for IsWideNumber.
      add(Piece::Operand, IsWideNumber(t.up) ? QuoteLiteral(WideNumberText(t.up)) : t.up, ValType::Number);
      ++i;
    } else if (t.kind == Tok::Op) {
      // ':' raises ORA-01008, and '@', '%' and ':=' raise ORA-00911.
      if (t.up == ":") throw Ora(1008);
      if (t.up == "@" || t.up == "%" || t.up == ":=") throw Ora(911);
      // Only the arithmetic and concatenation operators become Operator pieces, which the number
      // checks treat as binding their neighbours. Comparisons are Other pieces, with != and ^=
      // written as <>.
      const bool arith = t.up == "+" || t.up == "-" || t.up == "*" || t.up == "/" || t.up == "||";
      add(arith ? Piece::Operator : Piece::Other, t.up == "!=" || t.up == "^=" ? std::string("<>") : t.up);
      ++i;
    } else if (t.kind == Tok::Word && t.up == "SYSDATE" && !At(i + 1).is("(")) {
      add(Piece::Operand, "ZEL_SYSDATE()", ValType::Date);
      ++i;
    } else if (t.kind == Tok::Word && t.up == "USER" && !At(i + 1).is("(") && !At(i + 1).is(".")) {
      add(Piece::Operand, "ZEL_USER()", ValType::Text);
      ++i;
    } else if (t.is("NULL")) {
      add(Piece::Operand, "NULL");
      ++i;
    } else if (t.is("CASE")) {
      cases.push_back(out.size());
      add(Piece::Other, "CASE");
      ++i;
    } else if (t.is("END") && !cases.empty()) {
      // CASE ... END is one operand of the operators around it.
      add(Piece::Other, "END");
      std::vector<Piece> body(out.begin() + static_cast<std::ptrdiff_t>(cases.back()), out.end());
      out.resize(cases.back());
      columns.resize(cases.back());
      literals.resize(cases.back());
      cases.pop_back();
      add(Piece::Operand, CombinePieces(body));
      ++i;
    } else if (IsKeyword(t)) {
      add(Piece::Other, t.up);
      ++i;
    } else {
      // Anything else is a name chain or a call. A TO_DATE call is typed Date, and a bare column
      // keeps its names from Chain for the number checks.
      const ValType type = t.up == "TO_DATE" && At(i + 1).is("(") ? ValType::Date : ValType::Unknown;
      add(Piece::Operand, Chain(i, end, outerAlias), type);
      columns.back() = std::move(_lastColumn);
    }
  }
  CheckNumberComparisons(out, columns, literals);
  // A list of nothing but literals, for the IN that may stand before it: its texts.
  _textList.clear();
  for (size_t k = 0; k < out.size(); ++k) {
    if ((out[k].kind == Piece::Other && out[k].text == ",") ||
        (out[k].kind == Piece::Operand && out[k].type == ValType::Number))
      continue;
    if (literals[k].size() != 1) {
      _textList.clear();
      break;
    }
    _textList.push_back(literals[k][0]);
  }
  return CombinePieces(out);
}

// Where a lone column is compared with text literals and the column is numeric, each literal must
// convert with ToNumber. N = '12a' thus fails at translation for a NUMBER column N.
void Translator::CheckNumberComparisons(const std::vector<Piece>& pieces,
                                        const std::vector<std::vector<std::string>>& columns,
                                        const std::vector<std::vector<std::string>>& literals) const {
  static const std::set<std::string> kComparisons = {"=", "<>", "<", ">", "<=", ">="};
  auto is = [&](size_t k, const char* text) {
    return k < pieces.size() && pieces[k].kind == Piece::Other && pieces[k].text == text;
  };
  // An operand stands alone when no arithmetic operator joins it to its neighbour at k.
  auto alone = [&](size_t k) { return k >= pieces.size() || pieces[k].kind != Piece::Operator; };
  // A column operand at k (its far neighbour at outer) against the text literals at each of values.
  auto check = [&](size_t k, size_t outer, std::initializer_list<std::pair<size_t, size_t>> values) {
    // A column joined to arithmetic, as in X + 1 = '5', is skipped, and so is a literal joined the
    // same way, as in '5' || Y. The column's type is looked up once, on the first checkable
    // literal.
    if (k >= pieces.size() || columns[k].empty() || !alone(outer)) return;
    bool numeric = false, known = false;
    for (const auto& [value, valueOuter] : values) {
      if (value >= pieces.size() || literals[value].empty() || !alone(valueOuter)) continue;
      if (!known) numeric = IsNumericColumn(columns[k]), known = true;
      if (!numeric) return;
      for (const std::string& text : literals[value]) ToNumber(text);  // ORA-01722 when it is no number
    }
  };
  // Indexes below 0 wrap to "no piece".
  for (size_t k = 1; k + 1 < pieces.size(); ++k) {
    if (pieces[k].kind == Piece::Operator) continue;
    if (kComparisons.count(pieces[k].text)) {
      check(k - 1, k - 2, {{k + 1, k + 2}});
      check(k + 1, k + 2, {{k - 1, k - 2}});
    } else if (is(k, "IN") || is(k, "BETWEEN")) {
      // With NOT, the column stands two pieces back. For col BETWEEN lo AND hi, lo is at k+1 with
      // no far side to test, and hi is at k+3 with k+4 beyond it.
      const size_t column = is(k - 1, "NOT") ? k - 2 : k - 1;  // [NOT] IN, [NOT] BETWEEN
      if (is(k, "IN")) check(column, column - 1, {{k + 1, k + 2}});
      else if (is(k + 2, "AND")) check(column, column - 1, {{k + 1, SIZE_MAX}, {k + 3, k + 4}});
    }
  }
}

// Takes a column or alias.column, and is false without a columns callback. Scopes are searched
// innermost first, and the first table holding the column decides. Types starting with INTEGER,
// NUMBER, FLOAT or DECIMAL count as numeric.
bool Translator::IsNumericColumn(const std::vector<std::string>& names) const {
  if (names.size() > 2 || !_ctx.columns) return false;
  const std::string& column = names.back();
  for (auto scope = _scopes.rbegin(); scope != _scopes.rend(); ++scope) {
    for (const ScopeTable& table : *scope) {
      if (names.size() == 2 && table.alias != names[0]) continue;
      for (const auto& [name, type] : _ctx.columns(table.owner, table.table)) {
        if (name != column) continue;
        return type.rfind("INTEGER", 0) == 0 || type.rfind("NUMBER", 0) == 0 || type.rfind("FLOAT", 0) == 0 ||
               type.rfind("DECIMAL", 0) == 0;
      }
    }
  }
  return false;
}

// Each argument is an expression in kArg mode, so it stops at ',' or ')'. An empty argument raises
// ORA-00936, and _lastArgCount includes firstArg, so callers can check arity after the call.
std::string Translator::CallArgs(size_t& i, size_t end, const std::string& firstArg) {
  // At '(' of a call: the arguments, with firstArg (the SELF of a member call) in front.
  Expect(i, "(", 906);
  std::vector<std::string> args;
  if (!firstArg.empty()) args.push_back(firstArg);
  if (!At(i).is(")")) {
    while (true) {
      std::string a = ExprRange(i, end, nullptr, kArg);
      if (a.empty()) throw Ora(936);
      args.push_back(a);
      if (!Accept(i, ",")) break;
    }
  }
  Expect(i, ")", 907);
  _lastArgCount = args.size();
  return "(" + JoinList(args, ", ") + ")";
}

// Without a top-level FROM inside the parentheses, this is a plain TRIM call. Otherwise
// TRIM(LEADING 'x' FROM s) becomes ZEL_TRIM("S", 'x', 'L'), with mode letters B, L or T and BOTH
// as the default.
std::string Translator::TrimCall(size_t& i, size_t end) {
  // TRIM([LEADING | TRAILING | BOTH] [character] FROM text), or TRIM(text).
  const size_t close = ScanTopLevel(_t, i + 1, end, [](size_t) { return false; });
  const size_t from = ScanTopLevel(_t, i + 1, close, [&](size_t k) { return At(k).is("FROM"); });
  if (from >= close) return "TRIM" + CallArgs(i, end, "");
  Expect(i, "(", 906);
  std::string mode = "'B'";
  if (Accept(i, "LEADING")) mode = "'L'";
  else if (Accept(i, "TRAILING")) mode = "'T'";
  else Accept(i, "BOTH");
  // A character is read only when tokens remain before FROM, so TRIM(BOTH FROM s) trims a single
  // space.
  const std::string character = i < from ? ExprTo(i, from) : "' '";
  Expect(i, "FROM", 923);
  const std::string text = ExprTo(i, close);
  Expect(i, ")", 907);
  return "ZEL_TRIM(" + text + ", " + character + ", " + mode + ")";
}

// Collects dotted names, and a '*' ends the chain, as in t.*.
std::string Translator::Chain(size_t& i, size_t end, std::string* outerAlias) {
  _lastColumn.clear();
  std::vector<std::string> names{NameOf(At(i))};
  ++i;
  while (At(i).is(".") && (At(i + 1).isName() || At(i + 1).is("*"))) {
    names.push_back(At(i + 1).up == "*" && At(i + 1).kind == Tok::Op ? "*" : NameOf(At(i + 1)));
    i += 2;
    if (names.back() == "*") break;
  }
  // The names as the engine takes them, or (shown) as an Oracle message prints them.
  auto quoted = [](const std::vector<std::string>& parts, bool shown = false) {
    std::vector<std::string> q;
    for (const std::string& p : parts) q.push_back(p == "*" ? p : shown ? QuoteIdentifier(p) : Quote(p));
    return JoinList(q, ".");
  };
  // The (+) outer-join marker is accepted only where the caller passes outerAlias, and needs a
  // qualified column. Every (+) in one expression must name the same alias, which is recorded, and
  // the column is emitted without the marker.
  if (At(i).is("(") && At(i + 1).is("+") && At(i + 2).is(")")) {
    if (!outerAlias) throw Ora(936);
    if (names.size() < 2) throw Ora(3001);
    const std::string& alias = names[names.size() - 2];
    if (!outerAlias->empty() && *outerAlias != alias) throw Ora(1468);
    *outerAlias = alias;
    i += 3;
    return quoted(names);
  }
  // seq.NEXTVAL or owner.seq.NEXTVAL that is not a call goes to the sequence callback; inside a
  // NoSequences guard it raises ORA-02287.
  const bool pseudo = names.back() == "NEXTVAL" || names.back() == "CURRVAL";
  if (pseudo && (names.size() == 2 || names.size() == 3) && !At(i).is("(") && _ctx.sequence) {
    if (_noSequences > 0) throw Ora(2287);
    return _ctx.sequence(names.size() == 3 ? names[0] : "", names[names.size() - 2], names.back() == "NEXTVAL");
  }
  // ROWNUM elsewhere: the number of the row as the query produces it.
  if (names.size() == 1 && names[0] == "ROWNUM" && At(i - 1).kind == Tok::Word) return "ROW_NUMBER() OVER ()";
  // A plain column reference, remembered in _lastColumn for the number checks.
  if (!At(i).is("(")) {
    _lastColumn = names;
    return quoted(names);
  }

  // A call: a function, a constructor, or a method of an object type.
  if (names.size() == 1) {
    if (std::optional<Catalog::TypeRecord> type = _ctx.findType(_ctx.schema, names[0])) {
      if (type->name != "TIMESTAMP_WF") throw Ora(3001);
      std::string args = CallArgs(i, end, "");
      if (_lastArgCount != 2) throw Ora(909);
      return "ZEL_TWF_NEW" + args;
    }
    if (names[0] == "TRIM") return TrimCall(i, end);
    return names[0] + CallArgs(i, end, "");
  }
  // type.METHOD or owner.type.METHOD: the method must be declared (ORA-00904, names shown as
  // printed) and the type must have a body (ORA-04067). A member method expects one argument more
  // than a static one.
  const std::string method = names.back();
  std::vector<std::string> prefix(names.begin(), names.end() - 1);
  std::optional<Catalog::TypeRecord> type;
  if (prefix.size() == 1) type = _ctx.findType(_ctx.schema, prefix[0]);
  if (prefix.size() == 2 && _ctx.isSchema(prefix[0])) type = _ctx.findType(prefix[0], prefix[1]);
  if (type) {
    if (std::find(type->methods.begin(), type->methods.end(), method) == type->methods.end())
      throw Ora(904, quoted(names, true));
    if (type->body.empty()) throw Ora(4067, type->owner + "." + type->name);
    const TwfMethod* native = type->name == "TIMESTAMP_WF" ? FindTwfMethod(method) : nullptr;
    if (!native) throw Ora(3001);
    std::string args = CallArgs(i, end, "");
    if (_lastArgCount != static_cast<size_t>(native->args + (native->isStatic ? 0 : 1))) throw Ora(909);
    return native->sqlFunction + args;
  }
  // A member function called on a value: alias.column.METHOD(...).
  const TwfMethod* native = FindTwfMethod(method);
  std::optional<Catalog::TypeRecord> twf = _ctx.findType(_ctx.schema, "TIMESTAMP_WF");
  if (!native || native->isStatic || !twf ||
      std::find(twf->methods.begin(), twf->methods.end(), method) == twf->methods.end())
    throw Ora(904, quoted(names, true));
  if (twf->body.empty()) throw Ora(4067, twf->owner + "." + twf->name);
  std::string args = CallArgs(i, end, quoted(prefix));
  if (_lastArgCount != static_cast<size_t>(native->args + 1)) throw Ora(909);
  return native->sqlFunction + args;
}

// Wraps a value in the conversion for its column's declared type; an unknown or empty type leaves
// it as it is.
std::string Translator::Stored(const std::string& declared, const std::string& expr) {
  auto startsWith = [&](const char* p) { return declared.rfind(p, 0) == 0; };
  // The numbers in "NAME(a[,b])", as engine SQL; NULL when not given.
  auto arguments = [&](std::string& a, std::string& b) {
    a = b = "NULL";
    const size_t open = declared.find('(');
    if (open == std::string::npos) return false;
    const size_t comma = declared.find(',', open);
    const size_t close = declared.find(')', open);
    a = declared.substr(open + 1, std::min(comma, close) - open - 1);
    if (a == "*") a = "38";
    b = comma == std::string::npos ? "0" : declared.substr(comma + 1, close - comma - 1);
    return true;
  };
  std::string a, b;
  if (declared == "INTEGER") return "ZEL_NUMBER(" + expr + ", 38, 0)";
  if (startsWith("NUMBER") || startsWith("DECIMAL")) {
    arguments(a, b);
    return "ZEL_NUMBER(" + expr + ", " + a + ", " + b + ")";
  }
  if (startsWith("FLOAT")) return "ZEL_NUMBER(" + expr + ", NULL, NULL)";
  // CHAR without a length is not wrapped.
  if (startsWith("CHAR(") && arguments(a, b)) return "ZEL_CHAR(" + expr + ", " + a + ")";
  if (startsWith("RAW BLOB")) return "ZEL_RAW(" + expr + ")";
  return expr;
}

// For INSERT the target is remembered, and a '(' not followed by SELECT opens a column list.
std::string Translator::Dml(size_t& i) {
  std::string owner, name;
  if (Accept(i, "INSERT")) {
    Expect(i, "INTO", 925);
    ObjectName(i, owner, name);
    std::string out = "INSERT INTO " + TableRef(owner, name);
    _targetOwner = owner.empty() ? _ctx.schema : owner;
    _targetTable = name;
    std::vector<std::string> names;
    if (At(i).is("(") && !At(i + 1).is("SELECT")) {
      ++i;
      std::vector<std::string> cols;
      do {
        names.push_back(Name(i));
        cols.push_back(Quote(names.back()));
      } while (Accept(i, ","));
      Expect(i, ")", 907);
      out += " (" + JoinList(cols, ", ") + ")";
    }
    const auto columns = _ctx.columns ? _ctx.columns(_targetOwner, _targetTable)
                                      : std::vector<std::pair<std::string, std::string>>();
    // Without a column list, position k means the table's k-th column; with one, it means the type
    // of the k-th named column. A position beyond either gives an empty type, so no conversion.
    auto declared = [&](size_t k) {
      if (names.empty()) return k < columns.size() ? columns[k].second : std::string();
      for (const auto& [column, type] : columns)
        if (k < names.size() && column == names[k]) return type;
      return std::string();
    };
    if (Accept(i, "VALUES")) {
      Expect(i, "(", 906);
      std::vector<std::string> values;
      do values.push_back(Stored(declared(values.size()), Expr(i)));
      while (Accept(i, ","));
      Expect(i, ")", 907);
      return out + " VALUES (" + JoinList(values, ", ") + ")";
    }
    // Anything but SELECT or '(' after the target raises ORA-00926.
    if (!At(i).is("SELECT") && !At(i).is("(")) throw Ora(926);
    const std::string query = Query(i);
    // The query's values go through the conversions of VALUES: its columns are named by
    // position, and those of the columns with a conversion are wrapped.
    const size_t targets = names.empty() ? columns.size() : names.size();
    std::vector<std::string> positions, values;
    bool converts = false;
    for (size_t k = 0; k < targets; ++k) {
      positions.push_back(QuoteIdentifier("zel_" + std::to_string(k + 1)));
      values.push_back(Stored(declared(k), positions.back()));
      converts = converts || values.back() != positions.back();
    }
    if (!converts) return out + " " + query;
    return out + " WITH zel_query(" + JoinList(positions, ", ") + ") AS (" + query + ") SELECT " +
           JoinList(values, ", ") + " FROM zel_query";
  }
  // Not UPDATE means DELETE, otherwise ORA-00900, and FROM after DELETE is optional.
  bool update = Accept(i, "UPDATE");
  if (!update) {
    Expect(i, "DELETE", 900);
    Accept(i, "FROM");
  }
  ObjectName(i, owner, name);
  _targetOwner = owner.empty() ? _ctx.schema : owner;
  _targetTable = name;
  // The target and its alias, which defaults to the table name, are pushed as a scope so the
  // number checks in SET and WHERE find its columns. _update.from is kept for UpdatedRows.
  _update.from = TableRef(owner, name);
  _scopes.push_back({{name, _targetOwner, name}});
  if (At(i).isName() && !IsKeyword(At(i))) {
    _scopes.back()[0].alias = Name(i);
    _update.from += " AS " + Quote(_scopes.back()[0].alias);
  }
  std::string out = (update ? "UPDATE " : "DELETE FROM ") + _update.from;
  if (update) {
    Expect(i, "SET", 971);
    const auto columns = _ctx.columns ? _ctx.columns(_targetOwner, _targetTable)
                                      : std::vector<std::pair<std::string, std::string>>();
    std::vector<std::string> sets;
    do {
      // A qualified SET column keeps only its last name, which is also the key of _update.sets.
      std::string column = Name(i);
      while (Accept(i, ".")) column = Name(i);  // the engine takes the bare column name
      Expect(i, "=", 927);
      std::string type;
      for (const auto& c : columns)
        if (c.first == column) type = c.second;
      _update.sets[column] = Stored(type, Expr(i));
      sets.push_back(Quote(column) + " = " + _update.sets[column]);
    } while (Accept(i, ","));
    out += " SET " + JoinList(sets, ", ");
  }
  // The translated condition is kept, so UpdatedRows selects the same rows.
  if (Accept(i, "WHERE")) {
    _update.where = Expr(i);
    out += " WHERE " + _update.where;
  }
  return out;
}

// Selects, for each row the UPDATE would touch, its rowid and every column as the update would
// leave it: the SET expression where one exists, the current value otherwise. It needs the columns
// callback and the state an UPDATE left in Dml.
std::string Translator::UpdatedRows() const {
  std::vector<std::string> items{std::string("rowid AS ") + kUpdatedRowid};
  for (const auto& [column, type] : _ctx.columns(_targetOwner, _targetTable)) {
    auto set = _update.sets.find(column);
    items.push_back((set == _update.sets.end() ? Quote(column) : set->second) + " AS " + Quote(column));
  }
  return "SELECT " + JoinList(items, ", ") + " FROM " + _update.from +
         (_update.where.empty() ? "" : " WHERE " + _update.where);
}

}  // namespace zeloci
