// zelocifmt: Oracle DATE values and the TO_CHAR / TO_DATE / TO_NUMBER format models.
#include "zelocifmt.hpp"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

#include "zelocierr.hpp"

namespace zeloci {

namespace {

// Indexed by month - 1; TO_DATE matches these three-letter names and TO_CHAR prints them.
const char* const kMonths[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                               "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};

// Days since 0001-01-01 of a proleptic Gregorian date.
int64_t DaysFromCivil(int y, int m, int d) {
  // Counts from March, so February 29 ends a year and January and February belong to the year
  // before. DaysFromCivil(1, 1, 1) gives y 0, doy 306, doe 306, result 0.
  y -= m <= 2;
  // Floor division for years before 0; an era is 400 years of 146097 days.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  // Day of the March-based year: m 3 gives 0, m 1 gives (153 * 10 + 2) / 5 = 306.
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 306;  // 0001-01-01 is day 0
}

void CivilFromDays(int64_t z, int& y, int& m, int& d) {
  z += 306;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  // March-based months 10 and 11 are January and February of the next civil year.
  y = static_cast<int>(yoe + era * 400 + (m <= 2));
}


std::string Upper(const std::string& s) {
  std::string u = s;
  for (char& c : u) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return u;
}

}  // namespace

DateFormat::DateFormat(const std::string& formatIn) {
  using E = Element;
  // Tried in order and the first match is taken, so YYYY comes before YY and HH24, HH12 before HH.
  // Matching is on the upper-cased format, so yyyy works.
  static const struct {
    const char* name;
    E::Kind kind;
  } kNames[] = {{"YYYY", E::Year4}, {"HH24", E::Hour24}, {"HH12", E::Hour12}, {"MON", E::MonthName},
                {"YY", E::Year2},   {"RR", E::RoundYear}, {"MM", E::Month},    {"DD", E::Day},
                {"HH", E::Hour12},  {"MI", E::Minute},    {"SS", E::Second}};
  const std::string format = formatIn.empty() ? "DD-MON-RR" : formatIn;
  const std::string up = Upper(format);
  bool year = false, month = false, century = false;
  size_t i = 0;
  while (i < up.size()) {
    bool matched = false;
    for (const auto& n : kNames) {
      size_t len = std::char_traits<char>::length(n.name);
      if (up.compare(i, len, n.name) == 0) {
        _elements.push_back({n.kind, {}});
        year |= n.kind == E::Year4;
        century |= n.kind == E::Year2 || n.kind == E::RoundYear;
        month |= n.kind == E::Month || n.kind == E::MonthName;
        i += len;
        matched = true;
        break;
      }
    }
    if (matched) continue;
    char c = up[i];
    if (c == '"') {
      size_t close = up.find('"', i + 1);
      // An unterminated quote is ORA-01821, as is any character outside the names and the
      // punctuation below.
      if (close == std::string::npos) throw Ora(1821);
      // Quoted text is taken from the original format, so its case is kept.
      _elements.push_back({E::Literal, format.substr(i + 1, close - i - 1)});
      i = close + 1;
    } else if (std::string("-/,.;: ").find(c) != std::string::npos) {
      _elements.push_back({E::Literal, std::string(1, c)});
      ++i;
    } else {
      throw Ora(1821);
    }
  }
  // Today is needed when there is no four-digit year or no month, or when YY or RR takes the
  // current century. DD-MON-RR needs it; YYYY-MM-DD HH24:MI does not.
  _usesToday = !year || !month || century;
}

int DaysInMonth(int y, int m) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  return m == 2 && leap ? 29 : kDays[m - 1];
}

int64_t ToSeconds(const DateTime& d) {
  return DaysFromCivil(d.year, d.month, d.day) * 86400 + d.hour * 3600 + d.minute * 60 + d.second;
}

DateTime FromSeconds(int64_t seconds) {
  // Floor division: -1 second gives day -1 and rest 86399, which is 23:59:59 of the day before day
  // 0.
  int64_t days = seconds >= 0 ? seconds / 86400 : -((-seconds + 86399) / 86400);
  int64_t rest = seconds - days * 86400;
  DateTime d;
  CivilFromDays(days, d.year, d.month, d.day);
  d.hour = static_cast<int>(rest / 3600);
  d.minute = static_cast<int>(rest / 60 % 60);
  d.second = static_cast<int>(rest % 60);
  return d;
}

std::string StoreDate(const DateTime& d) {
  // Years outside 1 to 9999 are ORA-01841. The fixed, zero-padded form makes text order the same
  // as time order.
  if (d.year < 1 || d.year > 9999) throw Ora(1841);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", d.year, d.month, d.day, d.hour,
                d.minute, d.second);
  return buf;
}

std::optional<DateTime> ParseStoredDate(const std::string& t) {
  // Exactly 19 characters with separators at offsets 4, 7, 10, 13 and 16; every other position
  // must be a digit.
  if (t.size() != 19 || t[4] != '-' || t[7] != '-' || t[10] != ' ' || t[13] != ':' || t[16] != ':')
    return std::nullopt;
  for (size_t i : {0, 1, 2, 3, 5, 6, 8, 9, 11, 12, 14, 15, 17, 18})
    if (!std::isdigit(static_cast<unsigned char>(t[i]))) return std::nullopt;
  DateTime d;
  d.year = std::atoi(t.substr(0, 4).c_str());
  d.month = std::atoi(t.substr(5, 2).c_str());
  d.day = std::atoi(t.substr(8, 2).c_str());
  d.hour = std::atoi(t.substr(11, 2).c_str());
  d.minute = std::atoi(t.substr(14, 2).c_str());
  d.second = std::atoi(t.substr(17, 2).c_str());
  // February 29 of a non-leap year has the right shape but is refused.
  if (d.year < 1 || d.month < 1 || d.month > 12 || d.day < 1 || d.day > DaysInMonth(d.year, d.month) ||
      d.hour > 23 || d.minute > 59 || d.second > 59)
    return std::nullopt;
  return d;
}

DateTime ToDate(const std::string& text, const DateFormat& format) {
  using Element = DateFormat::Element;
  DateTime d;
  // Asking the clock costs more than parsing: only when the format leaves something to it.
  const DateTime now = format.usesToday() ? Now() : DateTime{};
  // A format without a year or month takes them from today. A day not given stays 1, and a time
  // not given stays 0.
  d.year = now.year;
  d.month = now.month;
  size_t i = 0;
  auto skipBlanks = [&] {
    while (i < text.size() && text[i] == ' ') ++i;
  };
  // Skips blanks and reads at most maxDigits digits: on 123, readNumber(2) gives 12 and leaves 3
  // for the next element. End of text is ORA-01840; no digit is ORA-01858.
  auto readNumber = [&](size_t maxDigits) {
    skipBlanks();
    if (i >= text.size()) throw Ora(1840);
    size_t b = i;
    while (i < text.size() && i - b < maxDigits && std::isdigit(static_cast<unsigned char>(text[i]))) ++i;
    if (i == b) throw Ora(1858);
    return std::atoi(text.substr(b, i - b).c_str());
  };
  for (const Element& e : format.elements()) {
    switch (e.kind) {
      case Element::Year4: d.year = readNumber(4); break;
      case Element::Year2: d.year = now.year / 100 * 100 + readNumber(2); break;
      case Element::RoundYear: {
        int yy = readNumber(2);
        int century = now.year / 100 * 100;
        int nowYY = now.year % 100;
        // RR picks the century that keeps the year near today. With today's year ending in 24, 99
        // goes back a century and 10 stays; with it ending in 75, 10 goes forward one.
        if (yy < 50 && nowYY >= 50) century += 100;
        if (yy >= 50 && nowYY < 50) century -= 100;
        d.year = century + yy;
        break;
      }
      case Element::Month: d.month = readNumber(2); if (d.month < 1 || d.month > 12) throw Ora(1843); break;
      case Element::MonthName: {
        skipBlanks();
        // Blanks, then exactly three letters in any case. At the end of the text, substr gives an
        // empty name, which is ORA-01843.
        std::string name = Upper(text.substr(i, 3));
        int found = 0;
        for (int m = 0; m < 12; ++m)
          if (name == kMonths[m]) found = m + 1;
        if (!found) throw Ora(1843);
        d.month = found;
        i += 3;
        break;
      }
      // Not range-checked here, because the month may come later in the format; the day is checked
      // against it at the end.
      case Element::Day: d.day = readNumber(2); break;
      case Element::Hour24: d.hour = readNumber(2); if (d.hour > 23) throw Ora(1850); break;
      // Without an AM/PM element, 12 becomes hour 0 and 1 to 11 stay as read.
      case Element::Hour12: d.hour = readNumber(2); if (d.hour < 1 || d.hour > 12) throw Ora(1850); d.hour %= 12; break;
      case Element::Minute: d.minute = readNumber(2); if (d.minute > 59) throw Ora(1851); break;
      case Element::Second: d.second = readNumber(2); if (d.second > 59) throw Ora(1852); break;
      case Element::Literal:
        // Oracle matches punctuation leniently: any run of punctuation or blanks will do.
        if (i < text.size() && !std::isalnum(static_cast<unsigned char>(text[i]))) {
          while (i < text.size() && !std::isalnum(static_cast<unsigned char>(text[i]))) ++i;
        } else if (i < text.size()) {
          throw Ora(1861);
        }
        break;
    }
  }
  skipBlanks();
  // Only blanks may follow the last element.
  if (i < text.size()) throw Ora(1830);
  if (d.year < 1 || d.year > 9999) throw Ora(1841);
  if (d.day < 1 || d.day > DaysInMonth(d.year, d.month)) throw Ora(1847);
  return d;
}

std::string DateToChar(const DateTime& d, const DateFormat& format) {
  using Element = DateFormat::Element;
  std::string out;
  char buf[16];
  for (const Element& e : format.elements()) {
    switch (e.kind) {
      case Element::Year4: std::snprintf(buf, sizeof buf, "%04d", d.year); out += buf; break;
      case Element::Year2:
      case Element::RoundYear: std::snprintf(buf, sizeof buf, "%02d", d.year % 100); out += buf; break;
      case Element::Month: std::snprintf(buf, sizeof buf, "%02d", d.month); out += buf; break;
      case Element::MonthName: out += kMonths[d.month - 1]; break;
      case Element::Day: std::snprintf(buf, sizeof buf, "%02d", d.day); out += buf; break;
      case Element::Hour24: std::snprintf(buf, sizeof buf, "%02d", d.hour); out += buf; break;
      case Element::Hour12: std::snprintf(buf, sizeof buf, "%02d", d.hour % 12 == 0 ? 12 : d.hour % 12); out += buf; break;
      case Element::Minute: std::snprintf(buf, sizeof buf, "%02d", d.minute); out += buf; break;
      case Element::Second: std::snprintf(buf, sizeof buf, "%02d", d.second); out += buf; break;
      case Element::Literal: out += e.literal; break;
    }
  }
  return out;
}

std::string NumberToChar(double value, const std::string& format) {
  std::string fmt = Upper(format);
  bool fillMode = fmt.compare(0, 2, "FM") == 0;
  if (fillMode) fmt.erase(0, 2);
  // '.' or 'D' marks the decimal point. Only 0, 9 and ',' may come before it and only 0 or 9 after
  // it, else ORA-01481.
  size_t point = fmt.find_first_of(".D");
  std::string intPart = fmt.substr(0, point);
  std::string fracPart = point == std::string::npos ? "" : fmt.substr(point + 1);
  for (char c : intPart)
    if (c != '0' && c != '9' && c != ',') throw Ora(1481);
  for (char c : fracPart)
    if (c != '0' && c != '9') throw Ora(1481);
  const bool negative = value < 0;
  const double scale = std::pow(10.0, static_cast<double>(fracPart.size()));
  // All digits as one integer: -1234.567 with 9,999.99 gives 123457, split below into 1234 and 57.
  const long double rounded = std::llround(std::fabs(value) * scale);
  std::string digits = std::to_string(static_cast<long long>(rounded));
  while (digits.size() <= fracPart.size()) digits.insert(0, "0");
  std::string intDigits = digits.substr(0, digits.size() - fracPart.size());
  std::string fracDigits = digits.substr(digits.size() - fracPart.size());
  size_t slots = 0;
  for (char c : intPart)
    if (c != ',') ++slots;
  // A zero integer part takes no slot, so 0.5 with 9.99 prints .50 after its blanks. A 0 in the
  // picture brings the zero back: 0.99 gives 0.50.
  if (intDigits == "0" && slots > 0) intDigits = "";
  // Too many digits fill the whole width, sign slot included, with '#': 1234 with 99 gives ###.
  if (intDigits.size() > slots) return std::string(fmt.size() + 1, '#');
  // Lay the integer digits into the picture from the right.
  std::string body;
  // From the first 0 in the picture rightwards, slots without a digit print 0 rather than a blank.
  size_t firstZero = intPart.find('0');
  size_t used = 0;
  bool started = false;
  for (size_t k = 0; k < intPart.size(); ++k) {
    char c = intPart[k];
    size_t remainingSlots = 0;
    for (size_t j = k; j < intPart.size(); ++j)
      if (intPart[j] != ',') ++remainingSlots;
    if (c == ',') {
      body += started ? "," : " ";
      continue;
    }
    // Digits are right-aligned: a digit lands when the slots left from here equal the digits left,
    // so 5 with 999 gives two blanks and then 5.
    if (remainingSlots <= intDigits.size() - used) {
      body += intDigits[used++];
      started = true;
    } else if (firstZero != std::string::npos && k >= firstZero) {
      body += '0';
      started = true;
    } else {
      body += ' ';
    }
  }
  // An integer-only picture with nothing placed, such as 0 with 999, shows its last position as 0.
  if (!started && fracPart.empty()) {
    if (body.empty()) body = "0";
    else body.back() = '0';
  }
  if (!fracPart.empty()) body += "." + fracDigits;
  // The sign goes right before the first non-blank character.
  size_t first = body.find_first_not_of(' ');
  if (first == std::string::npos) first = body.size();
  // The sign slot is a blank for a non-negative value. -1234.567 with 9,999.99 gives -1,234.57,
  // and 5 with 999 gives three blanks before the 5.
  std::string out = body.substr(0, first) + (negative ? "-" : " ") + body.substr(first);
  if (fillMode) {
    size_t b = out.find_first_not_of(' ');
    out = b == std::string::npos ? "" : out.substr(b);
  }
  return out;
}

double ToNumber(const std::string& text) {
  size_t b = text.find_first_not_of(' ');
  size_t e = text.find_last_not_of(' ');
  if (b == std::string::npos) throw Ora(1722);
  // Only blanks are trimmed; an empty or all-blank text is ORA-01722.
  std::string t = text.substr(b, e - b + 1);
  char* end = nullptr;
  double v = std::strtod(t.c_str(), &end);
  // The whole text must be read. The letters x and n shut out the hexadecimal, infinity and NaN
  // forms that strtod also accepts.
  if (end == t.c_str() || *end != '\0' || !std::isfinite(v) || t.find_first_of("xXnN") != std::string::npos)
    throw Ora(1722);
  return v;
}

std::string NumberText(double value) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "%.15g", value);
  std::string s = buf;
  size_t e = s.find('e');
  if (e != std::string::npos && std::isfinite(value)) {
    const int exponent = std::atoi(s.c_str() + e + 1);
    // Magnitudes from 1e40 up, or below 1e-40, keep the exponent form.
    if (exponent >= 40 || exponent < -40) return s;
    // With 14 - exponent places, 15 significant digits remain. 1.5e-07 gets 21 places, which trims
    // to 0.00000015; 1e+20 gets none and prints in full.
    std::snprintf(buf, sizeof buf, "%.*f", exponent < 14 ? 14 - exponent : 0, value);
    s = buf;
    if (s.find('.') != std::string::npos) {
      s.erase(s.find_last_not_of('0') + 1);
      if (s.back() == '.') s.pop_back();
    }
  }
  const size_t digits = s[0] == '-' ? 1 : 0;
  // Drops the 0 before the point, after any minus sign: 0.00000015 becomes .00000015.
  if (s.compare(digits, 2, "0.") == 0) s.erase(digits, 1);
  return s;
}

std::string RawToHex(const std::string& bytes) {
  static const char* kHex = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : bytes) {
    out += kHex[c >> 4];
    out += kHex[c & 15];
  }
  return out;
}

DateTime Now() {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  // Local time; tm_year counts from 1900 and tm_mon from 0, hence the additions.
  localtime_r(&t, &tm);
  DateTime d;
  d.year = tm.tm_year + 1900;
  d.month = tm.tm_mon + 1;
  d.day = tm.tm_mday;
  d.hour = tm.tm_hour;
  d.minute = tm.tm_min;
  d.second = tm.tm_sec;
  return d;
}

}  // namespace zeloci
