/*
 * Implements ZelTimeStamp, a UTC instant held as a Julian Day Number (_lDay) and the microseconds
 * into that day (_ullTime). Parts inverts the day number to get calendar parts. Local-time views
 * copy the value and shift it with the runtime through ZelOsTime. Years from 2038 on are swapped
 * for a year with the same leap rule and restored afterwards. The constructor checks the given
 * parts, turns local input into UTC, then checks the allowed range and raises OutOfRangeException
 * with the value's text when any step fails.
 */
#include "zelkdat.hpp"

#include <cstdio>
#include <sstream>

#include "posix/zelktime.hpp"
#include "zelkdbg.hpp"
#include "zelktrc.hpp"

namespace {

constexpr std::uint64_t kMicrosPerSecond = 1000000ULL;
constexpr std::uint64_t kMicrosPerMinute = 60ULL * kMicrosPerSecond;
constexpr std::uint64_t kMicrosPerHour = 60ULL * kMicrosPerMinute;
// Noon in microseconds: the range bound on its first and last day.
constexpr std::uint64_t kNoon = 12ULL * kMicrosPerHour;

// 1900 is not a leap year; 2000 is.
bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int MonthLength(int year, int month) {
  static const int kLengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // month must be 1..12. IsValid calls this only after its month test has passed, through the
  // short-circuit of &&.
  return month == 2 && IsLeapYear(year) ? 29 : kLengths[month - 1];
}

// Years beyond the runtime's range are converted as a year with the same leap rule.
int SubstituteYear(int year) {
  // Example: 2040 is a leap year and is converted as 1996; 2039 is converted as 1991.
  if (year < 2038) return year;
  return IsLeapYear(year) ? 1996 : 1991;
}

// Maps the year of a converted substitute back to the value's own year.
int RestoreYear(int converted, int substitute, int original) {
  if (substitute == original) return converted;
  // Example: 2040-12-31 23:30 is converted as 1996 and may come back in 1997. The result is then
  // 2040 + (1997 − 1996) = 2041.
  return original + (converted - substitute);
}

// "YYYY-MM-DD HH:MM:SS", with ".uuuuuu" behind it when micros is not negative.
ZelString DateTimeOf(int year, int month, int day, int hour, int minute, int second,
                     long micros = -1) {
  char buffer[64];
  int n = std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d", year, month, day,
                        hour, minute, second);
  // n is the length of the first part (19 characters), so the fraction is appended right behind
  // it.
  if (micros >= 0) std::snprintf(buffer + n, sizeof buffer - n, ".%06ld", micros);
  return ZelString(buffer);
}

}  // namespace

// ---- OutOfRangeException ----

ZelTimeStamp::OutOfRangeException::OutOfRangeException(const ZelOrigin& origin,
                                                        const ZelString& value)
    : ZelIntException(origin), _szValue(value) {}

void ZelTimeStamp::OutOfRangeException::PrintOn(std::ostream& os) const {
  os << "\nZelTimeStamp " << _szValue << " is out of allowed range\n";
}

// ---- construction ----

bool ZelTimeStamp::IsValid(int year, int month, int day, int hour, int minute, int second) {
  return 1970 <= year && year <= 2099 && 1 <= month && month <= 12 && 1 <= day &&
         day <= MonthLength(year, month) && 0 <= hour && hour <= 23 && 0 <= minute &&
         minute <= 59 && 0 <= second && second <= 59;
}

std::int32_t ZelTimeStamp::JulianDayOf(int y, int m, int d) {
  // Fliegel and Van Flandern, Gregorian calendar.
  return d - 32075 + 1461 * (y + 4800 + (m - 14) / 12) / 4 +
         367 * (m - 2 - (m - 14) / 12 * 12) / 12 - 3 * ((y + 4900 + (m - 14) / 12) / 100) / 4;
}

ZelTimeStamp::ZelTimeStamp(int year, int month, int day, int hour, int min, int sec,
                           bool local, int millisecond, int microsecond) {
  ZEL_REQUIRE(IsValid ( year, month, day, hour, min, sec ));
  // Out-of-range sub-second parts would push the time past the end of its day.
  ZEL_REQUIRE(0<=millisecond && millisecond<=999 && 0<=microsecond && microsecond<=999);
  // Example: 1970-01-01 gives 2440588, which is kFirstDay.
  _lDay = JulianDayOf(year, month, day);
  _ullTime = ((static_cast<std::uint64_t>(hour) * 60 + min) * 60 + sec) * kMicrosPerSecond +
             static_cast<std::uint64_t>(millisecond) * 1000 + microsecond;
  // Local input is turned into UTC before the range test, so the range applies to the UTC value.
  if (local && !ToUTC()) Raise("ZelTimeStamp::ZelTimeStamp", __LINE__);
  if (!InRange()) Raise("ZelTimeStamp::ZelTimeStamp", __LINE__);
}

bool ZelTimeStamp::InRange() const {
  // Example: kFirstDay at 11:00 is refused and at 12:00 accepted. On kLastDay, 12:00 itself is
  // already out.
  const bool afterStart = _lDay > kFirstDay || (_lDay == kFirstDay && _ullTime >= kNoon);
  const bool beforeEnd = _lDay < kLastDay || (_lDay == kLastDay && _ullTime < kNoon);
  return afterStart && beforeEnd;
}

void ZelTimeStamp::Raise(const char* function, int line) const {
  // Shows the stored value's parts. After a failed ToUTC these are still the local parts as given;
  // after a failed range test they are the UTC ones.
  const Civil c = Parts();
  OutOfRangeException e(ZelOrigin(__FILE__, line, function),
                        DateTimeOf(c.year, c.month, c.day, c.hour, c.minute, c.second));
  zelkThrow(e, 1);
}

ZelTimeStamp ZelTimeStamp::Now() {
  std::int64_t seconds = 0;
  int millis = 0;
  ZelOsTime::Now(seconds, millis);
  std::tm t{};
  ZelOsTime::GmTime(seconds, t);
  // GmTime's parts are UTC, so the value is built with local false and keeps the milliseconds.
  return ZelTimeStamp(t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec,
                      false, millis);
}

// ---- calendar parts ----

ZelTimeStamp::Civil ZelTimeStamp::Parts() const {
  // Inverse of the day number (Fliegel and Van Flandern).
  long l = static_cast<long>(_lDay) + 68569;
  const long n = 4 * l / 146097;
  l = l - (146097 * n + 3) / 4;
  const long i = 4000 * (l + 1) / 1461001;
  l = l - 1461 * i / 4 + 31;
  const long j = 80 * l / 2447;
  Civil c{};
  c.day = static_cast<int>(l - 2447 * j / 80);
  l = j / 11;
  c.month = static_cast<int>(j + 2 - 12 * l);
  c.year = static_cast<int>(100 * (n - 49) + i + l);
  // Example: 13:05:07.25 is 47107250000 µs, giving hour 13, minute 5 and second 7. The sub-second
  // part is dropped here.
  c.hour = static_cast<int>(_ullTime / kMicrosPerHour);
  c.minute = static_cast<int>((_ullTime % kMicrosPerHour) / kMicrosPerMinute);
  c.second = static_cast<int>((_ullTime % kMicrosPerMinute) / kMicrosPerSecond);
  return c;
}

ZelTimeStamp ZelTimeStamp::View(bool local) const {
  ZEL_REQUIRE(!IsNull());
  // Works on a copy, so the stored UTC value never changes.
  ZelTimeStamp copy(*this);
  // Parts of the UTC value would pass for local time unnoticed.
  if (local && !copy.ToLocal()) Raise("ZelTimeStamp::View", __LINE__);
  return copy;
}

int ZelTimeStamp::Year(bool local) const {
  // Each accessor converts its own copy, so reading several local parts calls the runtime once per
  // part.
  const int y = View(local).Parts().year;
  ZEL_ENSURE(1970<=y && y<=2099);
  return y;
}

int ZelTimeStamp::Month(bool local) const {
  const int m = View(local).Parts().month;
  ZEL_ENSURE(1<=m && m<= 12);
  return m;
}

int ZelTimeStamp::Day(bool local) const {
  const int d = View(local).Parts().day;
  ZEL_ENSURE(1<=d && d<=31);
  return d;
}

int ZelTimeStamp::Hour(bool local) const {
  const int h = View(local).Parts().hour;
  ZEL_ENSURE(0<=h && h<= 23);
  return h;
}

int ZelTimeStamp::Minute(bool local) const {
  const int m = View(local).Parts().minute;
  ZEL_ENSURE(0<=m && m<=59);
  return m;
}

int ZelTimeStamp::Second(bool local) const {
  const int s = View(local).Parts().second;
  ZEL_ENSURE(0<=s && s<= 59);
  return s;
}

int ZelTimeStamp::WeekDay(bool local) const {
  // Day number + 1, modulo 7, counts from Sunday. kFirstDay 2440588 gives 2440589 % 7 = 4, a
  // Thursday.
  const unsigned wday = static_cast<unsigned>(View(local)._lDay + 1) % 7;
  ZEL_ENSURE(wday <= 6);
  return static_cast<int>(wday);
}

int ZelTimeStamp::YearDay(bool local) const {
  const ZelTimeStamp v = View(local);
  // Example: 1970-02-01 is day 2440619; minus 2440588 for January 1, plus 1, gives 32.
  const int yday = v._lDay - JulianDayOf(v.Parts().year, 1, 1) + 1;
  ZEL_ENSURE(1<=yday && yday <= 366);
  return yday;
}

// ---- conversion between UTC and local time ----

namespace {

std::tm ToTm(int year, int month, int day, int hour, int minute, int second) {
  std::tm t{};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = hour;
  t.tm_min = minute;
  t.tm_sec = second;
  // tm_isdst -1 leaves the daylight-saving decision to the runtime's conversion.
  t.tm_isdst = -1;
  return t;
}

}  // namespace

void ZelTimeStamp::TakeConverted(const std::tm& t, int substitute, int original) {
  _lDay = JulianDayOf(RestoreYear(t.tm_year + 1900, substitute, original), t.tm_mon + 1,
                      t.tm_mday);
  // Only the whole seconds come from the runtime; _ullTime % kMicrosPerSecond keeps the
  // microseconds.
  _ullTime = ((static_cast<std::uint64_t>(t.tm_hour) * 60 + t.tm_min) * 60 + t.tm_sec) *
                 kMicrosPerSecond + _ullTime % kMicrosPerSecond;
}

bool ZelTimeStamp::ToUTC() {
  const Civil c = Parts();
  const int year = SubstituteYear(c.year);
  std::tm t = ToTm(year, c.month, c.day, c.hour, c.minute, c.second);
  std::int64_t seconds = 0;
  std::tm utc{};
  // MakeTime reads the parts as local time and GmTime gives that instant's UTC parts. The value
  // changes only when both succeed.
  if (!ZelOsTime::MakeTime(t, seconds) || !ZelOsTime::GmTime(seconds, utc)) return false;
  TakeConverted(utc, year, c.year);
  return true;
}

bool ZelTimeStamp::ToLocal() {
  const Civil c = Parts();
  const int year = SubstituteYear(c.year);
  std::tm t = ToTm(year, c.month, c.day, c.hour, c.minute, c.second);
  std::int64_t asLocal = 0;
  if (!ZelOsTime::MakeTime(t, asLocal)) return false;
  // mktime read the UTC parts as local time; shift by the zone offset at that instant.
  std::tm back{};
  std::int64_t roundTrip = 0;
  if (!ZelOsTime::GmTime(asLocal, back) || !ZelOsTime::MakeTime(back, roundTrip)) return false;
  std::tm local{};
  // Example in UTC+1: UTC 12:00 read as local gives asLocal = 11:00 UTC. Its GmTime parts 11:00,
  // read as local again, give 10:00, so asLocal − roundTrip is one hour and LocalTime of 12:00 UTC
  // yields 13:00.
  if (!ZelOsTime::LocalTime(asLocal + (asLocal - roundTrip), local)) return false;
  TakeConverted(local, year, c.year);
  return true;
}

// ---- texts ----

ZelString ZelTimeStamp::DateTimeText(bool local) const {
  const ZelTimeStamp v = View(local);
  // v already holds the local parts when local is asked for, so its accessors use the default
  // false and don't convert a second time.
  return DateTimeOf(v.Year(), v.Month(), v.Day(), v.Hour(), v.Minute(), v.Second());
}

ZelString ZelTimeStamp::FullText() const {
  ZEL_REQUIRE(!IsNull());
  // The UTC parts followed by the microseconds of the second.
  return DateTimeOf(Year(), Month(), Day(), Hour(), Minute(), Second(),
                    static_cast<long>(_ullTime % kMicrosPerSecond));
}

std::ostream& operator<<(std::ostream& os, const ZelTimeStamp& ts) {
  // A null value prints as "<null>" because FullText requires a non-null one.
  if (ts.IsNull()) return os << "<null>";
  return os << ts.FullText();
}
