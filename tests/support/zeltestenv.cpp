/*
 * Finds the build-time folders from compile definitions and makes unique scratch folders below the
 * build tree. It also reads and writes whole files in binary mode and runs built programs by name,
 * so tests can start child processes and check what they leave behind.
 */
#include "zeltestenv.hpp"

#include <atomic>
#include <random>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace zeltest {

std::filesystem::path BinDir() { return ZEL_BIN_DIR; }
std::filesystem::path SourceDir() { return ZEL_SOURCE_DIR; }
std::filesystem::path BuildDir() { return ZEL_BUILD_DIR; }
std::filesystem::path LocaleDir() { return ZEL_LOCALE_DIR; }

TempDir::TempDir() {
  // The random number keeps separate test processes that share the build tree apart. The counter
  // keeps folders within one process apart. If a name is already taken, create_directory returns
  // false and the loop tries a new name.
  static std::atomic<unsigned> counter{0};
  auto base = BuildDir() / "tmp";
  std::filesystem::create_directories(base);
  for (;;) {
    auto candidate = base / ("t" + std::to_string(std::random_device{}()) + "_" +
                             std::to_string(counter++));
    if (std::filesystem::create_directory(candidate)) {
      _path = candidate;
      return;
    }
  }
}

// Errors go into ec, so the destructor never throws. A folder that is already gone is not an error
// here.
TempDir::~TempDir() {
  std::error_code ec;
  // A test may have made the folder read-only; give it back before removing.
  std::filesystem::permissions(_path, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ec);
  std::filesystem::remove_all(_path, ec);
}

// Binary mode keeps "\r\n" bytes exactly as they are, which the registry files and output
// comparisons depend on.
std::string ReadFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + file.string());
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// trunc replaces any earlier content, so Write-style helpers always produce the whole file.
void WriteFile(const std::filesystem::path& file, const std::string& text) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  if (!out) throw std::runtime_error("cannot write " + file.string());
  out << text;
}

ZelProcessResult RunBin(const std::string& name, const std::vector<std::string>& args,
                        const ZelProcessOptions& options) {
  return ZelRunProcess((BinDir() / name).string(), args, options);
}

}  // namespace zeltest
