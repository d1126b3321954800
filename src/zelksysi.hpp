// zelksysi: the operating system's calls about the process itself: its environment and the
// path of its executable.
#ifndef ZELKSYSI_HPP
#define ZELKSYSI_HPP

#include <cstddef>

// Hands text ("NAME=value", or "NAME" to remove the variable) to the process environment,
// which keeps using that memory. 0 on success, else the system error number.
int ZelSysPutEnv(char* text);

// Copies the executable's full path into buffer (size bytes, NUL-terminated) and returns its
// length; 0 (empty buffer) when the system cannot tell or the path does not fit.
// Safe to call from a signal handler.
std::size_t ZelSysExecutablePath(char* buffer, std::size_t size);

#endif
