// zelocilex: splits Oracle SQL and PL/SQL text into tokens.
#include "zelocilex.hpp"

#include <cctype>

#include "zelocierr.hpp"

namespace zeloci {

namespace {

bool NameStart(unsigned char c) { return std::isalpha(c) || c >= 0x80; }
bool NamePart(unsigned char c) { return std::isalnum(c) || c == '_' || c == '$' || c == '#' || c >= 0x80; }

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

std::vector<Token> Lex(const std::string& text) {
  std::vector<Token> out;
  size_t i = 0;
  const size_t n = text.size();
  while (i < n) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (std::isspace(c)) {
      ++i;
      continue;
    }
    if (c == '-' && i + 1 < n && text[i + 1] == '-') {
      while (i < n && text[i] != '\n') ++i;
      continue;
    }
    if (c == '/' && i + 1 < n && text[i + 1] == '*') {
      size_t close = text.find("*/", i + 2);
      i = close == std::string::npos ? n : close + 2;
      continue;
    }
    Token t;
    t.pos = i;
    if ((c == 'q' || c == 'Q') && i + 2 < n && text[i + 1] == '\'') {
      // q'<d>text<d>': the text as written, up to the closing delimiter and a quote.
      const char open = text[i + 2];
      const size_t pair = std::string("[{(<").find(open);
      const char close = pair == std::string::npos ? open : "]})>"[pair];
      if (std::isspace(static_cast<unsigned char>(open))) throw Ora(911);
      size_t end = i + 3;
      while (end + 1 < n && !(text[end] == close && text[end + 1] == '\'')) ++end;
      if (end + 1 >= n) throw Ora(1756);
      t.kind = Tok::String;
      t.up = text.substr(i + 3, end - i - 3);
      i = end + 2;
    } else if (NameStart(c)) {
      size_t b = i;
      while (i < n && NamePart(static_cast<unsigned char>(text[i]))) ++i;
      t.kind = Tok::Word;
      t.raw = text.substr(b, i - b);
      t.up = Upper(t.raw);
    } else if (std::isdigit(c) || (c == '.' && i + 1 < n && std::isdigit(static_cast<unsigned char>(text[i + 1])))) {
      size_t b = i;
      while (i < n && std::isdigit(static_cast<unsigned char>(text[i]))) ++i;
      if (i < n && text[i] == '.' && !(i + 1 < n && text[i + 1] == '.')) {
        ++i;
        while (i < n && std::isdigit(static_cast<unsigned char>(text[i]))) ++i;
      }
      if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        size_t e = i + 1;
        if (e < n && (text[e] == '+' || text[e] == '-')) ++e;
        if (e < n && std::isdigit(static_cast<unsigned char>(text[e]))) {
          i = e;
          while (i < n && std::isdigit(static_cast<unsigned char>(text[i]))) ++i;
        }
      }
      t.kind = Tok::Number;
      t.up = text.substr(b, i - b);
    } else if (c == '\'') {
      std::string value;
      ++i;
      bool closed = false;
      while (i < n) {
        if (text[i] == '\'') {
          if (i + 1 < n && text[i + 1] == '\'') {
            value += '\'';
            i += 2;
            continue;
          }
          ++i;
          closed = true;
          break;
        }
        value += text[i++];
      }
      if (!closed) throw Ora(1756);
      t.kind = Tok::String;
      t.up = value;
    } else if (c == '"') {
      size_t close = text.find('"', i + 1);
      if (close == std::string::npos) throw Ora(1740);
      t.kind = Tok::Quoted;
      t.up = text.substr(i + 1, close - i - 1);
      if (t.up.empty()) throw Ora(1741);
      i = close + 1;
    } else {
      static const char* kTwo[] = {"||", "<>", "!=", "^=", "<=", ">=", ":="};
      t.kind = Tok::Op;
      for (const char* op : kTwo) {
        if (text.compare(i, 2, op) == 0) {
          t.up = op;
          break;
        }
      }
      if (t.up.empty()) {
        if (std::string("(),.;+-*/=<>:%@").find(static_cast<char>(c)) == std::string::npos || c == 0)
          throw Ora(911);
        t.up = std::string(1, static_cast<char>(c));
      }
      i += t.up.size();
    }
    out.push_back(std::move(t));
  }
  Token end;
  end.pos = n;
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
      if (depth == 0) break;
      --depth;
    } else if (depth == 0 && stop(k)) {
      break;
    }
  }
  return k;
}

}  // namespace zeloci
