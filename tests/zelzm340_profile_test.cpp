// zelzm340 reading its configuration profile from a registry file as Windows exports it:
// UTF-16LE with a byte-order mark and CRLF line ends.
#include <gtest/gtest.h>

#include <string>

#include "zelkprf.hpp"
#include "zeltestenv.hpp"
#include "zeltestsample.hpp"

namespace {

// UTF-16LE of ASCII text, with the byte-order mark.
std::string Utf16le(const std::string& ascii) {
  // The mark comes first so the reader can tell the encoding before any text; the loop then adds
  // two bytes per character.
  std::string out = "\xFF\xFE";
  for (char c : ascii) {
    // Each character becomes its own byte followed by a zero byte, so "A" gives 'A','\0'; only
    // ASCII input maps this way.
    out.push_back(c);
    out.push_back('\0');
  }
  return out;
}

TEST(ZelzmProfile, Utf16RegistryFileFindsTheDatabase) {
  zeltest::TempDir dir;
  const auto db = dir / "rt330";
  const ZelProcessResult made = zeltest::MakeSample(db, "330", 0);
  ASSERT_EQ(made.exitCode, 0) << made.out << made.err;

  std::string regPath = db.string();
  std::string escaped;
  // Backslashes are doubled because string values in a .reg file escape them, so C:\db is written
  // as C:\\db.
  for (char c : regPath) escaped += c == '\\' ? std::string("\\\\") : std::string(1, c);
  const std::string root = "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Halvard\\Orvane\\3.2\\Configuration";
  // The default configuration names the WIN key, which holds the database, the user id and the
  // password in its hidden form.
  zeltest::WriteFile(dir / "registry.reg",
                     Utf16le("Windows Registry Editor Version 5.00\r\n\r\n" + root +
                             "]\r\n\"DefaultConfigurationID\"=\"WIN\"\r\n\r\n" + root +
                             "\\WIN]\r\n\"RTDatabase\"=\"" + escaped +
                             "\"\r\n\"RTDatabaseUserID\"=\"OMBRA\"\r\n\"RTDatabasePassword\"=\"" +
                             std::string(ZelProfile::HidePassword(zeltest::kSamplePassword)) +
                             "\"\r\n"));
  ZelProcessOptions options;
  options.workDir = dir.path().string();
  options.env["ZEL_REGISTRY_FILE"] = (dir / "registry.reg").string();
  // Unsetting these leaves the registry file as the only source of the profile.
  options.unsetEnv = {"ZEL_DEFAULT_CONFIGURATION", "ZEL_REGISTRY_ROOT", "NLSPATH"};
  const ZelProcessResult info = zeltest::RunBin("zelzm340", {"-i"}, options);
  EXPECT_EQ(info.exitCode, 0) << info.err;
  EXPECT_NE(info.err.find("ZEL30506I"), std::string::npos) << info.err;   // name from the profile
  // The path and release in the messages show that the sample made above was found and its record
  // read.
  EXPECT_NE(info.err.find(db.string()), std::string::npos) << info.err;
  EXPECT_NE(info.err.find("3.3.0"), std::string::npos) << info.err;
}

}  // namespace
