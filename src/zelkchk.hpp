// zelkchk: syntax checks on strings that answer with numeric error codes.
#ifndef ZELKCHK_HPP
#define ZELKCHK_HPP

#include "zelkstr.hpp"

enum : unsigned long {
  ZEL_ERROR_SYNTAX_INVALID_HEX_CHAR = 20309,
  ZEL_ERROR_SYNTAX_ODD_HEX_LENGTH = 20314,
  ZEL_ERROR_SYNTAX_NULL_STRING = 20326,
  ZEL_ERROR_SYNTAX_DBCS_CHAR = 20329,
};

class ZelSyntaxChecker {
 public:
  // True at the first byte that starts a multi-byte character; requires not null.
  static bool HasDBCSChar(const ZelString& str);
  // 0 for an even-length text of hex digits, otherwise one of the codes above.
  static unsigned long IsValidHexString(const ZelString& str);
};

#endif
