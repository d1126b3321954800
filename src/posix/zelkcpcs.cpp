// The locale's codeset, from nl_langinfo, mapped to a CCSID by the one table of this platform.
#include "zelkcpcs.hpp"

#include <langinfo.h>
#include <strings.h>

namespace {

struct CodesetCcsid {
  const char* codeset;
  unsigned short ccsid;
};

// Names as glibc spells them; ANSI_X3.4-1968 is what the C and POSIX locales report.
constexpr CodesetCcsid kCodesets[] = {
    {"UTF-8", 1208},     {"ISO-8859-1", 819}, {"ANSI_X3.4-1968", 367}, {"US-ASCII", 367},
    {"ASCII", 367},      {"GBK", 1386},       {"SHIFT_JIS", 943},      {"EUC-JP", 954},
};

}  // namespace

unsigned short ZelOSCodesetCcsid(const char* codeset) {
  if (codeset == nullptr) return 0;
  for (const auto& entry : kCodesets) {
    if (strcasecmp(entry.codeset, codeset) == 0) return entry.ccsid;
  }
  return 0;
}

unsigned short ZelOSGetACP() { return ZelOSCodesetCcsid(nl_langinfo(CODESET)); }
