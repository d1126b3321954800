// The Oracle stand-in reviewed as an Oracle DBA would: no way around its access checks,
// the files it leaves, and Oracle's values. Each case carries Oracle's own result.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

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
    zeltest::CreateTestDatabase(db, {"CREATE USER T IDENTIFIED BY tpw", "GRANT DBA TO T",
                                     "CREATE USER U2 IDENTIFIED BY u2pw"});
    OciSession t;
    ASSERT_EQ(t.Connect(db, "T", "tpw"), 0) << t.ErrorText();
    t.ExecAll({"CREATE TABLE TX1 (V VARCHAR2(20))", "INSERT INTO TX1 VALUES ('secret')", "COMMIT"});
    ASSERT_EQ(u2.Connect(db, "U2", "u2pw"), 0) << u2.ErrorText();
    u2.ExecAll({"CREATE TABLE OWN (A INTEGER, B VARCHAR2(20))", "INSERT INTO OWN VALUES (1, 'x')", "COMMIT"});
  }

  // A statement and Oracle's error number for it.
  struct Failure {
    std::string sql;
    int code;
  };
  void ExpectFailures(OciSession& s, const std::vector<Failure>& failures) {
    for (const Failure& f : failures) {
      EXPECT_EQ(s.Exec(f.sql), OCI_ERROR) << f.sql;
      EXPECT_EQ(s.ErrorCode(), f.code) << f.sql << ": " << s.ErrorText();
    }
  }

  // A statement, Oracle's error number for it (0: it succeeds) and what state() reads after it.
  struct Outcome {
    std::string sql;
    int code;
    std::string after;
  };
  void ExpectOutcomes(const std::vector<Outcome>& outcomes, const std::function<std::string()>& state) {
    for (const Outcome& o : outcomes) {
      EXPECT_EQ(u2.Exec(o.sql), o.code ? OCI_ERROR : OCI_SUCCESS) << o.sql << ": " << u2.ErrorText();
      if (o.code) {
        EXPECT_EQ(u2.ErrorCode(), o.code) << o.sql << ": " << u2.ErrorText();
      }
      EXPECT_EQ(state(), o.after) << o.sql;
    }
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

  ExpectFailures(u2, {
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
  });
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
    EXPECT_EQ(st.st_mode & 0777, 0660u) << e.path();   // write-ahead logs included
    if (e.path().extension() == ".db") ++files;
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

// Oracle's values. Each query is one row from DUAL or the tables below; "<null>" is NULL.
TEST_F(OracleTest, ValuesAreOracles) {
  u2.ExecAll({"CREATE TABLE N (I INTEGER, P NUMBER(5,2), Q NUMBER(3), R NUMBER, S NUMBER(4,-2))",
              "CREATE TABLE C (K CHAR(5) PRIMARY KEY, V VARCHAR2(10) NOT NULL)",
              "CREATE TABLE RW (R RAW(2))",
              "CREATE TABLE W (ID INTEGER, BY_WHOM VARCHAR2(30) DEFAULT USER)",
              "CREATE TABLE E (ID INTEGER, NAME VARCHAR2(10))",
              "INSERT INTO E VALUES (1, 'b')", "INSERT INTO E VALUES (2, NULL)", "INSERT INTO E VALUES (3, 'a')",
              "INSERT INTO E VALUES (4, 'B')", "COMMIT"});
  struct Case {
    std::string sql;
    std::string value;  // Oracle's result
  } cases[] = {
      // NUMBER: decimal results, rounding to the scale, Oracle's ROUND and MOD.
      {"SELECT CASE WHEN 0.1 + 0.2 = 0.3 THEN 'y' ELSE 'n' END FROM DUAL", "y"},
      {"SELECT 0.1 + 0.2 FROM DUAL", ".3"},
      {"SELECT 1.1 - 0.2 FROM DUAL", ".9"},
      {"SELECT ROUND(1234, -2) FROM DUAL", "1200"},
      {"SELECT ROUND(2.5) || ' ' || ROUND(-2.5) || ' ' || ROUND(1.005, 2) FROM DUAL", "3 -3 1.01"},
      {"SELECT MOD(7, 0) || ' ' || MOD(-7, 3) || ' ' || MOD(7.5, 2) FROM DUAL", "7 -1 1.5"},
      {"SELECT DECODE(1, 1.0, 'm', 'n') FROM DUAL", "m"},
      {"SELECT 12345678901234567 FROM DUAL", "12345678901234567"},
      {"SELECT 12345678901234567890 FROM DUAL", "12345678901234567890"},
      // NULL: an empty result of any expression is NULL.
      {"SELECT NVL(TRIM(' '), 'null') FROM DUAL", "null"},
      {"SELECT NVL(RTRIM('   '), 'null') || NVL(LTRIM('xx', 'x'), 'null') FROM DUAL", "nullnull"},
      {"SELECT NVL(SUBSTR('abc', 4), 'null') || NVL(REPLACE('ab', 'ab'), 'null') FROM DUAL", "nullnull"},
      {"SELECT CASE WHEN '' || '' IS NULL THEN 'null' END FROM DUAL", "null"},
      {"SELECT REPLACE('a-b-c', '-') || REPLACE('abc', NULL, 'x') FROM DUAL", "abcabc"},
      // NULLs sort last going up and first going down; LIKE minds the case.
      {"SELECT NVL(NAME, '-') FROM E ORDER BY NAME", "B"},
      {"SELECT COUNT(*) FROM E WHERE NAME LIKE 'b%'", "1"},
      // AND inside CASE ... END is not a WHERE condition of its own.
      {"SELECT COUNT(*) FROM E WHERE CASE WHEN ID > 1 AND ID < 4 THEN 5 END / 2 = 2.5", "2"},
      {"SELECT USER FROM DUAL", "U2"},
      // Text compared with a number column is converted; text compared with text is not.
      {"SELECT COUNT(*) FROM E WHERE ID = ' 3 ' AND '2' < E.ID", "1"},
      {"SELECT COUNT(*) FROM E WHERE NAME = 'abc' OR ID || '' = 'abc'", "0"},
      {"SELECT COUNT(*) FROM E WHERE ID IN ('1', ' 2') AND ID NOT BETWEEN '3' AND '4'", "2"},
      {"SELECT UPPER('straße é') || LOWER(' ÀÉ') FROM DUAL", "STRASSE É àé"},
  };
  for (const Case& c : cases) {
    auto rows = u2.Query(c.sql, 1);
    ASSERT_FALSE(rows.empty()) << c.sql;
    EXPECT_EQ(rows[0][0], c.value) << c.sql;
  }
  auto column = [&](const std::string& sql) {
    std::vector<std::string> out;
    for (const auto& row : u2.Query(sql, 1)) out.push_back(row[0]);
    return out;
  };
  EXPECT_EQ(column("SELECT NVL(NAME, '-') FROM E ORDER BY NAME"), (std::vector<std::string>{"B", "a", "b", "-"}));
  EXPECT_EQ(column("SELECT NVL(NAME, '-') FROM E ORDER BY NAME DESC"), (std::vector<std::string>{"-", "b", "a", "B"}));

  // Values on their way into columns.
  u2.ExecAll({"INSERT INTO N VALUES (1.5, 123.456, 999, 0.1, 1251)", "INSERT INTO N (I, P) VALUES ('  42 ', '1.005')",
              "UPDATE N SET Q = -12.5 WHERE I = 42", "INSERT INTO C VALUES ('T1', 'x')", "INSERT INTO RW VALUES ('0100')",
              "INSERT INTO RW VALUES ('abc')", "INSERT INTO W (ID) VALUES (1)", "COMMIT"});
  EXPECT_EQ(column("SELECT I || ' ' || P || ' ' || Q || ' ' || R || ' ' || S FROM N ORDER BY I"),
            (std::vector<std::string>{"2 123.46 999 .1 1300", "42 1.01 -13  "}));
  EXPECT_EQ(column("SELECT K || '|' || LENGTH(K) FROM C WHERE K = 'T1'"), (std::vector<std::string>{"T1   |5"}));
  EXPECT_EQ(column("SELECT R || ' ' || LENGTH(R) FROM RW ORDER BY R"), (std::vector<std::string>{"0100 4", "0ABC 4"}));
  EXPECT_EQ(column("SELECT BY_WHOM FROM W"), (std::vector<std::string>{"U2"}));
  OciSession t;
  ASSERT_EQ(t.Connect(db, "T", "tpw"), 0);
  t.ExecAll({"INSERT INTO U2.W (ID) VALUES (2)", "COMMIT"});
  EXPECT_EQ(column("SELECT BY_WHOM FROM W ORDER BY ID"), (std::vector<std::string>{"U2", "T"}));

  ExpectFailures(u2, {
      {"INSERT INTO N (P) VALUES (1000)", 1438},
      {"INSERT INTO N (Q) VALUES (999.5)", 1438},
      {"UPDATE N SET P = 99999", 1438},
      {"INSERT INTO N (I) VALUES ('abc')", 1722},
      {"INSERT INTO N (R) VALUES ('1,5')", 1722},
      {"INSERT INTO N (I) VALUES (123456789012345678901)", 1426},
      {"INSERT INTO C VALUES ('T1 ', 'y')", 1},
      {"INSERT INTO C VALUES ('T2', TRIM('  '))", 1400},
      {"UPDATE C SET V = SUBSTR(V, 5)", 1407},
      {"INSERT INTO RW VALUES ('zz')", 1465},
      {"INSERT INTO RW VALUES ('010203')", 12899},
      {"SELECT ID FROM E WHERE ID = 1 OR NAME = E.NAME(+)", 1719},
      {"SELECT COUNT(*) FROM E WHERE ID = 'abc'", 1722},
      {"SELECT COUNT(*) FROM E x WHERE 'x' <> x.ID", 1722},
      {"SELECT COUNT(*) FROM E JOIN N ON N.I = '1x'", 1722},
      {"SELECT NAME FROM E WHERE EXISTS (SELECT 1 FROM N WHERE N.I = E.ID AND E.ID >= 'a')", 1722},
      {"UPDATE N SET R = 1 WHERE I = 'one'", 1722},
      {"DELETE FROM E WHERE ID = '1,5'", 1722},
      {"SELECT COUNT(*) FROM E WHERE ID NOT IN (1, 'two')", 1722},
      {"SELECT COUNT(*) FROM E WHERE E.ID BETWEEN '1' AND 'z'", 1722},
  });
}

// INSERT ... SELECT puts its values through the conversions of INSERT ... VALUES.
TEST_F(OracleTest, InsertSelectConvertsAsValues) {
  u2.ExecAll({"CREATE TABLE N (I INTEGER, P NUMBER(5,2))", "CREATE TABLE C (K CHAR(5) PRIMARY KEY)",
              "CREATE TABLE RW (R RAW(2))", "INSERT INTO N SELECT ' 7 ', 1.005 FROM DUAL",
              "INSERT INTO N (P, I) SELECT -2.345, A FROM OWN", "INSERT INTO C SELECT 'T1' FROM DUAL",
              "INSERT INTO RW SELECT 'abc' FROM DUAL", "COMMIT"});
  EXPECT_EQ(u2.Query("SELECT I || ' ' || P FROM N ORDER BY I", 1),
            (std::vector<std::vector<std::string>>{{"1 -2.35"}, {"7 1.01"}}));
  EXPECT_EQ(u2.Query("SELECT LENGTH(K) || R FROM C, RW", 1), (std::vector<std::vector<std::string>>{{"50ABC"}}));
  ExpectFailures(u2, {
      {"INSERT INTO N (P) SELECT 1000 FROM DUAL", 1438},
      {"INSERT INTO N (I) SELECT B FROM OWN", 1722},
      {"INSERT INTO RW SELECT 'zz' FROM DUAL", 1465},
      {"INSERT INTO C SELECT 'T1 ' FROM DUAL", 1},
      {"INSERT INTO N (I, P) SELECT 1 FROM DUAL", 947},
      {"INSERT INTO N (I) SELECT 1, 2 FROM DUAL", 913},
  });
}

// A number keeps every digit left of its point, or the column refuses it: a double's 15
// digits must not turn 12345678901234567890 into ...599936 unseen.
TEST_F(OracleTest, NumbersKeepTheirWholeDigitsOrAreRefused) {
  u2.ExecAll({"CREATE TABLE N (R NUMBER, D NUMBER(20,2))",
              "INSERT INTO N (R) VALUES ('12345678901234567')", "INSERT INTO N (R) VALUES (1e20)",
              "INSERT INTO N (R) VALUES (' 100000000000000000000.000 ')",
              "INSERT INTO N (D) VALUES (1234567890123.25)", "COMMIT"});
  EXPECT_EQ(u2.Query("SELECT NVL(R, D) FROM N ORDER BY 1", 1),
            (std::vector<std::vector<std::string>>{
                {"1234567890123.25"}, {"12345678901234567"}, {"100000000000000000000"}, {"100000000000000000000"}}));
  EXPECT_EQ(u2.Query("SELECT 0.12345678901234567891, 00012345678901234567890 FROM DUAL", 2),
            (std::vector<std::vector<std::string>>{{".12345678901234567891", "12345678901234567890"}}));
  ExpectFailures(u2, {
      {"INSERT INTO N (R) VALUES (12345678901234567890)", 1426},
      {"INSERT INTO N (R) VALUES ('-12345678901234567890')", 1426},
      {"INSERT INTO N (D) VALUES (123456789012345678.25)", 1426},
      {"UPDATE N SET D = '1234567890123456.5'", 1426},
  });
}

// A quoted name keeps its case; an unquoted one is upper case. "t" and T are two tables.
TEST_F(OracleTest, QuotedNamesKeepTheirCase) {
  u2.ExecAll({"CREATE TABLE \"t\" (\"c\" INTEGER, C INTEGER, \"Mixed\" VARCHAR2(5))", "CREATE TABLE T (A INTEGER)",
              "CREATE VIEW \"v\" AS SELECT \"c\" FROM \"t\"", "CREATE INDEX \"i\" ON \"t\" (\"c\")",
              "INSERT INTO \"t\" VALUES (1, 2, 'm')", "INSERT INTO \"t\" (\"c\", C) SELECT 3, 4 FROM DUAL",
              "INSERT INTO T VALUES (5)", "UPDATE \"t\" SET \"Mixed\" = 'n' WHERE \"c\" = 3", "COMMIT"});
  EXPECT_EQ(u2.Query("SELECT \"c\", C, \"Mixed\" FROM \"t\" ORDER BY 1", 3),
            (std::vector<std::vector<std::string>>{{"1", "2", "m"}, {"3", "4", "n"}}));
  EXPECT_EQ(u2.ColumnNames(3), (std::vector<std::string>{"c", "C", "Mixed"}));
  EXPECT_EQ(u2.Query("SELECT * FROM t", 1)[0][0], "5");
  EXPECT_EQ(u2.Query("SELECT COUNT(*) FROM \"v\" x, \"t\" \"x\" WHERE x.\"c\" = \"x\".\"c\"", 1)[0][0], "2");
  EXPECT_EQ(u2.Query("SELECT 1 AS \"a\", 2 AS A FROM DUAL", 2), (std::vector<std::vector<std::string>>{{"1", "2"}}));
  EXPECT_EQ(u2.ColumnNames(2), (std::vector<std::string>{"a", "A"}));
  // The dictionary lists the names as Oracle does.
  EXPECT_EQ(u2.Query("SELECT OBJECT_NAME || ' ' || OBJECT_TYPE FROM USER_OBJECTS ORDER BY 1", 1),
            (std::vector<std::vector<std::string>>{{"OWN TABLE"}, {"T TABLE"}, {"i INDEX"}, {"t TABLE"}, {"v VIEW"}}));
  EXPECT_EQ(u2.Query("SELECT COLUMN_NAME FROM USER_TAB_COLUMNS WHERE TABLE_NAME = 't' ORDER BY COLUMN_ID", 1),
            (std::vector<std::vector<std::string>>{{"c"}, {"C"}, {"Mixed"}}));
  EXPECT_EQ(u2.Query("SELECT TABLE_NAME FROM USER_INDEXES", 1), (std::vector<std::vector<std::string>>{{"t"}}));

  struct Refusal {
    std::string sql;
    std::string error;  // Oracle's
  } refusals[] = {
      {"CREATE TABLE \"t\" (A INTEGER)", "ORA-00955: name is already used by an existing object"},
      {"CREATE TABLE \"T\" (A INTEGER)", "ORA-00955: name is already used by an existing object"},
      {"SELECT \"a\" FROM T", "ORA-00904: \"a\": invalid identifier"},
      {"SELECT \"MIXED\" FROM \"t\"", "ORA-00904: \"MIXED\": invalid identifier"},
      {"SELECT * FROM \"own\"", "ORA-00942: table or view does not exist"},
      {"ALTER TABLE \"t\" ADD \"c\" INTEGER", "ORA-01430: column being added already exists in table"},
  };
  for (const Refusal& r : refusals) {
    EXPECT_EQ(u2.Exec(r.sql), OCI_ERROR) << r.sql;
    EXPECT_EQ(u2.ErrorText(), r.error) << r.sql;
  }
  u2.ExecAll({"DROP VIEW \"v\"", "DROP TABLE \"t\""});
  EXPECT_EQ(u2.Query("SELECT A FROM T", 1)[0][0], "5");

  // A table an earlier build made as "Old" (the engine's name as written) is OLD now. (The
  // file is changed directly: a view reading another schema would keep it from opening.)
  u2.Disconnect();
  for (const auto& e : fs::directory_iterator(db)) {
    if (e.path().filename().string().rfind("schema_", 0) != 0 || e.path().extension() != ".db") continue;
    sqlite3* file = nullptr;
    ASSERT_EQ(sqlite3_open(e.path().c_str(), &file), SQLITE_OK);
    // U2's file is the one with OWN.
    if (sqlite3_exec(file, "SELECT * FROM OWN", nullptr, nullptr, nullptr) == SQLITE_OK) {
      EXPECT_EQ(sqlite3_exec(file, "CREATE TABLE \"Old\" (A INTEGER); INSERT INTO \"Old\" VALUES (7)", nullptr, nullptr,
                             nullptr),
                SQLITE_OK);
    }
    sqlite3_close(file);
  }
  ASSERT_EQ(u2.Connect(db, "U2", "u2pw"), 0) << u2.ErrorText();
  EXPECT_EQ(u2.Query("SELECT A FROM OLD", 1)[0][0], "7");
  EXPECT_EQ(u2.Query("SELECT TABLE_NAME FROM USER_TABLES WHERE TABLE_NAME LIKE 'O%' ORDER BY 1", 1),
            (std::vector<std::vector<std::string>>{{"OWN"}, {"Old"}}));
  EXPECT_EQ(u2.Exec("DROP TABLE OLD"), OCI_SUCCESS) << u2.ErrorText();
}

// Oracle checks a unique key when the UPDATE is done, not row by row; a duplicate at the
// end still fails and changes nothing.
TEST_F(OracleTest, UpdateChecksKeysWhenTheStatementIsDone) {
  u2.ExecAll({"CREATE TABLE K (ID INTEGER PRIMARY KEY, V VARCHAR2(5) NOT NULL, W CHAR(2) UNIQUE)",
              "INSERT INTO K VALUES (1, 'a', 'x')", "INSERT INTO K VALUES (2, 'b', 'y')",
              "INSERT INTO K VALUES (3, 'c', NULL)", "COMMIT"});
  auto rows = [&] {
    std::string out;
    for (const auto& r : u2.Query("SELECT ID || V || NVL(RTRIM(W), '-') FROM K ORDER BY ID", 1)) out += r[0] + " ";
    return out;
  };
  ASSERT_EQ(u2.Exec("UPDATE K SET ID = ID + 1"), OCI_SUCCESS) << u2.ErrorText();
  ub4 changed = 0;
  EXPECT_EQ(OCIAttrGet(u2.stmt, OCI_HTYPE_STMT, &changed, nullptr, OCI_ATTR_ROW_COUNT, u2.err), OCI_SUCCESS);
  EXPECT_EQ(changed, 3u);
  EXPECT_EQ(rows(), "2ax 3by 4c- ");
  ExpectOutcomes({
      {"UPDATE K SET ID = 6 - ID", 0, "2c- 3by 4ax "},
      {"UPDATE K SET W = CASE WHEN W = 'x' THEN 'y' WHEN W = 'y' THEN 'x' END", 0, "2c- 3bx 4ay "},
      {"UPDATE K SET ID = 1", 1, "2c- 3bx 4ay "},
      {"UPDATE K SET ID = ID - 1 WHERE ID > 2", 1, "2c- 3bx 4ay "},
      {"UPDATE K SET ID = ID + 1, V = NULL", 1407, "2c- 3bx 4ay "},
      {"UPDATE K SET ID = ID - 1 WHERE ID >= (SELECT MIN(ID) FROM K)", 0, "1c- 2bx 3ay "},
  }, rows);
}

// Foreign keys hold when the statement is done, and the error names the side that broke:
// a child without its parent, or a parent taken from its children.
TEST_F(OracleTest, ForeignKeysAreCheckedWhenTheStatementIsDone) {
  u2.ExecAll({"CREATE TABLE PA (ID INTEGER PRIMARY KEY)", "CREATE TABLE CH (P INTEGER REFERENCES PA)",
              "INSERT INTO PA VALUES (1)", "INSERT INTO PA VALUES (2)", "INSERT INTO CH VALUES (1)", "COMMIT"});
  auto parents = [&] {
    std::string out;
    for (const auto& r : u2.Query("SELECT ID FROM PA ORDER BY ID", 1)) out += r[0] + " ";
    return out;
  };
  ExpectOutcomes({
      {"INSERT INTO CH VALUES (5)", 2291, "1 2 "},
      {"UPDATE CH SET P = 3", 2291, "1 2 "},
      {"DELETE FROM PA", 2292, "1 2 "},
      {"UPDATE PA SET ID = ID + 1", 2292, "1 2 "},
      {"UPDATE PA SET ID = 3 - ID", 0, "1 2 "},  // key 1 is there again when the statement ends
      {"DELETE FROM PA WHERE ID = 2", 0, "1 "},
      {"INSERT INTO CH SELECT 7 FROM DUAL UNION ALL SELECT 1 FROM DUAL", 2291, "1 "},
  }, parents);
  EXPECT_EQ(u2.Query("SELECT COUNT(*) FROM CH", 1), (std::vector<std::vector<std::string>>{{"1"}}));
}

// A column added with a default that is no constant: the rows there are get its value at
// the time of the ALTER, each row inserted later its own.
TEST_F(OracleTest, AddedColumnTakesADefaultThatIsNoConstant) {
  OciSession t;  // open before the ALTER: it reads the new definition all the same
  ASSERT_EQ(t.Connect(db, "T", "tpw"), 0);
  ASSERT_EQ(t.Query("SELECT COUNT(*) FROM U2.OWN", 1)[0][0], "1");
  u2.ExecAll({"CREATE TABLE E0 (A INTEGER)", "ALTER TABLE OWN ADD (D DATE DEFAULT SYSDATE NOT NULL, WHO VARCHAR2(9) DEFAULT USER)",
              "ALTER TABLE E0 ADD D DATE DEFAULT SYSDATE + 1"});
  const std::string added = u2.Query("SELECT TO_CHAR(D, 'YYYY-MM-DD HH24:MI:SS') FROM OWN", 1).at(0).at(0);
  EXPECT_EQ(u2.Query("SELECT COUNT(*) FROM OWN WHERE D BETWEEN SYSDATE - 1 / 1440 AND SYSDATE AND WHO = 'U2'", 1)[0][0],
            "1");
  std::this_thread::sleep_for(std::chrono::milliseconds(1100));  // the clock has whole seconds
  t.ExecAll({"INSERT INTO U2.OWN (A) VALUES (2)", "INSERT INTO U2.E0 (A) VALUES (1)", "COMMIT"});
  u2.ExecAll({"INSERT INTO OWN (A) VALUES (3)", "COMMIT"});
  EXPECT_EQ(u2.Query("SELECT A || WHO FROM OWN WHERE TO_CHAR(D, 'YYYY-MM-DD HH24:MI:SS') > '" + added + "' ORDER BY A", 1),
            (std::vector<std::vector<std::string>>{{"2T"}, {"3U2"}}));
  EXPECT_EQ(u2.Query("SELECT COUNT(*) FROM E0 WHERE D > SYSDATE", 1)[0][0], "1");
  EXPECT_EQ(u2.Exec("ALTER TABLE OWN ADD BAD NUMBER DEFAULT 1 / 0"), OCI_ERROR);
  EXPECT_EQ(u2.ErrorCode(), 1476) << u2.ErrorText();
  EXPECT_EQ(u2.Query("SELECT COUNT(*) FROM USER_TAB_COLUMNS WHERE TABLE_NAME = 'OWN'", 1)[0][0], "4");
}

// SELECT * with a (+) join: the columns in FROM order, whichever table is outer-joined.
TEST_F(OracleTest, SelectStarKeepsFromOrderWithOuterJoins) {
  u2.ExecAll({"CREATE TABLE A1 (X INTEGER, AX VARCHAR2(5))", "CREATE TABLE B1 (Y INTEGER, BY_ VARCHAR2(5))",
              "INSERT INTO A1 VALUES (1, 'a')", "INSERT INTO B1 VALUES (1, 'b')", "INSERT INTO B1 VALUES (2, 'c')",
              "COMMIT"});
  auto rows = u2.Query("SELECT * FROM A1, B1 WHERE A1.X(+) = B1.Y ORDER BY B1.Y", 4);
  EXPECT_EQ(u2.ColumnNames(4), (std::vector<std::string>{"X", "AX", "Y", "BY_"}));
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0], (std::vector<std::string>{"1", "a", "1", "b"}));
  EXPECT_EQ(rows[1], (std::vector<std::string>{"<null>", "<null>", "2", "c"}));
}

// DDL: Oracle commits before the statement runs, unless its parser refuses the text.
TEST_F(OracleTest, DdlCommitsUnlessItsTextIsWrong) {
  auto count = [&] { return u2.Query("SELECT COUNT(*) FROM OWN", 1)[0][0]; };
  ASSERT_EQ(u2.Exec("INSERT INTO OWN VALUES (2, 'y')"), OCI_SUCCESS);
  EXPECT_EQ(u2.Exec("CREATE TABLE BAD (A INTEGER"), OCI_ERROR);
  EXPECT_EQ(u2.ErrorCode(), 907);
  ASSERT_EQ(u2.Exec("ROLLBACK"), OCI_SUCCESS);
  EXPECT_EQ(count(), "1");  // nothing was committed
  ASSERT_EQ(u2.Exec("INSERT INTO OWN VALUES (2, 'y')"), OCI_SUCCESS);
  EXPECT_EQ(u2.Exec("CREATE TABLE OWN (A INTEGER)"), OCI_ERROR);
  EXPECT_EQ(u2.ErrorCode(), 955);
  ASSERT_EQ(u2.Exec("ROLLBACK"), OCI_SUCCESS);
  EXPECT_EQ(count(), "2");  // committed before the statement failed
  // A view may read DUAL.
  ASSERT_EQ(u2.Exec("CREATE VIEW V AS SELECT 1 AS A FROM DUAL"), OCI_SUCCESS) << u2.ErrorText();
  EXPECT_EQ(u2.Query("SELECT A FROM V", 1)[0][0], "1");
  // A refused text with no transaction open keeps no write lock: another session writes at once.
  EXPECT_EQ(u2.Exec("CREATE TABLE BAD (A INTEGER"), OCI_ERROR);
  OciSession t;
  ASSERT_EQ(t.Connect(db, "T", "tpw"), 0);
  EXPECT_EQ(t.Exec("INSERT INTO TX1 VALUES ('w')"), OCI_SUCCESS) << t.ErrorText();
  EXPECT_EQ(t.Exec("ROLLBACK"), OCI_SUCCESS);
}

}  // namespace
