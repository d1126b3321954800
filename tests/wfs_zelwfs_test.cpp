// zelwfs as a process on samples made by mksample.sh (3.3.2, and migrated to 3.4.0).
#include <gtest/gtest.h>

#include "zelsqlses.hpp"
#include "zeltestenv.hpp"
#include "zeltestsample.hpp"
#include "zeltestwfs.hpp"

namespace {

// Fixture for running the zelwfs tool: one sample database is built per suite and shared, while
// each test gets its own temp directory and registry. Changes a test makes to the database, such
// as an added person, stay visible to the tests that run after it.
class ZelWfsToolTest : public ::testing::Test {
 protected:
  // The sample is built once for the whole suite rather than per test. It is held through pointers
  // because the static members must exist before the suite setup runs and must be freed by hand in
  // the teardown.
  static void SetUpTestSuite() {
    s_samples = new zeltest::TempDir();
    s_dir = new std::filesystem::path(zeltest::WfsSample(s_samples->path(), "332"));
  }
  // Frees in reverse order of creation: the path first, then the directory that holds the sample.
  static void TearDownTestSuite() {
    delete s_dir;
    delete s_samples;
  }
  // Each test writes a fresh registry into its own temp dir, pointing at the shared sample. Every
  // Run call needs this file, because ZEL_REGISTRY_FILE names it.
  void SetUp() override { zeltest::WriteFile(_tmp / "registry.reg", zeltest::WfsRegistryText(*s_dir)); }

  // zelwfs with args, input on standard input, over the test's registry.
  ZelProcessResult Run(const std::vector<std::string>& args, const std::string& input = "orvane\n") {
    ZelProcessOptions options;
    // The tool finds the sample only through this registry file.
    options.env["ZEL_REGISTRY_FILE"] = (_tmp / "registry.reg").string();
    // Keeps the tool's runtime files inside the test's own directory.
    options.env["XDG_RUNTIME_DIR"] = _tmp.path().string();
    // Tracing is switched on and written to trace.txt.
    // PersonMadeWithTheToolLogsOnAndNoPasswordShowsAnywhere then searches that file for the
    // password.
    options.env["ZEL_TRACE_CRITERIA"] = "0xff,0xffffffff,0xffffffff";
    options.env["ZEL_TRACE_FILE"] = (_tmp / "trace.txt").string();
    // These variables are removed so that the caller's environment cannot change which
    // configuration or program the tool picks.
    options.unsetEnv = {"ZEL_DEFAULT_CONFIGURATION", "NLSPATH", "ZEL_PEA_PROGRAM"};
    // Commands that read a password take it from this first input line. The default serves the
    // sample users.
    options.input = input;
    return zeltest::RunBin("zelwfs", args, options);
  }

  static zeltest::TempDir* s_samples;
  static std::filesystem::path* s_dir;
  zeltest::TempDir _tmp;
};
zeltest::TempDir* ZelWfsToolTest::s_samples = nullptr;
std::filesystem::path* ZelWfsToolTest::s_dir = nullptr;

// Each logon outcome maps to an exit code and a text. Success is 0 with a line on stdout; a
// refused logon is 1 with the message and its rc on stderr.
TEST_F(ZelWfsToolTest, LogonCodesBecomeTextsAndExitCodes) {
  struct Case {
    const char* user;
    const char* password;
    int exitCode;
    const char* text;
  } cases[] = {
      {"testa", "orvane\n", 0, "logged on: TESTA (Test A) at RTWFS\n"},
      {"TESTA", "orvanE\n", 1, "zelwfs: The password is not correct. (rc 103)\n"},
      {"NOBODY", "orvane\n", 1, "zelwfs: The user ID is not known. (rc 100)\n"},
      {"USER9", "orvane\n", 1, "zelwfs: The person is marked absent and cannot log on. (rc 119)\n"},
  };
  for (const Case& c : cases) {
    const ZelProcessResult r = Run({"logon", c.user}, c.password);
    EXPECT_EQ(r.exitCode, c.exitCode) << c.user << r.err;
    // The expected text is compared with stdout on success and with stderr otherwise.
    EXPECT_EQ(c.exitCode == 0 ? r.out : r.err, c.text);
  }
  // An unknown configuration given with -y exits with 3. This keeps it apart from the exit 1 of a
  // refused logon.
  const ZelProcessResult bad = Run({"-y", "NOSUCH", "logon", "TESTA"});
  EXPECT_EQ(bad.exitCode, 3);
  EXPECT_EQ(bad.err, "zelwfs: The configuration does not exist or does not name a runtime database. (rc 124)\n");
}

// The steps depend on their order. The new person cannot log on until a password is set, can log
// on after that, and cannot log on again once marked absent.
TEST_F(ZelWfsToolTest, PersonMadeWithTheToolLogsOnAndNoPasswordShowsAnywhere) {
  // The two extra arguments reappear as the fourth and sixth columns of the persons line checked
  // below.
  EXPECT_EQ(Run({"person-add", "newbie", "New", "O'Brien", "2", "T2"}).exitCode, 0);
  // The lowercase and uppercase IDs name the same person, so the second add is refused.
  EXPECT_EQ(Run({"person-add", "NEWBIE", "Again", "X"}).err, "zelwfs: person NEWBIE exists already\n");
  EXPECT_EQ(Run({"person-add", "bad id", "A", "B"}).exitCode, 1);
  EXPECT_EQ(Run({"logon", "NEWBIE"}, "Secret-42\n").err, "zelwfs: The password is not correct. (rc 103)\n");
  // The new password is read from standard input, not from the arguments.
  EXPECT_EQ(Run({"password", "NEWBIE", "1000"}, "Secret-42\n").exitCode, 0);
  EXPECT_EQ(Run({"password", "NOBODY"}, "x\n").err, "zelwfs: no person NOBODY\n");
  const ZelProcessResult logon = Run({"logon", "newbie"}, "Secret-42\n");
  EXPECT_EQ(logon.exitCode, 0) << logon.err;
  EXPECT_EQ(logon.out, "logged on: NEWBIE (New O'Brien) at RTWFS\n");
  const ZelProcessResult persons = Run({"persons"});
  EXPECT_NE(persons.out.find("NEWBIE\tNew\tO'Brien\t2\t0\tT2\tyes\n"), std::string::npos) << persons.out;
  // Marking the person absent is enough to make the same password fail with exit 1.
  EXPECT_EQ(Run({"absent", "NEWBIE", "yes"}).exitCode, 0);
  EXPECT_EQ(Run({"logon", "NEWBIE"}, "Secret-42\n").exitCode, 1);
  // Nothing of the password in the trace, the output or the database files.
  std::string everything = logon.out + logon.err + persons.out;
  // The trace file is read only if the tool created it.
  if (std::filesystem::exists(_tmp / "trace.txt")) everything += zeltest::ReadFile(_tmp / "trace.txt");
  // Every regular file of the shared sample directory is added, so the database files themselves
  // are searched too.
  for (const auto& f : std::filesystem::directory_iterator(*s_dir))
    if (f.is_regular_file()) everything += zeltest::ReadFile(f.path());
  EXPECT_EQ(everything.find("Secret-42"), std::string::npos);
}

TEST_F(ZelWfsToolTest, ListsRowsAndGraphs) {
  // Each list is one tab-separated line: kind, scope, name, filter, sort order and a final column.
  const ZelProcessResult lists = Run({"lists", "TESTA"});
  ASSERT_EQ(lists.exitCode, 0) << lists.err;
  EXPECT_NE(lists.out.find("work\tprivate\tMine\tPRIORITY >= 5 AND NOT STATE = SUSPENDED\tPRIORITY DESC, RECEIVED ASC\t0\n"),
            std::string::npos);
  EXPECT_NE(lists.out.find("templates\tprivate\tClaims\t"), std::string::npos);

  // The output is a header row followed by the three template rows, in the order shown: ID 0A90,
  // then 0A80, then 0A70.
  const ZelProcessResult rows = Run({"rows", "TESTA", "templates", "Claims", "private"});
  EXPECT_EQ(rows.out,
            "ID\tNAME\tDESCRIPTION\tSTATE\tCATEGORY\tVALID_FROM\tCREATED\n"
            "0A90\tTemplate900\tClaim handling, variant 900\tVALID\tClaims\t2003-01-01 00:00:00\t2002-12-01 00:15:00\n"
            "0A80\tTemplate800\tClaim handling, variant 800\tVALID\tClaims\t2003-01-01 00:00:00\t2002-12-01 00:13:20\n"
            "0A70\tTemplate700\tClaim handling, variant 700\tVALID\tClaims\t2003-01-01 00:00:00\t2002-12-01 00:11:40\n");
  // A list whose filter does not parse gives two stderr lines. The first gives the parse position
  // and what was expected there; the second gives the rc text. The exit code is 1.
  const ZelProcessResult broken = Run({"rows", "TESTA", "work", "Broken", "private"});
  EXPECT_EQ(broken.exitCode, 1);
  EXPECT_EQ(broken.err,
            "zelwfs: list Broken: position 11: a value for PRIORITY expected\n"
            "zelwfs: The filter or the sort order of the list is not valid. Correct the definition of the list. (rc 14)\n");
  EXPECT_EQ(Run({"rows", "TESTA", "work", "Nosuch"}).err, "zelwfs: The object Nosuch does not exist (any more). (rc 106)\n");

  // Here the output is the graph's name, one line per activity with its state, and the connector
  // between them.
  EXPECT_EQ(Run({"graph", "TESTB", "EF02", "EAFF"}).out,
            "graph\tApproval1.Approve\n"
            "activity\tEB00\tCheck\t1\tRUNNING\n"
            "activity\tEB01\tSign\t1\tINACTIVE\n"
            "connector\tEB00\tEB01\n");
  // In the DOT output each state has its own fill colour: FINISHED is palegreen, INACTIVE is white
  // and RUNNING is lightblue.
  const ZelProcessResult dot = Run({"dot", "TESTB", "EF02"});
  EXPECT_EQ(dot.out,
            "digraph \"Approval1\" {\n  rankdir=TB;\n  node [shape=box, style=filled];\n"
            "  \"EA00\" [label=\"Start\\nFINISHED\", fillcolor=palegreen];\n"
            "  \"EA01\" [label=\"End\\nINACTIVE\", fillcolor=white];\n"
            "  \"EAFF\" [label=\"Approve\\nRUNNING\", fillcolor=lightblue, peripheries=2];\n"
            "  \"EA00\" -> \"EAFF\";\n  \"EAFF\" -> \"EA01\";\n}\n");
  // This ID gives no graph, so the command exits with 1.
  EXPECT_EQ(Run({"graph", "TESTB", "0B0F"}).exitCode, 1);
}

TEST_F(ZelWfsToolTest, AgentStartsAndStops) {
  // The agent command starts and stops the agent in one run and prints the return code of each
  // step.
  const ZelProcessResult agent = Run({"agent", "TESTA"});
  EXPECT_EQ(agent.exitCode, 0) << agent.err;
  EXPECT_EQ(agent.out, "agent start: 0\nagent stop: 0\n");
}

TEST_F(ZelWfsToolTest, BadCommandLinesExitTwo) {
  // Each of these command lines exits with 2: no arguments, an unknown command, a missing
  // argument, an unknown list kind, and the -d option.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{}, {"frobnicate"}, {"rows", "TESTA", "work"}, {"rows", "TESTA", "kinds", "X"},
        {"-d", "/x", "logon", "TESTA"}})
    EXPECT_EQ(Run(args).exitCode, 2) << (args.empty() ? "" : args[0]);
  EXPECT_EQ(Run({"--help"}).exitCode, 0);
}

// The service's tables survive the migration to 3.4.0, which neither needs nor touches them.
TEST(ZelWfsMigrated, ServiceWorksOnAMigratedDatabase) {
  // This test builds its own sample copy instead of using the fixture. The migration rewrites the
  // database, and the shared suite sample must stay at 3.3.2.
  zeltest::TempDir tmp;
  const std::filesystem::path dir = zeltest::WfsSample(tmp.path(), "332");
  zeltest::WriteFile(tmp / "registry.reg", zeltest::WfsRegistryText(dir));
  ZelProcessOptions options;
  options.workDir = tmp.path().string();
  options.env["ZEL_REGISTRY_FILE"] = (tmp / "registry.reg").string();
  options.unsetEnv = {"ZEL_DEFAULT_CONFIGURATION", "NLSPATH"};
  // The migration tool runs against the same registry and must succeed before the database is
  // read.
  const ZelProcessResult migration = zeltest::RunBin("zelzm340", {"-d", "-c"}, options);
  ASSERT_EQ(migration.exitCode, 0) << migration.err;
  {
    ZelSqlSession db;
    db.Connect(dir.string(), zeltest::kSampleOwner, zeltest::kSamplePassword, false);
    const auto level = db.Execute("SELECT VERSION, RELEASE, MODIFICATION_LEVEL FROM SYSTEM_GROUP").rows;
    // The three level columns are joined, for example "3" + "4" + "0" gives "340".
    EXPECT_EQ(*level[0][0] + *level[0][1] + *level[0][2], "340");
  }
  options.input = "orvane\n";
  const ZelProcessResult rows = zeltest::RunBin("zelwfs", {"rows", "TESTA", "work", "Mine", "private"}, options);
  EXPECT_EQ(rows.exitCode, 0) << rows.err;
  // Four newlines mean the header plus three rows.
  EXPECT_EQ(std::count(rows.out.begin(), rows.out.end(), '\n'), 4) << rows.out;
}

}  // namespace
