// zelkdbg: contract checks. Each formats its message into one process-wide
// buffer, writes "Assertion fired" to the trace and throws
// ZelAssertionException whose condition is that message. None returns.
#ifndef ZELKDBG_HPP
#define ZELKDBG_HPP

[[noreturn]] void zelkRequire(const char* condition, const char* file, long line);
[[noreturn]] void zelkEnsure(const char* condition, const char* file, long line);
[[noreturn]] void zelkInvariant(const char* condition, const char* file, long line);
[[noreturn]] void zelkAssert(const char* condition, const char* file, long line);

// The condition's source text is what the message shows; the _TEXT forms take
// the shown text explicitly where it differs from the tested expression.
#define ZEL_REQUIRE(cond) ((cond) ? (void)0 : zelkRequire(#cond, __FILE__, __LINE__))
#define ZEL_ENSURE(cond) ((cond) ? (void)0 : zelkEnsure(#cond, __FILE__, __LINE__))
#define ZEL_INVARIANT(cond) ((cond) ? (void)0 : zelkInvariant(#cond, __FILE__, __LINE__))
#define ZEL_ASSERT(cond) ((cond) ? (void)0 : zelkAssert(#cond, __FILE__, __LINE__))

#define ZEL_REQUIRE_TEXT(cond, text) ((cond) ? (void)0 : zelkRequire(text, __FILE__, __LINE__))
#define ZEL_ENSURE_TEXT(cond, text) ((cond) ? (void)0 : zelkEnsure(text, __FILE__, __LINE__))
#define ZEL_INVARIANT_TEXT(cond, text) ((cond) ? (void)0 : zelkInvariant(text, __FILE__, __LINE__))
#define ZEL_ASSERT_TEXT(cond, text) ((cond) ? (void)0 : zelkAssert(text, __FILE__, __LINE__))

#endif
