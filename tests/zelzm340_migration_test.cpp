// zelzm340 migrating real runtime databases of the Oracle stand-in: each test builds a
// 3.3.0 database (and from it a 3.3.2 one) in a scratch folder, runs the built program as
// a process over a registry file naming it, and reads the database back through the call
// interface.
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "zeltestenv.hpp"
#include "zeltestmig.hpp"
#include "zeltestoci.hpp"
#include "zeltestsample.hpp"
#include "zelzmcol.hpp"
#include "zelzmmig.hpp"

namespace {

const char kActwiFile[] = "/oradata/rt/actwi01.dbf";
const char kStatementLine[] = "Executing SQL statement: ";

using zeltest::Count;
using zeltest::MigrationRun;

// The message identifiers, in this order.
void ExpectInOrder(const std::string& text, const std::vector<std::string>& ids) {
  std::size_t at = 0;
  for (const std::string& id : ids) {
    const std::size_t found = text.find(id, at);
    ASSERT_NE(found, std::string::npos) << id << " missing or out of order in:\n" << text;
    at = found + id.size();
  }
}

void ExpectAbsent(const std::string& text, const std::vector<std::string>& ids) {
  for (const std::string& id : ids)
    EXPECT_EQ(text.find(id), std::string::npos) << id << " unexpected in:\n" << text;
}

class Migration : public ::testing::Test {
 protected:
  Migration() : _db((_dir / "rt").string()) {}

  // A 3.3.0 database, or a 3.3.2 one: 3.3.0 after collection A, so marked.
  void Create(int level) {
    std::filesystem::remove_all(_db);
    zeltest::CreateRuntimeDatabase(_db, kActwiFile);
    if (level == 332) {
      zeltest::OciSession rt;
      ASSERT_EQ(rt.Connect(_db, "RT", "rtpw"), 0) << rt.ErrorText();
      rt.ExecAll(zeltest::Collection(ZelMigCollectionA, ZEL_MIG_COLLECTION_A_COUNT, "RT"));
      rt.ExecAll({"UPDATE RT.SYSTEM_GROUP SET MODIFICATION_LEVEL = 2"});
      ASSERT_EQ(rt.Commit(), OCI_SUCCESS);
    }
    WriteRegistry();
  }

  // A sample made by mksample.sh, with generated rows, owned by the same user.
  void CreateSample(int level, int rows) {
    const ZelProcessResult r =
        zeltest::MakeSample(_db, std::to_string(level), rows, {"--owner", "RT", "--password", "rtpw"});
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    WriteRegistry();
  }

  // The profile's user id: "rt" unless told otherwise; none at all with std::nullopt.
  void WriteRegistry(const std::optional<std::string>& userId = "rt") {
    zeltest::WriteMigrationRegistry(_dir.path(), _db, userId, "rtpw");
  }

  MigrationRun Migrate(const std::vector<std::string>& args, const std::map<std::string, std::string>& env = {}) {
    MigrationRun run = zeltest::RunMigration(_dir.path(), args, env);
    EXPECT_EQ(run.process.out, "");
    return run;
  }

  // The rows of a query as text, each row's columns joined by "|".
  std::vector<std::string> Rows(const std::string& sql, int columns, bool sysdba = false) {
    zeltest::OciSession rt;
    EXPECT_EQ(rt.Connect(_db, "RT", "rtpw"), 0) << rt.ErrorText();
    if (sysdba) {
      EXPECT_EQ(rt.BeginSysdba(), OCI_SUCCESS) << rt.ErrorText();
    }
    std::vector<std::string> out;
    try {
      for (const auto& row : rt.Query(sql, columns)) {
        std::string line;
        for (std::size_t i = 0; i < row.size(); ++i) line += (i ? "|" : "") + row[i];
        out.push_back(line);
      }
    } catch (const std::exception& e) {
      ADD_FAILURE() << e.what();
    }
    return out;
  }
  // The Oracle error of a statement, 0 when it runs; nothing of it is kept.
  int ErrorOf(const std::string& sql) {
    zeltest::OciSession rt;
    EXPECT_EQ(rt.Connect(_db, "RT", "rtpw"), 0) << rt.ErrorText();
    const int code = rt.Exec(sql) == OCI_SUCCESS ? 0 : rt.ErrorCode();
    rt.Rollback();
    return code;
  }
  void Change(const std::vector<std::string>& statements) {
    zeltest::OciSession rt;
    ASSERT_EQ(rt.Connect(_db, "RT", "rtpw"), 0) << rt.ErrorText();
    rt.ExecAll(statements);
    ASSERT_EQ(rt.Commit(), OCI_SUCCESS);
  }

  // VERSION|RELEASE|MODIFICATION_LEVEL|MIGRATION_STEP of every row.
  std::vector<std::string> Record() {
    return Rows("SELECT VERSION, RELEASE, MODIFICATION_LEVEL, MIGRATION_STEP FROM RT.SYSTEM_GROUP", 4);
  }
  using Strings = std::vector<std::string>;

  // What collection B leaves: DONE_BY_SHORTCUT 0 and every list in STATE 3.
  void ExpectDerivedValues(bool done) {
    EXPECT_EQ(Rows("SELECT DONE_BY_SHORTCUT FROM RT.ACTIVITY_TEMPL", 1), Strings{done ? "0" : "1"});
    for (const char* list : {"PRIVATE_WORK_LIST", "PUBLIC_WORK_LIST", "PRIVATE_PI_LIST",
                             "PUBLIC_PI_LIST", "PRIVATE_PT_LIST", "PUBLIC_PT_LIST"}) {
      const Strings states = Rows(std::string("SELECT STATE FROM RT.") + list, 1);
      EXPECT_EQ(states == Strings{"3"}, done) << list << " " << (states.empty() ? "" : states[0]);
    }
  }
  // What the schema-changes step from 3.3.0 leaves.
  void ExpectSchemaOf340() {
    EXPECT_EQ(Rows("SELECT GCON_STATE, DEFAULT_GLOB_CTNR, GCON_TABLE_NAME, GLOBAL_DATA_STRUCT, "
                   "SHORT_DEF_GLB_CTNR FROM RT.PROCESS_TEMPL",
                   5),
              Strings{"0|<null>|<null>|<null>|<null>"});
    EXPECT_EQ(ErrorOf("SELECT CONTAINER_CONTENT, EXTERNAL_CONTEXT FROM RT.AUDIT_TRAIL"), 0);
    EXPECT_EQ(ErrorOf("SELECT EXTERNAL_CONTEXT FROM RT.PROCESS_INST"), 0);
    EXPECT_EQ(ErrorOf("SELECT AUDIT_TOPIC_STRUCT FROM RT.SYSTEM_GROUP"), 0);
    // GCON_MAPPING with its key and its unique index.
    Change({"INSERT INTO RT.GCON_MAPPING VALUES ('T1', 'C1', 1, 'PT1', 'A1')"});
    EXPECT_EQ(ErrorOf("INSERT INTO RT.GCON_MAPPING VALUES ('T1', 'C1', 1, 'PT2', 'A2')"), 1);
    EXPECT_EQ(ErrorOf("INSERT INTO RT.GCON_MAPPING VALUES ('T2', 'C1', 1, 'PT1', 'A1')"), 1);
    // The views of A and of C, and the new type body.
    for (const char* view : {"PROG_ACT_INST_VIEW", "ACTREADY", "ACTSTART", "ACTEND",
                             "SUCCESFUL_ACT_VIEW", "ACTFAIL", "FAILED_ACT_VIEW"})
      EXPECT_EQ(ErrorOf(std::string("SELECT * FROM RT.") + view), 0) << view;
    EXPECT_EQ(Rows("SELECT TIMESTAMP_WF.AS_DATE_STRING(CREATED) FROM RT.PROCESS_TEMPL", 1),
              Strings{"2003-04-05-06.07.08"});
  }
  std::vector<std::string> TableSpaceFiles() {
    return Rows("SELECT FILE_NAME FROM DBA_DATA_FILES WHERE TABLESPACE_NAME = 'GCONTAIN'", 1, true);
  }

  zeltest::TempDir _dir;
  std::string _db;
};

// The steps' messages as the console shows them, and the record afterwards.
TEST_F(Migration, From330BothStepsInOneRun) {
  Create(330);
  const MigrationRun run = Migrate({"-d", "-c"});
  ASSERT_EQ(run.exitCode(), 0) << run.console();
  ExpectInOrder(run.console(), {"ZEL30506I", "ZEL30505I", " 3.3.0.", " 3.4.0.", "ZEL30403I",
                                "ZEL30404I", " 3.4.0.", "ZEL30400I"});
  ExpectAbsent(run.console(), {"ZEL30418E", "ZEL30460E", kStatementLine});
  EXPECT_EQ(Record(), Strings{"3|4|0|0"});
  ExpectSchemaOf340();
  ExpectDerivedValues(true);
  // GCONTAIN beside the data file of ACTWI.
  EXPECT_EQ(TableSpaceFiles(), Strings{"/oradata/rt/gcontain.dbf"});

  // The log holds every statement: the record, the data file, the tablespace, A, C, the
  // step record, B, the step record, the release.
  EXPECT_EQ(Count(run.log, kStatementLine), 1u + 1 + 1 + 35 + 12 + 4 + 7 + 4 + 4) << run.log;
  ExpectInOrder(run.log, {"FROM RT.SYSTEM_GROUP", "TABLESPACE_NAME = 'ACTWI'",
                          "CREATE TABLESPACE GCONTAIN DATAFILE '/oradata/rt/gcontain.dbf' SIZE  250 K",
                          "ADD GCON_STATE", "TIMESTAMP_WF", "DROP VIEW RT.PROG_ACT_INST_VIEW",
                          "SET MIGRATION_STEP    = 769", "UPDATE RT.ACTIVITY_TEMPL SET DONE_BY_SHORTCUT=0",
                          "SET MIGRATION_STEP    = 771", "SET VERSION           = 3",
                          "SET RELEASE           = 4", "SET MODIFICATION_LEVEL= 0",
                          "SET MIGRATION_STEP    = 0", "ZEL30502I", "ZEL30400I"});
}

TEST_F(Migration, From332RunsCollectionsCAndBOnly) {
  Create(332);
  const MigrationRun run = Migrate({"/D", "-C"});
  ASSERT_EQ(run.exitCode(), 0) << run.console();
  ExpectInOrder(run.console(), {"ZEL30505I", " 3.3.2.", "ZEL30403I", "ZEL30404I", "ZEL30400I"});
  EXPECT_EQ(Record(), Strings{"3|4|0|0"});
  ExpectDerivedValues(true);
  EXPECT_EQ(Count(run.log, kStatementLine), 1u + 12 + 4 + 7 + 4 + 4);
  EXPECT_EQ(Count(run.log, "DROP VIEW"), 6u);
  ExpectAbsent(run.log, {"ALTER TABLE", "TABLESPACE", "ALTER TYPE"});
  EXPECT_TRUE(TableSpaceFiles().empty());
}

TEST_F(Migration, StepsInSeparateRunsAreRecordedAndContinued) {
  Create(330);
  // Only reported: nothing changes.
  MigrationRun run = Migrate({"-i"});
  EXPECT_EQ(run.exitCode(), 0) << run.console();
  ExpectInOrder(run.console(), {"ZEL30436I", " 3.3.0.", "No migration step"});
  EXPECT_EQ(Count(run.log, kStatementLine), 1u);
  ExpectInOrder(run.log, {"ZEL30503I"});

  // The derived values need the schema changes first.
  run = Migrate({"-c"});
  EXPECT_EQ(run.exitCode(), 255) << run.console();
  ExpectInOrder(run.console(), {"ZEL30451E"});
  EXPECT_EQ(Count(run.log, kStatementLine), 1u);
  EXPECT_EQ(Record(), Strings{"3|3|0|<null>"});
  EXPECT_EQ(ErrorOf("SELECT GCON_STATE FROM RT.PROCESS_TEMPL"), 904);

  // Step 1 alone: recorded with the marker, the release unchanged.
  run = Migrate({"-d"});
  EXPECT_EQ(run.exitCode(), 0) << run.console();
  ExpectInOrder(run.console(), {"ZEL30505I", "ZEL30403I"});
  ExpectAbsent(run.console(), {"ZEL30400I", "ZEL30404I"});
  EXPECT_EQ(Record(), Strings{"3|3|0|769"});
  ExpectSchemaOf340();
  ExpectDerivedValues(false);

  run = Migrate({"-i"});
  EXPECT_EQ(run.exitCode(), 0) << run.console();
  ExpectInOrder(run.console(), {"ZEL30436I", " 3.3.0.", "schema changes (step 1, option -d) are done",
                                "derived values (step 2, option -c) are not yet done",
                                "is in progress"});

  // A step recorded as done is skipped, unless forced.
  run = Migrate({"-d"});
  EXPECT_EQ(run.exitCode(), 0) << run.console();
  ExpectInOrder(run.console(), {"ZEL30457W", "option -d", "schema changes (step 1, option -d) are done"});
  EXPECT_EQ(Count(run.log, kStatementLine), 1u);
  run = Migrate({"-d", "-e"});
  EXPECT_EQ(run.exitCode(), 0) << run.console();
  // GCONTAIN and collection A fail (everything exists, only the type and its body are
  // replaced again); each failure shows its change in place, so the step is done. C runs again.
  EXPECT_EQ(Count(run.console(), "ZEL30418E"), 1u + 33);
  EXPECT_EQ(Count(run.console(), "ZEL30470I"), 1u + 33);
  ExpectAbsent(run.console(), {"ZEL30471W", "ZEL30472E"});
  ExpectInOrder(run.console(), {"ZEL30403I"});
  EXPECT_EQ(Record(), Strings{"3|3|0|769"});

  // Step 2 completes the migration.
  run = Migrate({"-c"});
  EXPECT_EQ(run.exitCode(), 0) << run.console();
  ExpectInOrder(run.console(), {"ZEL30404I", "ZEL30400I"});
  EXPECT_EQ(Record(), Strings{"3|4|0|0"});
  ExpectDerivedValues(true);

  // 3.4.0: refused without -f, but reported as such under -i.
  run = Migrate({"-i"});
  EXPECT_EQ(run.exitCode(), 0) << run.console();
  ExpectInOrder(run.console(), {"ZEL30412I"});
  run = Migrate({"-d", "-c"});
  EXPECT_EQ(run.exitCode(), 1) << run.console();
  ExpectInOrder(run.console(), {"ZEL30412I"});
  EXPECT_EQ(Count(run.log, kStatementLine), 1u);
}

TEST_F(Migration, ServicePackRunOn340) {
  Create(332);
  ASSERT_EQ(Migrate({"-d", "-c"}).exitCode(), 0);
  Change({"UPDATE RT.ACTIVITY_TEMPL SET DONE_BY_SHORTCUT = 1"});

  MigrationRun run = Migrate({"-f", "-d"});
  EXPECT_EQ(run.exitCode(), 0) << run.console();
  ExpectInOrder(run.console(), {"ZEL30403I", "ZEL30400I"});
  ExpectAbsent(run.console(), {"ZEL30505I"});
  EXPECT_EQ(Count(run.log, "DROP VIEW"), 6u);
  ExpectAbsent(run.log, {"UPDATE RT.SYSTEM_GROUP"});
  EXPECT_EQ(Record(), Strings{"3|4|0|0"});

  // The derived values are not recalculated at 3.4.0 (B only below 3.3.3).
  run = Migrate({"-f", "-c"});
  EXPECT_EQ(run.exitCode(), 0) << run.console();
  ExpectInOrder(run.console(), {"ZEL30404I", "ZEL30400I"});
  EXPECT_EQ(Count(run.log, kStatementLine), 1u);
  EXPECT_EQ(Rows("SELECT DONE_BY_SHORTCUT FROM RT.ACTIVITY_TEMPL", 1), Strings{"1"});
}

TEST_F(Migration, RecordsThatAreRefusedOrOdd) {
  Create(332);
  // A release that is not a supported source.
  Change({"UPDATE RT.SYSTEM_GROUP SET MODIFICATION_LEVEL = 1"});
  MigrationRun run = Migrate({"-d", "-c"});
  EXPECT_EQ(run.exitCode(), 1) << run.console();
  ExpectInOrder(run.console(), {"ZEL30456E", " 3.3.1.", " 3.3.0.,  3.3.2.", "ZEL30505I", "ZEL30460E"});
  EXPECT_EQ(Count(run.log, kStatementLine), 1u);
  run = Migrate({"-i"});
  EXPECT_EQ(run.exitCode(), 0) << run.console();
  ExpectInOrder(run.console(), {"ZEL30456E"});
  ExpectAbsent(run.console(), {"ZEL30460E"});

  // A step value without the marker was not written by this release.
  Change({"UPDATE RT.SYSTEM_GROUP SET MODIFICATION_LEVEL = 2, MIGRATION_STEP = 1"});
  for (const char* option : {"-i", "-c"}) {
    run = Migrate({option});
    EXPECT_EQ(run.exitCode(), 8) << option << run.console();
    ExpectInOrder(run.console(), {"ZEL30435E", "ZEL30401E"});
  }
  EXPECT_EQ(Record(), Strings{"3|3|2|1"});

  // Both steps recorded (and two rows in the table): completed without running a step,
  // every row written.
  Change({"UPDATE RT.SYSTEM_GROUP SET MIGRATION_STEP = 771",
          "INSERT INTO RT.SYSTEM_GROUP (VERSION, RELEASE, MODIFICATION_LEVEL) VALUES (3, 2, 0)"});
  run = Migrate({"-d", "-c"});
  EXPECT_EQ(run.exitCode(), 0) << run.console();
  ExpectInOrder(run.console(), {"ZEL30457W", "option -d", "ZEL30457W", "option -c", "ZEL30400I"});
  EXPECT_EQ(Count(run.log, kStatementLine), 1u + 4);
  EXPECT_EQ(Record(), (Strings{"3|4|0|0", "3|4|0|0"}));
  ExpectDerivedValues(false);
}

TEST_F(Migration, WithoutTablespaceOption) {
  Create(330);
  const MigrationRun run = Migrate({"-d", "-t", "-c"});
  ASSERT_EQ(run.exitCode(), 0) << run.console();
  ExpectAbsent(run.log, {"DBA_DATA_FILES", "CREATE TABLESPACE"});
  EXPECT_TRUE(TableSpaceFiles().empty());
  EXPECT_EQ(Record(), Strings{"3|4|0|0"});
  ExpectSchemaOf340();
}

// Statement numbers of a run from 3.3.0 with -d -c: 1 the record, 2 the data file,
// 3 the tablespace, 4 to 38 collection A, 39 to 50 C, 51 to 54 the step record, 55 to 61 B.
TEST_F(Migration, FailedStatementIsRolledBackAndTheRunCanBeRepeated) {
  Create(330);
  // The fifth statement of A fails: 1 to 4 stay (the database commits each schema
  // change), C does not run, the step is not recorded.
  MigrationRun run = Migrate({"-d", "-c"}, {{"ZEL_OCI_FAULT_STATEMENT", "8:600"}});
  EXPECT_EQ(run.exitCode(), 1) << run.console();
  ExpectInOrder(run.console(), {"ZEL30418E", "600", "SHORT_DEF_GLB_CTNR", "ZEL30409E", "ZEL30460E"});
  ExpectAbsent(run.console(), {"ZEL30403I", "ZEL30400I"});
  ExpectAbsent(run.log, {"DROP VIEW", "UPDATE RT.SYSTEM_GROUP", "ZEL30502I"});
  ExpectInOrder(run.log, {"ZEL30503I"});
  EXPECT_EQ(Record(), Strings{"3|3|0|<null>"});
  EXPECT_EQ(ErrorOf("SELECT GLOBAL_DATA_STRUCT FROM RT.PROCESS_TEMPL"), 0);
  EXPECT_EQ(ErrorOf("SELECT SHORT_DEF_GLB_CTNR FROM RT.PROCESS_TEMPL"), 904);

  // Run again as it was: the tablespace exists now.
  run = Migrate({"-d", "-c"});
  EXPECT_EQ(run.exitCode(), 1) << run.console();
  ExpectInOrder(run.console(), {"ZEL30418E", "1543", "GCONTAIN", "ZEL30409E", "ZEL30460E"});
  EXPECT_EQ(Count(run.log, kStatementLine), 1u + 1 + 1);
  // With -e what exists is reported and passed over, and the rest is done.
  run = Migrate({"-d", "-c", "-e"});
  EXPECT_EQ(run.exitCode(), 0) << run.console();
  EXPECT_EQ(Count(run.console(), "ZEL30418E"), 1u + 4);   // GCONTAIN and A 1 to 4
  ExpectInOrder(run.console(), {"ZEL30403I", "ZEL30404I", "ZEL30400I"});
  EXPECT_EQ(Record(), Strings{"3|4|0|0"});
  ExpectSchemaOf340();
  ExpectDerivedValues(true);
}

TEST_F(Migration, FailedDerivedValuesKeepTheSchemaChangesRecorded) {
  Create(332);
  // 1 the record, 2 to 13 C, 14 to 17 the step record (committed at once), 18 to 24 B:
  // the third update fails.
  MigrationRun run = Migrate({"-d", "-c"}, {{"ZEL_OCI_FAULT_STATEMENT", "20:54"}});
  EXPECT_EQ(run.exitCode(), 1) << run.console();
  ExpectInOrder(run.console(), {"ZEL30403I", "ZEL30418E", "PUBLIC_WORK_LIST", "ZEL30460E"});
  ExpectAbsent(run.console(), {"ZEL30404I", "ZEL30409E"});
  ExpectInOrder(run.log, {"SET MIGRATION_STEP    = 769", "ZEL30502I", "PUBLIC_WORK_LIST", "ZEL30503I"});
  EXPECT_EQ(Record(), Strings{"3|3|2|769"});
  ExpectDerivedValues(false);

  // The same command again: step 1 is skipped as done, step 2 finishes the job.
  run = Migrate({"-d", "-c"});
  EXPECT_EQ(run.exitCode(), 0) << run.console();
  ExpectInOrder(run.console(), {"ZEL30457W", "option -d", "ZEL30404I", "ZEL30400I"});
  EXPECT_EQ(Count(run.log, "DROP VIEW"), 0u);
  EXPECT_EQ(Record(), Strings{"3|4|0|0"});
  ExpectDerivedValues(true);
}

TEST_F(Migration, FailedCommitKeepsNothingAndSaysSo) {
  Create(332);
  ASSERT_EQ(Migrate({"-d"}).exitCode(), 0);
  // Step 2 changes data only, so the final commit is the one that fails; the database's
  // diagnostic is shown before the run ends in error.
  const MigrationRun run = Migrate({"-c"}, {{"ZEL_OCI_FAULT_COMMIT", "3114"}});
  EXPECT_EQ(run.exitCode(), 1) << run.console();
  ExpectInOrder(run.console(), {"ZEL30404I", "ZEL30418E", "3114", "ORA-03114", "COMMIT", "ZEL30460E"});
  ExpectInOrder(run.log, {"ZEL30502I", "ZEL30418E", "ORA-03114", "COMMIT", "ZEL30503I", "ZEL30460E"});
  ExpectAbsent(run.console(), {"ZEL30400I"});
  EXPECT_EQ(Record(), Strings{"3|3|2|769"});
  ExpectDerivedValues(false);
}

TEST_F(Migration, KilledRunIsContinuedByTheNextOne) {
  Create(332);
  ASSERT_EQ(Migrate({"-d"}).exitCode(), 0);
  EXPECT_EQ(Record(), Strings{"3|3|2|769"});
  // Killed after the third statement of B (1 the record, 2 to 8 B): nothing of it stays.
  MigrationRun run = Migrate({"-c"}, {{"ZEL_OCI_FAULT_KILL", "4"}});
  EXPECT_EQ(run.process.signal, 9) << run.console();
  ExpectInOrder(run.log, {"UPDATE RT.PUBLIC_WORK_LIST SET STATE=3"});
  EXPECT_EQ(Record(), Strings{"3|3|2|769"});
  ExpectDerivedValues(false);
  run = Migrate({"-c"});
  EXPECT_EQ(run.exitCode(), 0) << run.console();
  EXPECT_EQ(Record(), Strings{"3|4|0|0"});
  ExpectDerivedValues(true);
}

TEST_F(Migration, KilledSchemaChangesAreFinishedWithForce) {
  Create(330);
  // Killed after the tenth statement of A.
  MigrationRun run = Migrate({"-d", "-c"}, {{"ZEL_OCI_FAULT_KILL", "13"}});
  EXPECT_EQ(run.process.signal, 9) << run.console();
  EXPECT_EQ(Record(), Strings{"3|3|0|<null>"});
  run = Migrate({"-d", "-c", "-e"});
  EXPECT_EQ(run.exitCode(), 0) << run.console();
  EXPECT_EQ(Count(run.console(), "ZEL30418E"), 1u + 10);
  EXPECT_EQ(Record(), Strings{"3|4|0|0"});
  ExpectSchemaOf340();
  ExpectDerivedValues(true);
}

// A generated sample: every row of the lists and templates is set, and the views of C
// answer over the generated audit trail.
TEST_F(Migration, GeneratedSampleFrom332) {
  CreateSample(332, 1000);
  const MigrationRun run = Migrate({"-d", "-c"});
  ASSERT_EQ(run.exitCode(), 0) << run.console();
  EXPECT_EQ(Record(), Strings{"3|4|0|0"});
  EXPECT_EQ(Rows("SELECT COUNT(*) FROM RT.ACTIVITY_TEMPL WHERE DONE_BY_SHORTCUT = 0", 1),
            Rows("SELECT COUNT(*) FROM RT.ACTIVITY_TEMPL", 1));
  for (const char* list : {"PRIVATE_WORK_LIST", "PUBLIC_WORK_LIST", "PRIVATE_PI_LIST",
                           "PUBLIC_PI_LIST", "PRIVATE_PT_LIST", "PUBLIC_PT_LIST"}) {
    const std::string table = std::string("RT.") + list;
    EXPECT_NE(Rows("SELECT COUNT(*) FROM " + table, 1), Strings{"0"}) << list;
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM " + table + " WHERE STATE <> 3", 1), Strings{"0"}) << list;
  }
  for (const char* view : {"PROG_ACT_INST_VIEW", "ACTREADY", "ACTSTART", "SUCCESFUL_ACT_VIEW",
                           "ACTFAIL", "FAILED_ACT_VIEW"})
    EXPECT_NE(Rows(std::string("SELECT COUNT(*) FROM RT.") + view, 1), Strings{"0"}) << view;
}

// Under -e a failure counts as done only when its error shows the change in place; any
// other is passed over, but the step stays unrecorded and the run ends in error.
TEST_F(Migration, ForceDoesNotRecordAStepWithRealFailures) {
  Create(330);
  // 1 the record, 2 the data file, 3 the tablespace, 4 to 38 A, 39 to 50 C, 51 to 54 the
  // step record, 55 to 61 B: the second update of B fails.
  MigrationRun run = Migrate({"-d", "-c", "-e"}, {{"ZEL_OCI_FAULT_STATEMENT", "56:600"}});
  EXPECT_EQ(run.exitCode(), 1) << run.console();
  ExpectInOrder(run.console(), {"ZEL30403I", "ZEL30418E", "PRIVATE_WORK_LIST", "ZEL30471W",
                                "ZEL30472E", "ZEL30460E"});
  ExpectAbsent(run.console(), {"ZEL30404I", "ZEL30400I"});
  ExpectInOrder(run.log, {"PRIVATE_WORK_LIST", "ZEL30471W", "UPDATE RT.PUBLIC_PT_LIST", "ZEL30472E"});
  EXPECT_EQ(Record(), Strings{"3|3|0|769"});
  ExpectDerivedValues(false);
  run = Migrate({"-c"});
  EXPECT_EQ(run.exitCode(), 0) << run.console();
  EXPECT_EQ(Record(), Strings{"3|4|0|0"});
  ExpectDerivedValues(true);

  // A failure in the schema changes (the column EXTERNAL_CONTEXT of AUDIT_TRAIL, A 15):
  // the rest of the step runs, the step is not recorded, step 2 does not run.
  Create(330);
  run = Migrate({"-d", "-c", "-e"}, {{"ZEL_OCI_FAULT_STATEMENT", "18:600"}});
  EXPECT_EQ(run.exitCode(), 1) << run.console();
  ExpectInOrder(run.console(), {"ZEL30418E", "AUDIT_TRAIL  ADD EXTERNAL_CONTEXT", "ZEL30471W",
                                "ZEL30472E", "1", "ZEL30409E", "ZEL30460E"});
  ExpectAbsent(run.console(), {"ZEL30403I", "ZEL30400I"});
  EXPECT_EQ(Record(), Strings{"3|3|0|<null>"});
  EXPECT_EQ(ErrorOf("SELECT EXTERNAL_CONTEXT FROM RT.AUDIT_TRAIL"), 904);
  EXPECT_EQ(ErrorOf("SELECT EXTERNAL_CONTEXT FROM RT.PROCESS_INST"), 0);
  // The rerun finds everything else in place and does the rest.
  run = Migrate({"-d", "-c", "-e"});
  EXPECT_EQ(run.exitCode(), 0) << run.console();
  ExpectAbsent(run.console(), {"ZEL30471W", "ZEL30472E"});
  EXPECT_EQ(Record(), Strings{"3|4|0|0"});
  ExpectSchemaOf340();
  ExpectDerivedValues(true);
}

// Without a data file of ACTWI the tablespace cannot be placed: without -e the step
// stops before any collection; with -e the rest runs but the step is not done; -t
// leaves the tablespace out.
TEST_F(Migration, NoDataFileOfActwi) {
  zeltest::CreateRuntimeDatabase(_db, kActwiFile, "RTDATA");
  WriteRegistry();
  MigrationRun run = Migrate({"-d", "-c"});
  EXPECT_EQ(run.exitCode(), 1) << run.console();
  ExpectInOrder(run.console(), {"ZEL30418E", "OCI_NO_DATA", "DBA_DATA_FILES", "ZEL30409E", "ZEL30460E"});
  EXPECT_EQ(Count(run.log, kStatementLine), 2u);
  run = Migrate({"-d", "-c", "-e"});
  EXPECT_EQ(run.exitCode(), 1) << run.console();
  ExpectInOrder(run.console(), {"ZEL30418E", "DBA_DATA_FILES", "ZEL30471W", "ZEL30472E", "-t",
                                "ZEL30409E", "ZEL30460E"});
  EXPECT_EQ(Count(run.log, kStatementLine), 2u + 35 + 12);
  EXPECT_EQ(Record(), Strings{"3|3|0|<null>"});
  run = Migrate({"-d", "-c", "-e", "-t"});
  EXPECT_EQ(run.exitCode(), 0) << run.console();
  EXPECT_EQ(Record(), Strings{"3|4|0|0"});
  ExpectSchemaOf340();
  EXPECT_TRUE(TableSpaceFiles().empty());
}

// The data file's directory comes from the database and goes into a literal.
TEST_F(Migration, DataFileDirectoryIsQuotedInTheTablespaceStatement) {
  const struct {
    const char* actwi;
    const char* gcontain;
  } cases[] = {
      {"/srv/ora'data/actwi01.dbf", "/srv/ora'data/gcontain.dbf"},
      {"/srv/x' SIZE 1K --/actwi01.dbf", "/srv/x' SIZE 1K --/gcontain.dbf"},
  };
  for (const auto& c : cases) {
    std::filesystem::remove_all(_db);
    zeltest::CreateRuntimeDatabase(_db, c.actwi);
    WriteRegistry();
    const MigrationRun run = Migrate({"-d", "-c"});
    EXPECT_EQ(run.exitCode(), 0) << c.actwi << run.console();
    EXPECT_EQ(TableSpaceFiles(), Strings{c.gcontain}) << c.actwi;
    EXPECT_EQ(Rows("SELECT BYTES FROM DBA_DATA_FILES WHERE TABLESPACE_NAME = 'GCONTAIN'", 1, true),
              Strings{"256000"}) << c.actwi;
  }
}

// The profile's user id names the owner in every statement: nothing but a plain Oracle
// name may get there.
TEST_F(Migration, SchemaOwnerMustBeAPlainOracleName) {
  Create(330);
  for (const std::string& owner :
       std::vector<std::string>{"RT.SYSTEM_GROUP WHERE 1=0 UNION SELECT 3,4,0,0 FROM RT", "1RT", "R T", "RT;",
                                "_RT", "RT\xc3\xa9", "RT" + std::string(29, 'X')}) {
    WriteRegistry(owner);
    const MigrationRun run = Migrate({"-i", "-u", "RT", "-p", "rtpw"});
    EXPECT_EQ(run.exitCode(), 1) << owner << run.console();
    ExpectInOrder(run.console(), {"ZEL30473E", "RTDatabaseUserID"});
    EXPECT_EQ(Count(run.log, kStatementLine), 0u) << owner;
  }
  // A plain name of 30 bytes passes (and owns no tables here).
  WriteRegistry(std::string("R$T#_") + std::string(25, 'X'));
  MigrationRun run = Migrate({"-i", "-u", "RT", "-p", "rtpw"});
  EXPECT_EQ(run.exitCode(), 8) << run.console();
  ExpectInOrder(run.console(), {"ZEL30418E", "942", "ZEL30401E"});
  ExpectAbsent(run.console(), {"ZEL30473E"});
  EXPECT_EQ(Record(), Strings{"3|3|0|<null>"});

  // -u without a user id in the profile: no owner is known.
  WriteRegistry(std::nullopt);
  run = Migrate({"-d", "-u", "RT", "-p", "rtpw"});
  EXPECT_EQ(run.exitCode(), 1) << run.console();
  ExpectInOrder(run.console(), {"ZEL24170E", "RTDatabaseUserID"});
  EXPECT_EQ(Count(run.log, kStatementLine), 0u);
  ExpectInOrder(run.log, {"ZEL30503I"});
}

TEST_F(Migration, VersionRecordThatCannotBeRead) {
  Create(332);
  MigrationRun run = Migrate({"-d", "-c"}, {{"ZEL_OCI_FAULT_STATEMENT", "1:942"}});
  EXPECT_EQ(run.exitCode(), 8) << run.console();
  ExpectInOrder(run.console(), {"ZEL30418E", "942", "SYSTEM_GROUP", "ZEL30401E"});
  ExpectAbsent(run.console(), {"ZEL30505I", "ZEL30460E"});
  Change({"DELETE FROM RT.SYSTEM_GROUP"});
  run = Migrate({"-d", "-c"});
  EXPECT_EQ(run.exitCode(), 8) << run.console();
  ExpectInOrder(run.console(), {"ZEL30418E", "OCI_NO_DATA", "SYSTEM_GROUP", "ZEL30401E"});
  EXPECT_EQ(Count(run.log, kStatementLine), 1u);
}

// A statement that cannot be prepared throws out of the run: rolled back, 30460, exit 1.
TEST_F(Migration, ExceptionEscapingTheRunRollsBack) {
  Create(332);
  // 1 the record, 2 to 13 C, 14 to 17 the step record (committed), 18 to 24 B.
  const MigrationRun run = Migrate({"-d", "-c"}, {{"ZEL_OCI_FAULT_PREPARE", "20:600"}});
  EXPECT_EQ(run.exitCode(), 1) << run.console();
  ExpectInOrder(run.console(), {"ZEL30403I", "ZEL30460E"});
  ExpectAbsent(run.console(), {"ZEL30404I", "ZEL30400I"});
  ExpectInOrder(run.log, {"UPDATE RT.PUBLIC_WORK_LIST", "ZEL30503I", "ZEL30460E"});
  EXPECT_EQ(Count(run.log, "UPDATE RT.PRIVATE_PI_LIST"), 0u);
  EXPECT_EQ(Record(), Strings{"3|3|2|769"});
  ExpectDerivedValues(false);
}

// A run whose work is committed but whose disconnect fails ends with exit 1.
TEST_F(Migration, FailedDisconnect) {
  Create(332);
  const MigrationRun run = Migrate({"-d", "-c"}, {{"ZEL_OCI_FAULT_SESSION_END", "3113"}});
  EXPECT_EQ(run.exitCode(), 1) << run.console();
  ExpectInOrder(run.console(), {"ZEL30400I", "ZEL33004E", "OciSessionEnd", "ZEL30401E", "ZEL30418E", "3113"});
  EXPECT_EQ(Record(), Strings{"3|4|0|0"});
}

// The first failed write to the log is reported on the console, once, with the reason.
TEST_F(Migration, LogThatCannotBeWrittenIsReported) {
  Create(332);
  std::filesystem::create_symlink("/dev/full", _dir / "zelzm340.log");
  const MigrationRun run = Migrate({"-d", "-c"});
  EXPECT_EQ(run.exitCode(), 0) << run.console();
  EXPECT_EQ(Count(run.console(), "ZEL30474E"), 1u) << run.console();
  ExpectInOrder(run.console(), {"ZEL30474E", std::strerror(ENOSPC), "ZEL30400I"});
  EXPECT_EQ(Record(), Strings{"3|4|0|0"});
}

// With standard error closed the log would take descriptor 2 and get the console copy
// of every message too.
TEST_F(Migration, ClosedStandardFilesAreNotTheLog) {
  for (const char* closing : {"2>&-", "<&- >&- 2>&-"}) {
    std::filesystem::remove(_dir / "zelzm340.log");
    ZelProcessOptions options;
    options.workDir = _dir.path().string();
    const ZelProcessResult r = ZelRunProcess(
        "/bin/sh", {"-c", std::string("exec \"$0\" -h ") + closing, (zeltest::BinDir() / "zelzm340").string()},
        options);
    EXPECT_EQ(r.exitCode, 0) << closing << r.err;
    const std::string log = zeltest::ReadFile(_dir / "zelzm340.log");
    EXPECT_EQ(Count(log, "migrates an Orvane runtime database"), 1u) << closing << log;
    EXPECT_EQ(Count(log, "-f  enable requested action"), 1u) << closing << log;
  }
}

TEST(MigrationDataFile, DirectoryIsThePartUpToTheLastSeparator) {
  const struct {
    const char* file;
    const char* directory;
  } cases[] = {
      {"D:\\ORADATA\\RT\\ACTWI01.DBF", "D:\\ORADATA\\RT\\"},
      {"/oradata/rt/actwi01.dbf", "/oradata/rt/"},
      {"/srv/a\\b/actwi01.dbf", "/srv/a\\b/"},
      {"actwi01.dbf", ""},
      {"", ""},
  };
  for (const auto& c : cases)
    EXPECT_STREQ(static_cast<const char*>(zelzmDataFileDirectory(c.file)), c.directory) << c.file;
}

}  // namespace
