// The Oracle stand-in across processes: readers beside a writer, lock waits and the fault seam.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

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
  // BIG: 100,000 committed rows of about 110 bytes, more than a session's page cache, so a
  // change to all of them reaches the files before it commits. N sums to 4,999,950,000.
  void MakeBigTable() {
    OciSession s;
    ASSERT_EQ(s.Connect(db, "RT", "rtpw"), 0);
    s.ExecAll({"CREATE TABLE RT.D (D INTEGER)",
               "INSERT INTO RT.D SELECT 0 FROM DUAL UNION ALL SELECT 1 FROM DUAL UNION ALL SELECT 2 FROM DUAL"
               " UNION ALL SELECT 3 FROM DUAL UNION ALL SELECT 4 FROM DUAL UNION ALL SELECT 5 FROM DUAL"
               " UNION ALL SELECT 6 FROM DUAL UNION ALL SELECT 7 FROM DUAL UNION ALL SELECT 8 FROM DUAL"
               " UNION ALL SELECT 9 FROM DUAL",
               "CREATE TABLE RT.BIG (N INTEGER, V VARCHAR2(200))",
               "INSERT INTO RT.BIG SELECT A.D*10000 + B.D*1000 + C.D*100 + E.D*10 + F.D, '" + std::string(100, 'x') +
                   "' FROM RT.D A, RT.D B, RT.D C, RT.D E, RT.D F"});
    ASSERT_EQ(s.Commit(), OCI_SUCCESS);
  }
  zeltest::TempDir tmp;
  std::string db;
};

// Sets an environment variable of this process for the life of a scope.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : _name(name) { setenv(name, value, 1); }
  ~ScopedEnv() { unsetenv(_name); }

 private:
  const char* _name;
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

TEST_F(OciProcessTest, ReaderLogsOnAndReadsCommittedDataWhileAWriterHoldsALargeChange) {
  MakeBigTable();
  OciSession writer;
  ASSERT_EQ(writer.Connect(db, "RT", "rtpw"), 0);
  ASSERT_EQ(writer.Exec("UPDATE RT.BIG SET N = N + 1, V = V || 'y'"), OCI_SUCCESS);
  ZelProcessResult r = Run({"?SELECT SUM(N) FROM RT.BIG", "?SELECT COUNT(*) FROM RT.BIG WHERE LENGTH(V) = 101"},
                           {{"ZEL_DB_LOCK_WAIT_MS", "200"}});
  EXPECT_EQ(r.out, "0 4999950000\n0 0\n");  // the last committed state, at once
  ASSERT_EQ(writer.Commit(), OCI_SUCCESS);
  r = Run({"?SELECT SUM(N) FROM RT.BIG"});
  EXPECT_EQ(r.out, "0 5000050000\n");
}

TEST_F(OciProcessTest, LongReaderNeverMakesTheWritersCommitFail) {
  MakeBigTable();
  ScopedEnv wait("ZEL_DB_LOCK_WAIT_MS", "100");
  OciSession writer;
  ASSERT_EQ(writer.Connect(db, "RT", "rtpw"), 0);
  ASSERT_EQ(writer.Exec(kUpdate), OCI_SUCCESS);
  // The reader counts ten million joined rows: it reads for far longer than the writer would wait.
  const std::string started = (tmp.path() / "reader-started").string();
  ZelProcessResult reader;
  std::thread thread([&] {
    reader = Run({"!" + started, "?SELECT COUNT(*) FROM RT.BIG A, RT.D B, RT.D C WHERE B.D >= 0"});
  });
  while (!std::filesystem::exists(started) && thread.joinable()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(writer.Commit(), OCI_SUCCESS) << writer.ErrorText();
  thread.join();
  EXPECT_EQ(reader.out, "0 10000000\n");
  EXPECT_EQ(Shortcut(), "0");  // the change was kept
}

TEST_F(OciProcessTest, NowaitFailsAtOnceWhileAnotherSessionWrites) {
  OciSession holder;
  ASSERT_EQ(holder.Connect(db, "RT", "rtpw"), 0);
  ASSERT_EQ(holder.Exec(kUpdate), OCI_SUCCESS);
  // A wait of ten minutes would make this test time out: NOWAIT must not wait at all.
  ZelProcessResult r = Run({"LOCK TABLE RT.ACTIVITY_TEMPL IN EXCLUSIVE MODE NOWAIT", "?SELECT DONE_BY_SHORTCUT FROM RT.ACTIVITY_TEMPL"},
                           {{"ZEL_DB_LOCK_WAIT_MS", "600000"}});
  EXPECT_EQ(r.out, "54\n0 1\n");  // reading goes on
  r = Run({"SELECT NAME FROM RT.ACTIVITY_TEMPL FOR UPDATE NOWAIT", "SELECT NAME FROM RT.ACTIVITY_TEMPL FOR UPDATE WAIT 0"},
          {{"ZEL_DB_LOCK_WAIT_MS", "600000"}});
  EXPECT_EQ(r.out, "54\n54\n");
  ASSERT_EQ(holder.Commit(), OCI_SUCCESS);
  r = Run({"LOCK TABLE RT.ACTIVITY_TEMPL IN EXCLUSIVE MODE NOWAIT", kUpdate, "COMMIT"});
  EXPECT_EQ(r.out, "0\n0\n0\n");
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
