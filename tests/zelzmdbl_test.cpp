// The database layer of zelzm340 over real stand-in databases, with the real catalog and
// mirror: what reaches the database, and what the console and the log read.
#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>

#include "oci.h"
#include "zelkexc.hpp"
#include "zelkmsg.hpp"
#include "zelktrc.hpp"
#include "zelmsgprobe.hpp"
#include "zeltestconsole.hpp"
#include "zeltestoci.hpp"
#include "zeltestregex.hpp"
#include "zelzmdbl.hpp"
#include "zelzmdbx.hpp"
#include "zelzmmsm.hpp"

namespace {

using zeltest::Console;

// Every trace record of the process into dir/trc.log while it lives.
class TraceAll {
 public:
  // Trace settings are read from the environment by LoadSettings, so it runs after both variables
  // are set; the overwrite flag 1 replaces any value inherited from the caller. Text reads trc.log
  // for the base name trc given here.
  explicit TraceAll(const zeltest::TempDir& dir) : _file(dir / "trc.log") {
    setenv("ZEL_TRACE_CRITERIA", "9,FFFF,FFFFFFFF", 1);
    setenv("ZEL_TRACE_FILE", (dir / "trc").c_str(), 1);
    ZelTrace::LoadSettings();
  }
  // Unsetting before the reload means later tests in the process run with tracing settings that no
  // longer come from this object.
  ~TraceAll() {
    unsetenv("ZEL_TRACE_CRITERIA");
    unsetenv("ZEL_TRACE_FILE");
    ZelTrace::LoadSettings();
  }
  // Reads the whole file anew on each call, so it holds whatever records exist at the moment of
  // the call.
  std::string Text() const { return zeltest::ReadFile(_file); }

 private:
  std::filesystem::path _file;
};

// "YYYY-MM-DD HH:MM:SS.uuuuuu    " opens every statement line of the log.
const std::string kStamp = R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{6}    )";

// text as a pattern that matches itself.
std::string Literal(const std::string& text) {
  // Compiled once; the bracket lists every ECMAScript metacharacter, the backslash included.
  static const std::regex special(R"([.^$|()\[\]{}*+?\\])");
  // "$&" inserts the whole match, so each special character gets one backslash in front: "a.b(1)"
  // becomes "a\.b\(1\)".
  return std::regex_replace(text, special, R"(\$&)");
}

// Each test gets its own runtime database and its own log stream; the message catalog and its
// language registry are built once for the whole suite.
class DBLayer : public ::testing::Test {
 protected:
  // The registry file and NLSPATH are set before ZelMessageCatalog is constructed, so the catalog
  // is built with them in place; the codepage variable is cleared so the run does not take a value
  // from the caller's environment.
  static void SetUpTestSuite() {
    // Heap-allocated because it is static and must outlive every test; TearDownTestSuite deletes
    // it after the catalog, the reverse of creation.
    _suiteDir = new zeltest::TempDir;
    setenv("ZEL_REGISTRY_FILE", zeltest::WriteLanguageRegistry(*_suiteDir).c_str(), 1);
    setenv("NLSPATH", (zeltest::BinDir() / "%N.cat").c_str(), 1);
    unsetenv("ZEL_CONSOLE_CODEPAGE");
    _catalog = new ZelMessageCatalog("zelkm", 1, 1);
  }
  static void TearDownTestSuite() {
    delete _catalog;
    delete _suiteDir;
  }

  // A new database for every test, so rows inserted by one test never reach another. ZEL_DB_HOME
  // points at the test's directory, where DbHome shows names being resolved.
  void SetUp() override {
    _db = (_dir / "rtdb").string();
    zeltest::CreateRuntimeDatabase(_db);
    setenv("ZEL_DB_HOME", _dir.path().c_str(), 1);
  }

  // Connects as the runtime user with the names the driver would set.
  bool Connect(ZelMigDBLayer& layer, const std::string& user = "RT", const std::string& password = "rtpw") {
    // The schema name is upper-cased because it replaces the <OMBRASGPRE> placeholder in
    // statements, and the test expectations read RT there. The result is false on success, as the
    // tests' ASSERT_FALSE shows.
    layer.setDBName(_db.c_str());
    layer.setDBSchemaName(ZelString(user.c_str()).ToUpper());
    return layer.databaseConnect(_db.c_str(), user.c_str(), password.c_str());
  }

  // The rows of a query through the layer, each column as text.
  std::vector<std::string> Column(ZelMigDBLayer& layer, const char* sql) {
    // False means success; not quiet, so a failure would be reported on the console.
    ZelString statement(sql);
    EXPECT_FALSE(layer.ExecuteStatement(statement, false)) << sql;
    // Only the first column is defined. SQLT_STR writes NUL-terminated text into the 64 bytes, and
    // length tells the layer how much room it has.
    char buffer[64] = "";
    sb4 length = sizeof buffer;
    sb2 indicator = 0;
    EXPECT_FALSE(layer.defineByPos(1, SQLT_STR, buffer, &length, &indicator));
    std::vector<std::string> rows;
    bool noData = false;
    while (!layer.Fetch(&noData)) rows.push_back(indicator == -1 ? "<null>" : buffer);
    // A loop that ended without noData set stopped on an error rather than at the end of the rows.
    EXPECT_TRUE(noData);
    return rows;
  }

  // Static inline, so they exist before any fixture object is constructed.
  static inline zeltest::TempDir* _suiteDir = nullptr;
  static inline ZelMessageCatalog* _catalog = nullptr;
  zeltest::TempDir _dir;
  std::string _db;
  std::ostringstream _log;
  // Declared after _log, so the stream exists before the mirror stores its address. _catalog is
  // already set, because SetUpTestSuite runs before any test's fixture.
  ZelMsgStreamMirror _mirror{_catalog, &_log};
};

TEST_F(DBLayer, ConnectsWithTheNoticeInTheLogOnlyAndDisconnects) {
  Console console;
  ZelMigDBLayer layer(&_mirror);
  EXPECT_FALSE(layer.startDBM());
  ASSERT_FALSE(Connect(layer)) << _log.str();
  EXPECT_TRUE(layer.IsConnected());
  // The connect notice is the only text in the log, and the console stays empty.
  EXPECT_EQ(_log.str(), "ZEL30501I Connecting to database " + _db + " as user RT.\n");
  EXPECT_EQ(console.Text(), "");
  EXPECT_EQ(Column(layer, "SELECT NAME FROM RT.PRIVATE_WORK_LIST"), std::vector<std::string>{"L1"});
  EXPECT_FALSE(layer.databaseDisconnect());
  EXPECT_FALSE(layer.IsConnected());
  // The console echo is on once the connection work is done.
  EXPECT_TRUE(_mirror._bEchoConsole);
  // The embedded-SQL runtime has no session left to act on.
  EXPECT_EQ(zeloci_commit_default(nullptr), 1012);
}

// Where a net service name is looked for (ZEL_DB_HOME, else the default).
std::string DbHome() {
  // An empty value counts as unset.
  const char* home = std::getenv("ZEL_DB_HOME");
  return home && *home ? home : "/var/lib/orvane/db";
}

TEST_F(DBLayer, ConnectFailureNamesTheStepAndShowsTheDatabaseDiagnostic) {
  struct Case {
    std::string name, db, password, label, code, diagnostic;
  };
  // Each case fails at a different step: an unknown name at the server attach with 12154, a wrong
  // password at the session begin with 1017.
  const Case cases[] = {
      {"unknown service", "NOSUCHDB", "rtpw", "OciServerAttach: ", "12154",
       "ORA-12154: TNS:could not resolve the connect identifier specified (no database in " +
           DbHome() + "/NOSUCHDB)"},
      {"wrong password", _db, "wrong", "OciSessionBegin: ", "1017",
       "ORA-01017: invalid username/password; logon denied"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Console console;
    std::ostringstream log;
    ZelMsgStreamMirror mirror(_catalog, &log);
    ZelMigDBLayer layer(&mirror);
    layer.setDBName(c.db.c_str());
    layer.setDBSchemaName("RT");
    // databaseConnect returns true on failure.
    EXPECT_TRUE(layer.databaseConnect(c.db.c_str(), "RT", c.password.c_str()));
    EXPECT_FALSE(layer.IsConnected());
    // The console and the log carry the same report; the log has the connect notice in front of
    // it.
    const std::string expected =
        "ZEL33004E A call to the Oracle client failed: " + c.label + "status -1.\n"
        "ZEL30401E The action cannot be completed; the messages next to this one tell why.\n"
        "ZEL30418E The database reported an error (error number " + c.code + "):\n" +
        c.diagnostic + "\nLast SQL statement, if any: \n"
        "Details of the run are in the log file zelzm340.log.\n";
    EXPECT_EQ(console.Text(), expected);
    EXPECT_EQ(log.str(), "ZEL30501I Connecting to database " + c.db + " as user RT.\n" + expected);
    // The password given in the case never appears in the log text.
    EXPECT_EQ(log.str().find(c.password), std::string::npos);
  }  // each layer is destroyed unconnected, its handles freed
}

// A null user id or password is caught before any database call: no connect notice is written and
// LastStatus stays 0.
TEST_F(DBLayer, MissingUserIdOrPasswordNamesTheProfileKeyAndCallsNothing) {
  Console console;
  ZelMigDBLayer layer(&_mirror);
  EXPECT_TRUE(layer.databaseConnect(_db.c_str(), ZelString(), "rtpw"));
  EXPECT_TRUE(layer.databaseConnect(_db.c_str(), "RT", ZelString()));
  const std::string text = console.Text();
  // The user id message is the first text on the console, so it comes from the first call.
  EXPECT_EQ(text.find("ZEL24170E The configuration profile has no value for RTDatabaseUserID."), 0u) << text;
  EXPECT_NE(text.find("ZEL24170E The configuration profile has no value for RTDatabasePassword."),
            std::string::npos) << text;
  EXPECT_EQ(_log.str(), text);
  EXPECT_EQ(text.find("ZEL30501I"), std::string::npos);
  EXPECT_EQ(layer.LastStatus(), 0);
}

// A given password shows as **** in the trace, and an empty one shows as ''. The clear text
// reaches neither the trace nor the log.
TEST_F(DBLayer, ThePasswordIsTracedMaskedAndNeverInClear) {
  zeltest::TempDir traceDir;
  {
    TraceAll trace(traceDir);
    Console console;
    ZelMigDBLayer layer(&_mirror);
    ASSERT_FALSE(Connect(layer));
    EXPECT_FALSE(layer.databaseDisconnect());
    // A second layer, never connected, checks the empty password; its connect fails, as
    // EXPECT_TRUE shows.
    ZelMigDBLayer empty(&_mirror);
    EXPECT_TRUE(empty.databaseConnect(_db.c_str(), "RT", ""));   // a pair of quotes
    const std::string text = trace.Text();
    EXPECT_NE(text.find("ConnectToDB dbName:'" + _db + "' dbUID: 'RT' dbPWD: '****'"), std::string::npos);
    EXPECT_NE(text.find("dbPWD: ''"), std::string::npos);
    EXPECT_EQ(text.find("rtpw"), std::string::npos);
    EXPECT_EQ(_log.str().find("rtpw"), std::string::npos);
  }
}

// <OMBRASGPRE> takes the schema name and <OMBRADBNAM> the database name. Both are read when the
// statement runs, so the setDBName call after Connect gives 'RTDB'.
TEST_F(DBLayer, ExecuteStatementReplacesEveryPlaceholderAndEchoesToTheLogOnly) {
  Console console;
  ZelMigDBLayer layer(&_mirror);
  ASSERT_FALSE(Connect(layer));
  layer.setDBName("RTDB");
  // Cleared so the log holds only this statement's two lines.
  _log.str("");
  ZelString statement(
      "INSERT INTO <OMBRASGPRE>.PRIVATE_WORK_LIST (NAME, OWNER) VALUES ('<OMBRADBNAM>', '<OMBRASGPRE>')");
  EXPECT_FALSE(layer.ExecuteStatement(statement, false));
  const std::string executed = "INSERT INTO RT.PRIVATE_WORK_LIST (NAME, OWNER) VALUES ('RTDB', 'RT')";
  EXPECT_EQ(std::string(statement), executed);   // in the caller's own string
  EXPECT_EQ(std::string(layer.LastStatement()), executed);
  // Two timestamped lines, the statement as executed and then the completion notice.
  EXPECT_TRUE(std::regex_match(_log.str(), std::regex(kStamp + Literal("Executing SQL statement: " + executed + "\n") +
                                                       kStamp + "Statement completed\\.\n")))
      << _log.str();
  EXPECT_EQ(console.Text(), "");
  EXPECT_TRUE(_mirror._bEchoConsole);

  // A text without placeholders runs as it is.
  ZelString query("SELECT OWNER FROM RT.PRIVATE_WORK_LIST WHERE NAME = 'RTDB'");
  // The ZelString passes where Column takes a const char*, and LastStatement then holds the query
  // unchanged.
  EXPECT_EQ(Column(layer, query), std::vector<std::string>{"RT"});
  EXPECT_EQ(std::string(layer.LastStatement()), std::string(query));
}

// Without quiet the report goes to the console and the log, and the log has no completion line.
// With quiet, true and the code come back and the executing line is still logged.
TEST_F(DBLayer, FailingStatementReportsTheDiagnosticAndTheStatementUnlessQuiet) {
  ZelMigDBLayer layer(&_mirror);
  ASSERT_FALSE(Connect(layer));
  {
    Console console;
    _log.str("");
    ZelString statement("SELECT X FROM <OMBRASGPRE>.NO_SUCH_TABLE");
    EXPECT_TRUE(layer.ExecuteStatement(statement, false));
    const std::string report =
        "ZEL30418E The database reported an error (error number 942):\n"
        "ORA-00942: table or view does not exist\n"
        "Last SQL statement, if any: SELECT X FROM RT.NO_SUCH_TABLE\n"
        "Details of the run are in the log file zelzm340.log.\n";
    EXPECT_EQ(console.Text(), report);
    EXPECT_TRUE(std::regex_match(
        _log.str(), std::regex(kStamp + Literal("Executing SQL statement: SELECT X FROM RT.NO_SUCH_TABLE\n" + report))))
        << _log.str();
    EXPECT_TRUE(_mirror._bEchoConsole);
    // The code is read as a positive number: 942, not -942.
    EXPECT_EQ(layer.getSqlCode(), 942);
  }
  {
    // Quiet: the caller reads the number itself; nothing on the console.
    Console console;
    _log.str("");
    ZelString statement("ALTER TABLE <OMBRASGPRE>.PRIVATE_WORK_LIST ADD NAME VARCHAR2(8)");
    // 1430 is the database's answer to adding a column that already exists.
    EXPECT_TRUE(layer.ExecuteStatement(statement, true));
    EXPECT_EQ(layer.getSqlCode(), 1430);
    EXPECT_EQ(console.Text(), "");
    EXPECT_EQ(_log.str().find("ZEL30418E"), std::string::npos);
    EXPECT_NE(_log.str().find("Executing SQL statement: ALTER TABLE RT.PRIVATE_WORK_LIST"), std::string::npos);
  }
}

// The database already holds a row with VERSION 3, RELEASE 3 and no MIGRATION_STEP. With the
// inserted 3, 4 row, ordering by RELEASE gives "33-3;" and then "34-3;".
TEST_F(DBLayer, QueryIsDefinedByPositionAndFetchedToTheEnd) {
  ZelMigDBLayer layer(&_mirror);
  ASSERT_FALSE(Connect(layer));
  ZelString insert("INSERT INTO <OMBRASGPRE>.SYSTEM_GROUP (VERSION, RELEASE, MODIFICATION_LEVEL) VALUES (3, 4, 0)");
  ASSERT_FALSE(layer.ExecuteStatement(insert, false));
  ZelString query(
      "SELECT VERSION, RELEASE, MIGRATION_STEP, TO_CHAR(VERSION) FROM <OMBRASGPRE>.SYSTEM_GROUP ORDER BY RELEASE");
  ASSERT_FALSE(layer.ExecuteStatement(query, false));
  std::int32_t version = 0, release = 0, step = 0;
  sb2 stepIndicator = 0;
  char text[8] = "";
  sb4 textLength = sizeof text;
  EXPECT_FALSE(layer.defineByPos(1, SQLT_INT, &version, nullptr, nullptr));   // 4 bytes without a length
  EXPECT_FALSE(layer.defineByPos(2, SQLT_INT, &release, nullptr, nullptr));
  // Only column 3 gets an indicator, and it reads -1 for the NULL step, which prints as "-".
  EXPECT_FALSE(layer.defineByPos(3, SQLT_INT, &step, nullptr, &stepIndicator));
  EXPECT_FALSE(layer.defineByPos(4, SQLT_STR, text, &textLength, nullptr));
  bool noData = false;
  std::string rows;
  while (!layer.Fetch(&noData))
    rows += std::to_string(version) + std::to_string(release) + (stepIndicator == -1 ? "-" : "+") + text + ";";
  EXPECT_EQ(rows, "33-3;34-3;");
  EXPECT_TRUE(noData);
  // The end of the rows is left as the last status.
  EXPECT_EQ(layer.LastStatus(), OCI_NO_DATA);
  // An exhausted cursor stays exhausted and the flag is never cleared.
  noData = false;
  EXPECT_TRUE(layer.Fetch(&noData));
  EXPECT_TRUE(noData);
  EXPECT_TRUE(layer.Fetch(&noData));
  EXPECT_TRUE(noData);

  // A column that is not in the query is the database's error.
  Console console;
  // The layer reports the database's ORA-01007 on the console and returns true.
  EXPECT_TRUE(layer.defineByPos(9, SQLT_INT, &version, nullptr, nullptr));
  EXPECT_NE(console.Text().find("ORA-01007"), std::string::npos) << console.Text();
}

// Upper-case SELECT at the very start opens a cursor that is fetched later; other texts are
// executed once, as the two cases below trace.
TEST_F(DBLayer, OnlyATextBeginningWithUpperCaseSELECTIsOpenedAsAQuery) {
  Console console;
  ZelMigDBLayer layer(&_mirror);
  ASSERT_FALSE(Connect(layer));
  ZelString insert("INSERT INTO RT.PRIVATE_WORK_LIST (NAME, OWNER) VALUES ('L2', 'ADMIN')");
  ASSERT_FALSE(layer.ExecuteStatement(insert, false));

  // Lower case runs once: no row is no data, which still counts as success.
  _log.str("");
  ZelString lower("select NAME from RT.PRIVATE_WORK_LIST where NAME = 'none'");
  // With no matching row the status is 1403, logged with its SQLCODE line, and the call still
  // returns false.
  EXPECT_FALSE(layer.ExecuteStatement(lower, false));
  EXPECT_TRUE(std::regex_search(_log.str(), std::regex("\n" + kStamp +
                                                       Literal("Statement completed. No rows were found. SQLCODE = 1403 "
                                                               "SQLSTATE = ORA-01403: no data found\n") + "$")))
      << _log.str();

  // A leading blank also runs it once: the first row is taken by the execution itself.
  ZelString blank(" SELECT NAME FROM RT.PRIVATE_WORK_LIST ORDER BY NAME");
  EXPECT_FALSE(layer.ExecuteStatement(blank, false));
  char name[33] = "";
  sb4 length = sizeof name;
  ASSERT_FALSE(layer.defineByPos(1, SQLT_STR, name, &length, nullptr));
  bool noData = false;
  // The rows ordered by NAME are L1 and L2; the execution took L1, so the first Fetch gives L2 and
  // the second finds the end.
  EXPECT_FALSE(layer.Fetch(&noData));
  EXPECT_STREQ(name, "L2");
  EXPECT_TRUE(layer.Fetch(&noData));
  EXPECT_TRUE(noData);
  EXPECT_EQ(console.Text(), "");
}

// ExecuteStatement's handle argument is a reference. A non-null handle is used as it is; a null
// one is filled with the layer's default handle.
TEST_F(DBLayer, SecondStatementHandleKeepsItsOwnCursor) {
  ZelMigDBLayer layer(&_mirror);
  ASSERT_FALSE(Connect(layer));
  OCIStmt* other = nullptr;
  ASSERT_FALSE(layer.getHStmt(&other));
  ASSERT_NE(other, nullptr);
  ZelString update("UPDATE <OMBRASGPRE>.PUBLIC_WORK_LIST SET OWNER = 'X'");
  OCIStmt* handle = other;
  EXPECT_FALSE(layer.ExecuteStatement(update, handle, false));
  EXPECT_EQ(handle, other);
  OCIStmt* byDefault = nullptr;
  ZelString query("SELECT OWNER FROM RT.PUBLIC_WORK_LIST");
  EXPECT_FALSE(layer.ExecuteStatement(query, byDefault, false));
  EXPECT_NE(byDefault, nullptr);   // the default handle, given back
  EXPECT_NE(byDefault, other);
}

// Calls made in the wrong state or with missing arguments throw ZelAssertionException instead of
// reaching the database.
TEST_F(DBLayer, ContractViolationsRaiseAssertions) {
  ZelMigDBLayer layer(&_mirror);
  // Disconnecting a layer that never connected is a contract violation.
  EXPECT_THROW(layer.databaseDisconnect(), ZelAssertionException);
  EXPECT_THROW(layer.print_err(nullptr), ZelAssertionException);   // status 0 has no diagnostic
  // No statement has run yet, so there is no code to read.
  EXPECT_THROW(layer.getSqlCode(), ZelAssertionException);
  ZelString statement("SELECT 1 FROM RT.SYSTEM_GROUP");
  // A null schema name leaves nothing to put in place of the placeholder, and the call asserts.
  layer.setDBSchemaName(ZelString());
  EXPECT_THROW(layer.ExecuteStatement(statement, false), ZelAssertionException);
  char buffer[4];
  try {
    // SQLT_CHR needs a length pointer, unlike SQLT_INT, which takes 4 bytes without one.
    layer.defineByPos(1, SQLT_CHR, buffer, nullptr, nullptr);
    FAIL() << "no assertion";
  } catch (const ZelAssertionException& e) {
    EXPECT_NE(std::string(e.Condition()).find("\"No bufferlen set for datatype\"==0"), std::string::npos);
  }
}

// A layer that never connected has no statement handle, so prepare fails and throws
// ZelOracleOCIException. The console echo is on again after the throw.
TEST_F(DBLayer, StatementThatCannotBePreparedThrowsWithTheConsoleBackOn) {
  zeltest::TempDir traceDir;
  TraceAll trace(traceDir);
  ZelMigDBLayer layer(&_mirror);   // never connected: no statement handle
  layer.setDBName("RTDB");
  layer.setDBSchemaName("RT");
  ZelString statement("SELECT 1 FROM <OMBRASGPRE>.SYSTEM_GROUP");
  try {
    layer.ExecuteStatement(statement, false);
    FAIL() << "no exception";
  } catch (const ZelOracleOCIException& e) {
    EXPECT_EQ(std::string(e.Text()), "Prepare dynamic statement\n");
    EXPECT_EQ(std::string(e.Origin().Function()), "ZelMigDBLayer::ExecuteStatement");
    EXPECT_EQ(std::string(e.Origin().File()), "src/migration/zelzmdbl.cpp");
    EXPECT_FALSE(e.IsTransient());
  }
  EXPECT_TRUE(_mirror._bEchoConsole);
  // The placeholder was replaced before the prepare failed.
  EXPECT_EQ(std::string(layer.LastStatement()), "SELECT 1 FROM RT.SYSTEM_GROUP");
  EXPECT_NE(trace.Text().find("THROW_ORACLE_OCI, Prepare dynamic statement\n, Origin=File=src/migration/zelzmdbl.cpp"),
            std::string::npos);
}

// The count reads 3 before the rollback (L1, kept, undone) and 2 after it.
TEST_F(DBLayer, CommitKeepsAndRollbackUndoesThroughTheConnectionModule) {
  Console console;
  ZelMigDBLayer layer(&_mirror);
  ASSERT_FALSE(Connect(layer));
  const char* count = "SELECT TO_CHAR(COUNT(*)) FROM RT.PRIVATE_WORK_LIST";
  ZelString first("INSERT INTO RT.PRIVATE_WORK_LIST (NAME) VALUES ('kept')");
  ASSERT_FALSE(layer.ExecuteStatement(first, false));
  _log.str("");
  layer.databaseCommit();
  // Each message is logged after a blank line.
  EXPECT_EQ(_log.str(), "\nZEL30502I Committing the changes of this run.\n");
  ZelString second("INSERT INTO RT.PRIVATE_WORK_LIST (NAME) VALUES ('undone')");
  ASSERT_FALSE(layer.ExecuteStatement(second, false));
  EXPECT_EQ(Column(layer, count), std::vector<std::string>{"3"});
  _log.str("");
  layer.databaseRollback();
  EXPECT_EQ(_log.str(), "\nZEL30503I Rolling back the uncommitted changes of this run.\n");
  EXPECT_EQ(Column(layer, count), std::vector<std::string>{"2"});
  EXPECT_EQ(console.Text(), "");
  EXPECT_FALSE(layer.databaseDisconnect());

  // What was committed is there for the next session.
  zeltest::OciSession check;
  // A separate session sees only committed rows.
  ASSERT_EQ(check.Connect(_db, "RT", "rtpw"), 0);
  EXPECT_EQ(check.Query("SELECT NAME FROM RT.PRIVATE_WORK_LIST ORDER BY NAME", 1),
            (std::vector<std::vector<std::string>>{{"L1"}, {"kept"}}));
}

TEST_F(DBLayer, FailingCommitRaisesZelSQLExceptionWithTheSQLCA) {
  zeltest::TempDir traceDir;
  TraceAll trace(traceDir);
  ZelMigDBLayer layer(&_mirror);
  ASSERT_FALSE(Connect(layer));
  ZelString insert("INSERT INTO RT.PRIVATE_WORK_LIST (NAME) VALUES ('lost')");
  ASSERT_FALSE(layer.ExecuteStatement(insert, false));
  // The fault variable makes the next commit fail with -54. It is unset in both branches so later
  // tests commit normally, and before FAIL, which returns from the test.
  setenv("ZEL_OCI_FAULT_COMMIT", "54", 1);
  try {
    layer.databaseCommit();
    unsetenv("ZEL_OCI_FAULT_COMMIT");
    FAIL() << "no exception";
  } catch (const ZelSQLException& e) {
    unsetenv("ZEL_OCI_FAULT_COMMIT");
    // -54 is transient but no lock conflict, as the exception tests also check.
    EXPECT_EQ(e.GetSQLCA()->sqlcode, -54);
    EXPECT_TRUE(e.IsTransient());
    EXPECT_FALSE(e.IsLockConflict());
    EXPECT_EQ(std::string(e.Origin().Function()), "commit");
    EXPECT_EQ(std::string(e.Origin().File()), "oracle/zeldconn.cpp");
    EXPECT_EQ(std::string(e.Text()).rfind("ZelSQLException, Sqlcode=-54, Sqlerrmc=ORA-00054: resource busy", 0), 0u)
        << e.Text();
  }
  EXPECT_NE(trace.Text().find("THROW_SQL, ZelSQLException, Sqlcode=-54"), std::string::npos);
  // Nothing was committed; the rollback that follows takes the row away.
  layer.databaseRollback();
  EXPECT_EQ(Column(layer, "SELECT NAME FROM RT.PRIVATE_WORK_LIST"), std::vector<std::string>{"L1"});
}

TEST_F(DBLayer, TableSpaceDataFileIsReadThroughASysdbaSessionThatDisconnectEnds) {
  ZelMigDBLayer layer(&_mirror);
  ASSERT_FALSE(Connect(layer));
  Console console;
  // The first call opens the SYSDBA session; the second one finds it open and reuses it.
  for (int call = 0; call < 2; ++call) {   // the second call reuses the open SYSDBA session
    ZelString fileName;
    std::int32_t containerType = 0;
    EXPECT_FALSE(layer.getTableSpaceContainerInfo(fileName, &containerType)) << _log.str();
    EXPECT_EQ(std::string(fileName), "/oradata/rt/actwi01.dbf");
    EXPECT_EQ(containerType, 2);
  }
  // The service context carries the ordinary session again: the view is SYSDBA's only.
  ZelString query("SELECT FILE_NAME FROM DBA_DATA_FILES");
  // Quiet, so the 942 for the missing view is read back without console text.
  EXPECT_TRUE(layer.ExecuteStatement(query, true));
  EXPECT_EQ(layer.getSqlCode(), 942);
  EXPECT_EQ(console.Text(), "");
  EXPECT_FALSE(layer.databaseDisconnect());
  // After the disconnect the default session is gone, so the commit answers 1012.
  EXPECT_EQ(zeloci_commit_default(nullptr), 1012);
}

TEST_F(DBLayer, UserWithoutSysdbaGetsTheDiagnosticAndStillDisconnects) {
  {
    // The SYS session lives in a block so it has ended before the layer connects.
    zeltest::OciSession sys;
    ASSERT_EQ(sys.Connect(_db, "SYS", "syspw"), 0);
    sys.ExecAll({"CREATE USER PLAIN IDENTIFIED BY plainpw"});
  }
  ZelMigDBLayer layer(&_mirror);
  ASSERT_FALSE(Connect(layer, "PLAIN", "plainpw"));
  Console console;
  ZelString fileName;
  std::int32_t containerType = 0;
  // Without the privilege the SYSDBA session begin fails with 1031, and fileName stays null.
  EXPECT_TRUE(layer.getTableSpaceContainerInfo(fileName, &containerType));
  const std::string text = console.Text();
  EXPECT_EQ(text.rfind("ZEL33004E A call to the Oracle client failed: OciSessionBegin: status -1.\n", 0), 0u)
      << text;
  EXPECT_NE(text.find("(error number 1031):\nORA-01031: insufficient privileges\n"), std::string::npos) << text;
  EXPECT_TRUE(fileName.IsNull());
  // The failed SYSDBA attempt leaves the ordinary session able to disconnect.
  EXPECT_FALSE(layer.databaseDisconnect());
}

TEST_F(DBLayer, DestroyingAConnectedLayerEndsItsSession) {
  {
    ZelMigDBLayer layer(&_mirror);
    ASSERT_FALSE(Connect(layer));
    // While the layer is connected, its session is the default one, and the rollback there returns
    // 0.
    EXPECT_EQ(zeloci_rollback_default(nullptr), 0);   // the layer's session is the default one
  }
  // The destructor ended the session, so the default rollback answers 1012.
  EXPECT_EQ(zeloci_rollback_default(nullptr), 1012);
}

}  // namespace
