// zelknls: timestamps as text in the user's locale.
#ifndef ZELKNLS_HPP
#define ZELKNLS_HPP

#include "zelkdat.hpp"
#include "zelkstr.hpp"

class ZelNLS {
 public:
  // The locale's short date, a blank and the locale's time; local time when local is set.
  // A null timestamp gives a null string, and so does one that the runtime cannot convert
  // to local time when local is set.
  static ZelString StringFrom(const ZelTimeStamp& ts, bool local = false);
};

#endif
