// zelktrc: the trace facility's interface.
//
// A record is written when its level does not exceed the configured level and
// its category and component bits are both selected. Call sites test IsOn
// first and format only records that will be written (ZEL_TRACE does that).
#ifndef ZELKTRC_HPP
#define ZELKTRC_HPP

#include <sstream>

#include "zelkstr.hpp"

class ZelTrace {
 public:
  static bool IsOn(unsigned long level, unsigned long category, unsigned long component) {
    return level <= _ulLevel && (category & _ulCategoryMask) != 0 &&
           (component & _ulComponentMask) != 0;
  }
  static void Write(const char* file, long line, const char* function, unsigned long level,
                    unsigned long category, unsigned long component, const ZelString& text);
  static ZelString FileName();
  static void LoadSettings();

 private:
  static inline unsigned long _ulLevel = 0;
  static inline unsigned long _ulCategoryMask = 0;
  static inline unsigned long _ulComponentMask = 0;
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

// ZEL_TRACE(5, 0x40, 0x1, "ZelX::Y", "value " << v);
#define ZEL_TRACE(level, category, component, function, expr)                             \
  do {                                                                                     \
    if (ZelTrace::IsOn((level), (category), (component))) {                                \
      std::ostringstream zelTraceText_;                                                    \
      zelTraceText_ << expr;                                                               \
      ZelTrace::Write(__FILE__, __LINE__, (function), (level), (category), (component),    \
                      ZelString(zelTraceText_.str().c_str()));                             \
    }                                                                                      \
  } while (0)

#endif
