// zelocilex: splits Oracle SQL and PL/SQL text into tokens.
#include "zelocilex.hpp"

#include <cctype>

#include "zelocierr.hpp"

namespace zeloci {

namespace {

// Bytes of 0x80 and above count as letters, so a name written in UTF-8 lexes as one word.
bool NameStart(unsigned char c) { return std::isalpha(c) || c >= 0x80; }
bool NamePart(unsigned char c) { return std::isalnum(c) || c == '_' || c == '$' || c == '#' || c >= 0x80; }
bool Digit(const std::string& text, size_t i) {
  return i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]));
}

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// Each reader below takes the token starting at text[i] into t and returns where it ends.

// q'<d>text<d>': the text as written, up to the closing delimiter and a quote.
size_t QuoteDelimited(const std::string& text, size_t i, Token& t) {
  const size_t n = text.size();
  // The opening delimiter is the byte after q'; Lex calls this only when that byte exists.
  const char open = text[i + 2];
  const size_t pair = std::string("[{(<").find(open);
  // Brackets close with their mate and any other byte closes with itself: q'[it's]' has ']' as its
  // closer and yields it's.
  const char close = pair == std::string::npos ? open : "]})>"[pair];
  if (std::isspace(static_cast<unsigned char>(open))) throw Ora(911);
  size_t end = i + 3;
  while (end + 1 < n && !(text[end] == close && text[end + 1] == '\'')) ++end;
  // Text ending before a closer followed by a quote is an unterminated literal.
  if (end + 1 >= n) throw Ora(1756);
  t.kind = Tok::String;
  t.up = text.substr(i + 3, end - i - 3);
  // Skips the closing delimiter and the quote.
  return end + 2;
}

size_t Word(const std::string& text, size_t i, Token& t) {
  const size_t b = i;
  while (i < text.size() && NamePart(static_cast<unsigned char>(text[i]))) ++i;
  t.kind = Tok::Word;
  t.raw = text.substr(b, i - b);
  t.up = Upper(t.raw);
  return i;
}

// digits [. digits] [e [+|-] digits]; "1..2" is 1 and a range, as PL/SQL reads it.
size_t Number(const std::string& text, size_t i, Token& t) {
  const size_t b = i;
  while (Digit(text, i)) ++i;
  // A dot followed by a second dot stays outside the number: "1..2" lexes as 1, ".", "." and 2.
  if (i < text.size() && text[i] == '.' && !(i + 1 < text.size() && text[i + 1] == '.')) {
    ++i;
    while (Digit(text, i)) ++i;
  }
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    size_t e = i + 1;
    if (e < text.size() && (text[e] == '+' || text[e] == '-')) ++e;
    // The exponent is taken only when a digit follows e and its optional sign: "1e+" keeps 1, and
    // "e" then lexes as a word.
    if (Digit(text, e)) {
      i = e;
      while (Digit(text, i)) ++i;
    }
  }
  t.kind = Tok::Number;
  t.up = text.substr(b, i - b);
  return i;
}

// 'text' with '' for a quote.
size_t String(const std::string& text, size_t i, Token& t) {
  std::string value;
  for (++i; i < text.size(); ++i) {
    if (text[i] != '\'') {
      value += text[i];
    } else if (i + 1 < text.size() && text[i + 1] == '\'') {
      value += '\'';
      ++i;
    } else {
      t.kind = Tok::String;
      t.up = std::move(value);
      return i + 1;
    }
  }
  // Reached only when the text ends before a closing quote.
  throw Ora(1756);
}

size_t QuotedName(const std::string& text, size_t i, Token& t) {
  // A quoted name has no escape, so the first following double quote closes it; "" throws 1741.
  const size_t close = text.find('"', i + 1);
  if (close == std::string::npos) throw Ora(1740);
  t.kind = Tok::Quoted;
  t.up = text.substr(i + 1, close - i - 1);
  if (t.up.empty()) throw Ora(1741);
  return close + 1;
}

size_t Operator(const std::string& text, size_t i, Token& t) {
  // Two-byte operators are tried first, so "<=" is never split into "<" and "=".
  static const char* kTwo[] = {"||", "<>", "!=", "^=", "<=", ">=", ":="};
  t.kind = Tok::Op;
  for (const char* op : kTwo) {
    if (text.compare(i, 2, op) == 0) {
      t.up = op;
      return i + 2;
    }
  }
  const char c = text[i];
  // Any byte outside this list, such as '?' or '[', throws 911.
  if (std::string("(),.;+-*/=<>:%@").find(c) == std::string::npos || c == 0) throw Ora(911);
  t.up = std::string(1, c);
  return i + 1;
}

// Blanks and comments from text[i] on; returns where the next token starts.
size_t SkipSpace(const std::string& text, size_t i) {
  const size_t n = text.size();
  while (i < n) {
    if (std::isspace(static_cast<unsigned char>(text[i]))) {
      ++i;
    } else if (text.compare(i, 2, "--") == 0) {
      while (i < n && text[i] != '\n') ++i;
    } else if (text.compare(i, 2, "/*") == 0) {
      const size_t close = text.find("*/", i + 2);
      // An unclosed block comment swallows the rest of the text without an error.
      i = close == std::string::npos ? n : close + 2;
    } else {
      break;
    }
  }
  return i;
}

}  // namespace

std::vector<Token> Lex(const std::string& text) {
  std::vector<Token> out;
  for (size_t i = SkipSpace(text, 0); i < text.size(); i = SkipSpace(text, i)) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    Token t;
    t.pos = i;
    // q' starts a delimited literal only when a delimiter byte follows the quote.
    if ((c == 'q' || c == 'Q') && i + 2 < text.size() && text[i + 1] == '\'')
      i = QuoteDelimited(text, i, t);
    else if (NameStart(c))
      i = Word(text, i, t);
    else if (std::isdigit(c) || (c == '.' && Digit(text, i + 1)))
      i = Number(text, i, t);
    else if (c == '\'')
      i = String(text, i, t);
    else if (c == '"')
      i = QuotedName(text, i, t);
    else
      i = Operator(text, i, t);
    out.push_back(std::move(t));
  }
  // The closing End token lets readers look one token ahead of the last real one without a bounds
  // check.
  Token end;
  end.pos = text.size();
  out.push_back(end);
  return out;
}

size_t ScanTopLevel(const std::vector<Token>& tokens, size_t from, size_t end,
                    const std::function<bool(size_t)>& stop) {
  int depth = 0;
  size_t k = from;
  for (; k < end && k < tokens.size() && tokens[k].kind != Tok::End; ++k) {
    const Token& t = tokens[k];
    if (t.is("(")) {
      ++depth;
    } else if (t.is(")")) {
      // A ')' that closes nothing opened in this walk ends it; callers use this to find the end of
      // a parenthesised subquery.
      if (depth == 0) break;
      --depth;
    } else if (depth == 0 && stop(k)) {
      break;
    }
  }
  return k;
}

}  // namespace zeloci
