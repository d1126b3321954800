// ZelSyntaxChecker: hex syntax codes and double-byte detection.
#include <gtest/gtest.h>

#include <clocale>

#include "zelkchk.hpp"
#include "zeltestcheck.hpp"

TEST(ZelSyntaxChecker, HexStringCodes) {
  struct Case {
    ZelString text;
    unsigned long code;
  };
  // A null text gives a code while an empty text gives 0. Odd length and a non-hex character give
  // different codes. Lowercase hex digits pass.
  const Case cases[] = {
      {ZelString(), 20326}, {"0G", 20309}, {"ABC", 20314}, {"AB", 0},
      {"", 0},              {"0g1", 20309}, {"deadBEEF", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(ZelSyntaxChecker::IsValidHexString(c.text), c.code) << c.text;
  EXPECT_EQ(zeltest::CheckedText(zeltest::ConditionOf([] { ZelSyntaxChecker::HasDBCSChar(ZelString()); })),
            "!str.IsNull()");
}

TEST(ZelSyntaxChecker, DoubleByteCharacters) {
  // The GBK locale must be installed. The results are taken before the locale is reset to "C", so
  // a failed check cannot leave the locale changed for later tests.
  ASSERT_NE(std::setlocale(LC_ALL, "zh_CN.GBK"), nullptr);
  const bool withDbcs = ZelSyntaxChecker::HasDBCSChar("AB\xD6\xD0");
  const bool without = ZelSyntaxChecker::HasDBCSChar("ABCD");
  const unsigned long code = ZelSyntaxChecker::IsValidHexString("AB\xD6\xD0");
  std::setlocale(LC_ALL, "C");
  EXPECT_TRUE(withDbcs);
  EXPECT_FALSE(without);
  EXPECT_EQ(code, ZEL_ERROR_SYNTAX_DBCS_CHAR);
}
