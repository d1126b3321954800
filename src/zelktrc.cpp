// Placeholder of the trace facility: the interface is final, the settings
// stay at their defaults (nothing is written).
#include "zelktrc.hpp"

void ZelTrace::Write(const char*, long, const char*, unsigned long, unsigned long, unsigned long,
                     const ZelString&) {}

ZelString ZelTrace::FileName() { return ZelString("zeltrc.log"); }

void ZelTrace::LoadSettings() {}

ZelTraceScope::ZelTraceScope(const char* file, long line, const char* function,
                             unsigned long level, unsigned long component)
    : _pszFile(file), _lLine(line), _pszFunction(function), _ulLevel(level),
      _ulComponent(component) {
  if (ZelTrace::IsOn(_ulLevel, 0x1, _ulComponent))
    ZelTrace::Write(_pszFile, _lLine, _pszFunction, _ulLevel, 0x1, _ulComponent, " >entry");
}

ZelTraceScope::~ZelTraceScope() {
  if (ZelTrace::IsOn(_ulLevel, 0x1, _ulComponent))
    ZelTrace::Write(_pszFile, _lLine, _pszFunction, _ulLevel, 0x1, _ulComponent, " <exit");
}
