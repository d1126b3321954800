// zelkproc: runs another program and collects what it wrote.
// Used by tests and tools that drive the built programs as real processes.
#ifndef ZELKPROC_HPP
#define ZELKPROC_HPP

#include <map>
#include <string>
#include <vector>

struct ZelProcessResult {
  int exitCode = -1;     // 0..255 when the program exited, -1 when it died from a signal
  int signal = 0;        // the signal that ended it, or 0
  std::string out;       // everything written to standard output
  std::string err;       // everything written to standard error
};

struct ZelProcessOptions {
  std::string workDir;                       // empty: inherit
  std::map<std::string, std::string> env;    // added to (or replacing in) the inherited environment
  std::vector<std::string> unsetEnv;         // removed from the inherited environment
  std::string input;                         // written to standard input, then closed
};

// Runs program (a path) with args (argv[1..]) and waits for it.
// Throws std::runtime_error when the program cannot be started at all.
ZelProcessResult ZelRunProcess(const std::string& program,
                               const std::vector<std::string>& args,
                               const ZelProcessOptions& options = {});

#endif
