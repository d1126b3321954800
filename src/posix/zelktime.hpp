// zelktime: the runtime library's clock and time-zone services, as the kernel needs them.
// Calendar parts travel as std::tm (tm_year counts from 1900, tm_mon from 0).
#ifndef ZELKTIME_HPP
#define ZELKTIME_HPP

#include <cstdint>
#include <ctime>

namespace ZelOsTime {

// Current time: whole seconds since 1970-01-01 UTC and the milliseconds of that second.
void Now(std::int64_t& seconds, int& milliseconds);

// Reads parts as local time (time zone freshly read from TZ; tm_isdst left to the runtime).
// False when the runtime cannot represent them (its result is -1).
bool MakeTime(std::tm& parts, std::int64_t& seconds);

// Breaks seconds down into UTC or local calendar parts; false when the runtime cannot.
bool GmTime(std::int64_t seconds, std::tm& parts);
bool LocalTime(std::int64_t seconds, std::tm& parts);

}  // namespace ZelOsTime

#endif
