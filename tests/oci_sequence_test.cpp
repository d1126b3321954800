// Sequences of the Oracle stand-in, each case with Oracle's own result: one number per
// row, CURRVAL, limits and CYCLE, numbers a ROLLBACK does not take back, and access.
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
      {"CREATE SEQUENCE A4 INCREMENT BY -2 START WITH 3 MINVALUE 0 MAXVALUE 4 CYCLE", 4, "3 1 4 2"},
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
  const struct {
    std::string sql;
    int code;  // Oracle's
  } cases[] = {
      {"CREATE SEQUENCE S", 955},
      {"CREATE SEQUENCE R", 955},
      {"CREATE TABLE S (A INTEGER)", 955},
      {"CREATE SEQUENCE B1 INCREMENT BY 0", 4002},
      {"CREATE SEQUENCE B1 MINVALUE 5 MAXVALUE 5", 4004},
      {"CREATE SEQUENCE B1 START WITH 0", 4006},
      {"CREATE SEQUENCE B1 START WITH 9 MAXVALUE 8", 4008},
      {"CREATE SEQUENCE B1 CYCLE", 4015},
      {"SELECT NOSUCH.NEXTVAL FROM DUAL", 2289},
      {"CREATE VIEW V AS SELECT S.NEXTVAL AS N FROM DUAL", 2287},
      {"DROP SEQUENCE NOSUCH", 2289},
      {"DROP SEQUENCE S", 0},
      {"SELECT S.NEXTVAL FROM DUAL", 2289},
      {"CREATE SEQUENCE S START WITH 7", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(Code(u2, c.sql), c.code) << c.sql << ": " << u2.ErrorText();
  // Made again, the sequence starts anew.
  EXPECT_EQ(One(u2, "SELECT S.NEXTVAL FROM DUAL"), "7");
}

TEST_F(OciSequenceTest, AnotherSchemasSequenceNeedsDba) {
  OciSession u3, t;
  ASSERT_EQ(u3.Connect(db, "U3", "u3pw"), 0) << u3.ErrorText();
  ASSERT_EQ(t.Connect(db, "T", "tpw"), 0) << t.ErrorText();
  EXPECT_EQ(Code(u3, "SELECT U2.S.NEXTVAL FROM DUAL"), 2289);
  EXPECT_EQ(Code(u3, "SELECT S.NEXTVAL FROM DUAL"), 2289);
  EXPECT_EQ(Code(u3, "CREATE SEQUENCE U2.X"), 1031);
  EXPECT_EQ(Code(u3, "DROP SEQUENCE U2.S"), 1031);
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
  EXPECT_EQ(u2.Query("SELECT SEQUENCE_NAME, MIN_VALUE, MAX_VALUE, INCREMENT_BY, CYCLE_FLAG, ORDER_FLAG, CACHE_SIZE"
                     " FROM USER_SEQUENCES WHERE SEQUENCE_NAME IN ('D', 'X') ORDER BY 1", 7),
            (Rows{{"D", "-10", "10", "-3", "Y", "Y", "0"}, {"X", "1", "9223372036854775807", "1", "N", "N", "20"}}));
  EXPECT_EQ(One(u3, "SELECT COUNT(*) FROM ALL_SEQUENCES"), "0");
  EXPECT_EQ(Code(u3, "SELECT COUNT(*) FROM DBA_SEQUENCES"), 942);
  EXPECT_EQ(One(t, "SELECT COUNT(*) FROM DBA_SEQUENCES WHERE SEQUENCE_OWNER = 'U2'"), "3");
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
  EXPECT_EQ(One(old, "SELECT N.NEXTVAL FROM DUAL"), "3");

  // The numbers' file keeps the database's file mode.
  struct stat st {};
  ASSERT_EQ(::stat((db + "/sequences.db").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0660u);
}

}  // namespace
