#include "zelksysi.hpp"

#include <stdlib.h>

#include <cerrno>

int ZelSysPutEnv(char* text) {
  // glibc removes the variable for a text without "=".
  return ::putenv(text) == 0 ? 0 : errno;
}
