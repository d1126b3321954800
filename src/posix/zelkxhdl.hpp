// zelkxhdl: the crash report.
//
// A handler for the fatal signals (SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT) is installed
// during static initialisation. When one arrives it appends one report (code, fault
// address, registers, call stack) to the trace file with a single write, once per process,
// and then lets the signal's default action end the process.
//
// The handler must not allocate, so it cannot ask the trace facility for the file name
// when the crash happens: whoever (re)computes the trace file name hands it over here.
#ifndef ZELKXHDL_HPP
#define ZELKXHDL_HPP

#include <cstdint>

namespace ZelCrashReport {

// True once the handler is in place (it is, before main runs).
bool IsInstalled();

// The file the report is appended to; "zeltrc.log" until set. Longer names than the
// handler's buffer (4095 bytes) are ignored and the previous name stays.
void SetFileName(const char* name);
const char* FileName();

// The exception code and name a fatal signal is reported with. code is the signal's
// si_code (SEGV_MAPERR, FPE_INTDIV, ...); stackFault tells a fault next to the stack pointer.
struct Code {
  std::uint32_t code;
  const char* name;
};
Code CodeFor(int signal, int code, bool stackFault);

}  // namespace ZelCrashReport

#endif
