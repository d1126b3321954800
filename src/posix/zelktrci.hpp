// zelktrci: the operating-system calls of the trace facility.
// Failures are reported through results only; the trace never raises.
#ifndef ZELKTRCI_HPP
#define ZELKTRCI_HPP

#include <cstddef>
#include <string>

namespace ZelOsTrace {

// Opens path for appending, creating it with read and write permission when missing.
// Returns the descriptor, or -1.
int OpenAppend(const char* path);
// Writes all bytes with one call; errors are the caller's to ignore.
long Write(int fd, const char* data, std::size_t length);
void Close(int fd);
int Remove(const char* path);
int Rename(const char* from, const char* to);

long ProcessId();
long ThreadId();

// The executable's file name without directory and without the part from its last ".",
// or "unknown". Read once and cached.
const std::string& ProgramName();

}  // namespace ZelOsTrace

#endif
