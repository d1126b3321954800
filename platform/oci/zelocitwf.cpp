// zelocitwf: the object type TIMESTAMP_WF, implemented natively.
#include "zelocitwf.hpp"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "zelocierr.hpp"

namespace zeloci {

namespace {

// Built once on first use. It is shared by the text form, CONSTRUCT and AS_DATE_STRING.
const DateFormat& TwfDateFormat() {
  static const DateFormat format("yyyy-mm-dd-hh24.mi.ss");
  return format;
}

// FindTwfMethod searches this table; CONSTRUCT is the only STATIC entry.
const TwfMethod kMethods[] = {
    {"CONSTRUCT", true, 1, "ZEL_TWF_CONSTRUCT"},
    {"AS_STRING", false, 0, "ZEL_TWF_AS_STRING"},
    {"AS_DATE_STRING", false, 0, "ZEL_TWF_AS_DATE_STRING"},
    {"ADD_SECONDS", false, 1, "ZEL_TWF_ADD_SECONDS"},
    {"SUB_TIMESTAMP_WF", false, 1, "ZEL_TWF_SUB_TIMESTAMP_WF"},
    {"COMPARE", false, 1, "ZEL_TWF_COMPARE"},
};

// LENGTH counts characters, not bytes.
size_t CharLength(const std::string& s) {
  // Counts bytes not of the form 10xxxxxx, so each UTF-8 sequence counts once: a two-byte "é"
  // counts 1.
  size_t n = 0;
  for (unsigned char c : s)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

}  // namespace

TimestampWf TwfMake(const DateTime& d, double s) {
  // Rounds to nearest: 999999.4 is accepted as 999999, while 999999.5 becomes 1000000 and throws
  // 1438.
  double rounded = std::round(s);
  if (rounded < 0 || rounded > 999999) throw Ora(1438);
  TimestampWf t;
  t.d = d;
  t.s = static_cast<int>(rounded);
  return t;
}

std::string TwfText(const TimestampWf& t) {
  char micro[8];
  // Eight bytes hold six digits and the terminator; 42 prints as "000042".
  std::snprintf(micro, sizeof micro, "%06d", t.s);
  return DateToChar(t.d, TwfDateFormat()) + "." + micro;
}

std::optional<TimestampWf> TwfParse(const std::string& text) {
  // The expected layout is date 0-9, '-' at 10, then HH, MI and SS each followed by '.', and six
  // digits at 20-25. It is rebuilt as "YYYY-MM-DD HH:MI:SS".
  if (text.size() != 26 || text[10] != '-' || text[13] != '.' || text[16] != '.' || text[19] != '.')
    return std::nullopt;
  std::string stored = text.substr(0, 10) + " " + text.substr(11, 2) + ":" + text.substr(14, 2) + ":" +
                       text.substr(17, 2);
  std::optional<DateTime> d = ParseStoredDate(stored);
  if (!d) return std::nullopt;
  for (size_t i = 20; i < 26; ++i)
    if (!std::isdigit(static_cast<unsigned char>(text[i]))) return std::nullopt;
  TimestampWf t;
  t.d = *d;
  t.s = std::atoi(text.substr(20).c_str());
  return t;
}

std::optional<TimestampWf> TwfConstruct(const std::optional<std::string>& str) {
  if (!str) return std::nullopt;
  const size_t length = CharLength(*str);
  // With 26 or more characters, characters 20-25 give the microseconds. With 19 to 25 characters,
  // the microseconds are 0; shorter input throws.
  if (length >= 26) return TwfMake(ToDate(str->substr(0, 19), TwfDateFormat()), ToNumber(str->substr(20, 6)));
  if (length >= 19) return TwfMake(ToDate(str->substr(0, 19), TwfDateFormat()), 0);
  ToDate("ERROR", "");  // fails as the type body's TO_DATE('ERROR') does
  throw Ora(1858);
}

std::string TwfAsString(const TimestampWf& t) { return TwfText(t); }

std::string TwfAsDateString(const TimestampWf& t) { return DateToChar(t.d, TwfDateFormat()); }

TimestampWf TwfAddSeconds(const TimestampWf& t, double sec) {
  // The argument is an INTEGER parameter: PL/SQL rounds it.
  TimestampWf r = t;
  // llround rounds halves away from zero: 1.5 adds 2 seconds and -1.5 subtracts 2.
  r.d = FromSeconds(ToSeconds(t.d) + static_cast<int64_t>(std::llround(sec)));
  if (r.d.year < 1 || r.d.year > 9999) throw Ora(1841);
  return r;
}

int64_t TwfSubTimestamp(const TimestampWf& self, const TimestampWf& other) {
  // Whole seconds only; the microseconds are ignored.
  return ToSeconds(self.d) - ToSeconds(other.d);
}

int64_t TwfCompare(const TimestampWf& self, const TimestampWf& other) {
  int64_t a = ToSeconds(self.d), b = ToSeconds(other.d);
  if (a > b) return 1;
  if (a < b) return -1;
  // With equal seconds this returns the microsecond difference, not just -1, 0 or 1: 500 against
  // 200 gives 300.
  return self.s - other.s;
}

const TwfMethod* FindTwfMethod(const std::string& name) {
  // Linear search with an exact, case-sensitive match.
  for (const TwfMethod& m : kMethods)
    if (name == m.name) return &m;
  return nullptr;
}

}  // namespace zeloci
