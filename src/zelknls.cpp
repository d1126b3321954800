#include "zelknls.hpp"

#include <cerrno>
#include <ctime>
#include <sstream>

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
    if (ZelTrace::IsOn(0, 0x4, 0x1)) {
      std::ostringstream text;
      text << service << "() , RetCode = " << " Rc=" << error << " , ReasonCode = " << 0 << " , ";
      ZelTrace::Write(__FILE__, __LINE__, "ZelNLS::StringFrom", 0, 0x4, 0x1,
                      ZelString(text.str().c_str()));
    }
    return ZelString("");
  }
  return ZelString(buffer);
}

}  // namespace

ZelString ZelNLS::StringFrom(const ZelTimeStamp& ts, bool local) {
  if (ts.IsNull()) return ZelString();
  std::tm parts{};
  parts.tm_year = ts.Year(local) - 1900;
  parts.tm_mon = ts.Month(local) - 1;
  parts.tm_mday = ts.Day(local);
  parts.tm_wday = ts.WeekDay(local);
  parts.tm_yday = ts.YearDay(local) - 1;
  parts.tm_hour = ts.Hour(local);
  parts.tm_min = ts.Minute(local);
  parts.tm_sec = ts.Second(local);
  parts.tm_isdst = -1;
  ZelString text = FormatPart(parts, "%x", "GetDateFormat");
  text += " ";
  text += FormatPart(parts, "%X", "GetTimeFormat");
  return text;
}
