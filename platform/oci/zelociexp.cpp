// zelociexp: Oracle's arithmetic and concatenation operators (see zelociexp.hpp).
#include "zelociexp.hpp"

#include <optional>

namespace zeloci {

namespace {

// Rebuilt engine SQL of a subexpression, with what is known of its type so that Arith can type a
// DATE result.
struct Node {
  std::string text;
  ValType type = ValType::Unknown;
};

// Precedence climbing over one run: unary + -, then * /, then + - ||, all left-associative.
class RunParser {
 public:
  // Parses pieces b up to e (exclusive) of p, which must outlive the parser since only a reference
  // is kept.
  RunParser(const std::vector<Piece>& p, size_t b, size_t e) : _p(p), _i(b), _end(e) {}

  // The run rebuilt, or nothing when it is not an arithmetic expression (a lone '*').
  std::optional<Node> Parse() {
    std::optional<Node> n = Additive();
    // Two operands side by side leave _i short of _end, so such a run is refused too.
    if (!n || _i != _end) return std::nullopt;
    return n;
  }

 private:
  bool IsOp(const char* op) const { return _i < _end && _p[_i].kind == Piece::Operator && _p[_i].text == op; }

  std::optional<Node> Unary() {
    if (IsOp("-") || IsOp("+")) {
      const bool minus = _p[_i++].text == "-";
      std::optional<Node> n = Unary();
      if (!n) return std::nullopt;
      if (!minus) return n;
      // A numeric literal just gets a sign (-5); anything else, a name x say, becomes (-x). Either
      // way the operand's type is kept.
      const bool plain = n->type == ValType::Number && !n->text.empty() && n->text[0] != '-';
      return Node{plain ? "-" + n->text : "(-" + n->text + ")", n->type};
    }
    // A lone '*' or a trailing '+' fails here.
    if (_i >= _end || _p[_i].kind != Piece::Operand) return std::nullopt;
    const Piece& p = _p[_i++];
    return Node{p.text, p.type};
  }

  std::optional<Node> Multiplicative() {
    std::optional<Node> left = Unary();
    while (left && (IsOp("*") || IsOp("/"))) {
      const bool times = _p[_i++].text == "*";
      std::optional<Node> right = Unary();
      if (!right) return std::nullopt;
      // '*' stays the engine's operator inside parentheses; '/' goes to ZEL_DIV for exact
      // division.
      left = Node{times ? "(" + left->text + " * " + right->text + ")"
                        : "ZEL_DIV(" + left->text + ", " + right->text + ")",
                  ValType::Number};
    }
    return left;
  }

  std::optional<Node> Additive() {
    std::optional<Node> left = Multiplicative();
    // +, - and || share one level, left to right: a || b + c becomes ZEL_ADD(ZEL_CONCAT(a, b), c).
    while (left && (IsOp("+") || IsOp("-") || IsOp("||"))) {
      const std::string op = _p[_i++].text;
      std::optional<Node> right = Multiplicative();
      if (!right) return std::nullopt;
      if (op == "||") {
        // a || b || c is one call.
        const std::string prefix = "ZEL_CONCAT(";
        // Extends only the ZEL_CONCAT this loop built last, inserting before its closing
        // parenthesis: ZEL_CONCAT(a, b) becomes ZEL_CONCAT(a, b, c). An operand that merely starts
        // with that text stays nested.
        if (left->type == ValType::Text && left->text.compare(0, prefix.size(), prefix) == 0 && _chained)
          left->text.insert(left->text.size() - 1, ", " + right->text);
        else
          left = Node{prefix + left->text + ", " + right->text + ")", ValType::Text};
        _chained = true;
        continue;
      }
      // So a || b + c || d gives two ZEL_CONCAT calls.
      _chained = false;
      left = Arith(*left, op, *right);
    }
    return left;
  }

  // Integer literals and the engine's + - * of them: exact in the engine too.
  static bool IntegerArithmetic(const Node& n) {
    // (2 * 3) qualifies; 1.5 and anything built with ZEL_DIV do not.
    return n.type == ValType::Number && n.text.find_first_not_of("0123456789+-*() ") == std::string::npos;
  }

  static Node Arith(const Node& l, const std::string& op, const Node& r) {
    if (IntegerArithmetic(l) && IntegerArithmetic(r))
      return {"(" + l.text + " " + op + " " + r.text + ")", ValType::Number};
    ValType type = ValType::Unknown;
    // + with a DATE side gives Date; DATE - DATE gives Number, DATE - Number gives Date; all else
    // stays Unknown.
    if (op == "+" && (l.type == ValType::Date || r.type == ValType::Date)) type = ValType::Date;
    if (op == "-" && l.type == ValType::Date)
      type = r.type == ValType::Date ? ValType::Number : r.type == ValType::Number ? ValType::Date : ValType::Unknown;
    return {std::string(op == "+" ? "ZEL_ADD(" : "ZEL_SUB(") + l.text + ", " + r.text + ")", type};
  }

  const std::vector<Piece>& _p;
  size_t _i, _end;
  bool _chained = false;  // left is the ZEL_CONCAT this loop built last
};

bool InRun(const Piece& p) { return p.kind != Piece::Other; }

}  // namespace

std::string CombinePieces(const std::vector<Piece>& pieces) {
  std::string out;
  // A blank goes between texts, none before the first.
  auto emit = [&](const std::string& text) { out += (out.empty() ? "" : " ") + text; };
  size_t i = 0;
  while (i < pieces.size()) {
    if (!InRun(pieces[i])) {
      emit(pieces[i++].text);
      continue;
    }
    size_t end = i;
    while (end < pieces.size() && InRun(pieces[end])) ++end;
    if (std::optional<Node> n = RunParser(pieces, i, end).Parse()) {
      emit(n->text);
    } else {
      for (size_t k = i; k < end; ++k) emit(pieces[k].text);
    }
    i = end;
  }
  return out;
}

}  // namespace zeloci
