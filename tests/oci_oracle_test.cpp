// The Oracle stand-in reviewed as an Oracle DBA would: no way around its access checks,
// the files it leaves, and Oracle's values. Each case carries Oracle's own result.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "oci.h"
#include "zeloci_admin.h"
#include "zeltestenv.hpp"
#include "zeltestoci.hpp"

namespace {

namespace fs = std::filesystem;
using zeltest::OciSession;

// T has DBA and a table TX1; U2 is an ordinary user with a table of its own.
class OracleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    db = (tmp.path() / "db").string();
    char msg[256];
    const zeloci_db_options options{zeltest::kTestHashRounds, 1};
    ASSERT_EQ(zeloci_create_database_opt(db.c_str(), "syspw", &options, msg, sizeof msg), 0) << msg;
    OciSession sys;
    ASSERT_EQ(sys.Connect(db, "SYS", "syspw"), 0) << sys.ErrorText();
    sys.ExecAll({"CREATE USER T IDENTIFIED BY tpw", "GRANT DBA TO T", "CREATE USER U2 IDENTIFIED BY u2pw"});
    OciSession t;
    ASSERT_EQ(t.Connect(db, "T", "tpw"), 0) << t.ErrorText();
    t.ExecAll({"CREATE TABLE TX1 (V VARCHAR2(20))", "INSERT INTO TX1 VALUES ('secret')", "COMMIT"});
    ASSERT_EQ(u2.Connect(db, "U2", "u2pw"), 0) << u2.ErrorText();
    u2.ExecAll({"CREATE TABLE OWN (A INTEGER, B VARCHAR2(20))", "INSERT INTO OWN VALUES (1, 'x')", "COMMIT"});
  }

  ub4 ColumnCount(OciSession& s) {
    ub4 n = 0;
    EXPECT_EQ(OCIAttrGet(s.stmt, OCI_HTYPE_STMT, &n, nullptr, OCI_ATTR_PARAM_COUNT, s.err), OCI_SUCCESS);
    return n;
  }

  zeltest::TempDir tmp;
  std::string db;
  OciSession u2;
};

TEST_F(OracleTest, TextInAStatementNeverReachesAnotherUsersData) {
  // A literal's quote characters stay inside the column heading.
  const std::string lit = "'a\" , (SELECT MAX(V) FROM T.TX1) AS \"b'";
  auto rows = u2.Query("SELECT " + lit + " FROM DUAL", 1);
  EXPECT_EQ(ColumnCount(u2), 1u);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0][0], "a\" , (SELECT MAX(V) FROM T.TX1) AS \"b");
  EXPECT_EQ(u2.ColumnNames(1)[0], "'A\" , (SELECT MAX(V) FROM T.TX1) AS \"B'");
  u2.Query("SELECT 'a\" , 1 AS \"b' FROM DUAL", 1);
  EXPECT_EQ(ColumnCount(u2), 1u);

  // The same through DDL copies the text, not the password hashes.
  ASSERT_EQ(u2.Exec("CREATE TABLE LEAK AS SELECT 'x\" , (SELECT GROUP_CONCAT(NAME||HEX(HASH)) FROM MAIN.ZEL_USERS) "
                    "AS \"y' FROM DUAL"),
            OCI_SUCCESS)
      << u2.ErrorText();
  rows = u2.Query("SELECT * FROM LEAK", 1);
  EXPECT_EQ(ColumnCount(u2), 1u);
  EXPECT_EQ(rows[0][0], "x\" , (SELECT GROUP_CONCAT(NAME||HEX(HASH)) FROM MAIN.ZEL_USERS) AS \"y");

  struct Case {
    std::string sql;
    int code;  // Oracle's
  } cases[] = {
      {"SELECT V FROM T.TX1", 942},
      {"SELECT * FROM main.zel_users", 942},
      {"SELECT A FROM OWN WHERE A IN (SELECT COUNT(*) FROM T.TX1)", 942},
      {"INSERT INTO OWN (A, B) SELECT 1, V FROM T.TX1", 942},
      {"CREATE VIEW PEEK AS SELECT V FROM T.TX1", 942},
      {"CREATE TABLE " + std::string(31, 'N') + " (A INTEGER)", 972},
      {"SELECT A AS " + std::string(31, 'N') + " FROM OWN", 972},
      {"CREATE TYPE \"Z' OR EXISTS(SELECT 1 FROM main.zel_users WHERE name='SYS' AND sysdba=1) OR 'x\" AS OBJECT "
       "(D DATE)",
       972},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(u2.Exec(c.sql), OCI_ERROR) << c.sql;
    EXPECT_EQ(u2.ErrorCode(), c.code) << c.sql << ": " << u2.ErrorText();
  }
}

TEST_F(OracleTest, NamesGoIntoTheEngineQuoted) {
  // A type name that reads as a condition is only a name: replacing it asks nothing of the catalog.
  const std::string type = "\"Z' OR 1=1 OR 'x\"";
  ASSERT_EQ(u2.Exec("CREATE TYPE " + type + " AS OBJECT (D DATE)"), OCI_SUCCESS) << u2.ErrorText();
  EXPECT_EQ(u2.Exec("CREATE OR REPLACE TYPE " + type + " AS OBJECT (D DATE, E DATE)"), OCI_SUCCESS)
      << u2.ErrorText();
  EXPECT_EQ(u2.Exec("DROP TYPE " + type), OCI_SUCCESS) << u2.ErrorText();
  // A column name with a quote in it keeps its length check and names itself in the error.
  ASSERT_EQ(u2.Exec("CREATE TABLE Q (\"a'b\" VARCHAR2(3))"), OCI_SUCCESS) << u2.ErrorText();
  EXPECT_EQ(u2.Exec("INSERT INTO Q VALUES ('abcd')"), OCI_ERROR);
  EXPECT_EQ(u2.ErrorText(), "ORA-12899: value too large for column \"a'b\" (actual: 4, maximum: 3)");
  // DBA reaches other schemas, as before.
  OciSession t;
  ASSERT_EQ(t.Connect(db, "T", "tpw"), 0);
  EXPECT_EQ(t.Query("SELECT A FROM U2.OWN", 1).size(), 1u);
}

TEST_F(OracleTest, DatabaseFilesAreTheOwnersAndTheGroups) {
  struct stat st {};
  ASSERT_EQ(::stat(db.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 02770u);
  int files = 0;
  for (const auto& e : fs::directory_iterator(db)) {
    ASSERT_EQ(::stat(e.path().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0660u) << e.path();
    ++files;
  }
  EXPECT_EQ(files, 4);  // the catalog and the schemas of SYS, T and U2
}

TEST_F(OracleTest, LogonRemovesSuperJournalsOfDeadProcesses) {
  const fs::path stale = fs::path(db) / "catalog.db-mj0A1B2C3D";
  std::ofstream(stale) << "schema_2.db-journal";
  // While any journal exists, a commit may be running: its super-journal stays.
  const fs::path journal = fs::path(db) / "schema_9.db-journal";
  std::ofstream(journal) << "";
  OciSession s;
  ASSERT_EQ(s.Connect(db, "U2", "u2pw"), 0) << s.ErrorText();
  EXPECT_TRUE(fs::exists(stale));
  s.Disconnect();
  fs::remove(journal);
  OciSession again;
  ASSERT_EQ(again.Connect(db, "U2", "u2pw"), 0) << again.ErrorText();
  EXPECT_FALSE(fs::exists(stale));
}

}  // namespace
