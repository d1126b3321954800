// zelkdat: ZelTimeStamp, a UTC point in time with microsecond resolution,
// kept as a Julian Day Number and the microseconds of that day.
#ifndef ZELKDAT_HPP
#define ZELKDAT_HPP

#include <cstdint>
#include <ctime>
#include <ostream>

#include "zelkexc.hpp"
#include "zelkstr.hpp"

class ZelTimeStamp {
 public:
  // Raised for values outside 1970-01-01 12:00 .. 2099-12-31 12:00 (UTC) and for
  // values the runtime cannot convert between local time and UTC. Carries the value's
  // date-and-time text (of the value as given, or of the stored UTC value).
  class OutOfRangeException : public ZelIntException {
   public:
    OutOfRangeException(const ZelOrigin& origin, const ZelString& value);
    void PrintOn(std::ostream& os) const override;
    const ZelString& Value() const { return _szValue; }

   private:
    ZelString _szValue;
  };

  static constexpr std::int32_t kFirstDay = 2440588;   // 1970-01-01
  static constexpr std::int32_t kLastDay = 2488069;    // 2099-12-31
  static constexpr std::uint64_t kMicrosPerDay = 86400000000ULL;

  ZelTimeStamp() = default;  // null
  ZelTimeStamp(int year, int month, int day, int hour, int minute, int second,
               bool local = false, int millisecond = 0, int microsecond = 0);

  static ZelTimeStamp Now();
  static bool IsValid(int year, int month, int day, int hour, int minute, int second);
  static std::int32_t JulianDayOf(int year, int month, int day);

  bool IsNull() const { return _lDay == 0 && _ullTime == 0; }
  std::int32_t JulianDay() const { return _lDay; }         // day number of the UTC date
  std::uint64_t TimeOfDay() const { return _ullTime; }     // microseconds since UTC midnight

  // With local set, the parts of the local time; a value the runtime cannot convert to
  // local time raises OutOfRangeException rather than giving its UTC parts.
  int Year(bool local = false) const;
  int Month(bool local = false) const;
  int Day(bool local = false) const;
  int Hour(bool local = false) const;
  int Minute(bool local = false) const;
  int Second(bool local = false) const;
  int WeekDay(bool local = false) const;   // 0 = Sunday
  int YearDay(bool local = false) const;   // 1 .. 366

  // Convert the stored value in place; false (value unchanged) when the runtime cannot.
  bool ToLocal();
  bool ToUTC();

  ZelString DateTimeText(bool local = false) const;  // "YYYY-MM-DD HH:MM:SS"
  ZelString FullText() const;                        // "YYYY-MM-DD HH:MM:SS.uuuuuu" (UTC)

  friend bool operator==(const ZelTimeStamp& a, const ZelTimeStamp& b) {
    return a._lDay == b._lDay && a._ullTime == b._ullTime;
  }
  friend bool operator<(const ZelTimeStamp& a, const ZelTimeStamp& b) {
    return a._lDay < b._lDay || (a._lDay == b._lDay && a._ullTime < b._ullTime);
  }

 private:
  struct Civil {
    int year, month, day, hour, minute, second;
  };
  Civil Parts() const;                      // unchecked, of the stored value
  ZelTimeStamp View(bool local) const;      // copy, converted to local time when asked (or raises)
  // Takes the runtime's converted parts, whose year stands in for original when it is
  // substitute; the sub-second part is kept.
  void TakeConverted(const std::tm& t, int substitute, int original);
  bool InRange() const;
  void Raise(const char* function, int line) const;

  std::int32_t _lDay = 0;
  std::uint64_t _ullTime = 0;
};

std::ostream& operator<<(std::ostream& os, const ZelTimeStamp& ts);

#endif
