// zelocifun: the Oracle SQL functions and TIMESTAMP_WF methods as SQLite functions.
#include "zelocifun.hpp"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string_view>

#include <unicode/ucasemap.h>

#include "zelocierr.hpp"
#include "zelocifmt.hpp"
#include "zelocitwf.hpp"

namespace zeloci {

namespace {

using Body = void (*)(sqlite3_context*, int, sqlite3_value**);

std::optional<std::string> Text(sqlite3_value* v) {
  if (sqlite3_value_type(v) == SQLITE_NULL) return std::nullopt;
  const unsigned char* t = sqlite3_value_text(v);
  return std::string(reinterpret_cast<const char*>(t), static_cast<size_t>(sqlite3_value_bytes(v)));
}

bool IsNull(sqlite3_value* v) { return sqlite3_value_type(v) == SQLITE_NULL; }

bool IsNumeric(sqlite3_value* v) {
  return sqlite3_value_type(v) == SQLITE_INTEGER || sqlite3_value_type(v) == SQLITE_FLOAT;
}

// Oracle has no empty strings: an empty result is NULL.
void ResultText(sqlite3_context* ctx, const std::string& s) {
  if (s.empty())
    sqlite3_result_null(ctx);
  else
    sqlite3_result_text(ctx, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
}

// A double as the nearest decimal of 15 significant digits: all a double holds exactly of
// a decimal, so that 0.1 + 0.2 is 0.3 as in Oracle's decimal NUMBER.
double Decimal15(double v) {
  if (!std::isfinite(v) || v == 0) return v;
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.15g", v);
  return std::strtod(buf, nullptr);
}

// v rounded to digits after the decimal point (before it when negative), halves away from zero.
double RoundTo(double v, int64_t digits) {
  if (digits > 300 || digits < -300) return digits > 0 ? v : 0;
  const double scale = std::pow(10.0, static_cast<double>(std::llabs(digits)));
  if (digits >= 0) return Decimal15(std::round(Decimal15(v * scale)) / scale);
  return std::round(Decimal15(v / scale)) * scale;
}

void ResultNumber(sqlite3_context* ctx, double v) {
  v = Decimal15(v);
  if (std::floor(v) == v && std::fabs(v) < 9.2e18)
    sqlite3_result_int64(ctx, static_cast<sqlite3_int64>(v));
  else
    sqlite3_result_double(ctx, v);
}

double Number(sqlite3_value* v) {
  switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER: return static_cast<double>(sqlite3_value_int64(v));
    case SQLITE_FLOAT: return sqlite3_value_double(v);
    default: return ToNumber(*Text(v));
  }
}

DateTime DateArg(sqlite3_value* v) {
  std::optional<DateTime> d = ParseStoredDate(*Text(v));
  if (!d) throw Ora(932);
  return *d;
}

TimestampWf TwfArg(sqlite3_value* v) {
  std::optional<TimestampWf> t = TwfParse(*Text(v));
  if (!t) throw Ora(932);
  return *t;
}

// Runs a function body and turns an Oracle error into the SQL error of the call.
template <typename F>
void Guard(sqlite3_context* ctx, F&& f) {
  try {
    f();
  } catch (const OraError& e) {
    sqlite3_result_error(ctx, e.what(), -1);
  } catch (const std::exception& e) {
    sqlite3_result_error(ctx, OraMessage(600, e.what()).c_str(), -1);
  }
}

void Nvl(sqlite3_context* ctx, int, sqlite3_value** a) { sqlite3_result_value(ctx, IsNull(a[0]) ? a[1] : a[0]); }

void Decode(sqlite3_context* ctx, int n, sqlite3_value** a) {
  for (int i = 1; i + 1 < n; i += 2) {
    bool match = (IsNull(a[0]) && IsNull(a[i])) ||
                 (!IsNull(a[0]) && !IsNull(a[i]) && *Text(a[0]) == *Text(a[i]));
    // Numbers compare as numbers: DECODE(1, 1.0, ...) matches.
    if (!match && IsNumeric(a[0]) && IsNumeric(a[i])) match = Number(a[0]) == Number(a[i]);
    if (match) return sqlite3_result_value(ctx, a[i + 1]);
  }
  if (n % 2 == 0) return sqlite3_result_value(ctx, a[n - 1]);
  sqlite3_result_null(ctx);
}

// The date format of argument i, parsed on its first use in a statement and kept by the
// engine for the following rows while the argument stays the same constant.
class FormatArg {
 public:
  FormatArg(sqlite3_context* ctx, sqlite3_value** a, int i) : _ctx(ctx), _i(i) {
    _format = static_cast<const DateFormat*>(sqlite3_get_auxdata(ctx, i));
    if (!_format) {
      _parsed = std::make_unique<DateFormat>(IsNull(a[i]) ? std::string() : *Text(a[i]));
      _format = _parsed.get();
    }
  }
  // The engine may free what it keeps at once: hand it over only when done with it.
  ~FormatArg() {
    if (_parsed) sqlite3_set_auxdata(_ctx, _i, _parsed.release(), [](void* p) { delete static_cast<DateFormat*>(p); });
  }
  FormatArg(const FormatArg&) = delete;
  FormatArg& operator=(const FormatArg&) = delete;
  const DateFormat& operator*() const { return *_format; }

 private:
  sqlite3_context* _ctx;
  int _i;
  const DateFormat* _format = nullptr;
  std::unique_ptr<DateFormat> _parsed;
};

void ToChar(sqlite3_context* ctx, int n, sqlite3_value** a) {
  Guard(ctx, [&] {
    if (IsNull(a[0]) || (n == 2 && IsNull(a[1]))) return sqlite3_result_null(ctx);
    int type = sqlite3_value_type(a[0]);
    if (n == 1) {
      if (type == SQLITE_FLOAT) return ResultText(ctx, NumberText(sqlite3_value_double(a[0])));
      return ResultText(ctx, *Text(a[0]));
    }
    if (type == SQLITE_TEXT) {
      if (std::optional<DateTime> d = ParseStoredDate(*Text(a[0]))) {
        FormatArg format(ctx, a, 1);
        return ResultText(ctx, DateToChar(*d, *format));
      }
    }
    ResultText(ctx, NumberToChar(Number(a[0]), *Text(a[1])));
  });
}

void ToDateFn(sqlite3_context* ctx, int n, sqlite3_value** a) {
  Guard(ctx, [&] {
    if (IsNull(a[0]) || (n == 2 && IsNull(a[1]))) return sqlite3_result_null(ctx);
    if (n == 1) return ResultText(ctx, StoreDate(ToDate(*Text(a[0]), DateFormat(""))));
    FormatArg format(ctx, a, 1);
    ResultText(ctx, StoreDate(ToDate(*Text(a[0]), *format)));
  });
}

void ToNumberFn(sqlite3_context* ctx, int, sqlite3_value** a) {
  Guard(ctx, [&] {
    if (IsNull(a[0])) return sqlite3_result_null(ctx);
    ResultNumber(ctx, Number(a[0]));
  });
}

// An integer written as text (blanks around it allowed), when the engine's 64 bits hold it:
// through a double, 12345678901234567 would become ...568.
std::optional<int64_t> ExactInteger(const std::string& text) {
  size_t b = text.find_first_not_of(' '), e = text.find_last_not_of(' ');
  if (b == std::string::npos) return std::nullopt;
  const std::string t = text.substr(b, e - b + 1);
  const size_t digits = t[0] == '-' || t[0] == '+' ? 1 : 0;
  if (t.size() == digits || t.find_first_not_of("0123456789", digits) != std::string::npos) return std::nullopt;
  errno = 0;
  const long long v = std::strtoll(t.c_str(), nullptr, 10);
  if (errno == ERANGE) return std::nullopt;
  return static_cast<int64_t>(v);
}

// The significant digits left of the decimal point of the number written as `text` (already
// known to be one), rounded to `scale` places when the scale is negative: those a double of
// 15 digits must not lose.
int WholeDigits(const std::string& text, int64_t scale) {
  std::string mantissa;
  int64_t point = -1, exponent = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (std::isdigit(static_cast<unsigned char>(c))) {
      mantissa += c;
    } else if (c == '.') {
      point = static_cast<int64_t>(mantissa.size());
    } else if (c == 'e' || c == 'E') {
      exponent = std::strtoll(text.c_str() + i + 1, nullptr, 10);
      break;
    }
  }
  if (point < 0) point = static_cast<int64_t>(mantissa.size());
  point += std::clamp<int64_t>(exponent, -1000, 1000);
  // Digit i stands for 10^(point - 1 - i); the last one kept stands for 10^max(0, -scale).
  const int64_t last = std::min<int64_t>(static_cast<int64_t>(mantissa.size()) - 1, point - 1 - std::max<int64_t>(0, -scale));
  const size_t first = mantissa.find_first_not_of('0');
  if (first == std::string::npos || static_cast<int64_t>(first) > last) return 0;
  const size_t end = mantissa.find_last_not_of('0', static_cast<size_t>(last));
  return static_cast<int>(end - first + 1);
}

// ZEL_NUMBER(value, precision, scale): a value on its way into a NUMBER(p,s) column (INTEGER
// is NUMBER(38,0); NULL precision or scale: not given). Text must be a number (ORA-01722),
// the value is rounded to the scale and must fit the precision (ORA-01438). Integers are
// held exactly up to 2^63; a value given as text that would lose a digit left of its point
// to the 15 digits of a double is refused (ORA-01426) rather than stored wrong, and so is
// an integer beyond 2^63 in a scale-0 column.
void NumberColumn(sqlite3_context* ctx, int, sqlite3_value** a) {
  Guard(ctx, [&] {
    if (IsNull(a[0])) return sqlite3_result_null(ctx);
    const int type = sqlite3_value_type(a[0]);
    if (type == SQLITE_BLOB) throw Ora(932);
    const bool scaled = !IsNull(a[2]);
    const int64_t scale = scaled ? sqlite3_value_int64(a[2]) : 0;
    const int64_t precision = IsNull(a[1]) ? 0 : sqlite3_value_int64(a[1]);
    std::optional<int64_t> exact;
    double v;
    if (type == SQLITE_TEXT) {
      const std::string text = *Text(a[0]);
      v = ToNumber(text);
      exact = ExactInteger(text);
      if (!exact && WholeDigits(text, scale) > 15) throw Ora(1426);
    } else {
      v = Number(a[0]);
      if (type == SQLITE_INTEGER) exact = sqlite3_value_int64(a[0]);
    }
    if (exact && (!scaled || scale >= 0)) {
      const int64_t i = *exact;
      if (precision > 0 && precision - scale < 19 && std::fabs(v) >= std::pow(10.0, double(precision - scale)))
        throw Ora(1438);
      return sqlite3_result_int64(ctx, i);
    }
    if (scaled) v = RoundTo(v, scale);
    if (precision > 0 && std::fabs(v) >= std::pow(10.0, static_cast<double>(precision - scale))) throw Ora(1438);
    if (std::floor(v) == v && std::fabs(v) >= 9.2e18 && scaled && scale <= 0) throw Ora(1426);
    ResultNumber(ctx, v);
  });
}

// ROUND(n [, digits]) of a number, as Oracle: halves away from zero, digits may be negative.
void RoundFn(sqlite3_context* ctx, int n, sqlite3_value** a) {
  Guard(ctx, [&] {
    if (IsNull(a[0]) || (n == 2 && IsNull(a[1]))) return sqlite3_result_null(ctx);
    const int64_t digits = n == 2 ? static_cast<int64_t>(std::trunc(Number(a[1]))) : 0;
    if (sqlite3_value_type(a[0]) == SQLITE_INTEGER && digits >= 0) return sqlite3_result_value(ctx, a[0]);
    ResultNumber(ctx, RoundTo(Number(a[0]), digits));
  });
}

// MOD(m, n): the sign of m, and m itself when n is 0.
void ModFn(sqlite3_context* ctx, int, sqlite3_value** a) {
  Guard(ctx, [&] {
    if (IsNull(a[0]) || IsNull(a[1])) return sqlite3_result_null(ctx);
    if (sqlite3_value_type(a[0]) == SQLITE_INTEGER && sqlite3_value_type(a[1]) == SQLITE_INTEGER) {
      const int64_t m = sqlite3_value_int64(a[0]), d = sqlite3_value_int64(a[1]);
      return sqlite3_result_int64(ctx, d == 0 ? m : d == -1 ? 0 : m % d);
    }
    const double m = Number(a[0]), d = Number(a[1]);
    ResultNumber(ctx, d == 0 ? m : Decimal15(m - d * std::trunc(Decimal15(m / d))));
  });
}

// TRIM, LTRIM, RTRIM: blanks, or the characters of a set (bytes), from one or both ends;
// what is left of nothing is NULL, as Oracle has no empty strings.
void TrimEnds(sqlite3_context* ctx, int n, sqlite3_value** a, bool left, bool right) {
  for (int i = 0; i < n; ++i)
    if (IsNull(a[i])) return sqlite3_result_null(ctx);
  const std::string s = *Text(a[0]);
  const std::string set = n == 2 ? *Text(a[1]) : std::string(" ");
  size_t b = left ? s.find_first_not_of(set) : 0;
  if (b == std::string::npos) return sqlite3_result_null(ctx);
  size_t e = right ? s.find_last_not_of(set) : s.size() - 1;
  ResultText(ctx, s.substr(b, e - b + 1));
}
void TrimFn(sqlite3_context* ctx, int n, sqlite3_value** a) { TrimEnds(ctx, n, a, true, true); }
void LtrimFn(sqlite3_context* ctx, int n, sqlite3_value** a) { TrimEnds(ctx, n, a, true, false); }
void RtrimFn(sqlite3_context* ctx, int n, sqlite3_value** a) { TrimEnds(ctx, n, a, false, true); }

// UPPER and LOWER map all of Unicode (ICU's root rules: 'ß' upper-cases to "SS").
template <typename Map>
void CaseMapped(sqlite3_context* ctx, sqlite3_value* v, Map map) {
  Guard(ctx, [&] {
    if (IsNull(v)) return sqlite3_result_null(ctx);
    const std::string s = sqlite3_value_type(v) == SQLITE_FLOAT ? NumberText(sqlite3_value_double(v)) : *Text(v);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UCaseMap, void (*)(UCaseMap*)> csm(ucasemap_open("", 0, &status), ucasemap_close);
    std::string out(s.size() * 3 + 1, '\0');
    int32_t n = U_SUCCESS(status) ? map(csm.get(), out.data(), static_cast<int32_t>(out.size()), s.data(),
                                        static_cast<int32_t>(s.size()), &status)
                                  : 0;
    if (U_FAILURE(status)) throw Ora(600, "case mapping");
    out.resize(static_cast<size_t>(n));
    ResultText(ctx, out);
  });
}
void UpperFn(sqlite3_context* ctx, int, sqlite3_value** a) { CaseMapped(ctx, a[0], ucasemap_utf8ToUpper); }
void LowerFn(sqlite3_context* ctx, int, sqlite3_value** a) { CaseMapped(ctx, a[0], ucasemap_utf8ToLower); }

// SUBSTR and LENGTH count characters of UTF-8 text.
std::vector<size_t> CharStarts(const std::string& s) {
  std::vector<size_t> starts;
  for (size_t i = 0; i < s.size(); ++i)
    if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) starts.push_back(i);
  return starts;
}

void Substr(sqlite3_context* ctx, int n, sqlite3_value** a) {
  Guard(ctx, [&] {
    for (int i = 0; i < n; ++i)
      if (IsNull(a[i])) return sqlite3_result_null(ctx);
    std::string s = *Text(a[0]);
    std::vector<size_t> starts = CharStarts(s);
    const int64_t count = static_cast<int64_t>(starts.size());
    int64_t pos = static_cast<int64_t>(std::trunc(Number(a[1])));
    if (pos == 0) pos = 1;
    if (pos < 0) pos = count + pos + 1;
    if (pos < 1 || pos > count) return sqlite3_result_null(ctx);
    int64_t len = count - pos + 1;
    if (n == 3) {
      double l = std::trunc(Number(a[2]));
      if (l < 1) return sqlite3_result_null(ctx);
      if (l < static_cast<double>(len)) len = static_cast<int64_t>(l);
    }
    size_t from = starts[static_cast<size_t>(pos - 1)];
    size_t to = pos - 1 + len < count ? starts[static_cast<size_t>(pos - 1 + len)] : s.size();
    ResultText(ctx, s.substr(from, to - from));
  });
}

void Length(sqlite3_context* ctx, int, sqlite3_value** a) {
  if (IsNull(a[0])) return sqlite3_result_null(ctx);
  std::string s = *Text(a[0]);
  if (s.empty()) return sqlite3_result_null(ctx);
  sqlite3_result_int64(ctx, static_cast<sqlite3_int64>(CharStarts(s).size()));
}

void Sysdate(sqlite3_context* ctx, int, sqlite3_value**) {
  Guard(ctx, [&] { ResultText(ctx, StoreDate(Now())); });
}

// Column checks: a DATE or TIMESTAMP_WF column accepts only its stored form.
void CheckDate(sqlite3_context* ctx, int, sqlite3_value** a) {
  Guard(ctx, [&] {
    if (!IsNull(a[0]) && (sqlite3_value_type(a[0]) != SQLITE_TEXT || !ParseStoredDate(*Text(a[0]))))
      throw Ora(1861);
    sqlite3_result_int(ctx, 1);
  });
}

void CheckTwf(sqlite3_context* ctx, int, sqlite3_value** a) {
  Guard(ctx, [&] {
    if (!IsNull(a[0]) && (sqlite3_value_type(a[0]) != SQLITE_TEXT || !TwfParse(*Text(a[0]))))
      throw Ora(932);
    sqlite3_result_int(ctx, 1);
  });
}

// ORA-12899 when a value of actual bytes exceeds the column's maximum.
void CheckMaximum(int64_t actual, sqlite3_value* maximum, sqlite3_value* column) {
  const int64_t limit = sqlite3_value_int64(maximum);
  if (actual > limit)
    throw Ora(12899, *Text(column) + " (actual: " + std::to_string(actual) + ", maximum: " + std::to_string(limit) + ")");
}

// ZEL_CHECK_LEN(value, maximum bytes, column): VARCHAR2, CHAR and RAW limits.
void CheckLen(sqlite3_context* ctx, int, sqlite3_value** a) {
  Guard(ctx, [&] {
    if (!IsNull(a[0])) CheckMaximum(sqlite3_value_bytes(a[0]), a[1], a[2]);
    sqlite3_result_int(ctx, 1);
  });
}

// RAW values are held as upper-case hex text, two digits a byte. Text must be hex
// (ORA-01465); an odd count gets a leading 0, as HEXTORAW does.
std::string RawHex(sqlite3_value* v) {
  switch (sqlite3_value_type(v)) {
    case SQLITE_BLOB: {
      const void* p = sqlite3_value_blob(v);
      return p ? RawToHex(std::string(static_cast<const char*>(p), static_cast<size_t>(sqlite3_value_bytes(v)))) : "";
    }
    case SQLITE_FLOAT: throw Ora(1465);
    default: break;
  }
  std::string hex = *Text(v);
  for (char& c : hex) {
    if (!std::isxdigit(static_cast<unsigned char>(c))) throw Ora(1465);
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  return hex.size() % 2 ? "0" + hex : hex;
}

// ZEL_RAW(value): a value on its way into a RAW column.
void RawColumn(sqlite3_context* ctx, int, sqlite3_value** a) {
  Guard(ctx, [&] {
    if (IsNull(a[0])) return sqlite3_result_null(ctx);
    ResultText(ctx, RawHex(a[0]));
  });
}

// ZEL_CHECK_RAW(value, maximum bytes, column): the RAW column's hex text and limit.
void CheckRaw(sqlite3_context* ctx, int, sqlite3_value** a) {
  Guard(ctx, [&] {
    if (IsNull(a[0])) return sqlite3_result_int(ctx, 1);
    const int type = sqlite3_value_type(a[0]);
    if (type == SQLITE_FLOAT) throw Ora(1465);
    int64_t bytes = 0;
    if (type == SQLITE_BLOB) {
      bytes = sqlite3_value_bytes(a[0]);
    } else {
      // Checked in place: this runs for every row whenever a column is added to the table.
      const unsigned char* hex = sqlite3_value_text(a[0]);
      const int64_t digits = sqlite3_value_bytes(a[0]);
      for (int64_t k = 0; k < digits; ++k)
        if (!std::isxdigit(hex[k])) throw Ora(1465);
      bytes = (digits + 1) / 2;
    }
    CheckMaximum(bytes, a[1], a[2]);
    sqlite3_result_int(ctx, 1);
  });
}

// ZEL_CHAR(value, bytes): a value on its way into a CHAR(n) column, blank-padded to n.
void CharColumn(sqlite3_context* ctx, int, sqlite3_value** a) {
  Guard(ctx, [&] {
    if (IsNull(a[0])) return sqlite3_result_null(ctx);
    std::string s = sqlite3_value_type(a[0]) == SQLITE_FLOAT ? NumberText(sqlite3_value_double(a[0])) : *Text(a[0]);
    const size_t n = static_cast<size_t>(sqlite3_value_int64(a[1]));
    if (s.size() < n) s.append(n - s.size(), ' ');
    ResultText(ctx, s);
  });
}

// Blank-padded comparison of CHAR columns: trailing blanks do not count.
int BlankPadded(void*, int n1, const void* p1, int n2, const void* p2) {
  auto trimmed = [](const void* p, int n) {
    const char* s = static_cast<const char*>(p);
    while (n > 0 && s[n - 1] == ' ') --n;
    return std::string_view(s, static_cast<size_t>(n));
  };
  const int c = trimmed(p1, n1).compare(trimmed(p2, n2));
  return c < 0 ? -1 : c > 0;
}

void TwfNew(sqlite3_context* ctx, int, sqlite3_value** a) {
  Guard(ctx, [&] {
    if (IsNull(a[0]) && IsNull(a[1])) return sqlite3_result_null(ctx);
    if (IsNull(a[0]) || IsNull(a[1])) throw Ora(932);
    ResultText(ctx, TwfText(TwfMake(DateArg(a[0]), Number(a[1]))));
  });
}

void TwfConstructFn(sqlite3_context* ctx, int, sqlite3_value** a) {
  Guard(ctx, [&] {
    std::optional<TimestampWf> t = TwfConstruct(Text(a[0]));
    if (!t) return sqlite3_result_null(ctx);
    ResultText(ctx, TwfText(*t));
  });
}

// Member functions: a NULL SELF (or argument) gives NULL.
template <typename F>
void Member(sqlite3_context* ctx, int n, sqlite3_value** a, F&& f) {
  Guard(ctx, [&] {
    for (int i = 0; i < n; ++i)
      if (IsNull(a[i])) return sqlite3_result_null(ctx);
    f(TwfArg(a[0]));
  });
}

void TwfAsStringFn(sqlite3_context* ctx, int n, sqlite3_value** a) {
  Member(ctx, n, a, [&](const TimestampWf& t) { ResultText(ctx, TwfAsString(t)); });
}
void TwfAsDateStringFn(sqlite3_context* ctx, int n, sqlite3_value** a) {
  Member(ctx, n, a, [&](const TimestampWf& t) { ResultText(ctx, TwfAsDateString(t)); });
}
void TwfAddSecondsFn(sqlite3_context* ctx, int n, sqlite3_value** a) {
  Member(ctx, n, a, [&](const TimestampWf& t) { ResultText(ctx, TwfText(TwfAddSeconds(t, Number(a[1])))); });
}
void TwfSubFn(sqlite3_context* ctx, int n, sqlite3_value** a) {
  Member(ctx, n, a, [&](const TimestampWf& t) { sqlite3_result_int64(ctx, TwfSubTimestamp(t, TwfArg(a[1]))); });
}
void TwfCompareFn(sqlite3_context* ctx, int n, sqlite3_value** a) {
  Member(ctx, n, a, [&](const TimestampWf& t) { sqlite3_result_int64(ctx, TwfCompare(t, TwfArg(a[1]))); });
}

// An operand of Oracle's arithmetic: a number, or a DATE counted in seconds.
struct Operand {
  bool date = false;
  bool integer = false;  // exact: i holds it
  int64_t i = 0;
  double number = 0;
  int64_t seconds = 0;
};

Operand ArithArg(sqlite3_value* v) {
  Operand o;
  switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
      o.integer = true;
      o.i = sqlite3_value_int64(v);
      o.number = static_cast<double>(o.i);
      return o;
    case SQLITE_FLOAT: o.number = sqlite3_value_double(v); return o;
    case SQLITE_TEXT:
      if (std::optional<DateTime> d = ParseStoredDate(*Text(v))) {
        o.date = true;
        o.seconds = ToSeconds(*d);
      } else {
        o.number = ToNumber(*Text(v));
      }
      return o;
    default: throw Ora(932);
  }
}

void ResultDate(sqlite3_context* ctx, int64_t seconds) { ResultText(ctx, StoreDate(FromSeconds(seconds))); }

// A DATE moved by a number of days; a fraction of a day counts to the nearest second.
int64_t Shift(const Operand& date, double days, int sign) {
  const double delta = std::round(days * 86400.0);
  if (!(std::fabs(delta) < 4e11)) throw Ora(1841);
  return date.seconds + sign * static_cast<int64_t>(delta);
}

// The binary operators + - /: NULL in, NULL out; DATE arithmetic counts in days.
template <typename F>
void Binary(sqlite3_context* ctx, sqlite3_value** a, F&& f) {
  Guard(ctx, [&] {
    if (IsNull(a[0]) || IsNull(a[1])) return sqlite3_result_null(ctx);
    f(ArithArg(a[0]), ArithArg(a[1]));
  });
}

void Add(sqlite3_context* ctx, int, sqlite3_value** a) {
  Binary(ctx, a, [&](const Operand& x, const Operand& y) {
    if (x.date && y.date) throw Ora(975);
    if (x.date || y.date) return ResultDate(ctx, x.date ? Shift(x, y.number, 1) : Shift(y, x.number, 1));
    int64_t sum = 0;
    if (x.integer && y.integer && !__builtin_add_overflow(x.i, y.i, &sum)) return sqlite3_result_int64(ctx, sum);
    ResultNumber(ctx, x.number + y.number);
  });
}

void Sub(sqlite3_context* ctx, int, sqlite3_value** a) {
  Binary(ctx, a, [&](const Operand& x, const Operand& y) {
    if (x.date && y.date) return ResultNumber(ctx, static_cast<double>(x.seconds - y.seconds) / 86400.0);
    if (y.date) throw Ora(932);
    if (x.date) return ResultDate(ctx, Shift(x, y.number, -1));
    int64_t difference = 0;
    if (x.integer && y.integer && !__builtin_sub_overflow(x.i, y.i, &difference))
      return sqlite3_result_int64(ctx, difference);
    ResultNumber(ctx, x.number - y.number);
  });
}

// Oracle's NUMBER division is exact: 5 / 2 is 2.5, not the engine's 2.
void Div(sqlite3_context* ctx, int, sqlite3_value** a) {
  Binary(ctx, a, [&](const Operand& x, const Operand& y) {
    if (x.date || y.date) throw Ora(932);
    if (y.number == 0) throw Ora(1476);
    if (x.integer && y.integer && y.i != -1 && x.i % y.i == 0) return sqlite3_result_int64(ctx, x.i / y.i);
    ResultNumber(ctx, x.number / y.number);
  });
}

// a || b || ...: a NULL counts as the empty string, and an empty result is NULL.
void Concat(sqlite3_context* ctx, int n, sqlite3_value** a) {
  std::string out;
  for (int k = 0; k < n; ++k) {
    switch (sqlite3_value_type(a[k])) {
      case SQLITE_NULL: break;
      case SQLITE_INTEGER: out += std::to_string(sqlite3_value_int64(a[k])); break;
      case SQLITE_FLOAT: out += NumberText(sqlite3_value_double(a[k])); break;
      case SQLITE_BLOB:
        if (const void* p = sqlite3_value_blob(a[k]))
          out += RawToHex(std::string(static_cast<const char*>(p), static_cast<size_t>(sqlite3_value_bytes(a[k]))));
        break;
      default: out += *Text(a[k]); break;
    }
  }
  ResultText(ctx, out);
}

// ADD_MONTHS(date, n): the last day of a month stays the last day of the month reached, and a
// day the month reached lacks becomes its last.
void AddMonths(sqlite3_context* ctx, int, sqlite3_value** a) {
  Guard(ctx, [&] {
    if (IsNull(a[0]) || IsNull(a[1])) return sqlite3_result_null(ctx);
    DateTime d = DateArg(a[0]);
    const bool lastDay = d.day == DaysInMonth(d.year, d.month);
    const int64_t months = static_cast<int64_t>(std::trunc(Number(a[1])));
    const int64_t index = d.year * 12LL + (d.month - 1) + months;
    if (index < 12 || index >= 12 * 10000LL) throw Ora(1841);
    d.year = static_cast<int>(index / 12);
    d.month = static_cast<int>(index % 12 + 1);
    const int last = DaysInMonth(d.year, d.month);
    if (lastDay || d.day > last) d.day = last;
    ResultText(ctx, StoreDate(d));
  });
}

// TRUNC(date [, format]) to the start of its day, month (MM, MON, MONTH), year (YYYY, YEAR, YY,
// RR), hour (HH, HH24) or minute (MI); TRUNC(number [, places]) towards zero.
void Trunc(sqlite3_context* ctx, int n, sqlite3_value** a) {
  Guard(ctx, [&] {
    if (IsNull(a[0]) || (n == 2 && IsNull(a[1]))) return sqlite3_result_null(ctx);
    if (sqlite3_value_type(a[0]) == SQLITE_TEXT) {
      if (std::optional<DateTime> date = ParseStoredDate(*Text(a[0]))) {
        DateTime d = *date;
        std::string unit = n == 2 ? *Text(a[1]) : "DD";
        for (char& c : unit) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (unit == "DD" || unit == "DDD" || unit == "J") {
          d.hour = d.minute = d.second = 0;
        } else if (unit == "MM" || unit == "MON" || unit == "MONTH" || unit == "RM") {
          d.day = 1, d.hour = d.minute = d.second = 0;
        } else if (unit == "YYYY" || unit == "YEAR" || unit == "YY" || unit == "RR" || unit == "Y" || unit == "SYYYY") {
          d.month = d.day = 1, d.hour = d.minute = d.second = 0;
        } else if (unit == "HH" || unit == "HH24" || unit == "HH12") {
          d.minute = d.second = 0;
        } else if (unit == "MI") {
          d.second = 0;
        } else {
          throw Ora(1898);
        }
        return ResultText(ctx, StoreDate(d));
      }
    }
    const double places = n == 2 ? std::trunc(Number(a[1])) : 0;
    if (sqlite3_value_type(a[0]) == SQLITE_INTEGER && places >= 0) return sqlite3_result_value(ctx, a[0]);
    const double scale = std::pow(10.0, places);
    ResultNumber(ctx, std::trunc(Number(a[0]) * scale) / scale);
  });
}

// REPLACE(text, search [, replacement]): a NULL or missing replacement removes search; a NULL
// search leaves text as it is.
void Replace(sqlite3_context* ctx, int n, sqlite3_value** a) {
  Guard(ctx, [&] {
    if (IsNull(a[0])) return sqlite3_result_null(ctx);
    std::string text = *Text(a[0]);
    const std::string search = IsNull(a[1]) ? std::string() : *Text(a[1]);
    const std::string with = n == 3 && !IsNull(a[2]) ? *Text(a[2]) : std::string();
    if (search.empty()) return ResultText(ctx, text);
    std::string out;
    size_t from = 0;
    for (size_t at = text.find(search); at != std::string::npos; at = text.find(search, from)) {
      out += text.substr(from, at - from) + with;
      from = at + search.size();
    }
    ResultText(ctx, out + text.substr(from));
  });
}

// INSTR(text, search [, position [, occurrence]]) in characters; a negative position counts
// from the end and searches backwards. 0 when not found.
void Instr(sqlite3_context* ctx, int n, sqlite3_value** a) {
  Guard(ctx, [&] {
    for (int k = 0; k < n; ++k)
      if (IsNull(a[k])) return sqlite3_result_null(ctx);
    const std::string text = *Text(a[0]), search = *Text(a[1]);
    if (text.empty() || search.empty()) return sqlite3_result_null(ctx);
    const int64_t position = n >= 3 ? static_cast<int64_t>(std::trunc(Number(a[2]))) : 1;
    const int64_t occurrence = n == 4 ? static_cast<int64_t>(std::trunc(Number(a[3]))) : 1;
    if (position == 0 || occurrence < 1) throw Ora(1428, std::to_string(position == 0 ? position : occurrence));
    const std::vector<size_t> starts = CharStarts(text);
    const int64_t count = static_cast<int64_t>(starts.size());
    int64_t found = 0;
    auto matches = [&](int64_t c) { return text.compare(starts[static_cast<size_t>(c)], search.size(), search) == 0; };
    if (position > 0) {
      for (int64_t c = position - 1; c < count; ++c)
        if (matches(c) && ++found == occurrence) return sqlite3_result_int64(ctx, c + 1);
    } else {
      for (int64_t c = count + position; c >= 0; --c)
        if (matches(c) && ++found == occurrence) return sqlite3_result_int64(ctx, c + 1);
    }
    sqlite3_result_int64(ctx, 0);
  });
}

// ZEL_TRIM(text, character, mode): TRIM(LEADING | TRAILING | BOTH character FROM text), mode
// 'L', 'T' or 'B'. The trim set is one character (ORA-30001).
void ZelTrimFn(sqlite3_context* ctx, int, sqlite3_value** a) {
  Guard(ctx, [&] {
    if (IsNull(a[0]) || IsNull(a[1])) return sqlite3_result_null(ctx);
    const std::string text = *Text(a[0]), c = *Text(a[1]), mode = *Text(a[2]);
    if (CharStarts(c).size() != 1) throw Ora(30001);
    size_t b = 0, e = text.size();
    if (mode != "T")
      while (b < e && text.compare(b, c.size(), c) == 0) b += c.size();
    if (mode != "L")
      while (e - b >= c.size() && text.compare(e - c.size(), c.size(), c) == 0) e -= c.size();
    ResultText(ctx, text.substr(b, e - b));
  });
}

struct Function {
  const char* name;
  int args;  // -1: any number
  bool deterministic;
  Body body;
};

const Function kFunctions[] = {
    {"NVL", 2, true, Nvl},
    {"DECODE", -1, true, Decode},
    {"TO_CHAR", 1, true, ToChar},
    {"TO_CHAR", 2, true, ToChar},
    // As Oracle's: the same text and format give the same date within a statement, so the
    // engine computes a constant TO_DATE once, not once a row.
    {"TO_DATE", 1, true, ToDateFn},
    {"TO_DATE", 2, true, ToDateFn},
    {"TO_NUMBER", 1, true, ToNumberFn},
    {"SUBSTR", 2, true, Substr},
    {"SUBSTR", 3, true, Substr},
    {"LENGTH", 1, true, Length},
    {"ZEL_SYSDATE", 0, false, Sysdate},
    {"ZEL_CHECK_DATE", 1, true, CheckDate},
    {"ZEL_CHECK_TWF", 1, true, CheckTwf},
    {"ZEL_CHECK_LEN", 3, true, CheckLen},
    {"ZEL_NUMBER", 3, true, NumberColumn},
    {"ZEL_RAW", 1, true, RawColumn},
    {"ZEL_CHECK_RAW", 3, true, CheckRaw},
    {"ZEL_CHAR", 2, true, CharColumn},
    {"ROUND", 1, true, RoundFn},
    {"ROUND", 2, true, RoundFn},
    {"MOD", 2, true, ModFn},
    {"UPPER", 1, true, UpperFn},
    {"LOWER", 1, true, LowerFn},
    {"TRIM", 1, true, TrimFn},
    {"LTRIM", 1, true, LtrimFn},
    {"LTRIM", 2, true, LtrimFn},
    {"RTRIM", 1, true, RtrimFn},
    {"RTRIM", 2, true, RtrimFn},
    {"ZEL_ADD", 2, true, Add},
    {"ZEL_SUB", 2, true, Sub},
    {"ZEL_DIV", 2, true, Div},
    {"ZEL_CONCAT", -1, true, Concat},
    {"ZEL_TWF_NEW", 2, true, TwfNew},
    {"ZEL_TWF_CONSTRUCT", 1, true, TwfConstructFn},
    {"ZEL_TWF_AS_STRING", 1, true, TwfAsStringFn},
    {"ZEL_TWF_AS_DATE_STRING", 1, true, TwfAsDateStringFn},
    {"ZEL_TWF_ADD_SECONDS", 2, true, TwfAddSecondsFn},
    {"ZEL_TWF_SUB_TIMESTAMP_WF", 2, true, TwfSubFn},
    {"ZEL_TWF_COMPARE", 2, true, TwfCompareFn},
    {"ADD_MONTHS", 2, true, AddMonths},
    {"TRUNC", 1, true, Trunc},
    {"TRUNC", 2, true, Trunc},
    {"REPLACE", 2, true, Replace},
    {"REPLACE", 3, true, Replace},
    {"INSTR", 2, true, Instr},
    {"INSTR", 3, true, Instr},
    {"INSTR", 4, true, Instr},
    {"ZEL_TRIM", 3, true, ZelTrimFn},
};

// Built-in functions of the engine that behave as Oracle's of the same name.
const char* const kBuiltins[] = {"COUNT", "SUM", "AVG", "MIN", "MAX", "ABS", "COALESCE", "FLOOR",
                                 "CEIL", "LIKE", "POWER", "SIGN", "ROW_NUMBER"};

}  // namespace

void RegisterFunctions(sqlite3* db) {
  for (const Function& f : kFunctions) {
    // None has side effects, so views and column checks may use them.
    int flags = SQLITE_UTF8 | SQLITE_INNOCUOUS | (f.deterministic ? SQLITE_DETERMINISTIC : 0);
    sqlite3_create_function_v2(db, f.name, f.args, flags, nullptr, f.body, nullptr, nullptr, nullptr);
  }
  sqlite3_create_collation_v2(db, "ZEL_BLANKPAD", SQLITE_UTF8, nullptr, BlankPadded, nullptr);
}

void RegisterSessionFunctions(sqlite3* db, const std::string* user) {
  // USER is the session's user when the statement runs, column defaults included.
  sqlite3_create_function_v2(
      db, "ZEL_USER", 0, SQLITE_UTF8 | SQLITE_INNOCUOUS, const_cast<std::string*>(user),
      [](sqlite3_context* ctx, int, sqlite3_value**) {
        ResultText(ctx, *static_cast<const std::string*>(sqlite3_user_data(ctx)));
      },
      nullptr, nullptr, nullptr);
}

bool AllowedFunction(const std::string& upperName) {
  if (upperName == "ZEL_USER" || upperName == "ZEL_SEQUENCE") return true;
  for (const Function& f : kFunctions)
    if (upperName == f.name) return true;
  for (const char* b : kBuiltins)
    if (upperName == b) return true;
  return false;
}

}  // namespace zeloci
