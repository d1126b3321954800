// zelocilex: splits Oracle SQL and PL/SQL text into tokens.
#ifndef ZELOCILEX_HPP
#define ZELOCILEX_HPP

#include <functional>
#include <string>
#include <vector>

namespace zeloci {

enum class Tok {
  Word,    // unquoted identifier or keyword; `up` holds it in upper case
  Quoted,  // "quoted identifier"; `up` holds it as written
  String,  // 'literal'; `up` holds the value with '' undone
  Number,  // numeric literal
  Op,      // punctuation and operators: ( ) , . ; + - * / || = <> != ^= < > <= >= :
  End
};

struct Token {
  Tok kind = Tok::End;
  std::string up;
  std::string raw; // the text as written (words only)
  size_t pos = 0;  // byte offset in the statement text

  bool is(const char* word) const { return (kind == Tok::Word || kind == Tok::Op) && up == word; }
  bool isWord() const { return kind == Tok::Word; }
  bool isName() const { return kind == Tok::Word || kind == Tok::Quoted; }
};

// Tokenises text; comments are dropped. The last token is always Tok::End.
// Throws OraError 911 (invalid character) or 1756 (unterminated string).
std::vector<Token> Lex(const std::string& text);

// Walks tokens[from, end) that are outside any parentheses opened on the way and asks
// stop(k) of each such token other than a parenthesis. Returns the first k where stop
// said yes, where a ')' closes a level opened before from, or where the tokens end.
size_t ScanTopLevel(const std::vector<Token>& tokens, size_t from, size_t end,
                    const std::function<bool(size_t)>& stop);

}  // namespace zeloci

#endif
