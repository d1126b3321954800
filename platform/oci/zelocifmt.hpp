// zelocifmt: Oracle DATE values and the TO_CHAR / TO_DATE / TO_NUMBER format models.
// A DATE is stored as the text "YYYY-MM-DD HH24:MI:SS".
#ifndef ZELOCIFMT_HPP
#define ZELOCIFMT_HPP

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zeloci {

struct DateTime {
  int year = 1, month = 1, day = 1, hour = 0, minute = 0, second = 0;
};

// The days of a month of the proleptic Gregorian calendar.
int DaysInMonth(int year, int month);

// Seconds since 0001-01-01 00:00:00, and back.
int64_t ToSeconds(const DateTime& d);
DateTime FromSeconds(int64_t seconds);

// The stored text form of a DATE, and its strict parser (nullopt when not that form).
std::string StoreDate(const DateTime& d);
std::optional<DateTime> ParseStoredDate(const std::string& text);

// A date format model of TO_DATE and TO_CHAR, parsed once and used for many values.
class DateFormat {
 public:
  struct Element {
    enum Kind { Year4, Year2, RoundYear, Month, MonthName, Day, Hour24, Hour12, Minute, Second, Literal } kind;
    std::string literal;
  };
  // An empty format means the session default 'DD-MON-RR'. Throws OraError 1821.
  explicit DateFormat(const std::string& format);
  const std::vector<Element>& elements() const { return _elements; }
  // True when TO_DATE takes part of its value from the current date (a year or month
  // not given in full), as Oracle does.
  bool usesToday() const { return _usesToday; }

 private:
  std::vector<Element> _elements;
  bool _usesToday = false;
};

// TO_DATE(text, format).
// Throws OraError (1858, 1861, 1830, 1840, 1843, 1847, 1850, 1851, 1852, 1821).
DateTime ToDate(const std::string& text, const DateFormat& format);
inline DateTime ToDate(const std::string& text, const std::string& format) { return ToDate(text, DateFormat(format)); }

// TO_CHAR(date, format). Throws OraError 1821 for an unknown format element.
std::string DateToChar(const DateTime& d, const DateFormat& format);
inline std::string DateToChar(const DateTime& d, const std::string& format) { return DateToChar(d, DateFormat(format)); }

// TO_CHAR(number, format) with the digits 0 and 9, '.', ',' and the FM prefix.
std::string NumberToChar(double value, const std::string& format);

// TO_NUMBER(text): throws OraError 1722 when text is not a number.
double ToNumber(const std::string& text);

// A number as Oracle converts it to text without a format: up to 15 significant digits,
// no exponent below 1e40, no zero before the decimal point (".5", "-.25").
std::string NumberText(double value);

// RAW bytes as Oracle shows them in text: two upper-case hex digits a byte.
std::string RawToHex(const std::string& bytes);

// The current local date and time.
DateTime Now();

}  // namespace zeloci

#endif
