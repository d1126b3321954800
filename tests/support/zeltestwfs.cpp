// The workflow service's test sample (see zeltestwfs.hpp).
#include "zeltestwfs.hpp"

#include <stdexcept>
#include <vector>

#include "zelkprf.hpp"
#include "zelksys.hpp"
#include "zelsqlses.hpp"
#include "zeltestenv.hpp"
#include "zeltestsample.hpp"

namespace zeltest {

namespace {

// TESTA's five work items, one of TESTB and of TESTC (sample activities 0A10..0A16), the
// lists over them, an instance started by TESTA, and the template EA whose block activity
// Approve holds template EB, with an instance EF02 half way through.
const std::vector<std::string> kHandMade = {
    "INSERT INTO WFS_PERSON (USER_ID, FIRST_NAME, LAST_NAME, TEAM) VALUES ('TESTA', 'Test', 'A', 'T1')",
    "INSERT INTO WFS_PERSON (USER_ID, FIRST_NAME, LAST_NAME, TEAM) VALUES ('TESTB', 'Test', 'B', 'T1')",
    "INSERT INTO WFS_PERSON (USER_ID, FIRST_NAME, LAST_NAME, TEAM) VALUES ('TESTC', 'Test', 'C', 'T2')",
    "INSERT INTO WFS_WORK_ITEM VALUES ('EE01', '0A10', 'TESTA', 1, 7, TO_DATE('2003-07-01', 'YYYY-MM-DD'), 'a1')",
    "INSERT INTO WFS_WORK_ITEM VALUES ('EE02', '0A11', 'TESTA', 5, 9, TO_DATE('2003-07-02', 'YYYY-MM-DD'), 'a2')",
    "INSERT INTO WFS_WORK_ITEM VALUES ('EE03', '0A12', 'TESTA', 2, 5, TO_DATE('2003-07-03', 'YYYY-MM-DD'), 'a3')",
    "INSERT INTO WFS_WORK_ITEM VALUES ('EE04', '0A13', 'TESTA', 1, 5, TO_DATE('2003-07-01', 'YYYY-MM-DD'), 'a4')",
    "INSERT INTO WFS_WORK_ITEM VALUES ('EE05', '0A14', 'TESTA', 3, 2, TO_DATE('2003-07-05', 'YYYY-MM-DD'), 'a5')",
    "INSERT INTO WFS_WORK_ITEM VALUES ('EE06', '0A15', 'TESTB', 1, 1, TO_DATE('2003-07-06', 'YYYY-MM-DD'), 'b1')",
    "INSERT INTO WFS_WORK_ITEM VALUES ('EE07', '0A16', 'TESTC', 1, 1, TO_DATE('2003-07-07', 'YYYY-MM-DD'), 'c1')",
    "INSERT INTO PRIVATE_WORK_LIST (OWNER_NAME, NAME, FILTER, SORT_CRITERIA, THRESHOLD) VALUES "
    "('TESTA', 'Mine', 'PRIORITY >= 5 AND NOT STATE = SUSPENDED', 'PRIORITY DESC, RECEIVED ASC', 0)",
    "INSERT INTO PRIVATE_WORK_LIST (OWNER_NAME, NAME, FILTER, SORT_CRITERIA, THRESHOLD) VALUES "
    "('TESTA', 'Mine2', 'PRIORITY >= 5 AND NOT STATE = SUSPENDED', 'PRIORITY DESC, RECEIVED ASC', 2)",
    "INSERT INTO PRIVATE_WORK_LIST (OWNER_NAME, NAME, FILTER, SORT_CRITERIA, THRESHOLD) VALUES "
    "('TESTA', 'Broken', 'PRIORITY >> 5', NULL, 0)",
    "INSERT INTO PRIVATE_WORK_LIST (OWNER_NAME, NAME, FILTER, SORT_CRITERIA, THRESHOLD) VALUES "
    "('TESTB', 'Other', NULL, NULL, 0)",
    "INSERT INTO PUBLIC_WORK_LIST (NAME, FILTER, SORT_CRITERIA, THRESHOLD) VALUES "
    "('T1 team', 'OWNER IN TEAM AND STATE IN (READY, RUNNING)', 'PRIORITY ASC', 0)",
    "INSERT INTO PROCESS_TEMPL (BTID, NAME, STATE, CATEGORY) VALUES ('EA', 'Approval', 1, 'Office')",
    "INSERT INTO PROCESS_TEMPL (BTID, NAME, STATE, CATEGORY) VALUES ('EB', 'ApprovalBlock', 1, 'Office')",
    "INSERT INTO ACTIVITY_TEMPL (ATID, BTID, KIND, NAME) VALUES ('EA00', 'EA', 1, 'Start')",
    "INSERT INTO ACTIVITY_TEMPL (ATID, BTID, KIND, NAME) VALUES ('EA01', 'EA', 1, 'End')",
    "INSERT INTO ACTIVITY_TEMPL (ATID, BTID, KIND, NAME) VALUES ('EB00', 'EB', 1, 'Check')",
    "INSERT INTO ACTIVITY_TEMPL (ATID, BTID, KIND, NAME) VALUES ('EB01', 'EB', 1, 'Sign')",
    "INSERT INTO WFS_BLOCK_ACTIVITY VALUES ('EAFF', 'EA', 'Approve', 'EB')",
    "INSERT INTO WFS_CONNECTOR VALUES ('EA', 'EA00', 'EAFF')",
    "INSERT INTO WFS_CONNECTOR VALUES ('EA', 'EAFF', 'EA01')",
    "INSERT INTO WFS_CONNECTOR VALUES ('EB', 'EB00', 'EB01')",
    "INSERT INTO PROCESS_INST (BIID, BTID, NAME, STATE, STARTED, STARTER) VALUES ('EF01', '0A00', 'Mine1', 4, "
    "TIMESTAMP_WF(TO_DATE('2003-05-01', 'YYYY-MM-DD'), 0), 'TESTA')",
    "INSERT INTO PROCESS_INST (BIID, BTID, NAME, STATE, STARTER) VALUES ('EF02', 'EA', 'Approval1', 3, 'TESTB')",
    "INSERT INTO PROGRAM_ACT_INST (AIID, BTID, ATID, BIID, NAME, STATE) VALUES ('E001', 'EA', 'EA00', 'EF02', 'Start', 3)",
    "INSERT INTO BLOCK_INST (BIID, BTID, PARENT_PROCESS, STATE) VALUES ('EC01', 'EB', 'EF02', 3)",
    "INSERT INTO PROGRAM_ACT_INST (AIID, BTID, ATID, BIID, NAME, STATE) VALUES ('E002', 'EB', 'EB00', 'EC01', 'Check', 2)",
    "INSERT INTO PRIVATE_PI_LIST (OWNER_NAME, NAME, FILTER, SORT_CRITERIA, THRESHOLD) VALUES "
    "('TESTA', 'Recent', 'STARTED >= ''2003-06-02 00:10:00'' OR NAME = Claim0B01', 'STARTED DESC', 0)",
    "INSERT INTO PRIVATE_PI_LIST (OWNER_NAME, NAME, FILTER, SORT_CRITERIA, THRESHOLD) VALUES "
    "('TESTA', 'Mine', 'STARTER = CURRENT_USER', NULL, 0)",
    "INSERT INTO PRIVATE_PT_LIST (OWNER_NAME, NAME, FILTER, SORT_CRITERIA, THRESHOLD) VALUES "
    "('TESTA', 'Claims', 'CATEGORY = Claims AND NAME <> Template0', 'NAME DESC', 3)",
};

}  // namespace

// mksample.sh first replaces dir wholesale, so an earlier sample and its hand-made rows are gone.
// kHandMade is then inserted and committed as the sample owner. Only after that does zelwfs set
// the passwords, because TESTA..TESTC exist as WFS_PERSON rows only once the inserts are
// committed. Each failing step throws std::runtime_error carrying the child's stderr.
std::filesystem::path WfsSample(const std::filesystem::path& parent, const std::string& level) {
  const std::filesystem::path dir = parent / "sample";
  // The row count is fixed at 1000; the service tests' expected ids and list counts come from the
  // sample this makes, so changing it changes what they must expect.
  const ZelProcessResult made = MakeSample(dir, level, 1000);
  if (made.exitCode != 0) throw std::runtime_error("mksample.sh failed: " + made.err);
  {
    ZelSqlSession session;
    session.Connect(dir.string(), kSampleOwner, kSamplePassword, false);
    // Rows run in list order: the persons first, then the work items, lists, templates and
    // instances that name them.
    for (const std::string& sql : kHandMade) session.Execute(sql);
    // Until this commit the hand-made rows are invisible to the zelwfs processes started below.
    session.Commit();
  }
  // Each hand-made person gets kPersonPassword, which the service tests log on with.
  for (const char* person : {"TESTA", "TESTB", "TESTC"}) {
    ZelProcessOptions options;
    // The owner's password travels in ZELWFS_PASSWORD for -u, and the person's new password is one
    // line on standard input, so neither appears in the argument list.
    options.env["ZELWFS_PASSWORD"] = kSamplePassword;
    options.input = std::string(kPersonPassword) + "\n";
    const ZelProcessResult set =
        RunBin("zelwfs", {"-d", dir.string(), "-u", kSampleOwner, "password", person, "1000"}, options);
    if (set.exitCode != 0) throw std::runtime_error("zelwfs password failed: " + set.err);
  }
  // Always parent/"sample"; a second call with the same parent rebuilds it from scratch.
  return dir;
}

// Builds a fresh WfsSample at the default level "330", so any earlier sample under parent is lost.
// Afterwards only the environment variable set below points later connections of this process at
// the sample.
std::filesystem::path UseWfsSampleWith(const std::filesystem::path& parent, const std::vector<const char*>& rows,
                                       const std::string& person) {
  const std::filesystem::path dir = WfsSample(parent);
  {
    // The caller's rows go in and are committed before the password step, so rows that insert
    // person as a WFS_PERSON exist when zelwfs looks for it.
    ZelSqlSession db;
    db.Connect(dir.string(), kSampleOwner, kSamplePassword, false);
    for (const char* sql : rows) db.Execute(sql);
    db.Commit();
  }
  ZelProcessOptions options;
  options.env["ZELWFS_PASSWORD"] = kSamplePassword;
  options.input = std::string(kPersonPassword) + "\n";
  // Same call as in WfsSample but without the trailing "1000" argument.
  const ZelProcessResult set = RunBin("zelwfs", {"-d", dir.string(), "-u", kSampleOwner, "password", person}, options);
  if (set.exitCode != 0) throw std::runtime_error("zelwfs password failed: " + set.err);
  // The registry file is written only once the database is complete.
  WriteFile(parent / "registry.reg", WfsRegistryText(dir));
  // SetEnv changes this whole process's environment, so the setting outlives this call.
  SetEnv("ZEL_REGISTRY_FILE", (parent / "registry.reg").c_str());
  return dir;
}

// The text has CRLF line ends: a Configuration key whose DefaultConfigurationID is kWfsConfig,
// then a subkey of it giving the database directory, a user id and the password passed through
// ZelProfile::HidePassword. For dir /tmp/s, the subkey's database line reads
// "RTDatabase"="/tmp/s".
std::string WfsRegistryText(const std::filesystem::path& dir) {
  // root has no closing bracket, so each use appends one: "]" for the key itself, and "\\RTWFS]"
  // for the configuration's subkey.
  const std::string root = "[HKEY_LOCAL_MACHINE\\Software\\Halvard\\Orvane\\3.2\\Configuration";
  return "Windows Registry Editor Version 5.00\r\n\r\n" + root + "]\r\n\"DefaultConfigurationID\"=\"" + kWfsConfig +
         "\"\r\n\r\n" + root + "\\" + kWfsConfig + "]\r\n\"RTDatabase\"=\"" + dir.string() +
         "\"\r\n\"RTDatabaseUserID\"=\"ombra\"\r\n\"RTDatabasePassword\"=\"" +
         std::string(ZelProfile::HidePassword(kSamplePassword)) + "\"\r\n";
}

}  // namespace zeltest
