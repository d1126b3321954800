// Sequences of the Oracle stand-in, each case with Oracle's own result: one number per
// row, CURRVAL, limits and CYCLE, numbers a ROLLBACK does not take back, where numbers may
// be taken, ALTER SEQUENCE, the dictionary, and access.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "zeltestenv.hpp"
#include "zeltestoci.hpp"

namespace {

using zeltest::OciSession;
using Rows = std::vector<std::vector<std::string>>;

// T is a DBA; U2 an ordinary user with a sequence and a table of three rows.
class OciSequenceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    db = (tmp.path() / "db").string();
    zeltest::CreateTestDatabase(db, {"CREATE USER T IDENTIFIED BY tpw", "GRANT DBA TO T",
                                     "CREATE USER U2 IDENTIFIED BY u2pw", "CREATE USER U3 IDENTIFIED BY u3pw"});
    ASSERT_EQ(u2.Connect(db, "U2", "u2pw"), 0) << u2.ErrorText();
    u2.ExecAll({"CREATE SEQUENCE S", "CREATE TABLE R (N INTEGER, M INTEGER, K INTEGER)",
                "CREATE TABLE SRC (K INTEGER)", "INSERT INTO SRC VALUES (1)", "INSERT INTO SRC VALUES (2)",
                "INSERT INTO SRC VALUES (3)", "COMMIT"});
  }

  // The error number of a statement that must fail, 0 when it succeeds.
  static int Code(OciSession& s, const std::string& sql) { return s.Exec(sql) == OCI_SUCCESS ? 0 : s.ErrorCode(); }
  static std::string One(OciSession& s, const std::string& sql) { return s.Query(sql, 1).at(0).at(0); }
  // Statements of U2, each with Oracle's error number (0: it succeeds), run in order.
  struct Expected {
    std::string sql;
    int code;
  };
  void ExpectCodes(const std::vector<Expected>& cases) {
    for (const Expected& c : cases) EXPECT_EQ(Code(u2, c.sql), c.code) << c.sql << ": " << u2.ErrorText();
  }

  zeltest::TempDir tmp;
  std::string db;
  OciSession u2;
};

TEST_F(OciSequenceTest, NextvalIsOneNumberPerRow) {
  EXPECT_EQ(Code(u2, "SELECT S.CURRVAL FROM DUAL"), 8002);
  EXPECT_EQ(u2.ErrorText(), "ORA-08002: sequence S.CURRVAL is not yet defined in this session");
  EXPECT_EQ(One(u2, "SELECT S.NEXTVAL FROM DUAL"), "1");
  EXPECT_EQ(u2.ColumnNames(1)[0], "NEXTVAL");
  EXPECT_EQ(One(u2, "SELECT S.CURRVAL FROM DUAL"), "1");
  EXPECT_EQ(One(u2, "SELECT U2.S.CURRVAL FROM DUAL"), "1");

  // Three rows, three numbers; both references of a row, and CURRVAL before them, give the row's number.
  ASSERT_EQ(Code(u2, "INSERT INTO R (K, N, M) SELECT S.CURRVAL, S.NEXTVAL, S.NEXTVAL FROM SRC"), 0) << u2.ErrorText();
  EXPECT_EQ(u2.Query("SELECT N, M, K FROM R ORDER BY N", 3),
            (Rows{{"2", "2", "2"}, {"3", "3", "3"}, {"4", "4", "4"}}));
  EXPECT_EQ(One(u2, "SELECT S.CURRVAL FROM DUAL"), "4");

  // VALUES and SET take the next number the same way; owner.name.NEXTVAL names it too.
  ASSERT_EQ(Code(u2, "INSERT INTO R VALUES (U2.S.NEXTVAL, S.CURRVAL, 0)"), 0) << u2.ErrorText();
  EXPECT_EQ(u2.Query("SELECT N, M FROM R WHERE K = 0", 2), (Rows{{"5", "5"}}));
  ASSERT_EQ(Code(u2, "UPDATE R SET N = S.NEXTVAL, M = S.NEXTVAL WHERE K > 0"), 0) << u2.ErrorText();
  EXPECT_EQ(u2.Query("SELECT N, M FROM R WHERE K > 0 ORDER BY N", 2), (Rows{{"6", "6"}, {"7", "7"}, {"8", "8"}}));

  // A ROLLBACK keeps the numbers given; a failing statement too.
  ASSERT_EQ(Code(u2, "ROLLBACK"), 0);
  EXPECT_EQ(One(u2, "SELECT COUNT(*) FROM R"), "0");
  EXPECT_EQ(One(u2, "SELECT S.NEXTVAL FROM DUAL"), "9");
  EXPECT_EQ(Code(u2, "INSERT INTO R SELECT S.NEXTVAL, 1, 1 / (K - K) FROM SRC"), 1476);
  EXPECT_EQ(One(u2, "SELECT S.CURRVAL FROM DUAL"), "10");

  // Another session has CURRVAL of its own and gets the numbers after.
  OciSession again;
  ASSERT_EQ(again.Connect(db, "U2", "u2pw"), 0) << again.ErrorText();
  EXPECT_EQ(Code(again, "SELECT S.CURRVAL FROM DUAL"), 8002);
  EXPECT_EQ(One(again, "SELECT S.NEXTVAL FROM DUAL"), "11");
  EXPECT_EQ(One(u2, "SELECT S.CURRVAL FROM DUAL"), "10");
}

TEST_F(OciSequenceTest, LimitsStepsAndCycles) {
  struct Case {
    std::string create;
    int draws;
    std::string numbers;  // Oracle's NEXTVAL, one after the other, or the error number that ends them
  } cases[] = {
      {"CREATE SEQUENCE A1 START WITH 5 INCREMENT BY 5 MAXVALUE 15 NOCYCLE", 4, "5 10 15 E8004"},
      {"CREATE SEQUENCE A2 MAXVALUE 3 MINVALUE 1 CYCLE NOCACHE", 5, "1 2 3 1 2"},
      {"CREATE SEQUENCE A3 INCREMENT BY -1", 3, "-1 -2 -3"},
      {"CREATE SEQUENCE A4 INCREMENT BY -2 START WITH 3 MINVALUE 0 MAXVALUE 4 CYCLE NOCACHE", 4, "3 1 4 2"},
      {"CREATE SEQUENCE A5 INCREMENT BY -1 START WITH 1 MINVALUE 0 MAXVALUE 1", 3, "1 0 E8004"},
      {"CREATE SEQUENCE A6 ORDER CACHE 10 START WITH -2 MINVALUE -5 NOMAXVALUE", 2, "-2 -1"},
  };
  int n = 0;
  std::vector<std::string> errors;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.create);
    ASSERT_EQ(Code(u2, c.create), 0) << u2.ErrorText();
    const std::string name = "A" + std::to_string(++n);
    std::string got;
    for (int k = 0; k < c.draws; ++k) {
      if (!got.empty()) got += " ";
      if (u2.Exec("SELECT " + name + ".NEXTVAL FROM DUAL") == OCI_SUCCESS) {
        got += One(u2, "SELECT " + name + ".CURRVAL FROM DUAL");
      } else {
        got += "E" + std::to_string(u2.ErrorCode());
        errors.push_back(u2.ErrorText());
        break;
      }
    }
    EXPECT_EQ(got, c.numbers);
  }
  EXPECT_EQ(errors, (std::vector<std::string>{
                        "ORA-08004: sequence A1.NEXTVAL exceeds MAXVALUE and cannot be instantiated",
                        "ORA-08004: sequence A5.NEXTVAL goes below MINVALUE and cannot be instantiated"}));
}

TEST_F(OciSequenceTest, DefinitionsAndNamesAsOracleChecksThem) {
  ExpectCodes({
      {"CREATE SEQUENCE S", 955},
      {"CREATE SEQUENCE R", 955},
      {"CREATE TABLE S (A INTEGER)", 955},
      {"CREATE SEQUENCE B1 INCREMENT BY 0", 4002},
      {"CREATE SEQUENCE B1 MINVALUE 5 MAXVALUE 5", 4004},
      {"CREATE SEQUENCE B1 START WITH 0", 4006},
      {"CREATE SEQUENCE B1 START WITH 9 MAXVALUE 8", 4008},
      {"CREATE SEQUENCE B1 CYCLE", 4015},
      {"CREATE SEQUENCE B1 CACHE 1", 4010},
      {"CREATE SEQUENCE B1 CACHE 0", 4010},
      {"CREATE SEQUENCE B1 MAXVALUE 21 CYCLE", 4013},  // (21 - 1) / 1 is not more than the cache of 20
      {"CREATE SEQUENCE B1 MAXVALUE 22 CYCLE", 0},
      // An index has names of its own, apart from tables, views and sequences.
      {"CREATE INDEX S ON R (N)", 0},
      {"CREATE INDEX RK ON R (K)", 0},
      {"CREATE SEQUENCE RK", 0},
      {"SELECT NOSUCH.NEXTVAL FROM DUAL", 2289},
      {"CREATE VIEW V AS SELECT S.NEXTVAL AS N FROM DUAL", 2287},
      {"DROP SEQUENCE NOSUCH", 2289},
      {"DROP SEQUENCE S", 0},
      {"SELECT S.NEXTVAL FROM DUAL", 2289},
      {"CREATE SEQUENCE S START WITH 7", 0},
  });
  // Made again, the sequence starts anew.
  EXPECT_EQ(One(u2, "SELECT S.NEXTVAL FROM DUAL"), "7");
}

// Oracle gives numbers only to the select list of a query that is no subquery and has no
// DISTINCT, GROUP BY, ORDER BY or set operator, and to INSERT VALUES and UPDATE SET.
TEST_F(OciSequenceTest, NumbersOnlyWhereOracleGivesThem) {
  ExpectCodes({
      {"SELECT S.NEXTVAL FROM SRC WHERE K = S.CURRVAL", 2287},
      {"SELECT COUNT(*) FROM SRC GROUP BY S.NEXTVAL", 2287},
      {"SELECT S.NEXTVAL FROM SRC GROUP BY K", 2287},
      {"SELECT S.NEXTVAL FROM SRC ORDER BY K", 2287},
      {"SELECT K FROM SRC ORDER BY S.NEXTVAL", 2287},
      {"SELECT DISTINCT S.NEXTVAL FROM SRC", 2287},
      {"SELECT K FROM SRC WHERE K IN (SELECT S.NEXTVAL FROM DUAL)", 2287},
      {"SELECT (SELECT S.CURRVAL FROM DUAL) FROM SRC", 2287},
      {"SELECT * FROM (SELECT S.NEXTVAL FROM DUAL)", 2287},
      {"SELECT S.NEXTVAL FROM DUAL UNION ALL SELECT 1 FROM DUAL", 2287},
      {"SELECT 1 FROM DUAL MINUS SELECT S.NEXTVAL FROM DUAL", 2287},
      {"INSERT INTO R (N) SELECT S.NEXTVAL FROM SRC ORDER BY K", 2287},
      {"UPDATE R SET N = (SELECT S.NEXTVAL FROM DUAL)", 2287},
      // Allowed: the number is taken once the refused ones are behind.
      {"SELECT S.NEXTVAL FROM SRC WHERE K > 1 AND ROWNUM <= 1", 0},
      {"INSERT INTO R (N, K) SELECT S.NEXTVAL, K FROM SRC WHERE K > 2", 0},
      {"SELECT S.NEXTVAL, (SELECT COUNT(*) FROM SRC) FROM DUAL", 0},
  });
  EXPECT_EQ(One(u2, "SELECT N FROM R"), "2");
  EXPECT_EQ(One(u2, "SELECT S.CURRVAL FROM DUAL"), "3");
}

// ALTER SEQUENCE changes everything but the start, checked as Oracle checks it against the
// number last given; the next number follows the new definition.
TEST_F(OciSequenceTest, AlterAsOracleChecksIt) {
  ASSERT_EQ(Code(u2, "CREATE SEQUENCE AS1 START WITH 10 INCREMENT BY 5 MAXVALUE 100"), 0) << u2.ErrorText();
  EXPECT_EQ(One(u2, "SELECT AS1.NEXTVAL FROM DUAL"), "10");
  ExpectCodes({
      {"ALTER SEQUENCE AS1 START WITH 1", 2283},
      {"ALTER SEQUENCE AS1", 2286},
      {"ALTER SEQUENCE NOSUCH INCREMENT BY 2", 2289},
      {"ALTER SEQUENCE AS1 INCREMENT BY 0", 4002},
      {"ALTER SEQUENCE AS1 MAXVALUE 9", 4009},
      {"ALTER SEQUENCE AS1 MINVALUE 11", 4007},
      {"ALTER SEQUENCE AS1 MINVALUE 100", 4004},
      {"ALTER SEQUENCE AS1 CACHE 1", 4010},
      {"ALTER SEQUENCE AS1 CYCLE", 4013},  // (100 - 1) / 5 is less than the cache of 20
      {"ALTER SEQUENCE AS1 NOMAXVALUE CYCLE NOCACHE", 4015},
      {"ALTER SEQUENCE AS1 MAXVALUE 10", 0},  // the current value itself
      {"ALTER SEQUENCE AS1 INCREMENT BY 2 MAXVALUE 14 CYCLE NOCACHE ORDER", 0},
  });
  std::string numbers;
  for (int k = 0; k < 3; ++k) numbers += One(u2, "SELECT AS1.NEXTVAL FROM DUAL") + " ";
  EXPECT_EQ(numbers, "12 14 1 ");
  EXPECT_EQ(u2.Query("SELECT MIN_VALUE, MAX_VALUE, INCREMENT_BY, CYCLE_FLAG, ORDER_FLAG, CACHE_SIZE, LAST_NUMBER"
                     " FROM USER_SEQUENCES WHERE SEQUENCE_NAME = 'AS1'", 7),
            (Rows{{"1", "14", "2", "Y", "Y", "0", "3"}}));
  // Turned to go down, it keeps its bounds: from 1 there is no next number.
  ASSERT_EQ(Code(u2, "ALTER SEQUENCE AS1 INCREMENT BY -1 NOCYCLE"), 0) << u2.ErrorText();
  EXPECT_EQ(Code(u2, "SELECT AS1.NEXTVAL FROM DUAL"), 8004);
}

TEST_F(OciSequenceTest, AnotherSchemasSequenceNeedsDba) {
  OciSession u3, t;
  ASSERT_EQ(u3.Connect(db, "U3", "u3pw"), 0) << u3.ErrorText();
  ASSERT_EQ(t.Connect(db, "T", "tpw"), 0) << t.ErrorText();
  EXPECT_EQ(Code(u3, "SELECT U2.S.NEXTVAL FROM DUAL"), 2289);
  EXPECT_EQ(Code(u3, "SELECT S.NEXTVAL FROM DUAL"), 2289);
  EXPECT_EQ(Code(u3, "CREATE SEQUENCE U2.X"), 1031);
  EXPECT_EQ(Code(u3, "DROP SEQUENCE U2.S"), 1031);
  EXPECT_EQ(Code(u3, "ALTER SEQUENCE U2.S INCREMENT BY 2"), 1031);
  EXPECT_EQ(One(t, "SELECT U2.S.NEXTVAL FROM DUAL"), "1");
  ASSERT_EQ(Code(t, "CREATE SEQUENCE U2.X START WITH 40"), 0) << t.ErrorText();
  EXPECT_EQ(One(u2, "SELECT X.NEXTVAL FROM DUAL"), "40");
  EXPECT_EQ(One(u2, "SELECT S.NEXTVAL FROM DUAL"), "2");

  // The dictionary lists them as the session may see them.
  EXPECT_EQ(u2.Query("SELECT OBJECT_NAME, OBJECT_TYPE FROM USER_OBJECTS WHERE OBJECT_TYPE = 'SEQUENCE'"
                     " ORDER BY OBJECT_NAME", 2),
            (Rows{{"S", "SEQUENCE"}, {"X", "SEQUENCE"}}));
  ASSERT_EQ(Code(u2, "CREATE SEQUENCE D INCREMENT BY -3 MAXVALUE 10 MINVALUE -10 CYCLE ORDER NOCACHE"), 0)
      << u2.ErrorText();
  // LAST_NUMBER: the number the next NEXTVAL gives (as Oracle shows a sequence without cache).
  EXPECT_EQ(u2.Query("SELECT SEQUENCE_NAME, MIN_VALUE, MAX_VALUE, INCREMENT_BY, CYCLE_FLAG, ORDER_FLAG, CACHE_SIZE,"
                     " LAST_NUMBER FROM USER_SEQUENCES WHERE SEQUENCE_NAME IN ('D', 'X') ORDER BY 1", 8),
            (Rows{{"D", "-10", "10", "-3", "Y", "Y", "0", "10"},
                  {"X", "1", "9223372036854775807", "1", "N", "N", "20", "41"}}));
  EXPECT_EQ(One(u3, "SELECT COUNT(*) FROM ALL_SEQUENCES"), "0");
  EXPECT_EQ(Code(u3, "SELECT COUNT(*) FROM DBA_SEQUENCES"), 942);
  EXPECT_EQ(t.Query("SELECT SEQUENCE_NAME, LAST_NUMBER FROM DBA_SEQUENCES WHERE SEQUENCE_OWNER = 'U2' ORDER BY 1", 2),
            (Rows{{"D", "10"}, {"S", "3"}, {"X", "41"}}));
}

TEST_F(OciSequenceTest, CatalogOlderThanSequencesAndTheNumbersFile) {
  ASSERT_EQ(u2.Disconnect(), OCI_SUCCESS);
  // A catalog made before sequences existed has no table for them.
  sqlite3* cat = nullptr;
  ASSERT_EQ(sqlite3_open_v2((db + "/catalog.db").c_str(), &cat, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(cat, "DROP TABLE zel_sequences", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(cat);

  OciSession old;
  ASSERT_EQ(old.Connect(db, "U2", "u2pw"), 0) << old.ErrorText();
  EXPECT_EQ(One(old, "SELECT COUNT(*) FROM USER_SEQUENCES"), "0");
  EXPECT_EQ(Code(old, "SELECT S.NEXTVAL FROM DUAL"), 2289);
  ASSERT_EQ(Code(old, "CREATE SEQUENCE N START WITH 3"), 0) << old.ErrorText();
  EXPECT_EQ(old.Query("SELECT OBJECT_NAME FROM USER_OBJECTS WHERE OBJECT_TYPE = 'SEQUENCE'", 1), (Rows{{"N"}}));
  // Reading LAST_NUMBER before any number was given makes no numbers' file.
  EXPECT_EQ(One(old, "SELECT LAST_NUMBER FROM USER_SEQUENCES"), "3");
  EXPECT_FALSE(std::filesystem::exists(db + "/sequences.db"));
  EXPECT_EQ(One(old, "SELECT N.NEXTVAL FROM DUAL"), "3");
  EXPECT_EQ(One(old, "SELECT LAST_NUMBER FROM USER_SEQUENCES"), "4");

  // The numbers' file keeps the database's file mode.
  struct stat st {};
  ASSERT_EQ(::stat((db + "/sequences.db").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0660u);
}

}  // namespace
