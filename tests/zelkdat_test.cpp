// ZelTimeStamp: day arithmetic, range ends, calendar parts, texts and local-time conversion.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

#include "zelkdat.hpp"
#include "zelkexc.hpp"

namespace {

// Central European rules written out, so the results do not depend on installed zone files.
constexpr const char* kZone = "CET-1CEST,M3.5.0,M10.5.0/3";

class ZelTimeStampTest : public ::testing::Test {
 protected:
  void SetUp() override { setenv("TZ", kZone, 1); }
};

std::string PrintOn(const ZelException& e) {
  std::ostringstream os;
  e.PrintOn(os);
  return os.str();
}

}  // namespace

TEST_F(ZelTimeStampTest, RangeEndsAreHalfOpenAtNoon) {
  EXPECT_NO_THROW(ZelTimeStamp(1970, 1, 1, 12, 0, 0));
  EXPECT_NO_THROW(ZelTimeStamp(2099, 12, 31, 11, 59, 59));
  try {
    ZelTimeStamp(1970, 1, 1, 11, 59, 59);
    FAIL() << "no exception";
  } catch (const ZelTimeStamp::OutOfRangeException& e) {
    EXPECT_EQ(PrintOn(e), "\nZelTimeStamp 1970-01-01 11:59:59 is out of allowed range\n");
    EXPECT_EQ(std::string(e.Origin().Function()), "ZelTimeStamp::ZelTimeStamp");
  }
  EXPECT_THROW(ZelTimeStamp(2099, 12, 31, 12, 0, 0), ZelTimeStamp::OutOfRangeException);
  // A local time whose UTC value falls outside the range is out of range too.
  EXPECT_THROW(ZelTimeStamp(1970, 1, 1, 12, 30, 0, true), ZelTimeStamp::OutOfRangeException);
  EXPECT_NO_THROW(ZelTimeStamp(1970, 1, 1, 13, 0, 0, true));
}

TEST_F(ZelTimeStampTest, InvalidCalendarValuesFailThePrecondition) {
  struct Case { int y, mo, d, h, mi, s; bool valid; };
  const Case cases[] = {
      {2000, 2, 29, 0, 0, 0, true},  {2096, 2, 29, 0, 0, 0, true},
      {2001, 2, 29, 0, 0, 0, false}, {2100, 1, 1, 0, 0, 0, false},
      {1969, 12, 31, 0, 0, 0, false}, {2004, 13, 1, 0, 0, 0, false},
      {2004, 4, 31, 0, 0, 0, false}, {2004, 1, 1, 24, 0, 0, false},
      {2004, 1, 1, 0, 60, 0, false}, {2004, 1, 1, 0, 0, 60, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.y << "-" << c.mo << "-" << c.d << " " << c.h << ":"
                                    << c.mi << ":" << c.s);
    EXPECT_EQ(ZelTimeStamp::IsValid(c.y, c.mo, c.d, c.h, c.mi, c.s), c.valid);
    if (c.valid) {
      EXPECT_EQ(ZelTimeStamp(c.y, c.mo, c.d, c.h, c.mi, c.s).Day(), c.d);
    } else {
      try {
        ZelTimeStamp(c.y, c.mo, c.d, c.h, c.mi, c.s);
        ADD_FAILURE() << "no exception";
      } catch (const ZelAssertionException& e) {
        EXPECT_NE(std::string(e.Condition()).find("IsValid ( year, month, day, hour, min, sec )"),
                  std::string::npos);
      }
    }
  }
  EXPECT_THROW(ZelTimeStamp(2004, 1, 1, 0, 0, 0, false, 1000), ZelAssertionException);
}

TEST_F(ZelTimeStampTest, EpochDayNumberAndWeekDay) {
  const ZelTimeStamp t(1970, 1, 1, 12, 0, 0);
  EXPECT_EQ(t.JulianDay(), 2440588);
  EXPECT_EQ(t.WeekDay(), 4);
  EXPECT_EQ(t.YearDay(), 1);
  EXPECT_EQ(ZelTimeStamp::JulianDayOf(2099, 12, 31), 2488069);
  // Every date of the range: consecutive day numbers, and the parts come back unchanged.
  std::int32_t expected = ZelTimeStamp::kFirstDay;
  for (int y = 1970; y <= 2099; ++y) {
    for (int m = 1; m <= 12; ++m) {
      for (int d = 1; ZelTimeStamp::IsValid(y, m, d, 12, 0, 0); ++d) {
        if (y == 2099 && m == 12 && d == 31) break;
        const ZelTimeStamp noon(y, m, d, 12, 0, 0);
        ASSERT_EQ(noon.JulianDay(), expected) << y << "-" << m << "-" << d;
        ASSERT_EQ(noon.Year() * 10000 + noon.Month() * 100 + noon.Day(), y * 10000 + m * 100 + d);
        ASSERT_EQ(noon.WeekDay(), (expected + 1) % 7);
        ++expected;
      }
    }
  }
  EXPECT_EQ(expected, ZelTimeStamp::kLastDay);
}

TEST_F(ZelTimeStampTest, CalendarPartsAndFullText) {
  const ZelTimeStamp t(2004, 2, 29, 23, 59, 59, false, 5, 7);
  EXPECT_EQ(t.Year(), 2004);
  EXPECT_EQ(t.Month(), 2);
  EXPECT_EQ(t.Day(), 29);
  EXPECT_EQ(t.Hour(), 23);
  EXPECT_EQ(t.Minute(), 59);
  EXPECT_EQ(t.Second(), 59);
  EXPECT_EQ(t.WeekDay(), 0);  // a Sunday
  EXPECT_EQ(t.YearDay(), 60);
  EXPECT_EQ(t.TimeOfDay(), 86399005007ULL);
  EXPECT_EQ(std::string(t.FullText()), "2004-02-29 23:59:59.005007");
  EXPECT_EQ(std::string(t.DateTimeText()), "2004-02-29 23:59:59");
  EXPECT_EQ(ZelTimeStamp(2096, 12, 31, 0, 0, 0).YearDay(), 366);
  EXPECT_EQ(ZelTimeStamp(2001, 12, 31, 0, 0, 0).YearDay(), 365);
}

TEST_F(ZelTimeStampTest, NullTimestampFailsEveryAccessor) {
  const ZelTimeStamp null;
  EXPECT_TRUE(null.IsNull());
  EXPECT_FALSE(ZelTimeStamp(2004, 1, 1, 0, 0, 0).IsNull());
  EXPECT_THROW(null.Year(), ZelAssertionException);
  EXPECT_THROW(null.YearDay(true), ZelAssertionException);
  EXPECT_THROW(null.FullText(), ZelAssertionException);
  EXPECT_THROW(null.DateTimeText(), ZelAssertionException);
}

TEST_F(ZelTimeStampTest, LocalPartsFollowTheZoneAndDaylightSaving) {
  const ZelTimeStamp winter(2004, 1, 15, 10, 0, 0);
  const ZelTimeStamp summer(2004, 7, 15, 10, 0, 0);
  EXPECT_EQ(winter.Hour(true), 11);
  EXPECT_EQ(summer.Hour(true), 12);
  EXPECT_EQ(std::string(summer.DateTimeText(true)), "2004-07-15 12:00:00");
  // Built from local parts, the value is stored as UTC.
  const ZelTimeStamp local(2004, 7, 15, 12, 0, 0, true, 123, 456);
  EXPECT_EQ(std::string(local.FullText()), "2004-07-15 10:00:00.123456");
  // Crossing midnight moves the date.
  EXPECT_EQ(ZelTimeStamp(2004, 12, 31, 23, 30, 0).Year(true), 2005);
  EXPECT_EQ(ZelTimeStamp(2004, 12, 31, 23, 30, 0).YearDay(true), 1);
}

TEST_F(ZelTimeStampTest, YearsFrom2038ConvertThroughASubstituteYear) {
  // Summer time in a common year (converted as 1991).
  const ZelTimeStamp summer(2050, 7, 1, 12, 0, 0, true);
  EXPECT_EQ(std::string(summer.FullText()), "2050-07-01 10:00:00.000000");
  // New Year's night in local time is still the old year in UTC.
  const ZelTimeStamp newYear(2050, 1, 1, 0, 30, 0, true);
  EXPECT_EQ(std::string(newYear.DateTimeText()), "2049-12-31 23:30:00");
  EXPECT_EQ(std::string(newYear.DateTimeText(true)), "2050-01-01 00:30:00");
  // A leap day (converted as 1996) and the last local evening of the range.
  EXPECT_EQ(std::string(ZelTimeStamp(2096, 2, 29, 0, 30, 0, true).DateTimeText()),
            "2096-02-28 23:30:00");
  EXPECT_EQ(std::string(ZelTimeStamp(2099, 12, 31, 12, 30, 0, true).DateTimeText()),
            "2099-12-31 11:30:00");

  // The substitute year's daylight-saving dates apply: summer time began on March 31 in 1991,
  // while in 2050 it begins on March 27.
  EXPECT_EQ(ZelTimeStamp(2050, 3, 28, 12, 0, 0, true).Hour(), 11);
  EXPECT_EQ(ZelTimeStamp(2020, 3, 30, 12, 0, 0, true).Hour(), 10);

  ZelTimeStamp t(2060, 12, 31, 23, 30, 0);
  ASSERT_TRUE(t.ToLocal());
  EXPECT_EQ(std::string(t.FullText()), "2061-01-01 00:30:00.000000");
  ASSERT_TRUE(t.ToUTC());
  EXPECT_EQ(std::string(t.FullText()), "2060-12-31 23:30:00.000000");
}

TEST_F(ZelTimeStampTest, NowIsInRangeAndToTheMillisecond) {
  const ZelTimeStamp now = ZelTimeStamp::Now();
  EXPECT_FALSE(now.IsNull());
  EXPECT_GE(now.Year(), 2024);
  EXPECT_EQ(now.TimeOfDay() % 1000, 0u);
}

// In a zone twelve hours and one second ahead of UTC, the first instant of the range reads as
// local parts whose mktime result is -1: the runtime's failure value.
TEST_F(ZelTimeStampTest, ATimeWithoutLocalFormRaisesInsteadOfShowingUTC) {
  setenv("TZ", "XXX-12:00:01", 1);
  const ZelTimeStamp first(1970, 1, 1, 12, 0, 0);
  ZelTimeStamp copy(first);
  EXPECT_FALSE(copy.ToLocal());
  EXPECT_EQ(copy, first);
  try {
    first.Hour(true);
    FAIL() << "no exception";
  } catch (const ZelTimeStamp::OutOfRangeException& e) {
    EXPECT_EQ(PrintOn(e), "\nZelTimeStamp 1970-01-01 12:00:00 is out of allowed range\n");
    EXPECT_EQ(std::string(e.Origin().Function()), "ZelTimeStamp::View");
  }
  EXPECT_THROW(first.DateTimeText(true), ZelTimeStamp::OutOfRangeException);
  EXPECT_THROW(first.YearDay(true), ZelTimeStamp::OutOfRangeException);
  EXPECT_EQ(first.Hour(), 12);
  // A second later the zone converts again.
  EXPECT_EQ(std::string(ZelTimeStamp(1970, 1, 1, 12, 0, 1).DateTimeText(true)),
            "1970-01-02 00:00:02");
}
