// Crashes on purpose, in the way its argument names, so that tests can read the crash
// report it leaves in the trace file. It never calls the crash report itself: the
// handler must be there only because the program links the kernel.
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

int* volatile s_null = nullptr;
volatile int s_zero = 0;
volatile int s_never = -1;

// The faults must happen for real, also where the sanitizers would stop them first.
__attribute__((noinline, no_sanitize("undefined"))) int Crash(const char* how) {
  if (std::strcmp(how, "segv") == 0) {
    *s_null = 1;
  } else if (std::strcmp(how, "fpe") == 0) {
    return 7 / s_zero;
  } else if (std::strcmp(how, "abort") == 0) {
    std::abort();
  }
  return -1;
}

[[gnu::noinline]] int Inner(const char* how) { return Crash(how) + 1; }
[[gnu::noinline]] int Outer(const char* how) { return Inner(how) + 1; }

[[gnu::noinline]] int Recurse(volatile char* previous, int depth) {
  if (depth == s_never) return 0;
  volatile char frame[512];
  frame[0] = static_cast<char>(depth);
  return Recurse(frame, depth + 1) + previous[0];
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: zelkxhdl_crash segv|fpe|abort|stack\n");
    return 2;
  }
  if (std::strcmp(argv[1], "stack") == 0) {
    volatile char start = 0;
    return Recurse(&start, 0);
  }
  return Outer(argv[1]);
}
