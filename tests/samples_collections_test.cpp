// The migration's statement texts on real sample runtime databases: every statement
// of the tablespace, A, C and B runs on a fresh 3.3.0 sample, and the schema and the
// views they leave behind answer as their definitions say.
#include <gtest/gtest.h>

#include <algorithm>

#include "zelsqlses.hpp"
#include "zeltestenv.hpp"
#include "zeltestoci.hpp"
#include "zeltestsample.hpp"
#include "zelzmcol.hpp"

namespace {

using zeltest::kSampleOwner;
using zeltest::kSamplePassword;

std::string Upper(std::string s) {
  for (auto& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// Builds a sample with mksample.sh into a scratch folder and connects to it as its owner.
class SampleTest : public ::testing::Test {
 protected:
  void Create(const char* level, int rows = 0) {
    _dir = _tmp / (std::string("rt") + level);
    auto r = zeltest::MakeSample(_dir, level, rows);
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    _session.Connect(_dir.string(), kSampleOwner, kSamplePassword, false);
  }

  // Runs a statement text as the migration would, placeholders replaced.
  void Run(const std::string& text) {
    std::string s = ZelMigReplacePlaceholder(zeltest::WithSchema(text, kSampleOwner), "<OMBRADBNAM>",
                                             _dir.filename().string());
    try {
      _session.Execute(s);
    } catch (const ZelSqlError& e) {
      FAIL() << e.what() << "\n" << s;
    }
  }
  void RunAll(const char* const* texts, int32_t count) {
    for (int32_t i = 0; i < count && !HasFatalFailure(); ++i) Run(texts[i]);
  }

  // The rows of a query, each as its columns joined by "|", NULL as "~".
  std::vector<std::string> Rows(const std::string& query) {
    std::vector<std::string> out;
    try {
      for (const auto& row : _session.Execute(query).rows) {
        std::string line;
        for (size_t i = 0; i < row.size(); ++i) line += (i ? "|" : "") + Upper(row[i].value_or("~"));
        out.push_back(line);
      }
    } catch (const ZelSqlError& e) {
      ADD_FAILURE() << e.what() << "\n" << query;
    }
    return out;
  }
  std::string One(const std::string& query) {
    auto rows = Rows(query);
    return rows.size() == 1 ? rows[0] : "<" + std::to_string(rows.size()) + " rows>";
  }

  int ErrorOf(const std::string& statement) {
    try {
      _session.Execute(statement);
    } catch (const ZelSqlError& e) {
      return e.code();
    }
    return 0;
  }

  // The audit trail of three activities and two processes, with what the views
  // must make of it. Times carry microseconds that whole-second differences ignore.
  void InsertAuditTrail() {
    struct Event {
      const char* created;
      int event;
      const char* type;
      const char* state;
      const char* process;
      const char* activity;
      const char* user;
    };
    const Event events[] = {
        {"2003-06-02-09.59.00.000000", 21000, "NULL", "NULL", "0B01", "0B01", "STARTER"},
        // 0A01 succeeds: ready, started after 5 s, ended 30 s later.
        {"2003-06-02-10.00.00.900000", 21006, "21100", "21200", "0B01", "0A01", "READY1"},
        {"2003-06-02-10.00.05.000000", 21007, "21100", "21201", "0B01", "0A01", "WORKER1"},
        {"2003-06-02-10.00.35.100000", 21011, "21100", "21202", "0B01", "0A01", "WORKER1"},
        // 0A02 fails 40 s after it became ready.
        {"2003-06-02-10.01.00.000000", 21006, "21100", "21200", "0B01", "0A02", "READY2"},
        {"2003-06-02-10.01.10.000000", 21007, "21100", "21201", "0B01", "0A02", "WORKER2"},
        {"2003-06-02-10.01.40.000000", 21012, "21100", "NULL", "0B01", "0A02", "WORKER2"},
        // 0A03 is ready twice and never starts.
        {"2003-06-02-10.02.00.000000", 21006, "21100", "21200", "0B01", "0A03", "READY3"},
        {"2003-06-02-10.03.00.000000", 21006, "21100", "21200", "0B01", "0A03", "READY3"},
        // 0B02 started and finished, without activities.
        {"2003-06-02-11.00.00.000000", 21000, "NULL", "NULL", "0B02", "0B02", "STARTER"},
        {"2003-06-02-11.00.20.000000", 21004, "NULL", "NULL", "0B02", "0B02", "STARTER"},
    };
    for (const auto& e : events) {
      Run(std::string("INSERT INTO <OMBRASGPRE>.AUDIT_TRAIL (CREATED, EVENT, ACTIVITY_TYPE, ") +
          "ACTIVITY_STATE, PROCESS_ID, ASSOCIATED_OBJECT, USER_NAME, PROC_TEMPL_NAME, ACTIVITY_NAME) " +
          "VALUES (TIMESTAMP_WF.CONSTRUCT('" + e.created + "'), " + std::to_string(e.event) + ", " +
          e.type + ", " + e.state + ", '" + e.process + "', '" + e.activity + "', '" + e.user +
          "', 'CLAIM', 'ACT" + e.activity + "')");
    }
  }

  zeltest::TempDir _tmp;
  std::filesystem::path _dir;
  ZelSqlSession _session;
};

TEST_F(SampleTest, Sample330IsAtLevel330) {
  ASSERT_NO_FATAL_FAILURE(Create("330"));
  EXPECT_EQ(One("SELECT VERSION, RELEASE, MODIFICATION_LEVEL, MIGRATION_STEP FROM OMBRA.SYSTEM_GROUP"),
            "3|3|0|0");
  ZelSqlSession sys;
  sys.Connect(_dir.string(), kSampleOwner, kSamplePassword, true);
  auto files = sys.Execute("SELECT TABLESPACE_NAME FROM DBA_DATA_FILES ORDER BY TABLESPACE_NAME").rows;
  std::vector<std::string> names;
  for (const auto& f : files) names.push_back(*f[0]);
  EXPECT_NE(std::find(names.begin(), names.end(), "ACTWI"), names.end());
  EXPECT_NE(std::find(names.begin(), names.end(), "CONTAINR"), names.end());
}

TEST_F(SampleTest, ASecondRunIntoTheSameFolderIsRefusedAndLeavesTheDatabase) {
  ASSERT_NO_FATAL_FAILURE(Create("330"));
  const ZelProcessResult r =
      ZelRunProcess((zeltest::SourceDir() / "platform/sql/mksample.sh").string(),
                    {"--level", "332", "--dir", _dir.string(), "--bin", zeltest::BinDir().string()});
  EXPECT_EQ(r.exitCode, 3);
  EXPECT_NE(r.err.find(_dir.string() + " already exists"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("choose another --dir or remove it"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("ORA-"), std::string::npos) << r.err;
  EXPECT_EQ(One("SELECT VERSION, RELEASE, MODIFICATION_LEVEL FROM OMBRA.SYSTEM_GROUP"), "3|3|0");
}

TEST_F(SampleTest, EveryStatementRunsFrom330AndLeavesTheNewSchema) {
  ASSERT_NO_FATAL_FAILURE(Create("330"));
  Run("INSERT INTO <OMBRASGPRE>.PRIVATE_WORK_LIST (OWNER_NAME, NAME) VALUES ('U1', 'Inbox')");
  Run("INSERT INTO <OMBRASGPRE>.ACTIVITY_TEMPL (ATID, BTID, KIND, NAME, DONE_BY_SHORTCUT) "
      "VALUES ('0D01', '0E01', 1, 'A', 1)");
  Run("INSERT INTO <OMBRASGPRE>.PROCESS_TEMPL (BTID, NAME, STATE) VALUES ('0E01', 'T', 1)");

  // As the migration does it: the data file of ACTWI through a SYSDBA session, the
  // tablespace beside it through the ordinary one.
  ZelSqlSession sys;
  sys.Connect(_dir.string(), kSampleOwner, kSamplePassword, true);
  auto file = sys.Execute(ZelMigDataFileQuery).rows;
  ASSERT_EQ(file.size(), 1u);
  std::string actwi = *file[0][0];
  std::string directory = actwi.substr(0, actwi.find_last_of("/\\") + 1);
  Run(ZelMigTableSpaceStatement(directory));
  EXPECT_EQ(ErrorOf("SELECT FILE_NAME FROM DBA_DATA_FILES"), 942) << "only SYSDBA sessions see it";
  EXPECT_EQ(Upper(*sys.Execute("SELECT FILE_NAME FROM DBA_DATA_FILES WHERE TABLESPACE_NAME = 'GCONTAIN'")
                       .rows.at(0)[0]),
            Upper(directory + "gcontain.dbf"));

  RunAll(ZelMigCollectionA, ZEL_MIG_COLLECTION_A_COUNT);
  RunAll(ZelMigCollectionC, ZEL_MIG_COLLECTION_C_COUNT);
  // Existing rows take the defaults of the new columns.
  EXPECT_EQ(One("SELECT STATE FROM OMBRA.PRIVATE_WORK_LIST"), "0");
  EXPECT_EQ(One("SELECT GCON_STATE, DEFAULT_GLOB_CTNR, GCON_TABLE_NAME, GLOBAL_DATA_STRUCT, "
                "SHORT_DEF_GLB_CTNR FROM OMBRA.PROCESS_TEMPL"),
            "0|~|~|~|~");
  EXPECT_EQ(One("SELECT AUDIT_TOPIC_STRUCT FROM OMBRA.SYSTEM_GROUP"), "~");
  EXPECT_EQ(Rows("SELECT CONTAINER_CONTENT, EXTERNAL_CONTEXT FROM OMBRA.AUDIT_TRAIL").size(), 0u);
  EXPECT_EQ(Rows("SELECT EXTERNAL_CONTEXT FROM OMBRA.PROCESS_INST").size(), 0u);
  // A new row gets the default too, and NOT NULL holds.
  Run("INSERT INTO <OMBRASGPRE>.PUBLIC_WORK_LIST (NAME) VALUES ('Team')");
  EXPECT_EQ(One("SELECT STATE FROM OMBRA.PUBLIC_WORK_LIST"), "0");
  EXPECT_EQ(ErrorOf("UPDATE OMBRA.PUBLIC_WORK_LIST SET STATE = NULL"), 1407);

  // GCON_MAPPING: primary key and the unique index on (ATTRIBUTE_NAME, PROC_TEMPL_NAME).
  Run("INSERT INTO <OMBRASGPRE>.GCON_MAPPING VALUES ('GC1', 'C1', 1, 'T', 'Amount')");
  EXPECT_EQ(ErrorOf("INSERT INTO OMBRA.GCON_MAPPING VALUES ('GC1', 'C1', 2, 'T', 'Other')"), 1);
  EXPECT_EQ(ErrorOf("INSERT INTO OMBRA.GCON_MAPPING VALUES ('GC1', 'C2', 2, 'T', 'Amount')"), 1);
  Run("INSERT INTO <OMBRASGPRE>.GCON_MAPPING VALUES ('GC1', 'C2', 2, 'U', 'Amount')");

  RunAll(ZelMigCollectionB, ZEL_MIG_COLLECTION_B_COUNT);
  EXPECT_EQ(One("SELECT STATE FROM OMBRA.PRIVATE_WORK_LIST"), "3");
  EXPECT_EQ(One("SELECT STATE FROM OMBRA.PUBLIC_WORK_LIST"), "3");
  EXPECT_EQ(One("SELECT DONE_BY_SHORTCUT FROM OMBRA.ACTIVITY_TEMPL"), "0");

  // A second run of A stops at its first statement: the column is there already.
  EXPECT_EQ(ErrorOf(zeltest::WithSchema(ZelMigCollectionA[0], kSampleOwner)), 1430);
}

TEST_F(SampleTest, ViewsOfCollectionASelectWhatTheyDefine) {
  ASSERT_NO_FATAL_FAILURE(Create("330"));
  InsertAuditTrail();
  RunAll(ZelMigCollectionA, ZEL_MIG_COLLECTION_A_COUNT);
  EXPECT_EQ(Rows("SELECT ACTID FROM OMBRA.ACTREADY ORDER BY ACTID"),
            (std::vector<std::string>{"0A01", "0A02", "0A03", "0A03"}));
  EXPECT_EQ(Rows("SELECT ACTID FROM OMBRA.ACTEND"), (std::vector<std::string>{"0A01"}));
  EXPECT_EQ(Rows("SELECT PROCESS_ID FROM OMBRA.PROCSUCC"), (std::vector<std::string>{"0B02"}));
  // Outer joins keep the activities that never started or ended: the ready-only
  // 0A03 rows have no WORK, and their ELAPSED runs to now (years).
  EXPECT_EQ(Rows("SELECT ACTIVITY_ID, WAIT, WORK FROM OMBRA.SUCCESFUL_ACT_VIEW WHERE ACTIVITY_ID = '0A01'"),
            (std::vector<std::string>{"0A01|5|30"}));
  auto open = Rows("SELECT ACTIVITY_ID, WORK FROM OMBRA.SUCCESFUL_ACT_VIEW WHERE ACTIVITY_ID = '0A03'");
  EXPECT_EQ(open, (std::vector<std::string>{"0A03|~", "0A03|~"}));
  EXPECT_EQ(One("SELECT COUNT(*) FROM OMBRA.SUCCESFUL_ACT_VIEW WHERE ACTIVITY_ID = '0A03' AND ELAPSED > 86400"),
            "2");
  EXPECT_EQ(Rows("SELECT ACTIVITY_ID, ELAPSED FROM OMBRA.FAILED_ACT_VIEW"),
            (std::vector<std::string>{"0A02|40"}));
}

TEST_F(SampleTest, ViewsOfCollectionCSelectWhatTheyDefine) {
  ASSERT_NO_FATAL_FAILURE(Create("330"));
  InsertAuditTrail();
  // Program activities: one in a process, one in a block of it, one in neither.
  Run("INSERT INTO <OMBRASGPRE>.PROCESS_INST (BIID, BTID, NAME, STATE) VALUES ('0B01', '0E01', 'P', 1)");
  Run("INSERT INTO <OMBRASGPRE>.BLOCK_INST (BIID, BTID, PARENT_PROCESS, STATE) VALUES ('0C01', '0E01', '0B01', 1)");
  for (const char* pai : {"'0F01', '0B01'", "'0F02', '0C01'", "'0F03', '0C99'"})
    Run(std::string("INSERT INTO <OMBRASGPRE>.PROGRAM_ACT_INST (AIID, BIID, BTID, ATID, NAME, STATE) "
                    "VALUES (") + pai + ", '0E01', '0D01', 'N', 1)");
  RunAll(ZelMigCollectionA, ZEL_MIG_COLLECTION_A_COUNT);
  RunAll(ZelMigCollectionC, ZEL_MIG_COLLECTION_C_COUNT);

  EXPECT_EQ(Rows("SELECT AIID, PIID FROM OMBRA.PROG_ACT_INST_VIEW ORDER BY AIID"),
            (std::vector<std::string>{"0F01|0B01", "0F02|0B01"}));
  // Only the latest ready and start of an activity count.
  EXPECT_EQ(Rows("SELECT ACTID FROM OMBRA.ACTREADY ORDER BY ACTID"),
            (std::vector<std::string>{"0A01", "0A02", "0A03"}));
  EXPECT_EQ(Rows("SELECT ACTID, USER_NAME FROM OMBRA.ACTSTART ORDER BY ACTID"),
            (std::vector<std::string>{"0A01|WORKER1", "0A02|WORKER2"}));
  EXPECT_EQ(Rows("SELECT ACTID, USER_NAME FROM OMBRA.ACTFAIL"), (std::vector<std::string>{"0A02|WORKER2"}));
  // Inner joins now: only the activity that ended; whole seconds (34.2 s counts 35).
  EXPECT_EQ(Rows("SELECT ACTIVITY_ID, ELAPSED, WAIT, WORK, USER_NAME FROM OMBRA.SUCCESFUL_ACT_VIEW"),
            (std::vector<std::string>{"0A01|35|5|30|WORKER1"}));
  EXPECT_EQ(Rows("SELECT ACTIVITY_ID, ELAPSED, USER_NAME FROM OMBRA.FAILED_ACT_VIEW"),
            (std::vector<std::string>{"0A02|40|WORKER2"}));
  // Process 0B01 has not ended: the outer join leaves ENDED empty and ELAPSED runs to now.
  EXPECT_EQ(Rows("SELECT PROCESS_ID, WORK, WAISTED FROM OMBRA.PROCESS_EXEC_VIEW"),
            (std::vector<std::string>{"0B01|30|40"}));
  EXPECT_EQ(One("SELECT COUNT(*) FROM OMBRA.PROCESS_EXEC_VIEW WHERE ENDED IS NULL AND ELAPSED > 86400"), "1");
}

TEST_F(SampleTest, Sample332TakesCollectionsCAndB) {
  ASSERT_NO_FATAL_FAILURE(Create("332", 1000));
  EXPECT_EQ(One("SELECT VERSION, RELEASE, MODIFICATION_LEVEL, MIGRATION_STEP FROM OMBRA.SYSTEM_GROUP"),
            "3|3|2|0");
  EXPECT_EQ(One("SELECT COUNT(*) FROM OMBRA.AUDIT_TRAIL"), "1000");
  EXPECT_EQ(ErrorOf(zeltest::WithSchema(ZelMigCollectionA[0], kSampleOwner)), 1430);
  RunAll(ZelMigCollectionC, ZEL_MIG_COLLECTION_C_COUNT);
  RunAll(ZelMigCollectionB, ZEL_MIG_COLLECTION_B_COUNT);
  EXPECT_EQ(One("SELECT COUNT(*) FROM OMBRA.PRIVATE_WORK_LIST WHERE STATE = 3"), "1000");
  EXPECT_EQ(One("SELECT COUNT(*) FROM OMBRA.ACTIVITY_TEMPL WHERE DONE_BY_SHORTCUT <> 0"), "0");
  // The generated trail of 10 processes: in each, nine activities fail once, then
  // succeed (ready again, restarted 1 s later, ended 1 s after that); the tenth fails
  // for good 3 s after it became ready; the process ends 99 s after it started.
  EXPECT_EQ(One("SELECT COUNT(*), MIN(ELAPSED), MAX(ELAPSED), MIN(WAIT), MAX(WORK) FROM OMBRA.SUCCESFUL_ACT_VIEW"),
            "90|2|2|1|1");
  EXPECT_EQ(One("SELECT COUNT(*), MIN(ELAPSED), MAX(ELAPSED) FROM OMBRA.FAILED_ACT_VIEW"), "10|3|3");
  EXPECT_EQ(One("SELECT COUNT(*) FROM OMBRA.PROCESS_EXEC_VIEW"), "10");
  EXPECT_EQ(One("SELECT ELAPSED, WORK, WAISTED FROM OMBRA.PROCESS_EXEC_VIEW WHERE PROCESS_ID = '0B01'"), "99|9|3");
  EXPECT_EQ(One("SELECT PIID FROM OMBRA.PROG_ACT_INST_VIEW WHERE AIID = '0A12'"), "0B01");
}

}  // namespace
