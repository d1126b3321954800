/*
 * Checks kernel strings for multi-byte characters and for valid hexadecimal text, answering with
 * the header's numeric error codes and tracing the offending character.
 */
#include "zelkchk.hpp"

#include <cctype>

#include "zelkdbg.hpp"
#include "zelktrc.hpp"

bool ZelSyntaxChecker::HasDBCSChar(const ZelString& str) {
  ZEL_REQUIRE(!str.IsNull());
  const char* text = str;
  for (const char* p = text; *p; ++p) {
    if (!ZelString::IsDBCSChar(p)) continue;
    const unsigned value = static_cast<unsigned char>(*p);
    ZEL_TRACE(5, 0x40, 0x1, "ZelSyntaxChecker::HasDBCSChar",
              "ZEL_ERROR_SYNTAX_DBCS_CHAR in '" << text << "': " << *p << " (" << value
                                                 << ", 0x" << std::hex << value << ")");
    return true;
  }
  return false;
}

unsigned long ZelSyntaxChecker::IsValidHexString(const ZelString& str) {
  ZelTraceScope scope(__FILE__, __LINE__, "ZelSyntaxChecker::IsValidHexString", 9, 0x1);
  // The checks run in a fixed order, and the first one that fails decides the code: "AG1" reports
  // the bad character before its odd length, "ABC" reports the odd length, and an empty text
  // passes with 0.
  if (str.IsNull()) return ZEL_ERROR_SYNTAX_NULL_STRING;
  if (HasDBCSChar(str)) return ZEL_ERROR_SYNTAX_DBCS_CHAR;
  const char* text = str;
  for (const char* p = text; *p; ++p) {
    if (std::isxdigit(static_cast<unsigned char>(*p))) continue;
    ZEL_TRACE(5, 0x40, 0x1, "ZelSyntaxChecker::IsValidHexString",
              "ZEL_ERROR_SYNTAX_INVALID_HEX_CHAR in '" << text << "': " << *p);
    return ZEL_ERROR_SYNTAX_INVALID_HEX_CHAR;
  }
  if (str.LengthByte() % 2 != 0) return ZEL_ERROR_SYNTAX_ODD_HEX_LENGTH;
  return 0;
}
