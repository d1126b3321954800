// The Oracle stand-in across processes: lock waits and the fault seam.
#include <gtest/gtest.h>

#include "zeltestenv.hpp"
#include "zeltestoci.hpp"

namespace {

using zeltest::OciSession;

class OciProcessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    db = (tmp.path() / "rtdb").string();
    zeltest::CreateRuntimeDatabase(db);
  }
  ZelProcessResult Run(const std::vector<std::string>& statements, std::map<std::string, std::string> env = {}) {
    std::vector<std::string> args{db, "RT", "rtpw"};
    args.insert(args.end(), statements.begin(), statements.end());
    ZelProcessOptions options;
    options.env = std::move(env);
    return zeltest::RunBin("zelocirun", args, options);
  }
  std::string Shortcut() {
    OciSession s;
    if (s.Connect(db, "RT", "rtpw") != 0) return "logon failed";
    return s.Query("SELECT DONE_BY_SHORTCUT FROM RT.ACTIVITY_TEMPL", 1).at(0).at(0);
  }
  zeltest::TempDir tmp;
  std::string db;
};

const char* const kUpdate = "UPDATE RT.ACTIVITY_TEMPL SET DONE_BY_SHORTCUT=0";

TEST_F(OciProcessTest, AnotherProcessWaitsThenGetsOra54) {
  OciSession holder;
  ASSERT_EQ(holder.Connect(db, "RT", "rtpw"), 0);
  ASSERT_EQ(holder.Exec("UPDATE RT.ACTIVITY_TEMPL SET DONE_BY_SHORTCUT=2"), OCI_SUCCESS);
  ZelProcessResult r = Run({kUpdate, "SELECT NAME FROM RT.ACTIVITY_TEMPL"}, {{"ZEL_DB_LOCK_WAIT_MS", "200"}});
  EXPECT_EQ(r.out, "54\n0\n");  // the write waits and fails; reading goes on
  ASSERT_EQ(holder.Commit(), OCI_SUCCESS);
  r = Run({kUpdate, "COMMIT"}, {{"ZEL_DB_LOCK_WAIT_MS", "200"}});
  EXPECT_EQ(r.out, "0\n0\n");
  EXPECT_EQ(Shortcut(), "0");
}

TEST_F(OciProcessTest, FaultSeamFailsTheNthStatement) {
  ZelProcessResult r = Run({"SELECT NAME FROM RT.ACTIVITY_TEMPL", kUpdate, kUpdate, "COMMIT"},
                           {{"ZEL_OCI_FAULT_STATEMENT", "2:1555"}});
  EXPECT_EQ(r.out, "0\n1555\n0\n0\n");
  EXPECT_EQ(Shortcut(), "0");
}

TEST_F(OciProcessTest, FaultSeamFailsTheCommit) {
  ZelProcessResult r = Run({kUpdate, "COMMIT"}, {{"ZEL_OCI_FAULT_COMMIT", "3113"}});
  EXPECT_EQ(r.out, "0\n3113\n");
  EXPECT_EQ(Shortcut(), "1");  // nothing was committed
}

TEST_F(OciProcessTest, FaultSeamKillsAfterTheNthStatement) {
  ZelProcessResult r = Run({kUpdate, "ALTER TABLE RT.ACTIVITY_TEMPL ADD EXTRA INTEGER", kUpdate, "COMMIT"},
                           {{"ZEL_OCI_FAULT_KILL", "2"}});
  EXPECT_EQ(r.signal, 9);
  EXPECT_EQ(r.out, "0\n");  // killed before the second result was printed
  // The DDL committed the first update; the database is whole and usable.
  EXPECT_EQ(Shortcut(), "0");
  OciSession s;
  ASSERT_EQ(s.Connect(db, "RT", "rtpw"), 0);
  EXPECT_EQ(s.Query("SELECT EXTRA FROM RT.ACTIVITY_TEMPL", 1).size(), 1u);
}

}  // namespace
