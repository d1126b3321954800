/*
 * Builds the setting for runs of the message-catalog probe program. It writes a registry file that
 * names an installation language, then runs the probe in its own temporary folder with a fixed
 * locale and cleared language variables. The log the probe wrote is read back before the folder is
 * removed.
 */
#include "zelmsgprobe.hpp"

namespace zeltest {

// The language is part of the file name, so registry files for several languages can sit in one
// folder side by side.
std::filesystem::path WriteLanguageRegistry(const TempDir& dir, const std::string& language) {
  std::filesystem::path file = dir / ("registry-" + language + ".reg");
  WriteFile(file,
            "Windows Registry Editor Version 5.00\r\n\r\n"
            "[HKEY_LOCAL_MACHINE\\Software\\Halvard\\Orvane\\3.2\\Installation]\r\n"
            "\"Language\"=\"" + language + "\"\r\n");
  return file;
}

ProbeRun RunProbe(const std::string& catalog, const std::vector<std::string>& steps,
                  const std::map<std::string, std::string>& env,
                  const std::filesystem::path& probe) {
  TempDir dir;
  std::filesystem::path log = dir / "probe.log";
  ZelProcessOptions options;
  options.workDir = dir.path().string();
  options.unsetEnv = {"NLSPATH", "ZEL_CONSOLE_CODEPAGE", "LANG", "LC_MESSAGES", "LC_CTYPE"};
  options.env["LC_ALL"] = "C.UTF-8";
  options.env["LOCPATH"] = LocaleDir().string();
  options.env["ZEL_REGISTRY_FILE"] = WriteLanguageRegistry(dir).string();
  for (const auto& [name, value] : env) options.env[name] = value;

  // The probe's arguments are the catalog, then the log path, then each step in the given order.
  std::vector<std::string> args = {catalog, log.string()};
  args.insert(args.end(), steps.begin(), steps.end());
  ProbeRun run;
  run.result = ZelRunProcess(probe.string(), args, options);
  // The folder goes away when dir is destroyed on return, so the log has to be read here. If the
  // probe never created it, log stays empty.
  if (std::filesystem::exists(log)) run.log = ReadFile(log);
  return run;
}

}  // namespace zeltest
