// zelzm340 run as a process in a scratch folder over a registry file that names the
// runtime database, for the migration tests.
#ifndef ZELTESTMIG_HPP
#define ZELTESTMIG_HPP

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "zelkproc.hpp"

namespace zeltest {

struct MigrationRun {
  ZelProcessResult process;
  std::string log;   // what this run appended to zelzm340.log (a regular file only)
  int exitCode() const { return process.exitCode; }
  const std::string& console() const { return process.err; }
};

// dir/registry.reg: configuration TEST, the current one, naming db with userId (none
// when not given) and password, the latter stored scrambled.
void WriteMigrationRegistry(const std::filesystem::path& dir, const std::string& db,
                            const std::optional<std::string>& userId, const std::string& password);

// zelzm340 with args in dir over dir/registry.reg; env is added to a cleaned
// environment (no fault seam, no trace, no configuration override unless given).
MigrationRun RunMigration(const std::filesystem::path& dir, const std::vector<std::string>& args,
                          const std::map<std::string, std::string>& env = {});

// How often what occurs in text.
std::size_t Count(const std::string& text, const std::string& what);

}  // namespace zeltest

#endif
