// zelktrc: the trace facility. Records carry a level, a category bit and a component bit;
// one is written when its level does not exceed the configured level and both bits are
// selected by the configured masks. Settings come from ZelProfile::Setting.
#ifndef ZELKTRC_HPP
#define ZELKTRC_HPP

#include <sstream>

#include "zelkstr.hpp"

class ZelTrace {
 public:
  // Three comparisons, made at the call site before anything is formatted.
  static bool IsOn(unsigned long level, unsigned long category, unsigned long component) {
    return level <= _ulLevel && (category & _ulCategoryMask) != 0 &&
           (component & _ulComponentMask) != 0;
  }

  // Writes one record (loading the settings first if they never were).
  static void Write(const char* file, long line, const char* function, unsigned long level,
                    unsigned long category, unsigned long component, const ZelString& text);

  // The trace file name (settings loaded first if they never were).
  static ZelString FileName();

  // (Re)reads the settings; closes the trace file, which the next record reopens.
  static void LoadSettings();

  // The configured values, for diagnostics and tests.
  static unsigned long Level() { return _ulLevel; }
  static unsigned long CategoryMask() { return _ulCategoryMask; }
  static unsigned long ComponentMask() { return _ulComponentMask; }
  static bool IsLoaded();

 private:
  friend struct ZelTraceExitGuard;
  // Until the first load these hold the widest values, so the first guarded call site
  // reaches Write, which loads the settings and then tests the record again.
  static inline constinit unsigned long _ulLevel = ~0UL;
  static inline constinit unsigned long _ulCategoryMask = ~0UL;
  static inline constinit unsigned long _ulComponentMask = ~0UL;
};

// Writes " >entry" on construction and " <exit" on destruction (category 0x1).
class ZelTraceScope {
 public:
  ZelTraceScope(const char* file, long line, const char* function, unsigned long level,
                unsigned long component);
  ~ZelTraceScope();
  ZelTraceScope(const ZelTraceScope&) = delete;
  ZelTraceScope& operator=(const ZelTraceScope&) = delete;

 private:
  const char* _pszFile;
  long _lLine;
  const char* _pszFunction;
  unsigned long _ulLevel;
  unsigned long _ulComponent;
};

// Call-site form: nothing is formatted unless the record is written.
//   ZEL_TRACE(5, 0x40, 0x1, "ZelX::Y", "value " << v);
#define ZEL_TRACE(level, category, component, function, expr)                             \
  do {                                                                                     \
    if (ZelTrace::IsOn((level), (category), (component))) {                                \
      std::ostringstream zelTraceText_;                                                    \
      zelTraceText_ << expr;                                                               \
      ZelTrace::Write(__FILE__, __LINE__, (function), (level), (category), (component),    \
                      ZelString(zelTraceText_.str().c_str()));                             \
    }                                                                                      \
  } while (0)

// The record of a failed system call (category 0x4):
//   call + "() , RetCode = " + rc + " , ReasonCode = 0 , " + tail
// rc and tail are stream expressions, like the text of ZEL_TRACE.
#define ZEL_TRACE_FAILED_CALL(level, component, function, call, rc, tail)                  \
  ZEL_TRACE(level, 0x4, component, function,                                             \
            call << "() , RetCode = " << rc << " , ReasonCode = " << 0 << " , " << tail)

#endif
