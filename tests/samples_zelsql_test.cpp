// zelsql: splitting scripts, and the program's own behaviour as a process.
#include <gtest/gtest.h>

#include "zelsqlscr.hpp"
#include "zeltestenv.hpp"

namespace {

// Drains the script through Next until it returns an empty result. Each item becomes one string,
// with a prefix for its kind, so one vector comparison checks both kind and text. "PROMPT step
// one" becomes "PROMPT:step one", and statements keep no prefix.
std::vector<std::string> Split(const std::string& script) {
  ZelSqlScript s(script);
  std::vector<std::string> out;
  while (auto item = s.Next()) {
    switch (item->kind) {
      case ZelSqlScriptItem::Kind::Statement: out.push_back(item->text); break;
      case ZelSqlScriptItem::Kind::Prompt: out.push_back("PROMPT:" + item->text); break;
      case ZelSqlScriptItem::Kind::Exit: out.push_back("EXIT"); break;
      case ZelSqlScriptItem::Kind::Describe: out.push_back("DESCRIBE:" + item->text); break;
    }
  }
  return out;
}

// Each case pairs a script with the strings Split must return for it, in order.
TEST(ZelSqlScript, SplitsLikeTheCommandLineTools) {
  struct Case {
    const char* script;
    std::vector<std::string> statements;
  };
  // In the EXIT case the splitter still returns the statement after EXIT; skipping it is up to the
  // program (see RunsScriptsWithVariablesAndBlocks). In the last case the quote after "seq" is not
  // read as q-quoting. It opens a literal that never closes, so the final ";" stays in the text.
  const Case cases[] = {
      {"SELECT 1 FROM DUAL;\nSELECT 2\n  FROM DUAL ;\n", {"SELECT 1 FROM DUAL", "SELECT 2\n  FROM DUAL"}},
      // Semicolons inside quotes and comments end nothing; "--" and REM lines between statements go.
      {"-- heading\nREM note\nINSERT INTO T VALUES ('a;b'); -- done\n",
       {"INSERT INTO T VALUES ('a;b')"}},
      {"SELECT 'x'';\ny' FROM /* ; */ DUAL;", {"SELECT 'x'';\ny' FROM /* ; */ DUAL"}},
      // A "/" line ends an ordinary statement too.
      {"UPDATE T SET A = 1\n/\n", {"UPDATE T SET A = 1"}},
      // Type bodies keep their semicolons and end only with "/".
      {"CREATE OR REPLACE TYPE BODY T AS\n  MEMBER FUNCTION F RETURN INTEGER IS\n  BEGIN RETURN 1; END;\nEND;\n/\nSELECT 1 FROM DUAL;",
       {"CREATE OR REPLACE TYPE BODY T AS\n  MEMBER FUNCTION F RETURN INTEGER IS\n  BEGIN RETURN 1; END;\nEND;",
        "SELECT 1 FROM DUAL"}},
      // A last statement without terminator still runs; a lone ";" is nothing.
      {";\nPROMPT step one\nDELETE FROM T", {"PROMPT:step one", "DELETE FROM T"}},
      {"SELECT 1 FROM DUAL;\nEXIT\nSELECT 2 FROM DUAL;", {"SELECT 1 FROM DUAL", "EXIT", "SELECT 2 FROM DUAL"}},
      {"\r\nSELECT 1 FROM DUAL;\r\n", {"SELECT 1 FROM DUAL"}},
      // DESC[RIBE] is a command of its own line, with or without ';'.
      {"desc T\nDESCRIBE OMBRA.AUDIT_TRAIL;\nSELECT 1 FROM DUAL;", {"DESCRIBE:T", "DESCRIBE:OMBRA.AUDIT_TRAIL", "SELECT 1 FROM DUAL"}},
      // q'[...]' holds semicolons and single quotes up to its closing delimiter and quote.
      {"SELECT q'[it's;]' FROM DUAL;\nSELECT Q'!a;\n'b!' FROM DUAL;\nSELECT seq' FROM T;",
       {"SELECT q'[it's;]' FROM DUAL", "SELECT Q'!a;\n'b!' FROM DUAL", "SELECT seq' FROM T;"}},
  };
  // The script is printed with a failed comparison, so the failing case can be found.
  for (const auto& c : cases) EXPECT_EQ(Split(c.script), c.statements) << c.script;
}

TEST(ZelSqlScript, LinesCountFromOne) {
  ZelSqlScript s("\n-- x\nSELECT 1\nFROM DUAL;\n\nSELECT 2 FROM DUAL;");
  EXPECT_EQ(s.Next()->line, 3);
  EXPECT_EQ(s.Next()->line, 6);
  // A third Next call yields nothing, since only two statements exist.
  EXPECT_FALSE(s.Next());
}

// Names match without regard to case, so map key "owner" serves "&OWNER". A "." right after the
// name ends the name and is dropped, so "&OWNER..T" becomes "OMBRA.T". The undefined "&x" is left
// as written.
TEST(ZelSqlScript, SubstitutesDefinedVariablesOnly) {
  std::map<std::string, std::string> d{{"owner", "OMBRA"}, {"N", "10"}};
  EXPECT_EQ(ZelSqlSubstitute("SELECT * FROM &OWNER..T WHERE A < &n AND B = '&x'", d),
            "SELECT * FROM OMBRA.T WHERE A < 10 AND B = '&x'");
  // The whole name after "&" is read: "&NN" is undefined and stays, it is not "&N" followed by
  // "N". "&N.x" gives "10x", and a lone "&" stays.
  EXPECT_EQ(ZelSqlSubstitute("&NN &N.x &", d), "&NN 10x &");
}

}  // namespace

namespace {

// A fresh database with SYS (password "sys") and nothing else.
class ZelSqlProgram : public ::testing::Test {
 protected:
  // Each test gets a new database in its own TempDir. ASSERT_EQ in SetUp stops the test if
  // creation fails. A round count of 999 is rejected in ExitCodesTellWhatWentWrong.
  void SetUp() override {
    auto r = zeltest::RunBin("zelsql", {"--create", Db(), "--sys-password", "sys", "--hash-rounds", "1000"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
  }
  std::string Db() const { return (_tmp / "db").string(); }
  // The connect string goes in as the first argument. input is fed to the child's standard input,
  // which the tests read with the script argument "-".
  ZelProcessResult Sql(std::vector<std::string> args, const std::string& input = "") {
    args.insert(args.begin(), "SYS/sys@" + Db());
    ZelProcessOptions o;
    o.input = input;
    return zeltest::RunBin("zelsql", args, o);
  }

  zeltest::TempDir _tmp;
};

// Each column is as wide as its longest value or heading: "long name" gives NAME 9 characters, and
// N gets 1. A NULL in the last column prints nothing, with no trailing spaces. A blank line and
// the row count follow.
TEST_F(ZelSqlProgram, PrintsQueriesAsAPlainTable) {
  auto r = Sql({"-c", "CREATE TABLE T (NAME VARCHAR(10), N INTEGER)", "-c",
                "INSERT INTO T VALUES ('long name', 1)", "-c", "INSERT INTO T VALUES ('b', NULL)", "-c",
                "SELECT NAME, N FROM T ORDER BY NAME DESC"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out,
            "Statement processed.\n1 row inserted.\n1 row inserted.\n"
            "NAME      N\n--------- -\nlong name 1\nb\n\n2 rows selected.\n");
  // With -t there is no heading and no count. Values are separated by tabs, so the NULL in the
  // second row of the earlier query leaves "b\t".
  r = Sql({"-t", "-c", "SELECT NAME, N FROM T ORDER BY NAME"});
  EXPECT_EQ(r.out, "b\t\nlong name\t1\n");
}

// -q keeps the status messages of CREATE out of the output, so r.out holds only the DESCRIBE
// table. INTEGER is shown as NUMBER(38).
TEST_F(ZelSqlProgram, DescribesTablesAndViewsAsOraclesTool) {
  auto r = Sql({"-q", "-c", "CREATE TABLE T (A INTEGER NOT NULL, B VARCHAR2(10), C NUMBER(6,2), D NUMBER(4), E DATE)",
                "-c", "CREATE VIEW V AS SELECT A, E FROM T", "-c", "DESCRIBE T"},
               "");
  EXPECT_EQ(r.exitCode, 0) << r.err;
  // The 41 dashes plus the space after them make 42 characters, the width line() pads names to.
  // "Null?" and its dashes fill 9 the same way, since "NOT NULL" is 8 characters plus one space.
  const std::string dashes = " " + std::string(41, '-') + " " + std::string(8, '-') + " " + std::string(28, '-') + "\n";
  auto line = [](const std::string& name, const std::string& null, const std::string& type) {
    return " " + name + std::string(42 - name.size(), ' ') + null + std::string(9 - null.size(), ' ') + type + "\n";
  };
  const std::string header = line("Name", "Null?", "Type") + dashes;
  EXPECT_EQ(r.out, header + line("A", "NOT NULL", "NUMBER(38)") + line("B", "", "VARCHAR2(10)") +
                       line("C", "", "NUMBER(6,2)") + line("D", "", "NUMBER(4)") + line("E", "", "DATE"));
  // The script comes from standard input. A lowercase, schema-qualified desc works, and the view's
  // columns do not carry NOT NULL. With -k the run goes on after the missing object, reports it by
  // line as stdin:2, and still exits 1.
  r = Sql({"-k", "-"}, "desc sys.v;\nDESCRIBE NOPE\n");
  EXPECT_EQ(r.out, header + line("A", "", "NUMBER(38)") + line("E", "", "DATE"));
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("stdin:2: ORA-04043: object NOPE does not exist"), std::string::npos) << r.err;
}

TEST_F(ZelSqlProgram, StopsAtTheFirstErrorAndRollsBack) {
  ASSERT_EQ(Sql({"-q", "-c", "CREATE TABLE T (N INTEGER)"}).exitCode, 0);
  std::string script = "INSERT INTO T VALUES (1);\nSELECT * FROM MISSING;\nINSERT INTO T VALUES (2);\n";
  auto r = Sql({"-q", "-"}, script);
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("stdin:2: ORA-00942"), std::string::npos) << r.err;
  // A separate process counts the rows, so 0 shows the insert was never committed.
  EXPECT_EQ(Sql({"-t", "-c", "SELECT COUNT(*) FROM T"}).out, "0\n");

  // Asked to go on, it reports the failure, runs the rest, commits and still says so.
  r = Sql({"-q", "-k", "-"}, script);
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("stdin:2: ORA-00942"), std::string::npos) << r.err;
  EXPECT_EQ(Sql({"-t", "-c", "SELECT N FROM T ORDER BY N"}).out, "1\n2\n");
}

// Exit code 0 is help. Code 2 is a command-line error: an unknown option, a non-numeric round
// count, or a connect string without "@". Code 3 is a failure while running: too few rounds, a
// wrong password, a missing database or script file, or creating an existing database.
TEST_F(ZelSqlProgram, ExitCodesTellWhatWentWrong) {
  EXPECT_EQ(zeltest::RunBin("zelsql", {"-h"}).exitCode, 0);
  EXPECT_NE(zeltest::RunBin("zelsql", {"-h"}).out.find("Usage: zelsql"), std::string::npos);
  EXPECT_EQ(zeltest::RunBin("zelsql", {"--bogus"}).exitCode, 2);
  EXPECT_EQ(zeltest::RunBin("zelsql", {"--create", (_tmp / "weak").string(), "--sys-password", "s", "--hash-rounds",
                                       "999"}).exitCode,
            3);  // fewer rounds than the library accepts
  EXPECT_EQ(zeltest::RunBin("zelsql", {"--create", (_tmp / "x").string(), "--hash-rounds", "many"}).exitCode, 2);
  EXPECT_EQ(zeltest::RunBin("zelsql", {"SYS/sys"}).exitCode, 2);   // no service
  EXPECT_EQ(zeltest::RunBin("zelsql", {"SYS/wrong@" + Db(), "-c", "SELECT 1 FROM DUAL"}).exitCode, 3);
  EXPECT_EQ(zeltest::RunBin("zelsql", {"SYS/sys@" + (_tmp / "none").string(), "-c", "SELECT 1 FROM DUAL"}).exitCode, 3);
  // The arguments are well formed here, so a missing script file is a code 3 failure, not a code 2
  // usage error.
  EXPECT_EQ(Sql({(_tmp / "missing.sql").string()}).exitCode, 3);
  // A database is created once only.
  EXPECT_EQ(zeltest::RunBin("zelsql", {"--create", Db(), "--sys-password", "sys"}).exitCode, 3);
}

// Both -D values are substituted, and the "." in "&NAME." is dropped. The "/" line ends the
// INSERT. EXIT stops the run before the DROP. With -q and -t the output is only the PROMPT text
// and the selected value.
TEST_F(ZelSqlProgram, RunsScriptsWithVariablesAndBlocks) {
  zeltest::WriteFile(_tmp / "s.sql",
                     "-- a script\nCREATE TABLE &NAME (N INTEGER);\nPROMPT filling &NAME\n"
                     "INSERT INTO &NAME. VALUES (&VALUE)\n/\nSELECT N FROM &NAME;\nEXIT\nDROP TABLE &NAME;\n");
  auto r = Sql({"-q", "-t", "-D", "NAME=T1", "-D", "VALUE=42", (_tmp / "s.sql").string()});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, "filling T1\n42\n");
}

}  // namespace
