/*
 * Implements the four contract checks. Each passes its own message format and name to Fire, which
 * writes the message into g_szCheckMessage, traces it and throws.
 */
#include "zelkdbg.hpp"

#include <cstdio>

#include "zelkexc.hpp"
#include "zelktrc.hpp"

namespace {

// The last contract-check message; longer texts are cut at 719 characters.
char g_szCheckMessage[720];

[[noreturn]] void Fire(const char* format, const char* function, long originLine,
                       const char* condition, const char* file, long line) {
  // The format takes file, line and condition in that order. A null file or condition prints as
  // "<null>", and snprintf cuts the text to fit the buffer.
  std::snprintf(g_szCheckMessage, sizeof g_szCheckMessage, format, file ? file : "<null>", line,
                condition ? condition : "<null>");
  if (ZelTrace::IsOn(0, 0x2, 0x1))
    ZelTrace::Write(__FILE__, originLine, function, 0, 0x2, 0x1, "Assertion fired");
  // The origin is this file and the check function's own line; the failed check's file and line
  // are in the message.
  zelkThrow(ZelAssertionException(ZelOrigin(__FILE__, originLine, function),
                                  ZelString(g_szCheckMessage)));
}

}  // namespace

void zelkRequire(const char* condition, const char* file, long line) {
  Fire("*** Pre-condition failed in %s(%ld): %s", "zelkRequire", __LINE__, condition, file, line);
}

void zelkEnsure(const char* condition, const char* file, long line) {
  Fire("*** Post-condition failed in %s(%ld): %s", "zelkEnsure", __LINE__, condition, file, line);
}

void zelkInvariant(const char* condition, const char* file, long line) {
  Fire("*** Invariant failed in %s(%ld): %s", "zelkInvariant", __LINE__, condition, file, line);
}

void zelkAssert(const char* condition, const char* file, long line) {
  Fire("*** Assertion failed in %s(%ld): %s", "zelkAssert", __LINE__, condition, file, line);
}
