/*
 * Wraps the C library's clock and time-zone calls, converting between 64-bit second counts and
 * std::tm. MakeTime and LocalTime call tzset first, so a TZ changed at run time takes effect;
 * GmTime needs no zone.
 */
#include "posix/zelktime.hpp"

#include <time.h>

namespace ZelOsTime {

void Now(std::int64_t& seconds, int& milliseconds) {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  seconds = ts.tv_sec;
  milliseconds = static_cast<int>(ts.tv_nsec / 1000000);
}

bool MakeTime(std::tm& parts, std::int64_t& seconds) {
  tzset();
  parts.tm_isdst = -1;
  const time_t t = mktime(&parts);
  if (t == static_cast<time_t>(-1)) return false;
  seconds = t;
  return true;
}

bool GmTime(std::int64_t seconds, std::tm& parts) {
  const time_t t = static_cast<time_t>(seconds);
  return gmtime_r(&t, &parts) != nullptr;
}

bool LocalTime(std::int64_t seconds, std::tm& parts) {
  tzset();
  const time_t t = static_cast<time_t>(seconds);
  return localtime_r(&t, &parts) != nullptr;
}

}  // namespace ZelOsTime
