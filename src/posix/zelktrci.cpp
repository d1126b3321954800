/*
 * Thin wrappers over POSIX file, process and thread-id calls for the trace facility, returning the
 * system's results unchanged, plus the program name taken once from the executable path.
 */
#include "posix/zelktrci.hpp"

#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "zelksysi.hpp"

namespace ZelOsTrace {

int OpenAppend(const char* path) {
  return open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
}

long Write(int fd, const char* data, std::size_t length) { return write(fd, data, length); }

void Close(int fd) { close(fd); }

int Remove(const char* path) { return remove(path); }

int Rename(const char* from, const char* to) { return rename(from, to); }

long ProcessId() { return static_cast<long>(getpid()); }

long ThreadId() { return static_cast<long>(syscall(SYS_gettid)); }

namespace {

std::string ReadProgramName() {
  char path[PATH_MAX];
  if (ZelSysExecutablePath(path, sizeof path) == 0) return "unknown";
  std::string name(path);
  // find_last_of returns npos when there is no '/', and npos + 1 wraps to 0, so nothing is erased.
  // For example, /usr/bin/zelreg.bin becomes zelreg.bin, then zelreg.
  name.erase(0, name.find_last_of('/') + 1);
  const std::size_t dot = name.find_last_of('.');
  if (dot != std::string::npos) name.erase(dot);
  return name.empty() ? "unknown" : name;
}

}  // namespace

const std::string& ProgramName() {
  // Never destroyed: records may still be written while the process winds down.
  static const std::string* name = new std::string(ReadProgramName());
  return *name;
}

}  // namespace ZelOsTrace
