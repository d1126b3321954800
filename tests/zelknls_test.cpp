// ZelNLS::StringFrom: the locale's date and time formats, joined by one blank.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <string>

#include "zelknls.hpp"

namespace {

class ZelNLSTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // With this rule local time is one hour ahead of UTC in February, so 23:59:59 UTC on 29
    // February 2004 shows locally as 00:59:59 on 1 March, as the cases below expect.
    setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
    // Querying with nullptr changes nothing; the name is kept so TearDown can put back the LC_TIME
    // that each test replaces.
    _saved = std::setlocale(LC_TIME, nullptr);
  }
  void TearDown() override { std::setlocale(LC_TIME, _saved.c_str()); }

 private:
  std::string _saved;
};

}  // namespace

TEST_F(ZelNLSTest, FormatsInTheLocaleOfTheProcess) {
  const ZelTimeStamp t(2004, 2, 29, 23, 59, 59, false, 5, 7);
  struct Case { const char* locale; const char* utc; const char* local; };
  const Case cases[] = {
      {"C", "02/29/04 23:59:59", "03/01/04 00:59:59"},
      {"en_US.UTF-8", "02/29/2004 11:59:59 PM", "03/01/2004 12:59:59 AM"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.locale);
    // A locale that is not installed stops the test here instead of failing every expectation
    // below.
    ASSERT_NE(std::setlocale(LC_TIME, c.locale), nullptr) << "locale not generated";
    EXPECT_EQ(std::string(ZelNLS::StringFrom(t)), c.utc);
    // The second argument true asks for the local form instead of UTC.
    EXPECT_EQ(std::string(ZelNLS::StringFrom(t, true)), c.local);
  }
}

TEST_F(ZelNLSTest, NullTimestampGivesNullString) {
  EXPECT_TRUE(ZelNLS::StringFrom(ZelTimeStamp()).IsNull());
  EXPECT_TRUE(ZelNLS::StringFrom(ZelTimeStamp(), true).IsNull());
}

TEST_F(ZelNLSTest, ATimeWithoutLocalFormGivesNullNotUTC) {
  setenv("TZ", "XXX-12:00:01", 1);   // the first instant of the range has no local form
  ASSERT_NE(std::setlocale(LC_TIME, "C"), nullptr);
  const ZelTimeStamp first(1970, 1, 1, 12, 0, 0);
  EXPECT_TRUE(ZelNLS::StringFrom(first, true).IsNull());
  EXPECT_EQ(std::string(ZelNLS::StringFrom(first)), "01/01/70 12:00:00");
  // One second later the local form exists, 12:00:01 ahead: 12:00:01 UTC becomes 00:00:02 on the
  // next day.
  EXPECT_EQ(std::string(ZelNLS::StringFrom(ZelTimeStamp(1970, 1, 1, 12, 0, 1), true)),
            "01/02/70 00:00:02");
}
