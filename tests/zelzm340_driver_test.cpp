// zelzm340 as a process: its options, its profile paths and its exit codes, read back
// from the console (standard error) and the log file zelzm340.log.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "zelkprf.hpp"
#include "zeltestenv.hpp"
#include "zeltestoci.hpp"

namespace {

const std::string kRoot = "[HKEY_LOCAL_MACHINE\\Software\\Halvard\\Orvane\\3.2";
const std::string kHeader = "Windows Registry Editor Version 5.00\n\n";

// A registry whose default configuration TEST holds the given values.
std::string Registry(const std::string& values, const std::string& more = "") {
  return kHeader + kRoot + "\\Configuration]\n\"DefaultConfigurationID\"=\"TEST\"\n\n" + kRoot +
         "\\Configuration\\TEST]\n" + values + "\n" + more;
}

struct DriverRun {
  ZelProcessResult process;
  std::string log;
};

class Zelzm340 : public ::testing::Test {
 protected:
  // Runs zelzm340 in a fresh working folder over the registry text given.
  DriverRun Run(const std::vector<std::string>& args, const std::string& registry = Registry("")) {
    zeltest::WriteFile(_dir / "registry.reg", registry);
    ZelProcessOptions options;
    options.workDir = _dir.path().string();
    options.env["ZEL_REGISTRY_FILE"] = (_dir / "registry.reg").string();
    // Net service names resolve below the working folder: only databases a test made exist.
    options.env["ZEL_DB_HOME"] = _dir.path().string();
    options.unsetEnv = {"ZEL_DEFAULT_CONFIGURATION", "ZEL_REGISTRY_ROOT", "ZEL_TRACE_CRITERIA",
                        "NLSPATH"};
    DriverRun run;
    run.process = zeltest::RunBin("zelzm340", args, options);
    const auto log = _dir / "zelzm340.log";
    if (std::filesystem::is_regular_file(log)) run.log = zeltest::ReadFile(log);
    // The program speaks through its messages only, and never on standard output.
    EXPECT_EQ(run.process.out, "");
    return run;
  }

  zeltest::TempDir _dir;
};

// The message identifiers, in this order, each once.
void ExpectMessages(const std::string& text, const std::vector<std::string>& ids) {
  std::size_t at = 0;
  for (const std::string& id : ids) {
    const std::size_t found = text.find(id, at);
    ASSERT_NE(found, std::string::npos) << id << " missing or out of order in:\n" << text;
    EXPECT_EQ(text.find(id, found + 1), std::string::npos) << id << " twice in:\n" << text;
    at = found + id.size();
  }
}

const char kUsageStart[] = "zelzm340 migrates";
const char kServicePackLine[] = "    -f  enable requested action for a Service Pack \n";

TEST_F(Zelzm340, HelpPrintsTheUsageThroughTheMirrorAndEndsAtOnce) {
  for (const std::vector<std::string>& args : {std::vector<std::string>{"-h"}, {"/H", "-x"}}) {
    const DriverRun run = Run(args);
    EXPECT_EQ(run.process.exitCode, 0) << run.process.err;
    ExpectMessages(run.process.err, {kUsageStart, kServicePackLine, "zelzm340.log"});
    EXPECT_EQ(run.process.err.find("ZEL33002E"), std::string::npos) << "-x after -h is not read";
    std::filesystem::remove(_dir / "zelzm340.log");
  }
  // Console and log carry the same text.
  const DriverRun run = Run({"-h"});
  EXPECT_EQ(run.log, run.process.err);
}

TEST_F(Zelzm340, InvalidOrMissingOptionsEndWithUsageAndExitCode8) {
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> messages;
  };
  const Case cases[] = {
      {{"-x"}, {"ZEL33002E", kUsageStart}},
      {{}, {"ZEL30455E", kUsageStart}},
      {{"MYDB", "-d"}, {"ZEL30455E", kUsageStart}},
      {{"-d", "-n"}, {"ZEL33002E", kUsageStart}},
      // The -d after a -n without its value is read as an option: one invalid option only.
      {{"-n", "-d"}, {"ZEL33002E", kUsageStart}},
      {{"-d."}, {"ZEL33002E", kUsageStart}},
      {{"@no-such-response-file"}, {"ZEL33002E", kUsageStart}},
  };
  for (const Case& c : cases) {
    const DriverRun run = Run(c.args);
    std::string joined;
    for (const std::string& a : c.args) joined += a + " ";
    EXPECT_EQ(run.process.exitCode, 8) << joined << run.process.err;
    ExpectMessages(run.process.err, c.messages);
    ExpectMessages(run.log, c.messages);
    std::filesystem::remove(_dir / "zelzm340.log");
  }
}

TEST_F(Zelzm340, ResponseFileOptionsAreRead) {
  zeltest::WriteFile(_dir / "help.rsp", "\n   -h  \r\n");
  const DriverRun run = Run({"@help.rsp"});
  EXPECT_EQ(run.process.exitCode, 0) << run.process.err;
  ExpectMessages(run.process.err, {kUsageStart});
}

TEST_F(Zelzm340, ProfileWithoutDatabaseNameEndsWithMinusOne) {
  const DriverRun run = Run({"-d"}, Registry("\"RTDatabaseUserID\"=\"migrator\""));
  EXPECT_EQ(run.process.exitCode, 255) << run.process.err;
  ExpectMessages(run.process.err, {"ZEL30443E", "Neither RTDatabaseAlias", "Give the database name"});
  EXPECT_EQ(run.log, run.process.err);
}

TEST_F(Zelzm340, ProfileThatCannotBeOpenedEndsWithMinusOne) {
  struct Case {
    std::string registry;
    std::vector<std::string> args;
  };
  const Case cases[] = {
      // No such configuration.
      {Registry("\"RTDatabase\"=\"RTDB\""), {"-y", "NOSUCH", "-d"}},
      // No configuration chosen anywhere.
      {kHeader + kRoot + "\\Configuration\\TEST]\n\"RTDatabase\"=\"RTDB\"\n", {"-d"}},
  };
  for (const Case& c : cases) {
    const DriverRun run = Run(c.args, c.registry);
    EXPECT_EQ(run.process.exitCode, 255) << run.process.err;
    ExpectMessages(run.process.err, {"ZEL30447E"});
    EXPECT_EQ(run.process.err.find("ZEL30506I"), std::string::npos);
    std::filesystem::remove(_dir / "zelzm340.log");
  }
}

TEST_F(Zelzm340, OperatingSystemFailureEndsWith16) {
  // A registry that cannot be read fails the catalog already: it needs the language.
  std::filesystem::create_directory(_dir / "unreadable.reg");
  ZelProcessOptions options;
  options.workDir = _dir.path().string();
  options.env["ZEL_REGISTRY_FILE"] = (_dir / "unreadable.reg").string();
  options.env["ZEL_DEFAULT_CONFIGURATION"] = "TEST";
  options.unsetEnv = {"ZEL_REGISTRY_ROOT", "NLSPATH"};
  const ZelProcessResult process = zeltest::RunBin("zelzm340", {"-d"}, options);
  EXPECT_EQ(process.exitCode, 16);
  // The line names the file and the reason.
  EXPECT_EQ(process.err,
            "Catalog error for service: RegOpenKeyEx(Software\\Halvard\\Orvane\\3.2\\Installation; "
            "registry file '" + (_dir / "unreadable.reg").string() +
            "' cannot be read: Is a directory) RC: 5 RSN: 0\n");
  EXPECT_EQ(process.out, "");
}

TEST_F(Zelzm340, DatabaseNameFromTheProfileIsAnnouncedAndAnUnknownOneIsReported) {
  const std::string values = "\"RTDatabaseAlias\"=\"RTALIAS\"\n\"RTDatabase\"=\"RTDB\"\n"
                             "\"RTDatabaseUserID\"=\"migrator\"\n\"RTDatabasePassword\"=\"" +
                             std::string(ZelProfile::HidePassword("secret")) + "\"\n";
  DriverRun run = Run({"-d"}, Registry(values));
  EXPECT_EQ(run.process.exitCode, 1) << run.process.err;
  // The diagnostic names the directory the name led to.
  const std::string where = "(no database in " + (_dir / "RTALIAS").string() + ")";
  ExpectMessages(run.process.err, {"ZEL30506I", "profile: RTALIAS", "ZEL33004E", "OciServerAttach: ", "ZEL30401E",
                                   "ZEL30418E", "ORA-12154", where});
  // The connection notice goes to the log only, and the password nowhere.
  ExpectMessages(run.log, {"ZEL30506I", "ZEL30501I", "database RTALIAS as", "migrator", "ZEL33004E", "ORA-12154", where});
  EXPECT_EQ(run.process.err.find("ZEL30501I"), std::string::npos);
  EXPECT_EQ(run.log.find("secret"), std::string::npos);

  // A name given with -n is not announced.
  std::filesystem::remove(_dir / "zelzm340.log");
  run = Run({"-nOTHER", "-d"}, Registry(values));
  EXPECT_EQ(run.process.exitCode, 1) << run.process.err;
  EXPECT_EQ(run.process.err.find("ZEL30506I"), std::string::npos);
  ExpectMessages(run.log, {"ZEL30501I", "database OTHER as", "no database in " + (_dir / "OTHER").string()});
}

TEST_F(Zelzm340, LogonRefusedByARealDatabaseIsReportedAndEndsWith1) {
  zeltest::CreateRuntimeDatabase((_dir / "RTDB").string());
  const DriverRun run = Run({"-d", "-uRT", "-pXyzzy42"}, Registry("\"RTDatabase\"=\"RTDB\"\n"));
  EXPECT_EQ(run.process.exitCode, 1) << run.process.err;
  ExpectMessages(run.process.err,
                 {"ZEL30506I", "ZEL33004E", "OciSessionBegin: ", "ZEL30401E", "ZEL30418E", "ORA-01017"});
  ExpectMessages(run.log, {"ZEL30501I", "RTDB", "ZEL33004E", "ORA-01017"});
  EXPECT_EQ(run.log.find("Xyzzy42"), std::string::npos);
}

TEST_F(Zelzm340, LogFileThatCannotBeOpenedEndsWith2) {
  std::filesystem::create_directory(_dir / "zelzm340.log");
  const DriverRun run = Run({"-h"});
  EXPECT_EQ(run.process.exitCode, 2) << run.process.err;
  ExpectMessages(run.process.err, {"ZEL33064E", "./zelzm340.log", "ZEL30401E"});
}

TEST_F(Zelzm340, CatalogIsLookedForInTheWorkingDirectoryAndItsAbsenceEndsWith16) {
  const std::string installation = kRoot + "\\Installation]\n\"Language\"=\"xyz\"\n";
  // No module zelbrxyz anywhere: the operating-system failure of the catalog.
  DriverRun run = Run({"-h"}, Registry("", installation));
  EXPECT_EQ(run.process.exitCode, 16);
  // The one line names the module and every place searched.
  const std::string bin = zeltest::BinDir().string();
  EXPECT_EQ(run.process.err, "Catalog error for service: LoadLibrary(zelbrxyz.cat not found in: " +
                                 bin + "/zelbrxyz.cat, " + bin +
                                 "/../share/orvane/zelbrxyz.cat, ./zelbrxyz.cat) RC: 2 RSN: 0\n");
  EXPECT_EQ(run.log, "");

  // A file that is there but no catalog is reported as such, not as a missing file.
  zeltest::WriteFile(_dir / "zelbrxyz.cat", "this is no message catalog");
  run = Run({"-h"}, Registry("", installation));
  EXPECT_EQ(run.process.exitCode, 16);
  EXPECT_EQ(run.process.err, "Catalog error for service: LoadLibrary(./zelbrxyz.cat: not a valid "
                             "message catalog) RC: 22 RSN: 0\n");

  // The working directory comes first on the catalog path.
  std::filesystem::remove(_dir / "zelbrxyz.cat");
  std::filesystem::copy_file(zeltest::BinDir() / "zelbrenu.cat", _dir / "zelbrxyz.cat");
  run = Run({"-h"}, Registry("", installation));
  EXPECT_EQ(run.process.exitCode, 0) << run.process.err;
  ExpectMessages(run.process.err, {kUsageStart});
}

// A malformed registry file is named on the console with the line and the reason, in the
// line that ends the program with 16.
TEST_F(Zelzm340, MalformedRegistryFileIsNamedWithItsLine) {
  const std::string file = (_dir / "registry.reg").string();
  DriverRun run = Run({"-i"}, Registry("\"RTDatabase\"=dword:xyz\n"));
  EXPECT_EQ(run.process.exitCode, 16);
  EXPECT_EQ(run.process.err.rfind("Catalog error for service: RegOpenKeyEx(", 0), 0u) << run.process.err;
  EXPECT_NE(run.process.err.find("registry file '" + file + "' is corrupt: line 7: "), std::string::npos)
      << run.process.err;
  EXPECT_NE(run.process.err.find(") RC: 1015 RSN: 0\n"), std::string::npos) << run.process.err;
}

}  // namespace

namespace {

TEST(Zelzm340Program, CarriesTheCrashReport) {
  // The handler installs itself from its own object file; the program must contain it.
  const std::string program = zeltest::ReadFile(zeltest::BinDir() / "zelzm340");
  EXPECT_NE(program.find("------------------- Exception occurred"), std::string::npos);
  EXPECT_NE(program.find("zelkxhdl_installed"), std::string::npos);
}

}  // namespace
