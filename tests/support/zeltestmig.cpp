// zelzm340 run as a process for the migration tests.
#include "zeltestmig.hpp"

#include "zelkprf.hpp"
#include "zeltestenv.hpp"

namespace zeltest {

// Writes configuration TEST and marks it as the default one. The RTDatabaseUserID line is left out
// when userId is empty. The password is stored only in the form ZelProfile::HidePassword returns.
void WriteMigrationRegistry(const std::filesystem::path& dir, const std::string& db,
                            const std::optional<std::string>& userId, const std::string& password) {
  const std::string root = "[HKEY_LOCAL_MACHINE\\Software\\Halvard\\Orvane\\3.2";
  std::string text = "Windows Registry Editor Version 5.00\n\n" + root +
                     "\\Configuration]\n\"DefaultConfigurationID\"=\"TEST\"\n\n" + root +
                     "\\Configuration\\TEST]\n\"RTDatabase\"=\"" + db + "\"\n";
  if (userId) text += "\"RTDatabaseUserID\"=\"" + *userId + "\"\n";
  text += "\"RTDatabasePassword\"=\"" + std::string(ZelProfile::HidePassword(password.c_str())) + "\"\n";
  WriteFile(dir / "registry.reg", text);
}

MigrationRun RunMigration(const std::filesystem::path& dir, const std::vector<std::string>& args,
                          const std::map<std::string, std::string>& env) {
  // The log can be kept between runs in dir, so its earlier content is captured first. Only what
  // this run adds is returned.
  const auto logFile = dir / "zelzm340.log";
  // A log that is no regular file (a device, say) is not read back.
  const bool readLog = !std::filesystem::exists(logFile) || std::filesystem::is_regular_file(logFile);
  const std::string before = readLog && std::filesystem::exists(logFile) ? ReadFile(logFile) : "";
  ZelProcessOptions options;
  options.workDir = dir.string();
  options.env = env;
  options.env["ZEL_REGISTRY_FILE"] = (dir / "registry.reg").string();
  // A short lock wait keeps runs that hit a held database lock from blocking the test for long.
  options.env["ZEL_DB_LOCK_WAIT_MS"] = "200";
  options.unsetEnv = {"ZEL_DEFAULT_CONFIGURATION", "ZEL_REGISTRY_ROOT", "ZEL_TRACE_CRITERIA",
                      "NLSPATH", "ZEL_OCI_FAULT_STATEMENT", "ZEL_OCI_FAULT_KILL",
                      "ZEL_OCI_FAULT_COMMIT", "ZEL_OCI_FAULT_PREPARE", "ZEL_OCI_FAULT_SESSION_END"};
  // A variable the caller sets in env is taken off the unset list, so a test can turn on a fault
  // or trace variable on purpose.
  for (const auto& [name, value] : env) std::erase(options.unsetEnv, name);
  MigrationRun run;
  run.process = RunBin("zelzm340", args, options);
  if (readLog && std::filesystem::exists(logFile)) run.log = ReadFile(logFile).substr(before.size());
  return run;
}

// The search starts again one character after each hit, so overlapping matches count: Count("aaa",
// "aa") is 2.
std::size_t Count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

}  // namespace zeltest
