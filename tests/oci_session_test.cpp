// The Oracle stand-in driven through its call interface as the database layer drives it.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "oci.h"
#include "zeloci_admin.h"
#include "zeltestenv.hpp"
#include "zeltestoci.hpp"
#include "zelzmcol.hpp"

namespace {

using zeltest::OciSession;

// Each test gets a fresh runtime database in a directory of its own, so no test sees another's
// tables, users or catalog changes. The data-file name given at creation is stored as text;
// SysdbaSessionReadsDataFilesOthersCannot reads it back from DBA_DATA_FILES with its backslashes
// unchanged.
class OciTest : public ::testing::Test {
 protected:
  void SetUp() override {
    db = (tmp.path() / "rtdb").string();
    zeltest::CreateRuntimeDatabase(db, "D:\\ORADATA\\RT\\ACTWI01.DBF");
  }
  // Owns the directory that holds db; a sibling path such as tmp/nosuch names a database that was
  // never created, which the connect-failure tests rely on.
  zeltest::TempDir tmp;
  std::string db;
};

TEST_F(OciTest, ConnectExecuteDefineFetchToNoData) {
  OciSession s;
  ASSERT_EQ(s.Connect(db, "rt", "rtpw"), 0) << s.ErrorText();
  ASSERT_EQ(s.Exec("SELECT VERSION, RELEASE, MODIFICATION_LEVEL, MIGRATION_STEP FROM RT.SYSTEM_GROUP"), OCI_SUCCESS)
      << s.ErrorText();
  // step starts at 99 and its define alone gets an indicator, because MIGRATION_STEP is NULL in a
  // fresh runtime database: the NULL is reported through ind as -1.
  sb4 v = 0, r = 0, m = 0, step = 99;
  sb2 ind = 0;
  OCIDefine* d = nullptr;
  // Each define ties a 1-based select-list position to a 4-byte SQLT_INT buffer. The one handle
  // pointer d is reused for all four because the test never touches a define after binding it.
  ASSERT_EQ(OCIDefineByPos(s.stmt, &d, s.err, 1, &v, 4, SQLT_INT, nullptr, nullptr, nullptr, OCI_DEFAULT), OCI_SUCCESS);
  ASSERT_EQ(OCIDefineByPos(s.stmt, &d, s.err, 2, &r, 4, SQLT_INT, nullptr, nullptr, nullptr, OCI_DEFAULT), OCI_SUCCESS);
  ASSERT_EQ(OCIDefineByPos(s.stmt, &d, s.err, 3, &m, 4, SQLT_INT, nullptr, nullptr, nullptr, OCI_DEFAULT), OCI_SUCCESS);
  ASSERT_EQ(OCIDefineByPos(s.stmt, &d, s.err, 4, &step, 4, SQLT_INT, &ind, nullptr, nullptr, OCI_DEFAULT), OCI_SUCCESS);
  ASSERT_EQ(OCIStmtFetch(s.stmt, s.err, 1, OCI_FETCH_NEXT, OCI_DEFAULT), OCI_SUCCESS);
  // Folds three columns into one check. VERSION is 3, as OperatorsFollowOracle shows with VERSION
  // / 2 giving 1.5, so 330 means release 3 and modification level 0: 300 + 30 + 0.
  EXPECT_EQ(v * 100 + r * 10 + m, 330);
  EXPECT_EQ(ind, -1);
  // SYSTEM_GROUP has a single row, so the second fetch ends the cursor with OCI_NO_DATA and
  // ORA-01403 in the error handle. A further fetch repeats OCI_NO_DATA instead of becoming an
  // error.
  EXPECT_EQ(OCIStmtFetch(s.stmt, s.err, 1, OCI_FETCH_NEXT, OCI_DEFAULT), OCI_NO_DATA);
  EXPECT_EQ(s.ErrorCode(), 1403);
  EXPECT_EQ(OCIStmtFetch(s.stmt, s.err, 1, OCI_FETCH_NEXT, OCI_DEFAULT), OCI_NO_DATA);
  EXPECT_EQ(s.Disconnect(), OCI_SUCCESS);
}

// Connect returns the step at which it stopped: 5 when the database cannot be found, 11 when the
// logon itself is refused. Both a wrong password and an unknown user give the same ORA-01017, so
// the error does not tell which one was wrong.
TEST_F(OciTest, EachConnectStepReportsItsFailure) {
  struct Case {
    std::string db, user, password;
    int step, code;
  } cases[] = {
      {(tmp.path() / "nosuch").string(), "RT", "rtpw", 5, 12154},
      {"no_such_service_name", "RT", "rtpw", 5, 12154},
      {db, "RT", "wrong", 11, 1017},
      {db, "NOBODY", "rtpw", 11, 1017},
      {db, "RT", "", 11, 1017},
  };
  for (const Case& c : cases) {
    OciSession s;
    EXPECT_EQ(s.Connect(c.db, c.user, c.password), c.step) << c.db << " " << c.user;
    EXPECT_EQ(s.status, OCI_ERROR);
    EXPECT_EQ(s.ErrorCode(), c.code);
    // Builds the expected nine-character prefix. Codes below 10000 get one leading zero to reach
    // five digits, so 1017 becomes ORA-01017 and 12154 stays ORA-12154.
    EXPECT_EQ(s.ErrorText().substr(0, 9), "ORA-" + std::string(c.code < 10000 ? "0" : "") + std::to_string(c.code));
  }
}

// What an administrator needs to mend a failed logon: the directory that was looked for,
// the file that is damaged.
TEST_F(OciTest, FileFailuresNameTheirPlace) {
  const std::string nosuch = (tmp.path() / "nosuch").string();
  OciSession missing;
  // The full message names the directory that was searched, so an administrator can see which path
  // the connect identifier resolved to.
  EXPECT_EQ(missing.Connect(nosuch, "RT", "rtpw"), 5);
  EXPECT_EQ(missing.ErrorText(), "ORA-12154: TNS:could not resolve the connect identifier specified "
                                 "(no database in " + nosuch + ")");

  std::string damaged;
  for (const auto& e : std::filesystem::directory_iterator(db)) {
    // rfind with position 0 tests only for the "schema_" prefix. The loop stops at the first
    // per-user schema file it finds, whichever user it belongs to.
    if (e.path().filename().string().rfind("schema_", 0) == 0 && e.path().extension() == ".db") {
      damaged = e.path().string();
      break;
    }
  }
  ASSERT_FALSE(damaged.empty());
  // The WAL and shared-memory companions are removed before the overwrite, so nothing of the old
  // database remains beside the 4096 bytes of 'x' that replace the main file.
  for (const char* suffix : {"-wal", "-shm"}) std::filesystem::remove(damaged + suffix);
  zeltest::WriteFile(damaged, std::string(4096, 'x'));
  OciSession broken;
  EXPECT_NE(broken.Connect(db, "RT", "rtpw"), 0);
  // Opening a damaged schema file fails with ORA-01578, and the message carries ", file " followed
  // by the damaged file's full path.
  EXPECT_EQ(broken.ErrorCode(), 1578) << broken.ErrorText();
  EXPECT_NE(broken.ErrorText().find(", file " + damaged), std::string::npos) << broken.ErrorText();
}

TEST_F(OciTest, SysdbaSessionReadsDataFilesOthersCannot) {
  OciSession s;
  ASSERT_EQ(s.Connect(db, "RT", "rtpw"), 0);
  const std::string q = "SELECT FILE_NAME FROM DBA_DATA_FILES WHERE TABLESPACE_NAME = 'ACTWI'";
  // An ordinary session cannot see DBA_DATA_FILES at all, so the refusal is ORA-00942, as for a
  // table that does not exist, and not a privilege error.
  EXPECT_EQ(s.Exec(q), OCI_ERROR);
  EXPECT_EQ(s.ErrorCode(), 942);
  EXPECT_EQ(s.ErrorText(), "ORA-00942: table or view does not exist");
  // BeginSysdba opens a SYSDBA session beside the ordinary one, and queries run as SYS until
  // UseOrdinary switches back. The same query then fails again, showing that the privilege belongs
  // to the session and not to the connection.
  ASSERT_EQ(s.BeginSysdba(), OCI_SUCCESS) << s.ErrorText();
  auto rows = s.Query(q, 1);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0][0], "D:\\ORADATA\\RT\\ACTWI01.DBF");
  ASSERT_EQ(s.UseOrdinary(), OCI_SUCCESS);
  EXPECT_EQ(s.Exec(q), OCI_ERROR);
  EXPECT_EQ(s.Disconnect(), OCI_SUCCESS);  // ends both sessions
}

TEST_F(OciTest, SysdbaWithoutPrivilegeIsRefused) {
  {
    // The block scope ends the SYS session object before PLAIN logs on, so the two logons never
    // overlap.
    OciSession sys;
    ASSERT_EQ(sys.Connect(db, "SYS", "syspw"), 0);
    sys.ExecAll({"CREATE USER PLAIN IDENTIFIED BY pw"});
  }
  OciSession s;
  ASSERT_EQ(s.Connect(db, "PLAIN", "pw"), 0) << s.ErrorText();
  // A user that was only created, with no grants, is refused SYSDBA with ORA-01031.
  EXPECT_EQ(s.BeginSysdba(), OCI_ERROR);
  EXPECT_EQ(s.ErrorCode(), 1031);
}

TEST_F(OciTest, CollectionsRunOnRuntimeDatabaseAndFailAsOracleOnRerun) {
  OciSession s;
  ASSERT_EQ(s.Connect(db, "RT", "rtpw"), 0);
  // The tablespace statement runs before the collections, with the data directory as its argument.
  ASSERT_EQ(s.Exec(ZelMigTableSpaceStatement("D:\\ORADATA\\RT\\")), OCI_SUCCESS) << s.ErrorText();
  // Collection A is kept under a name because the rerun below replays some of its statements by
  // their index.
  const std::vector<std::string> a = zeltest::Collection(ZelMigCollectionA, ZEL_MIG_COLLECTION_A_COUNT, "RT");
  // The collections run in the order A, C, B. Every statement must succeed; the failing text and
  // its error are printed for each one that does not.
  for (const auto& coll : {a, zeltest::Collection(ZelMigCollectionC, ZEL_MIG_COLLECTION_C_COUNT, "RT"),
                           zeltest::Collection(ZelMigCollectionB, ZEL_MIG_COLLECTION_B_COUNT, "RT")})
    for (const std::string& text : coll) EXPECT_EQ(s.Exec(text), OCI_SUCCESS) << text << "\n" << s.ErrorText();
  // Each update is "UPDATE " plus the schema-qualified version table, then a SET fragment, then
  // its value. Together the four set version 3, release 4, modification level 0 and migration step
  // 0.
  const std::string update = "UPDATE " + zeltest::WithSchema(ZelMigVersionTable, "RT");
  const std::pair<const char*, const char*> sets[] = {
      {ZelMigSetVersion, "3"}, {ZelMigSetRelease, "4"}, {ZelMigSetModLevel, "0"}, {ZelMigSetMigStep, "0"}};
  for (const auto& [set, value] : sets) EXPECT_EQ(s.Exec(update + set + value), OCI_SUCCESS) << s.ErrorText();
  EXPECT_EQ(s.Rollback(), OCI_SUCCESS);  // DML only: the schema changes stay
  // The work list holds one row, with STATE 0, after the collections have run.
  auto rows = s.Query("SELECT STATE FROM RT.PRIVATE_WORK_LIST", 1);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0][0], "0");

  // A second run fails statement by statement with Oracle's errors.
  struct Rerun {
    size_t index;
    int code;
  } reruns[] = {{0, 1430}, {12, 955}, {13, 955}, {19, 955}};
  for (const Rerun& r : reruns) {
    EXPECT_EQ(s.Exec(a[r.index]), OCI_ERROR) << a[r.index];
    EXPECT_EQ(s.ErrorCode(), r.code) << s.ErrorText();
  }
  // Creating GCONTAIN after the run is refused with ORA-01543. The data-file name and size are not
  // looked at.
  EXPECT_EQ(s.Exec("CREATE TABLESPACE GCONTAIN DATAFILE 'x.dbf' SIZE 1M"), OCI_ERROR);
  EXPECT_EQ(s.ErrorCode(), 1543);
}

TEST_F(OciTest, ViewsComputeWithTimestampWfAndOuterJoins) {
  OciSession s;
  ASSERT_EQ(s.Connect(db, "RT", "rtpw"), 0);
  s.ExecAll(zeltest::Collection(ZelMigCollectionA, ZEL_MIG_COLLECTION_A_COUNT, "RT"));
  s.ExecAll(zeltest::Collection(ZelMigCollectionC, ZEL_MIG_COLLECTION_C_COUNT, "RT"));
  // Builds one audit row. A state of 0 is written as SQL NULL rather than 0, and the timestamp
  // goes through TIMESTAMP_WF.CONSTRUCT from its text form.
  auto at = [](const char* ts, int event, int type, int state, const char* obj) {
    return std::string("INSERT INTO AUDIT_TRAIL (CREATED, EVENT, ACTIVITY_TYPE, ACTIVITY_STATE, ASSOCIATED_OBJECT, "
                       "PROCESS_ID, USER_NAME) VALUES (TIMESTAMP_WF.CONSTRUCT('") +
           ts + "'), " + std::to_string(event) + ", " + std::to_string(type) + ", " +
           (state ? std::to_string(state) : std::string("NULL")) + ", '" + obj + "', '0A01', 'ADMIN')";
  };
  s.ExecAll({at("2003-01-01-10.00.00.000000", 21000, 21100, 21200, "A1"),
             at("2003-01-01-10.00.05.000000", 21007, 21100, 0, "A1"),
             at("2003-01-01-10.01.05.500000", 21011, 21100, 0, "A1"),
             at("2003-01-01-11.00.00.000000", 21000, 21100, 21200, "A2")});
  // A1: ready 10:00:00, started 10:00:05, ended 10:01:05; A2 ready but never started.
  auto rows = s.Query("SELECT ACTIVITY_ID, ELAPSED, WAIT, WORK FROM RT.SUCCESFUL_ACT_VIEW ORDER BY ACTIVITY_ID", 4);
  ASSERT_EQ(rows.size(), 1u);  // the 3.4.0 view joins: only A1
  // The half second in A1's end time does not show: 65.5 s from ready to end and 60.5 s of work
  // come out as 65 and 60, and the wait from 10:00:00 to 10:00:05 is 5.
  EXPECT_EQ(rows[0], (std::vector<std::string>{"A1", "65", "5", "60"}));
  // Oracle's (+) marks E as the optional side. A2 has no ACTEND row and still appears, with ACTID
  // NULL, which Query renders as "<null>".
  rows = s.Query("SELECT R.ASSOCIATED_OBJECT, E.ACTID FROM AUDIT_TRAIL R, ACTEND E WHERE R.ASSOCIATED_OBJECT = "
                 "E.ACTID(+) AND R.ACTIVITY_STATE = 21200 ORDER BY 1",
                 2);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0], (std::vector<std::string>{"A1", "A1"}));
  EXPECT_EQ(rows[1], (std::vector<std::string>{"A2", "<null>"}));
  // CONSTRUCT pads a timestamp without fraction to six zero digits and turns NULL into NULL.
  // COMPARE gives -1 when the first timestamp is earlier, here by a single microsecond.
  rows = s.Query("SELECT TIMESTAMP_WF.CONSTRUCT('2003-01-01-10.00.00'), TIMESTAMP_WF.CONSTRUCT(NULL), "
                 "R.CREATED.AS_DATE_STRING(), R.CREATED.ADD_SECONDS(3600), "
                 "TIMESTAMP_WF.COMPARE(R.CREATED, TIMESTAMP_WF.CONSTRUCT('2003-01-01-10.00.00.000001')) "
                 "FROM AUDIT_TRAIL R WHERE R.EVENT = 21000 AND R.ASSOCIATED_OBJECT = 'A1'",
                 5);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0], (std::vector<std::string>{"2003-01-01-10.00.00.000000", "<null>", "2003-01-01-10.00.00",
                                               "2003-01-01-11.00.00.000000", "-1"}));
  // A number format leaves one place in front for the sign, so '0999999' on 123 gives " 0000123",
  // and '9999' on 0 gives four blanks and "0". SUBSTR from 3 drops the blank and the first zero of
  // " 0123456".
  rows = s.Query("SELECT TO_CHAR(123, '0999999'), TO_CHAR(0, '9999'), SUBSTR(TO_CHAR(123456, '0999999'), 3), "
                 "TO_CHAR(TO_DATE('2003-02-28 23:59:59', 'YYYY-MM-DD HH24:MI:SS'), 'DD-MON-YYYY HH24.MI.SS') "
                 "FROM SYSTEM_GROUP",
                 4);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0], (std::vector<std::string>{" 0000123", "    0", "123456", "28-FEB-2003 23.59.59"}));
  // A date without its time part does not fit TIMESTAMP_WF's text form and fails with ORA-01858.
  EXPECT_EQ(s.Exec("SELECT TIMESTAMP_WF.CONSTRUCT('2003-01-01') FROM SYSTEM_GROUP"), OCI_ERROR);
  EXPECT_EQ(s.ErrorCode(), 1858);
}

TEST_F(OciTest, ErrorsCarryOracleNumbers) {
  OciSession s;
  ASSERT_EQ(s.Connect(db, "RT", "rtpw"), 0);
  struct Case {
    std::string sql;
    int code;
  } cases[] = {
      {"SELECT VERSION FROM RT.NO_SUCH_TABLE", 942},
      {"SELECT NO_SUCH_COLUMN FROM RT.SYSTEM_GROUP", 904},
      {"ALTER TABLE RT.NO_SUCH_TABLE ADD X INTEGER", 942},
      {"CREATE TABLE RT.T1 (A INTEGER) TABLESPACE NOWHERE", 959},
      {"ALTER TYPE NO_SUCH_TYPE REPLACE AS OBJECT (D DATE)", 4043},
      {"INSERT INTO RT.PRIVATE_WORK_LIST (OWNER) VALUES ('X')", 1400},
      {"INSERT INTO RT.PRIVATE_WORK_LIST (NAME) VALUES ('')", 1400},
      {"INSERT INTO RT.PROCESS_TEMPL (BTID, NAME) VALUES ('0A0B', 'DUP')", 1},
      {"FROBNICATE THE DATABASE", 900},
      {"PRAGMA table_info(SYSTEM_GROUP)", 900},
      {"ATTACH DATABASE '/tmp/x.db' AS X", 900},
      {"SELECT * FROM main.zel_users", 942},
      {"SELECT sqlite_version() FROM RT.SYSTEM_GROUP", 904},
      {"SELECT VERSION FROM RT.SYSTEM_GROUP;", 911},
      {"SELECT 'unterminated FROM RT.SYSTEM_GROUP", 1756},
      {"INSERT INTO RT.PRIVATE_WORK_LIST (NAME) VALUES ('" + std::string(40, 'x') + "')", 12899},
  };
  // The cases run one after another in one session; none of them may succeed, and the code each
  // leaves in the error handle is compared.
  for (const Case& c : cases) {
    EXPECT_EQ(s.Exec(c.sql), OCI_ERROR) << c.sql;
    EXPECT_EQ(s.ErrorCode(), c.code) << c.sql << ": " << s.ErrorText();
  }
}

TEST_F(OciTest, OperatorsFollowOracle) {
  OciSession s;
  ASSERT_EQ(s.Connect(db, "RT", "rtpw"), 0);
  const std::string d = "TO_DATE('2003-06-02', 'YYYY-MM-DD')";
  struct Case {
    std::string expr, value;
  } cases[] = {
      // || ignores NULL, and nothing at all is NULL; it binds as loosely as + and -.
      {"'a' || NULL || 'b'", "ab"},
      {"NULL || NULL", "<null>"},
      {"'' || ''", "<null>"},
      {"1 + 2 || 'x'", "3x"},
      {"'n=' || 0.5 || '/' || -0.25", "n=.5/-.25"},
      {"CASE WHEN 1 = 1 THEN 'y' END || 'z'", "yz"},
      // Division is exact; precedence is Oracle's.
      {"5 / 2", "2.5"},
      {"VERSION / 2", "1.5"},
      {"-4 / 2", "-2"},
      {"5 / 86400 * 86400", "5"},
      {"2 + 3 * 4", "14"},
      {"(2 + 3) * 4", "20"},
      {"10 - 2 - 3", "5"},
      {"- 2 * 3", "-6"},
      {"1 - -1", "2"},
      {"CASE WHEN VERSION = 3 THEN 2 ELSE 3 END + 1", "3"},
      {"1 + NULL", "<null>"},
      // DATE + and - count in days; DATE - DATE is a number of days.
      {d + " + 1", "2003-06-03 00:00:00"},
      {"1 + " + d, "2003-06-03 00:00:00"},
      {d + " + VERSION / 86400", "2003-06-02 00:00:03"},
      {d + " - 0.5", "2003-06-01 12:00:00"},
      {"TO_DATE('2003-03-01', 'YYYY-MM-DD') - TO_DATE('2003-02-28 12:00:00', 'YYYY-MM-DD HH24:MI:SS')", ".5"},
      {"TO_CHAR(TO_DATE('2003-12-31', 'YYYY-MM-DD') + 1, 'YYYY-MM-DD')", "2004-01-01"},
      {"SYSDATE - SYSDATE", "0"},
      {"TIMESTAMP_WF.AS_STRING(TIMESTAMP_WF(" + d + " + 1 / 86400, 5))", "2003-06-02-00.00.01.000005"},
  };
  // Every value comes back as text, so numbers are checked in Oracle's form: no leading zero
  // before the point, as in ".5" and "-.25".
  for (const Case& c : cases) {
    auto rows = s.Query("SELECT " + c.expr + " FROM SYSTEM_GROUP", 1);
    ASSERT_EQ(rows.size(), 1u) << c.expr;
    EXPECT_EQ(rows[0][0], c.value) << c.expr;
  }
  // These expressions must fail at run time with Oracle's code. 'x' || 1 + 2 fails because || and
  // + bind equally and go left to right: 'x1' + 2 is not a number (1722). A date plus 4000000 days
  // passes the largest year Oracle allows (1841).
  struct Failure {
    std::string expr;
    int code;
  } failures[] = {
      {"1 / 0", 1476}, {"SYSDATE + SYSDATE", 975}, {"1 - SYSDATE", 932},
      {"'abc' + 1", 1722}, {"'x' || 1 + 2", 1722}, {d + " + 4000000", 1841},
  };
  for (const Failure& f : failures) {
    EXPECT_EQ(s.Exec("SELECT " + f.expr + " FROM SYSTEM_GROUP"), OCI_ERROR) << f.expr;
    EXPECT_EQ(s.ErrorCode(), f.code) << f.expr << ": " << s.ErrorText();
  }
}

TEST_F(OciTest, ExpressionColumnsAreNamedAsWritten) {
  OciSession s;
  ASSERT_EQ(s.Connect(db, "RT", "rtpw"), 0);
  // The result of Query is not used; the call only prepares the statement whose column names are
  // read next.
  s.Query("SELECT to_date('2003-06-02', 'YYYY-MM-DD') + g.version / 2, count(*), g.Release, VERSION v, 'abc', "
          "SYSDATE, g.* FROM SYSTEM_GROUP g GROUP BY g.VERSION, g.RELEASE",
          6);
  // Names follow the expression as written, upper-cased and with blanks removed. An alias (V)
  // replaces the name, and a qualified column keeps only its own name. Only seven names are asked
  // for, so of g.* only its first column, VERSION, is checked.
  EXPECT_EQ(s.ColumnNames(7), (std::vector<std::string>{"TO_DATE('2003-06-02','YYYY-MM-DD')+G.VERSION/2",
                                                         "COUNT(*)", "RELEASE", "V", "'ABC'", "SYSDATE", "VERSION"}));
}

// A value longer than its define buffer: with indicators the fetch succeeds with info
// (ORA-24345) and each define tells what happened; without one it fails with ORA-01406.
TEST_F(OciTest, FetchIntoTooSmallBufferTruncatesAndReportsIt) {
  OciSession s;
  ASSERT_EQ(s.Connect(db, "RT", "rtpw"), 0);
  const std::string huge(40000, 'y');
  ASSERT_EQ(s.Exec("SELECT 'ABCDEFGH', 'XY', 'LONGER', '" + huge + "' FROM DUAL"), OCI_SUCCESS) << s.ErrorText();
  // Buffer sizes are chosen against the values: 5 bytes for 8 characters as STR, 8 for 2 as CHR, 3
  // for 6 as CHR, and 10 for 40000 as STR.
  char str[5], chr[8], raw[3], big[10];
  // Indicators, lengths and return codes start at 99, so any define the fetch did not write would
  // show as 99 in the checks below.
  sb2 ind[4] = {99, 99, 99, 99};
  ub2 len[4] = {99, 99, 99, 99}, code[4] = {99, 99, 99, 99};
  void* values[4] = {str, chr, raw, big};
  const sb4 sizes[4] = {sizeof str, sizeof chr, sizeof raw, sizeof big};
  const ub2 types[4] = {SQLT_STR, SQLT_CHR, SQLT_CHR, SQLT_STR};
  for (ub4 i = 0; i < 4; ++i) {
    OCIDefine* d = nullptr;
    ASSERT_EQ(OCIDefineByPos(s.stmt, &d, s.err, i + 1, values[i], sizes[i], types[i], &ind[i], &len[i], &code[i],
                             OCI_DEFAULT),
              OCI_SUCCESS);
  }
  // One truncated define is enough for the whole fetch to return OCI_SUCCESS_WITH_INFO and
  // ORA-24345, while the row's data is still delivered.
  ASSERT_EQ(OCIStmtFetch(s.stmt, s.err, 1, OCI_FETCH_NEXT, OCI_DEFAULT), OCI_SUCCESS_WITH_INFO);
  EXPECT_EQ(s.ErrorCode(), 24345);
  EXPECT_EQ(s.ErrorText().rfind("ORA-24345: A Truncation or null fetch error occurred", 0), 0u) << s.ErrorText();
  // STR keeps its terminator: four of eight bytes, the indicator the full length.
  EXPECT_STREQ(str, "ABCD");
  EXPECT_EQ(ind[0], 8);
  EXPECT_EQ(len[0], 4);
  EXPECT_EQ(code[0], 1406);
  // A value that fits is untouched by its neighbours' truncation.
  EXPECT_EQ(std::string(chr, len[1]), "XY");
  EXPECT_EQ(ind[1], 0);
  EXPECT_EQ(code[1], 0);
  // CHR fills the whole buffer without a terminator.
  EXPECT_EQ(std::string(raw, sizeof raw), "LON");
  EXPECT_EQ(ind[2], 6);
  EXPECT_EQ(len[2], 3);
  EXPECT_EQ(code[2], 1406);
  // A length beyond what an sb2 indicator holds shows as -2.
  EXPECT_EQ(std::string(big), "yyyyyyyyy");
  // 40000 exceeds 32767, the largest value an sb2 holds, so the indicator shows -2. The 10-byte
  // STR buffer keeps 9 characters plus its terminator, hence a length of 9.
  EXPECT_EQ(ind[3], -2);
  EXPECT_EQ(len[3], 9);
  EXPECT_EQ(code[3], 1406);

  // Without an indicator the truncation is an error.
  ASSERT_EQ(s.Exec("SELECT 'ABCDEFGH' FROM DUAL"), OCI_SUCCESS) << s.ErrorText();
  OCIDefine* d = nullptr;
  ASSERT_EQ(OCIDefineByPos(s.stmt, &d, s.err, 1, str, sizeof str, SQLT_STR, nullptr, nullptr, nullptr, OCI_DEFAULT),
            OCI_SUCCESS);
  EXPECT_EQ(OCIStmtFetch(s.stmt, s.err, 1, OCI_FETCH_NEXT, OCI_DEFAULT), OCI_ERROR);
  EXPECT_EQ(s.ErrorCode(), 1406);
  EXPECT_EQ(s.ErrorText().rfind("ORA-01406: fetched column value was truncated", 0), 0u) << s.ErrorText();
}

TEST_F(OciTest, DualHasOneRowUnlessTheUserOwnsADual) {
  OciSession s;
  ASSERT_EQ(s.Connect(db, "RT", "rtpw"), 0);
  // Oracle's DUAL holds one row with DUMMY 'X'; both the bare name and SYS.DUAL reach it.
  EXPECT_EQ(s.Query("SELECT 1, DUMMY FROM DUAL", 2), (std::vector<std::vector<std::string>>{{"1", "X"}}));
  EXPECT_EQ(s.Query("SELECT TIMESTAMP_WF.CONSTRUCT('2003-06-02-10.00.00.900000') FROM SYS.DUAL", 1).size(), 1u);
  ASSERT_EQ(s.BeginSysdba(), OCI_SUCCESS) << s.ErrorText();
  // Under SYSDBA the session user is SYS.
  EXPECT_EQ(s.Query("SELECT USER FROM DUAL", 1), (std::vector<std::vector<std::string>>{{"SYS"}}));
  ASSERT_EQ(s.UseOrdinary(), OCI_SUCCESS);
  // A table named DUAL in the user's own schema hides the built-in one for unqualified names; the
  // new table is empty, while SYS.DUAL still gives its one row.
  s.ExecAll({"CREATE TABLE DUAL (A INTEGER)"});
  EXPECT_TRUE(s.Query("SELECT * FROM DUAL", 1).empty());
  EXPECT_EQ(s.Query("SELECT DUMMY FROM SYS.DUAL", 1).size(), 1u);
}

TEST_F(OciTest, MandatoryColumnsAddOnlyToEmptyTables) {
  OciSession s;
  ASSERT_EQ(s.Connect(db, "RT", "rtpw"), 0);
  s.ExecAll({"CREATE TABLE EMPTY_T (A INTEGER)", "CREATE TABLE FULL_T (A INTEGER)", "INSERT INTO FULL_T VALUES (1)"});
  struct Case {
    std::string sql;
    int code;  // 0: succeeds
  } cases[] = {
      {"ALTER TABLE FULL_T ADD B INTEGER NOT NULL", 1758},
      {"ALTER TABLE FULL_T ADD (C INTEGER, B VARCHAR2(5) NOT NULL)", 1758},
      {"ALTER TABLE FULL_T ADD B INTEGER DEFAULT 7 NOT NULL", 0},
      {"ALTER TABLE EMPTY_T ADD B INTEGER NOT NULL", 0},
      {"ALTER TABLE EMPTY_T ADD (C INTEGER DEFAULT 1 NOT NULL, D VARCHAR2(5) NOT NULL)", 0},
      {"INSERT INTO EMPTY_T (A, B) VALUES (1, 2)", 1400},
      {"INSERT INTO EMPTY_T (A, B, D) VALUES (1, 2, 'x')", 0},
      {"UPDATE EMPTY_T SET D = NULL", 1407},
      {"UPDATE EMPTY_T SET B = ''", 1407},
      {"UPDATE FULL_T SET B = NULL", 1407},
      {"UPDATE PRIVATE_WORK_LIST SET NAME = NULL", 1407},
  };
  // code 0 means the statement must succeed; otherwise it must fail and leave exactly that code. A
  // failing case changes nothing the later cases depend on.
  for (const Case& c : cases) {
    EXPECT_EQ(s.Exec(c.sql), c.code ? OCI_ERROR : OCI_SUCCESS) << c.sql << ": " << s.ErrorText();
    if (c.code) {
      EXPECT_EQ(s.ErrorCode(), c.code) << c.sql << ": " << s.ErrorText();
    }
  }
  EXPECT_EQ(s.Exec("UPDATE EMPTY_T SET D = NULL"), OCI_ERROR);
  // The message names owner, table and column in quotes, as Oracle does.
  EXPECT_EQ(s.ErrorText(), "ORA-01407: cannot update (\"RT\".\"EMPTY_T\".\"D\") to NULL");
  // C was added with DEFAULT 1, so the insert that left it out still stores 1.
  EXPECT_EQ(s.Query("SELECT A, B, C, D FROM EMPTY_T", 4),
            (std::vector<std::vector<std::string>>{{"1", "2", "1", "x"}}));
}

// A column added to a table with rows holds its default in every row: that one value is
// checked, the rows already there are not checked again, and every check holds afterwards.
TEST_F(OciTest, AddedColumnChecksItsValueOnceAndStaysChecked) {
  OciSession s;
  ASSERT_EQ(s.Connect(db, "RT", "rtpw"), 0);
  // Two rows, so every ADD below concerns a table that already has data; the second row's D is
  // NULL.
  s.ExecAll({"CREATE TABLE T (A INTEGER CHECK (A > 0), D DATE)", "INSERT INTO T VALUES (1, SYSDATE)",
             "INSERT INTO T VALUES (2, NULL)"});
  struct Case {
    std::string sql;
    int code;  // 0: succeeds
  } cases[] = {
      {"ALTER TABLE T ADD S VARCHAR2(2) DEFAULT 'abc'", 12899},
      {"ALTER TABLE T ADD N INTEGER DEFAULT 1 CHECK (N > 5)", 2290},
      {"ALTER TABLE T ADD E DATE DEFAULT 'soon'", 1861},
      {"ALTER TABLE T ADD (F INTEGER, G INTEGER DEFAULT 0 CHECK (G <> 0))", 2290},
      {"ALTER TABLE T ADD B VARCHAR2(5) DEFAULT TRIM(' ') NOT NULL", 1758},  // the default is NULL
      {"ALTER TABLE T ADD N INTEGER DEFAULT 7 CHECK (N > 5)", 0},
      {"ALTER TABLE T ADD (S VARCHAR2(2) DEFAULT 'ab', X VARCHAR2(9))", 0},
      {"ALTER TABLE T ADD M INTEGER DEFAULT 3 NOT NULL", 0},
      {"INSERT INTO T (A, N) VALUES (3, 1)", 2290},
      {"INSERT INTO T (A) VALUES (0)", 2290},
      {"INSERT INTO T (A, X) VALUES (4, '0123456789')", 12899},
      {"INSERT INTO T (A, D) VALUES (5, 'today')", 1861},
      {"INSERT INTO T (A, M) VALUES (6, NULL)", 1400},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(s.Exec(c.sql), c.code ? OCI_ERROR : OCI_SUCCESS) << c.sql << ": " << s.ErrorText();
    if (c.code) {
      EXPECT_EQ(s.ErrorCode(), c.code) << c.sql << ": " << s.ErrorText();
    }
  }
  // Both old rows got the defaults of the columns that were added: N 7, S 'ab', M 3, and NULL for
  // X, which has no default.
  EXPECT_EQ(s.Query("SELECT A, N, S, X, M FROM T ORDER BY A", 5),
            (std::vector<std::vector<std::string>>{{"1", "7", "ab", "<null>", "3"}, {"2", "7", "ab", "<null>", "3"}}));
  EXPECT_EQ(s.Query("SELECT COUNT(*) FROM T", 1).at(0).at(0), "2");  // none of the failed columns exists
  EXPECT_EQ(s.Exec("SELECT F FROM T"), OCI_ERROR);
  EXPECT_EQ(s.ErrorCode(), 904);
}

// A view's correlated NOT EXISTS gets an index on the columns it ties to the outer row, so a
// scan of the view is not quadratic in the table, followed by the columns its other conditions
// test; a subquery tied by nothing gets none. The index is made by the first query that reads
// the view, not by CREATE VIEW.
TEST_F(OciTest, ViewsWithCorrelatedSubqueriesGetTheirIndex) {
  // The indexes of table EV in RT's schema file, as "name prefix: columns".
  auto indexes = [&] {
    // A direct SQLite connection reads the catalog beside the session, to see which indexes exist
    // in RT's schema file.
    sqlite3* c = nullptr;
    EXPECT_EQ(sqlite3_open_v2((std::filesystem::path(db) / "catalog.db").c_str(), &c, SQLITE_OPEN_READWRITE, nullptr),
              SQLITE_OK);
    // The schema file's views name RT's tables as RT.EV: it is read attached under that name.
    EXPECT_EQ(sqlite3_exec(c,
                           ("ATTACH '" + db + "/schema_' || (SELECT id FROM zel_users WHERE name = 'RT') || '.db' AS RT")
                               .c_str(),
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    // Lists the indexes on EV with their columns in index order, joined by commas, one row per
    // index.
    sqlite3_stmt* q = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(c,
                                 "SELECT i.name, group_concat(c.name, ',') FROM RT.sqlite_schema i,"
                                 " pragma_index_info(i.name, 'RT') c WHERE i.type = 'index' AND i.tbl_name = 'EV'"
                                 " GROUP BY i.name",
                                 -1, &q, nullptr),
              SQLITE_OK)
        << sqlite3_errmsg(c);
    std::vector<std::string> out;
    // Only the first seven characters of an index name are kept, since the rest of the generated
    // name is not fixed; the expected prefix is "zel_ix_".
    while (sqlite3_step(q) == SQLITE_ROW)
      out.push_back(std::string(reinterpret_cast<const char*>(sqlite3_column_text(q, 0))).substr(0, 7) + ": " +
                    reinterpret_cast<const char*>(sqlite3_column_text(q, 1)));
    sqlite3_finalize(q);
    sqlite3_close(c);
    return out;
  };
  OciSession s;
  ASSERT_EQ(s.Connect(db, "RT", "rtpw"), 0);
  s.ExecAll({"CREATE TABLE EV (OBJ VARCHAR2(10), CREATED DATE, STATE INTEGER, KIND INTEGER DEFAULT 0)",
             "INSERT INTO EV (OBJ, CREATED, STATE) VALUES ('a', TO_DATE('2003-06-02 10:00:00', 'YYYY-MM-DD HH24:MI:SS'), 1)",
             "INSERT INTO EV (OBJ, CREATED, STATE) VALUES ('a', TO_DATE('2003-06-02 10:00:05', 'YYYY-MM-DD HH24:MI:SS'), 2)",
             "INSERT INTO EV (OBJ, CREATED, STATE) VALUES ('a', TO_DATE('2003-06-02 10:00:09', 'YYYY-MM-DD HH24:MI:SS'), NULL)",
             "INSERT INTO EV (OBJ, CREATED, STATE) VALUES ('b', TO_DATE('2003-06-02 10:00:01', 'YYYY-MM-DD HH24:MI:SS'), 1)",
             "CREATE VIEW LAST_EV AS (SELECT OBJ, CREATED FROM RT.EV A1 WHERE NOT EXISTS (SELECT CREATED FROM"
             " RT.EV A2 WHERE A1.OBJ = A2.OBJ AND A1.CREATED < A2.CREATED AND A2.STATE IS NOT NULL))",
             // A second subquery of the same key: one index holds what both test.
             "CREATE VIEW FIRST_EV AS (SELECT OBJ FROM EV A1 WHERE NOT EXISTS (SELECT 1 FROM EV A2 WHERE"
             " A2.OBJ = A1.OBJ AND A2.CREATED < A1.CREATED AND A2.KIND = 0))",
             "CREATE VIEW ANY_EV AS (SELECT OBJ FROM EV A1 WHERE EXISTS (SELECT 1 FROM EV A2 WHERE A2.STATE = 2))"});
  // The commit ends the transaction before the catalog is read through the other connection.
  ASSERT_EQ(s.Commit(), OCI_SUCCESS);
  // CREATE VIEW alone made no index.
  EXPECT_EQ(indexes(), std::vector<std::string>{});
  // ANY_EV's subquery refers to nothing of the outer row and is true for every row, since a row
  // with STATE 2 exists, so all 4 rows count and no index is made.
  EXPECT_EQ(s.Query("SELECT COUNT(*) FROM ANY_EV", 1).at(0).at(0), "4");
  EXPECT_EQ(indexes(), std::vector<std::string>{});
  // For 'a' the row at 10:00:05 survives because the only later row has a NULL state, which the
  // subquery ignores; 10:00:09 has no later row, and 'b' has one row only.
  EXPECT_EQ(s.Query("SELECT OBJ, TO_CHAR(CREATED, 'HH24:MI:SS') FROM LAST_EV ORDER BY OBJ, CREATED", 2),
            (std::vector<std::vector<std::string>>{{"a", "10:00:05"}, {"a", "10:00:09"}, {"b", "10:00:01"}}));
  // The first read of LAST_EV makes a single index: OBJ, the column tied to the outer row, first,
  // then CREATED and the columns the subqueries test, including FIRST_EV's KIND although that view
  // has not been read yet.
  EXPECT_EQ(indexes(), std::vector<std::string>{"zel_ix_: OBJ,CREATED,KIND,STATE"});
  // No row of any object is earlier with KIND 0 than the first one, so each object shows once: 'a'
  // at 10:00:00, 'b' at 10:00:01.
  EXPECT_EQ(s.Query("SELECT OBJ FROM FIRST_EV ORDER BY OBJ", 1), (std::vector<std::vector<std::string>>{{"a"}, {"b"}}));
  // Kept up to date as any index, and used by the next query.
  s.ExecAll({"INSERT INTO EV (OBJ, CREATED, STATE) VALUES ('b', TO_DATE('2003-06-02 10:00:02', 'YYYY-MM-DD HH24:MI:SS'), 3)"});
  // The new 'b' row at 10:00:02 has a state, so it hides 10:00:01, and the result shows that the
  // index includes rows added after it was made.
  EXPECT_EQ(s.Query("SELECT TO_CHAR(CREATED, 'HH24:MI:SS') FROM LAST_EV WHERE OBJ = 'b'", 1),
            (std::vector<std::vector<std::string>>{{"10:00:02"}}));
}

TEST_F(OciTest, QuoteLiteralsKeepTheirTextAsWritten) {
  OciSession s;
  ASSERT_EQ(s.Connect(db, "RT", "rtpw"), 0);
  // In q'...' the opening bracket's partner closes the text, so '[' ends at ']', '{' at the last
  // '}', and '!' at '!'. Quotes inside are kept as written, two of them included, and q'<(>' gives
  // a single "(".
  EXPECT_EQ(s.Query("SELECT q'[it's]', Q'{a}b}', q'!x''y!', q'<(>' FROM DUAL", 4),
            (std::vector<std::vector<std::string>>{{"it's", "a}b", "x''y", "("}}));
  // One string lacks its closing delimiter; the other has the delimiter but no quote after it.
  // Both are reported as an unterminated literal, ORA-01756.
  for (const char* bad : {"SELECT q'[abc' FROM DUAL", "SELECT q'[abc]  FROM DUAL"}) {
    EXPECT_EQ(s.Exec(bad), OCI_ERROR) << bad;
    EXPECT_EQ(s.ErrorCode(), 1756) << bad;
  }
}

// Functions an administrator reaches for, with Oracle's results.
TEST_F(OciTest, DateNumberAndTextFunctionsAsOracle) {
  OciSession s;
  ASSERT_EQ(s.Connect(db, "RT", "rtpw"), 0);
  struct Case {
    std::string expr, result;  // result "ORA-nnnnn" for an error
  } cases[] = {
      {"TO_CHAR(ADD_MONTHS(TO_DATE('2003-01-31', 'YYYY-MM-DD'), 1), 'YYYY-MM-DD')", "2003-02-28"},
      {"TO_CHAR(ADD_MONTHS(TO_DATE('2004-02-29', 'YYYY-MM-DD'), 12), 'YYYY-MM-DD')", "2005-02-28"},
      {"TO_CHAR(ADD_MONTHS(TO_DATE('2003-02-28', 'YYYY-MM-DD'), 1), 'YYYY-MM-DD')", "2003-03-31"},
      {"TO_CHAR(ADD_MONTHS(TO_DATE('2003-03-15', 'YYYY-MM-DD'), -14), 'YYYY-MM-DD')", "2002-01-15"},
      {"TO_CHAR(TRUNC(TO_DATE('2003-06-02 13:45:10', 'YYYY-MM-DD HH24:MI:SS')), 'YYYY-MM-DD HH24:MI:SS')",
       "2003-06-02 00:00:00"},
      {"TO_CHAR(TRUNC(TO_DATE('2003-06-02 13:45:10', 'YYYY-MM-DD HH24:MI:SS'), 'MM'), 'YYYY-MM-DD')", "2003-06-01"},
      {"TO_CHAR(TRUNC(TO_DATE('2003-06-02 13:45:10', 'YYYY-MM-DD HH24:MI:SS'), 'YEAR'), 'YYYY-MM-DD')", "2003-01-01"},
      {"TO_CHAR(TRUNC(TO_DATE('2003-06-02 13:45:10', 'YYYY-MM-DD HH24:MI:SS'), 'HH24'), 'HH24:MI:SS')", "13:00:00"},
      {"TRUNC(TO_DATE('2003-06-02', 'YYYY-MM-DD'), 'XX')", "ORA-01898"},
      {"TRUNC(15.79)", "15"},
      {"TRUNC(15.79, 1)", "15.7"},
      {"TRUNC(-15.79)", "-15"},
      {"TRUNC(15.79, -1)", "10"},
      {"REPLACE('JACK and JUE', 'J')", "ACK and UE"},
      {"REPLACE('JACK and JUE', 'J', 'BL')", "BLACK and BLUE"},
      {"REPLACE('abc', 'b', NULL)", "ac"},
      {"REPLACE('abc', NULL, 'x')", "abc"},
      {"NVL(REPLACE('aa', 'a'), 'null')", "null"},
      {"INSTR('CORPORATE FLOOR', 'OR', 3, 2)", "14"},
      {"INSTR('CORPORATE FLOOR', 'OR', -3, 2)", "2"},
      {"INSTR('CORPORATE FLOOR', 'OR')", "2"},
      {"INSTR('CORPORATE FLOOR', 'XY')", "0"},
      {"INSTR('CORPORATE FLOOR', 'OR', 0)", "ORA-01428"},
      {"TRIM(LEADING '0' FROM '0012300')", "12300"},
      {"TRIM(TRAILING '0' FROM '0012300')", "00123"},
      {"TRIM(BOTH '0' FROM '0012300')", "123"},
      {"TRIM('0' FROM '0012300')", "123"},
      {"TRIM(LEADING FROM '  x  ')", "x  "},
      {"TRIM('  x  ')", "x"},
      {"NVL(TRIM(BOTH 'a' FROM 'aaa'), 'null')", "null"},
      {"TRIM(BOTH 'ab' FROM 'abc')", "ORA-30001"},
  };
  for (const Case& c : cases) {
    const std::string sql = "SELECT " + c.expr + " FROM DUAL";
    // An expected result beginning "ORA-" means the statement must fail; only the first nine
    // characters of the error text, the code, are compared.
    if (c.result.rfind("ORA-", 0) == 0) {
      EXPECT_EQ(s.Exec(sql), OCI_ERROR) << sql;
      EXPECT_EQ(s.ErrorText().substr(0, 9), c.result) << sql;
    } else {
      EXPECT_EQ(s.Query(sql, 1), (std::vector<std::vector<std::string>>{{c.result}})) << sql;
    }
  }
}

// The dictionary views: the own schema in USER_ and TAB, what the session may read in ALL_,
// everything in DBA_ for a DBA only; the stand-in's own objects never show.
TEST_F(OciTest, DictionaryViewsShowWhatTheSessionMaySee) {
  OciSession rt;
  ASSERT_EQ(rt.Connect(db, "RT", "rtpw"), 0);
  // PLAIN and its table P exist so the ALL_ and DBA_ views have another schema to show or hide.
  // The final COUNT reads DV once, which makes the index that USER_INDEXES must not list.
  rt.ExecAll({"CREATE USER PLAIN IDENTIFIED BY pw", "CREATE TABLE PLAIN.P (K INTEGER)",
              "CREATE TABLE DT (A INTEGER PRIMARY KEY, B VARCHAR2(10) NOT NULL, C NUMBER(6,2), D DATE, E RAW(16),"
              " F CHAR(3)) TABLESPACE ACTWI",
              "CREATE UNIQUE INDEX DTB ON DT (B)",
              "CREATE VIEW DV AS (SELECT A FROM DT D1 WHERE NOT EXISTS (SELECT 1 FROM DT D2 WHERE D1.A = D2.A))",
              "SELECT COUNT(*) FROM DV"});  // makes the view's own index, which is not shown
  struct Case {
    std::string sql;
    std::vector<std::vector<std::string>> rows;
  } cases[] = {
      {"SELECT TABLE_NAME, TABLESPACE_NAME FROM USER_TABLES WHERE TABLE_NAME = 'DT'", {{"DT", "ACTWI"}}},
      {"SELECT COLUMN_NAME || ' ' || DATA_TYPE || ' ' || DATA_LENGTH || ' ' || DATA_PRECISION || ' ' || DATA_SCALE"
       " || ' ' || NULLABLE FROM USER_TAB_COLUMNS WHERE TABLE_NAME = 'DT' ORDER BY COLUMN_ID",
       {{"A NUMBER 22  0 N"}, {"B VARCHAR2 10   N"}, {"C NUMBER 22 6 2 Y"}, {"D DATE 7   Y"}, {"E RAW 16   Y"},
        {"F CHAR 3   Y"}}},
      {"SELECT INDEX_NAME, UNIQUENESS FROM USER_INDEXES WHERE TABLE_NAME = 'DT'", {{"DTB", "UNIQUE"}}},
      {"SELECT OBJECT_TYPE, COUNT(*) FROM USER_OBJECTS WHERE OBJECT_NAME LIKE 'D%' GROUP BY OBJECT_TYPE"
       " ORDER BY OBJECT_TYPE",
       {{"INDEX", "1"}, {"TABLE", "1"}, {"VIEW", "1"}}},
      {"SELECT TNAME, TABTYPE FROM TAB WHERE TNAME LIKE 'D%' ORDER BY TNAME", {{"DT", "TABLE"}, {"DV", "VIEW"}}},
      // The query as written, kept from CREATE VIEW.
      {"SELECT VIEW_NAME, TEXT_LENGTH, TEXT FROM USER_VIEWS",
       {{"DV", "78", "(SELECT A FROM DT D1 WHERE NOT EXISTS (SELECT 1 FROM DT D2 WHERE D1.A = D2.A))"}}},
      {"SELECT OWNER, TEXT FROM DBA_VIEWS WHERE VIEW_NAME = 'DV'", {{"RT", "(SELECT A FROM DT D1 WHERE NOT EXISTS (SELECT 1 FROM DT D2 WHERE D1.A = D2.A))"}}},
      {"SELECT OWNER, TABLE_NAME FROM ALL_TABLES WHERE OWNER = 'PLAIN'", {{"PLAIN", "P"}}},
      {"SELECT USERNAME, ACCOUNT_STATUS FROM DBA_USERS WHERE USERNAME = 'PLAIN'", {{"PLAIN", "OPEN"}}},
      {"SELECT TABLESPACE_NAME, CONTENTS FROM DBA_TABLESPACES WHERE TABLESPACE_NAME IN ('ACTWI', 'TEMP')"
       " ORDER BY 1",
       {{"ACTWI", "PERMANENT"}, {"TEMP", "TEMPORARY"}}},
  };
  // The column count is taken from the first expected row, so every case must expect at least one
  // row.
  for (const Case& c : cases) EXPECT_EQ(rt.Query(c.sql, static_cast<int>(c.rows.at(0).size())), c.rows) << c.sql;

  OciSession plain;
  ASSERT_EQ(plain.Connect(db, "PLAIN", "pw"), 0);
  // PLAIN sees only its own table in ALL_TABLES, not RT's.
  EXPECT_EQ(plain.Query("SELECT OWNER, TABLE_NAME FROM ALL_TABLES", 2),
            (std::vector<std::vector<std::string>>{{"PLAIN", "P"}}));
  // For a non-DBA the DBA_ views do not exist, with or without SYS, so each is ORA-00942.
  for (const char* refused : {"SELECT * FROM DBA_USERS", "SELECT * FROM DBA_TABLES", "SELECT * FROM SYS.DBA_OBJECTS"}) {
    EXPECT_EQ(plain.Exec(refused), OCI_ERROR) << refused;
    EXPECT_EQ(plain.ErrorCode(), 942) << refused;
  }
  // A table of the user's own named TAB hides the dictionary's.
  plain.ExecAll({"CREATE TABLE TAB (X INTEGER)", "INSERT INTO TAB VALUES (7)"});
  EXPECT_EQ(plain.Query("SELECT * FROM TAB", 1), (std::vector<std::vector<std::string>>{{"7"}}));

  // A view made before the texts were kept shows the engine's translation of its query.
  ASSERT_EQ(plain.Commit(), OCI_SUCCESS);
  sqlite3* cat = nullptr;
  ASSERT_EQ(sqlite3_open_v2((std::filesystem::path(db) / "catalog.db").c_str(), &cat, SQLITE_OPEN_READWRITE, nullptr),
            SQLITE_OK);
  // With the table of kept view texts gone, USER_VIEWS has no text as written for DV and shows the
  // quoted SQLite form instead, in which the subquery's 1 becomes 1 AS "1".
  EXPECT_EQ(sqlite3_exec(cat, "DROP TABLE zel_view_texts", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(cat);
  OciSession older;
  ASSERT_EQ(older.Connect(db, "RT", "rtpw"), 0);
  EXPECT_EQ(older.Query("SELECT TEXT FROM USER_VIEWS", 1),
            (std::vector<std::vector<std::string>>{{"SELECT \"A\" FROM \"RT\".\"DT\" \"D1\" WHERE NOT EXISTS"
                                                    " (SELECT 1 AS \"1\" FROM \"RT\".\"DT\" \"D2\""
                                                    " WHERE \"D1\".\"A\" = \"D2\".\"A\")"}}));
}

// ROWNUM numbers the rows as the WHERE clause passes them, before ORDER BY, as in Oracle.
TEST_F(OciTest, RownumLimitsAndNumbersRowsBeforeOrdering) {
  OciSession s;
  ASSERT_EQ(s.Connect(db, "RT", "rtpw"), 0);
  // The rows go in out of order, so a limit taken before sorting would be visible.
  s.ExecAll({"CREATE TABLE RN (K INTEGER)", "INSERT INTO RN VALUES (3)", "INSERT INTO RN VALUES (1)",
             "INSERT INTO RN VALUES (2)", "INSERT INTO RN VALUES (5)", "INSERT INTO RN VALUES (4)"});
  struct Case {
    std::string sql;
    std::vector<std::vector<std::string>> rows;
  } cases[] = {
      {"SELECT COUNT(*) FROM (SELECT K FROM RN WHERE ROWNUM <= 3)", {{"3"}}},
      {"SELECT COUNT(*) FROM (SELECT K FROM RN WHERE ROWNUM < 3)", {{"2"}}},
      {"SELECT COUNT(*) FROM (SELECT K FROM RN WHERE ROWNUM = 1)", {{"1"}}},
      {"SELECT COUNT(*) FROM (SELECT K FROM RN WHERE ROWNUM = 2)", {{"0"}}},
      {"SELECT COUNT(*) FROM (SELECT K FROM RN WHERE ROWNUM > 1)", {{"0"}}},
      {"SELECT COUNT(*) FROM (SELECT K FROM RN WHERE ROWNUM >= 1)", {{"5"}}},
      {"SELECT COUNT(*) FROM (SELECT K FROM RN WHERE K > 1 AND ROWNUM <= 10)", {{"4"}}},
      // The limit comes before the ordering; ordering a subquery first gives the top rows.
      {"SELECT K FROM (SELECT K FROM RN ORDER BY K DESC) WHERE ROWNUM <= 2", {{"5"}, {"4"}}},
      {"SELECT COUNT(*) FROM (SELECT K FROM RN WHERE ROWNUM <= 2 ORDER BY K)", {{"2"}}},
      {"SELECT MAX(N) FROM (SELECT ROWNUM AS N, K FROM RN)", {{"5"}}},
  };
  // Each case reads one column; all rows are compared in order.
  for (const Case& c : cases) EXPECT_EQ(s.Query(c.sql, 1), c.rows) << c.sql;
}

TEST_F(OciTest, DdlCommitsImplicitlyDmlWaitsForCommit) {
  OciSession s;
  ASSERT_EQ(s.Connect(db, "RT", "rtpw"), 0);
  ASSERT_EQ(s.Exec("UPDATE RT.ACTIVITY_TEMPL SET DONE_BY_SHORTCUT=0"), OCI_SUCCESS);
  ASSERT_EQ(s.Exec("ALTER TABLE RT.ACTIVITY_TEMPL ADD EXTRA INTEGER"), OCI_SUCCESS);
  ASSERT_EQ(s.Exec("UPDATE RT.ACTIVITY_TEMPL SET DONE_BY_SHORTCUT=7"), OCI_SUCCESS);
  ASSERT_EQ(s.Rollback(), OCI_SUCCESS);
  auto rows = s.Query("SELECT DONE_BY_SHORTCUT, EXTRA FROM RT.ACTIVITY_TEMPL", 2);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0], (std::vector<std::string>{"0", "<null>"}));  // the DDL committed the first update

  // A failing statement undoes only itself.
  ASSERT_EQ(s.Exec("UPDATE RT.ACTIVITY_TEMPL SET DONE_BY_SHORTCUT=5"), OCI_SUCCESS);
  // The 40-character name is too long for the column, so the insert fails; the earlier update in
  // the same transaction keeps its 5.
  EXPECT_EQ(s.Exec("INSERT INTO RT.ACTIVITY_TEMPL (NAME, DONE_BY_SHORTCUT) VALUES ('" + std::string(40, 'n') + "', 1)"),
            OCI_ERROR);
  rows = s.Query("SELECT DONE_BY_SHORTCUT FROM RT.ACTIVITY_TEMPL", 1);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0][0], "5");
  EXPECT_EQ(s.Commit(), OCI_SUCCESS);
}

TEST_F(OciTest, DatabaseFilesHoldNoClearPassword) {
  // Every file in the database directory is read whole as bytes and searched for both passwords
  // used by the fixture.
  for (const auto& entry : std::filesystem::directory_iterator(db)) {
    std::ifstream in(entry.path(), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes.find("rtpw"), std::string::npos) << entry.path();
    EXPECT_EQ(bytes.find("syspw"), std::string::npos) << entry.path();
  }
}

TEST_F(OciTest, PasswordHashesTakeTheRoundsOfTheirDatabase) {
  // The round count of each hash: what a logon recomputes.
  auto rounds = [](const std::string& dir) {
    sqlite3* cat = nullptr;
    EXPECT_EQ(sqlite3_open_v2((dir + "/catalog.db").c_str(), &cat, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(cat, "SELECT name || '=' || iterations FROM zel_users ORDER BY name", -1, &st, nullptr);
    std::vector<std::string> out;
    while (sqlite3_step(st) == SQLITE_ROW) out.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    sqlite3_close(cat);
    return out;
  };
  const std::string strong = (tmp.path() / "strong").string();
  char msg[256];
  // A database created without options gets 600000 rounds for SYS.
  ASSERT_EQ(zeloci_create_database(strong.c_str(), "pw", msg, sizeof msg), 0) << msg;
  EXPECT_EQ(rounds(strong), (std::vector<std::string>{"SYS=600000"}));
  const zeloci_db_options weak{999, 0};
  // These options are refused with 1501 and create no database.
  EXPECT_EQ(zeloci_create_database_opt((tmp.path() / "weak").c_str(), "pw", &weak, msg, sizeof msg), 1501);

  OciSession s;
  ASSERT_EQ(s.Connect(db, "RT", "rtpw"), 0);
  s.ExecAll({"CREATE USER NEWBIE IDENTIFIED BY pw1", "ALTER USER RT IDENTIFIED BY rtpw2"});
  // The runtime fixture's database uses 1000 rounds, and users created or changed later take the
  // same count rather than the default.
  EXPECT_EQ(rounds(db), (std::vector<std::string>{"NEWBIE=1000", "RT=1000", "SYS=1000"}));
  OciSession again;
  EXPECT_EQ(again.Connect(db, "RT", "rtpw2"), 0) << again.ErrorText();
  // The SYSDBA session after it takes the password this process verified already; the
  // password that was changed opens nothing, however recently it was verified.
  EXPECT_EQ(again.BeginSysdba(), OCI_SUCCESS) << again.ErrorText();
  OciSession old;
  // The old password fails at the logon step, 11, as any wrong password does.
  EXPECT_EQ(old.Connect(db, "RT", "rtpw"), 11);
  EXPECT_EQ(old.ErrorCode(), 1017);
  OciSession wrong;
  EXPECT_EQ(wrong.Connect(db, "RT", "rtpw2x"), 11);
  EXPECT_EQ(wrong.ErrorCode(), 1017);
}

TEST_F(OciTest, TablespaceStatementsTouchNoFiles) {
  OciSession s;
  ASSERT_EQ(s.Connect(db, "RT", "rtpw"), 0);
  const auto outside = tmp.path() / "outside.dbf";
  // Tablespace statements record their data-file names only: a path outside the database and one
  // that climbs out with ../.. both succeed and leave no file at either place.
  ASSERT_EQ(s.Exec("CREATE TABLESPACE T2 DATAFILE '" + outside.string() + "' SIZE 1M"), OCI_SUCCESS) << s.ErrorText();
  ASSERT_EQ(s.Exec("CREATE TABLESPACE T3 DATAFILE '../../escape.dbf' SIZE 1M"), OCI_SUCCESS);
  EXPECT_FALSE(std::filesystem::exists(outside));
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(db) / "../../escape.dbf"));
  // Dropping with INCLUDING CONTENTS AND DATAFILES also succeeds without there being a file to
  // delete.
  ASSERT_EQ(s.Exec("DROP TABLESPACE T2 INCLUDING CONTENTS AND DATAFILES"), OCI_SUCCESS) << s.ErrorText();
}

TEST_F(OciTest, CommitFailsWithNoSession) {
  zeloci_sqlca ca{};
  // A commit with no logged-on session returns 1012 and fills the SQLCA: sqlcode as the negative
  // code, and the message text with its length in sqlerrml.
  EXPECT_EQ(zeloci_commit_default(&ca), 1012);
  EXPECT_EQ(ca.sqlcode, -1012);
  EXPECT_EQ(std::string(ca.sqlerrm.sqlerrmc, ca.sqlerrm.sqlerrml), "ORA-01012: not logged on");
}

}  // namespace
