/*
 * Keeps one process-wide trace-file state that Configure sets and Append uses. Append opens the
 * file on its first record, stops trying after kMaxFailedOpens failures in a row, and with
 * flip-flop calls Rotate past the limit. Rotate closes the file and renames it to name + ".bak";
 * the next Append opens a fresh file.
 */
#include "zelktrcb.hpp"

#include "posix/zelktrci.hpp"

namespace {

struct FileState {
  std::string name = "zeltrc.log";
  bool flipFlop = false;
  std::uint64_t limit = ZelTraceFile::kDefaultLimit;
  int fd = -1;
  int failedOpens = 0;
  // Counts bytes appended since this open, not the file's size, so text already in the file does
  // not count toward the limit.
  std::uint64_t written = 0;
};

// Never destroyed: records may be written from other objects' destructors at exit.
FileState& State() {
  static FileState* state = new FileState;
  return *state;
}

}  // namespace

void ZelTraceFile::Configure(const std::string& name, bool flipFlop, std::uint64_t limit) {
  Close();
  FileState& s = State();
  s.name = name;
  s.flipFlop = flipFlop;
  s.limit = limit;
  s.failedOpens = 0;
}

void ZelTraceFile::Close() {
  FileState& s = State();
  if (s.fd >= 0) ZelOsTrace::Close(s.fd);
  s.fd = -1;
  s.written = 0;
}

void ZelTraceFile::Append(const char* line, std::size_t length) {
  FileState& s = State();
  if (s.fd < 0) {
    // Records are dropped until Configure or Rotate clears the count.
    if (s.failedOpens >= kMaxFailedOpens) return;
    s.fd = ZelOsTrace::OpenAppend(s.name.c_str());
    if (s.fd < 0) {
      ++s.failedOpens;
      return;
    }
    s.failedOpens = 0;
    s.written = 0;
  }
  // Write errors lose the record; the trace has nowhere to report them.
  ZelOsTrace::Write(s.fd, line, length);
  s.written += length;
  // Tested after the write, so one record can take the file past limit before rotation.
  if (s.flipFlop && s.written > s.limit) Rotate();
}

void ZelTraceFile::Rotate() {
  Close();
  State().failedOpens = 0;
  const std::string& name = State().name;
  const std::string backup = name + ".bak";
  ZelOsTrace::Remove(backup.c_str());
  ZelOsTrace::Rename(name.c_str(), backup.c_str());
}

const std::string& ZelTraceFile::Name() { return State().name; }
bool ZelTraceFile::FlipFlop() { return State().flipFlop; }
std::uint64_t ZelTraceFile::Limit() { return State().limit; }
