#include "zelknls.hpp"

#include <cerrno>
#include <ctime>

#include "zelktrc.hpp"

namespace {

constexpr std::size_t kBufferSize = 40;

// Formats one part (the locale's date or time) into a 40-character buffer.
// A failure leaves the part empty and is recorded as a failed system call.
ZelString FormatPart(const std::tm& parts, const char* format, const char* service) {
  char buffer[kBufferSize];
  errno = 0;
  if (std::strftime(buffer, sizeof buffer, format, &parts) == 0) {
    const int error = errno;
    // This record names the error after its own " Rc=", where the others give it bare.
    ZEL_TRACE_FAILED_CALL(0, 0x1, "ZelNLS::StringFrom", service, " Rc=" << error, "");
    return ZelString("");
  }
  return ZelString(buffer);
}

}  // namespace

ZelString ZelNLS::StringFrom(const ZelTimeStamp& ts, bool local) {
  if (ts.IsNull()) return ZelString();
  // Converted once for all its parts. A time without a local form has no text: its UTC
  // parts would pass for local time.
  ZelTimeStamp view(ts);
  if (local && !view.ToLocal()) {
    ZEL_TRACE(0, 0x2, 0x1, "ZelNLS::StringFrom",
              "No local time for " << view.FullText() << " UTC");
    return ZelString();
  }
  std::tm parts{};
  parts.tm_year = view.Year() - 1900;
  parts.tm_mon = view.Month() - 1;
  parts.tm_mday = view.Day();
  parts.tm_wday = view.WeekDay();
  parts.tm_yday = view.YearDay() - 1;
  parts.tm_hour = view.Hour();
  parts.tm_min = view.Minute();
  parts.tm_sec = view.Second();
  parts.tm_isdst = -1;
  ZelString text = FormatPart(parts, "%x", "GetDateFormat");
  text += " ";
  text += FormatPart(parts, "%X", "GetTimeFormat");
  return text;
}
