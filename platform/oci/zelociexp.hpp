// zelociexp: Oracle's arithmetic and concatenation operators over translated operands.
// The engine's || binds tighter than * and /, treats NULL as absorbing and divides
// integers as integers; Oracle gives || the precedence of + and -, ignores NULLs in it,
// divides exactly and does DATE arithmetic in days. The translator hands over an
// expression as pieces; each run of operands and operators is parsed with Oracle's
// precedence and rebuilt with explicit parentheses and the library's operator functions.
#ifndef ZELOCIEXP_HPP
#define ZELOCIEXP_HPP

#include <string>
#include <vector>

namespace zeloci {

// What the translator knows before running about the type of an operand.
enum class ValType { Unknown, Number, Text, Date };

struct Piece {
  enum Kind {
    Operand,   // a literal, name, call, parenthesised expression or CASE ... END
    Operator,  // + - * / ||
    Other      // everything else: comparisons, keywords, commas
  } kind;
  std::string text;  // engine SQL
  ValType type = ValType::Unknown;
};

// The engine SQL of a sequence of pieces.
std::string CombinePieces(const std::vector<Piece>& pieces);

}  // namespace zeloci

#endif
