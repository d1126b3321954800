// Helpers of the message catalog and mirror tests: a registry that names the
// installation language, and runs of the probe program in a fresh process.
#ifndef ZELMSGPROBE_HPP
#define ZELMSGPROBE_HPP

#include <filesystem>
#include <string>
#include <vector>

#include "zeltestenv.hpp"

namespace zeltest {

// Writes a registry file whose installation language is language; returns its path.
std::filesystem::path WriteLanguageRegistry(const TempDir& dir, const std::string& language = "enu");

struct ProbeRun {
  ZelProcessResult result;
  std::string log;   // what the run appended to its log file
};

// Runs the probe (tests/probe/zelkmsgprobe.cpp) with catalog and steps, in its own
// temporary folder. The environment starts without NLSPATH and ZEL_CONSOLE_CODEPAGE,
// with the C.UTF-8 locale and an English installation; env adds to or overrides it.
ProbeRun RunProbe(const std::string& catalog, const std::vector<std::string>& steps,
                  const std::map<std::string, std::string>& env = {},
                  const std::filesystem::path& probe = BuildDir() / "tests" / "zelkmsgprobe");

}  // namespace zeltest

#endif
