// Shared helpers for the tests: where things are, scratch folders, files, child programs.
#ifndef ZELTESTENV_HPP
#define ZELTESTENV_HPP

#include <filesystem>
#include <string>
#include <vector>

#include "zelkproc.hpp"

namespace zeltest {

std::filesystem::path BinDir();      // built programs and catalogs
std::filesystem::path SourceDir();   // the source tree
std::filesystem::path BuildDir();    // the build tree
std::filesystem::path LocaleDir();   // generated test locales (LOCPATH)

// A fresh folder below the build tree, removed again when the object goes.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return _path; }
  std::filesystem::path operator/(const std::string& name) const { return _path / name; }

 private:
  std::filesystem::path _path;
};

std::string ReadFile(const std::filesystem::path& file);
void WriteFile(const std::filesystem::path& file, const std::string& text);

// Runs a built program from BinDir() by name.
ZelProcessResult RunBin(const std::string& name, const std::vector<std::string>& args,
                        const ZelProcessOptions& options = {});

}  // namespace zeltest

#endif
