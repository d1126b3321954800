#include "zelksysi.hpp"

#include <stdlib.h>
#include <unistd.h>

#include <cerrno>

int ZelSysPutEnv(char* text) {
  // glibc removes the variable for a text without "=".
  return ::putenv(text) == 0 ? 0 : errno;
}

std::size_t ZelSysExecutablePath(char* buffer, std::size_t size) {
  if (size == 0) return 0;
  const ssize_t n = ::readlink("/proc/self/exe", buffer, size);
  // readlink does not terminate, and a path that fills the buffer may have been cut.
  const std::size_t length = n > 0 && static_cast<std::size_t>(n) < size ? static_cast<std::size_t>(n) : 0;
  buffer[length] = '\0';
  return length;
}
