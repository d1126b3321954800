// The workflow service through its interface, on a sample made by mksample.sh with a few
// hand-made rows of known answers (tests/support/zeltestwfs.cpp).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "zelkprf.hpp"
#include "zelksys.hpp"
#include "zelsqlses.hpp"
#include "zeltestenv.hpp"
#include "zeltestsample.hpp"
#include "zeltestwfs.hpp"
#include "zelwfs.hpp"

namespace {

using Ids = std::vector<std::string>;

// One sample is made per suite, because mksample.sh is slow, and every test shares it. Each test
// gets a new ZelWfsApi connected to the default configuration.
class WfsServiceTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    s_tmp = new zeltest::TempDir();
    s_dir = new std::filesystem::path(zeltest::WfsSample(s_tmp->path()));
    // The registry file sits beside the sample in the temporary directory, which goes away in
    // TearDownTestSuite.
    zeltest::WriteFile(*s_tmp / "registry.reg", zeltest::WfsRegistryText(*s_dir));
    // Used as XDG_RUNTIME_DIR, so runtime files of the agents the tests start stay inside the
    // temporary directory.
    std::filesystem::create_directories(*s_tmp / "run");
  }
  static void TearDownTestSuite() {
    delete s_tmp;
    delete s_dir;
  }
  // The environment is set again before each test because some tests change it (ZEL_PEA_PROGRAM).
  // ResetProcessState comes before Create, so the new api reads the settings as they are now.
  void SetUp() override {
    SetEnv("ZEL_REGISTRY_FILE", (*s_tmp / "registry.reg").c_str());
    SetEnv("ZEL_DEFAULT_CONFIGURATION", ZelString());
    SetEnv("ZEL_PEA_PROGRAM", (zeltest::BinDir() / "zelpea").c_str());
    SetEnv("XDG_RUNTIME_DIR", (*s_tmp / "run").c_str());
    ZelProfile::ResetProcessState();
    _api = ZelWfsApi::Create();
    // An empty name connects to the registry's default configuration, kWfsConfig; _index is valid
    // only once this succeeds.
    ASSERT_EQ(_api->Connect("", &_index), ZelWfsRc::kOk);
  }

  // Every test talks to the service at the index Connect returned.
  ZelWfsExecutionService& Service() { return *_api->ExecutionService(_index); }
  // A failed logon is recorded, but the test goes on with the service.
  ZelWfsExecutionService& LoggedOn(const std::string& user) {
    EXPECT_EQ(Service().Logon(0, user, zeltest::kPersonPassword), ZelWfsRc::kOk);
    return Service();
  }
  // Matches name and owner type together, because a private and a public list may share a name.
  // Returns nullptr when there is no match.
  static std::shared_ptr<ZelWfsList> Find(ZelWfsListArray& lists, const std::string& name, int32_t owner) {
    for (int32_t i = 0; i < lists.Count(); ++i)
      if (lists.Item(i)->Name() == name && lists.Item(i)->OwnerType() == owner) return lists.Item(i);
    return nullptr;
  }
  // A failing Rows is recorded with its error text; the ids gathered so far are still returned.
  static Ids RowIds(ZelWfsList& list) {
    std::vector<ZelWfsRow> rows;
    std::string error;
    EXPECT_EQ(list.Rows(rows, &error), ZelWfsRc::kOk) << error;
    Ids ids;
    for (const ZelWfsRow& r : rows) ids.push_back(r.id);
    return ids;
  }

  static std::filesystem::path* s_dir;
  static zeltest::TempDir* s_tmp;
  std::unique_ptr<ZelWfsApi> _api;
  int32_t _index = -1;
};
std::filesystem::path* WfsServiceTest::s_dir = nullptr;
zeltest::TempDir* WfsServiceTest::s_tmp = nullptr;

TEST_F(WfsServiceTest, LogonAnswersEachCaseWithItsOwnCode) {
  struct Case {
    const char* user;
    const char* password;
    int32_t rc;
  } cases[] = {
      {"USER0", "orvane", ZelWfsRc::kOk},          {"user0", "orvane", ZelWfsRc::kOk},
      {"USER0", "Orvane", ZelWfsRc::kWrongPassword}, {"USER0", "", ZelWfsRc::kWrongPassword},
      {"NOBODY", "orvane", ZelWfsRc::kUnknownUser},  {"x' OR '1'='1", "orvane", ZelWfsRc::kUnknownUser},
      {"USER9", "orvane", ZelWfsRc::kPersonAbsent},  {"USER9", "wrong", ZelWfsRc::kWrongPassword},
  };
  // IsLoggedOn must be true exactly when the logon answered kOk. A successful logon is tried again
  // for kAlreadyLoggedOn and then logged off, so each case starts logged off. "user0" succeeding
  // shows that user ids ignore case.
  for (const Case& c : cases) {
    EXPECT_EQ(Service().Logon(0, c.user, c.password), c.rc) << c.user << "/" << c.password;
    EXPECT_EQ(Service().IsLoggedOn(), c.rc == ZelWfsRc::kOk);
    if (Service().IsLoggedOn()) {
      EXPECT_EQ(Service().Logon(0, c.user, c.password), ZelWfsRc::kAlreadyLoggedOn);
      EXPECT_EQ(Service().Logoff(), ZelWfsRc::kOk);
    }
  }
  // Any first argument other than 0 is refused.
  EXPECT_EQ(Service().Logon(1, "USER0", "orvane"), ZelWfsRc::kInvalidArgument);
  // The loop left the service logged off.
  EXPECT_EQ(Service().Logoff(), ZelWfsRc::kNotLoggedOn);
}

TEST_F(WfsServiceTest, ServiceTextsAndPersonFollowTheLogon) {
  EXPECT_EQ(Service().Text(ZelWfsServiceText::UserId), "");
  LoggedOn("user0");
  EXPECT_EQ(Service().Text(ZelWfsServiceText::UserId), "USER0");
  EXPECT_EQ(Service().Text(ZelWfsServiceText::System), zeltest::kWfsConfig);
  EXPECT_EQ(Service().Text(ZelWfsServiceText::Key), std::string("USER0@") + zeltest::kWfsConfig);
  // "Reiter" is USER0's last name in the sample.
  EXPECT_EQ(Service().Person().lastName, "Reiter");
  EXPECT_TRUE(Service().Equals(Service()));
  auto other = ZelWfsApi::Create();
  int32_t index = 0;
  ASSERT_EQ(other->Connect("", &index), ZelWfsRc::kOk);
  // A second api connected to the same configuration still gives a distinct service.
  EXPECT_FALSE(Service().Equals(*other->ExecutionService(index)));
}

TEST_F(WfsServiceTest, EventsOnLogonAndLogoff) {
  std::vector<std::string> seen;
  Service().Subscribe({[&] { seen.push_back("loggedOn"); },
                       [&](bool& cancel) {
                         seen.push_back("loggingOff");
                         // On the first logoff seen holds only "loggedOn", so its size is 2 and
                         // the logoff is cancelled. The second logoff makes it 3.
                         cancel = seen.size() == 2;   // the first logoff is cancelled
                       },
                       [&] { seen.push_back("loggedOff"); }});
  int added = 0, removed = 0;
  // added grows only when the index equals the count so far, so it reaches Count() only if indices
  // arrive 0, 1, 2, … in turn.
  Service().WorkLists().Subscribe({[&](int32_t i) { added += (i == added); }, [&](int32_t) { ++removed; }});
  LoggedOn("TESTA");
  EXPECT_EQ(added, Service().WorkLists().Count());   // announced in index order
  // One public list, 100 public lists from the sample, and TESTA's three private lists.
  EXPECT_EQ(added, 1 + 100 + 3);                      // T1 team, the sample's, Broken Mine Mine2
  const auto mine = Find(Service().WorkLists(), "Mine", kZelWfsOwnerPrivate);
  ASSERT_TRUE(mine);
  EXPECT_EQ(Service().Logoff(), ZelWfsRc::kLogoffCancelled);
  EXPECT_TRUE(Service().IsLoggedOn());
  EXPECT_EQ(Service().Logoff(), ZelWfsRc::kOk);
  EXPECT_EQ(seen, (std::vector<std::string>{"loggedOn", "loggingOff", "loggingOff", "loggedOff"}));
  // Logoff empties the array without a remove event per list.
  EXPECT_EQ(removed, 0);
  EXPECT_EQ(Service().WorkLists().Count(), 0);
  std::vector<ZelWfsRow> rows;
  // The shared_ptr keeps the list object alive, but its Rows answers kNotLoggedOn.
  EXPECT_EQ(mine->Rows(rows), ZelWfsRc::kNotLoggedOn);   // a list held past logoff
}

TEST_F(WfsServiceTest, ApiAnnouncesServicesAndRemovesThemAtShutdown) {
  auto api = ZelWfsApi::Create();
  std::vector<std::string> seen;
  api->Subscribe({[&](int32_t i) { seen.push_back("new " + std::to_string(i)); },
                  [&](int32_t i) { seen.push_back("remove " + std::to_string(i)); }});
  EXPECT_EQ(api->CheckConfiguration(zeltest::kWfsConfig), ZelWfsRc::kOk);
  EXPECT_EQ(api->CheckConfiguration("NOSUCH"), ZelWfsRc::kConfigurationInvalid);
  int32_t index = -1;
  EXPECT_EQ(api->Connect(zeltest::kWfsConfig, &index), ZelWfsRc::kOk);
  // Configuration names ignore case. The second Connect yields the existing service, so seen gets
  // no second "new".
  EXPECT_EQ(api->Connect("rtwfs", &index), ZelWfsRc::kOk);   // the same service, no event
  EXPECT_EQ(api->Count(), 1);
  EXPECT_EQ(api->ExecutionService(index)->Logon(0, "USER1", "orvane"), ZelWfsRc::kOk);
  // Shutdown succeeds with a user still logged on and announces the removal.
  EXPECT_EQ(api->Shutdown(), ZelWfsRc::kOk);
  EXPECT_EQ(seen, (std::vector<std::string>{"new 0", "remove 0"}));
  EXPECT_EQ(api->Count(), 0);
  // After Shutdown the api refuses every Connect.
  EXPECT_EQ(api->Connect("", &index), ZelWfsRc::kShutDown);
}

TEST_F(WfsServiceTest, PrivateListsBelongToTheirOwnerPublicOnesToEverybody) {
  LoggedOn("TESTA");
  EXPECT_TRUE(Find(Service().WorkLists(), "Mine", kZelWfsOwnerPrivate));
  EXPECT_FALSE(Find(Service().WorkLists(), "Other", kZelWfsOwnerPrivate));
  EXPECT_TRUE(Find(Service().WorkLists(), "T1 team", kZelWfsOwnerPublic));
  EXPECT_TRUE(Find(Service().ProcessTemplateLists(), "All0A00", kZelWfsOwnerPublic));
  ASSERT_EQ(Service().Logoff(), ZelWfsRc::kOk);
  LoggedOn("TESTB");
  EXPECT_TRUE(Find(Service().WorkLists(), "Other", kZelWfsOwnerPrivate));
  EXPECT_FALSE(Find(Service().WorkLists(), "Mine", kZelWfsOwnerPrivate));
  EXPECT_TRUE(Find(Service().WorkLists(), "T1 team", kZelWfsOwnerPublic));
  // Public lists come first, private ones after them.
  const int32_t count = Service().WorkLists().Count();
  // Item(count) is one past the end and must come back empty.
  EXPECT_EQ(Service().WorkLists().Item(count - 1)->Name(), "Other");
  EXPECT_FALSE(Service().WorkLists().Item(count));
}

TEST_F(WfsServiceTest, WorkListFilterSortAndThreshold) {
  LoggedOn("TESTA");
  // EE02 has the highest priority but is left out by the state condition, and EE05 is left out by
  // priority. EE01 (7) comes first; of the two 5s, EE04 (received 07-01) precedes EE03 (07-03).
  EXPECT_EQ(RowIds(*Find(Service().WorkLists(), "Mine", kZelWfsOwnerPrivate)), (Ids{"EE01", "EE04", "EE03"}));
  // Same filter and order, but threshold 2 keeps only the first two rows.
  EXPECT_EQ(RowIds(*Find(Service().WorkLists(), "Mine2", kZelWfsOwnerPrivate)), (Ids{"EE01", "EE04"}));
  // A public list: every team member's items, not TESTC's of the other team.
  EXPECT_EQ(RowIds(*Find(Service().WorkLists(), "T1 team", kZelWfsOwnerPublic)), (Ids{"EE06", "EE03", "EE04", "EE01"}));
  std::vector<ZelWfsRow> rows;
  Find(Service().WorkLists(), "Mine", kZelWfsOwnerPrivate)->Rows(rows);
  // Work-list rows carry 13 cells. For EE01 the received date 2003-07-01 is the seventh cell and
  // its priority 7 the eighth.
  ASSERT_EQ(rows[0].cells.size(), 13u);
  EXPECT_EQ(rows[0].cells, (std::vector<std::string>{"Check0", "a1", "READY", "Program activity", "Claim0B01",
                                                      "claimchk", "2003-07-01 00:00:00", "7", "Claims", "", "",
                                                      "2003-06-02 00:01:41", "TESTA"}));
}

TEST_F(WfsServiceTest, MalformedFilterIsAnErrorOfTheListAlone) {
  LoggedOn("TESTA");
  // The stale row must be cleared even though Rows fails.
  std::vector<ZelWfsRow> rows{{"stale", {}}};
  std::string error;
  EXPECT_EQ(Find(Service().WorkLists(), "Broken", kZelWfsOwnerPrivate)->Rows(rows, &error), ZelWfsRc::kInvalidList);
  EXPECT_TRUE(rows.empty());
  EXPECT_NE(error.find("Broken"), std::string::npos) << error;
  // The same position the grammar test reports for "PRIORITY >> 5".
  EXPECT_NE(error.find("position 11"), std::string::npos) << error;
  // One broken list leaves the owner's other lists working.
  EXPECT_EQ(RowIds(*Find(Service().WorkLists(), "Mine", kZelWfsOwnerPrivate)).size(), 3u);
}

TEST_F(WfsServiceTest, InstanceAndTemplateListsFilterAndSort) {
  LoggedOn("TESTA");
  EXPECT_EQ(RowIds(*Find(Service().ProcessInstanceLists(), "Recent", kZelWfsOwnerPrivate)),
            (Ids{"0B09", "0B08", "0B07", "0B06", "0B01"}));
  // EF01 is the only instance whose STARTER is TESTA.
  EXPECT_EQ(RowIds(*Find(Service().ProcessInstanceLists(), "Mine", kZelWfsOwnerPrivate)), (Ids{"EF01"}));
  // Threshold 3 keeps the first three templates in NAME DESC order.
  EXPECT_EQ(RowIds(*Find(Service().ProcessTemplateLists(), "Claims", kZelWfsOwnerPrivate)),
            (Ids{"0A90", "0A80", "0A70"}));
  std::vector<ZelWfsRow> rows;
  Find(Service().ProcessInstanceLists(), "Mine", kZelWfsOwnerPrivate)->Rows(rows);
  EXPECT_EQ(rows[0].cells, (std::vector<std::string>{"Mine1", "FINISHED", "Template0", "Claims", "", "",
                                                      "2003-05-01 00:00:00", "TESTA"}));
  // The sample's own filters: running claims, templates of a category.
  EXPECT_EQ(RowIds(*Find(Service().ProcessInstanceLists(), "Claims0A00", kZelWfsOwnerPublic)).size(), 11u);
  EXPECT_EQ(RowIds(*Find(Service().ProcessTemplateLists(), "All0A00", kZelWfsOwnerPublic)).size(), 12u);
}

TEST_F(WfsServiceTest, WorkItemLeadsToItsInstanceAndMonitor) {
  LoggedOn("TESTA");
  const auto mine = Find(Service().WorkLists(), "Mine", kZelWfsOwnerPrivate);
  int32_t rc = -1;
  const auto item = mine->WorkItem("EE03", &rc);
  ASSERT_TRUE(item) << rc;
  const auto instance = item->ProcessInstance(&rc);
  ASSERT_TRUE(instance) << rc;
  EXPECT_EQ(instance->Id(), "0B01");
  EXPECT_EQ(instance->Name(), "Claim0B01");
  EXPECT_FALSE(mine->WorkItem("FFFF", &rc));
  EXPECT_EQ(rc, ZelWfsRc::kNotFound);
  // An id containing quote characters gives kInvalidArgument, while a well-formed unknown id gives
  // kNotFound.
  EXPECT_FALSE(mine->WorkItem("x'--", &rc));
  EXPECT_EQ(rc, ZelWfsRc::kInvalidArgument);
  EXPECT_FALSE(Service().ProcessInstance("0B", &rc));
  EXPECT_EQ(rc, ZelWfsRc::kNotFound);
}

TEST_F(WfsServiceTest, MonitorShowsActivitiesConnectorsStatesAndBlocks) {
  LoggedOn("TESTB");
  int32_t rc = -1;
  const auto monitor = Service().ProcessInstance("EF02", &rc)->Monitor(&rc);
  ASSERT_TRUE(monitor) << rc;
  const ZelWfsGraph& g = monitor->Graph();
  EXPECT_EQ(g.title, "Approval1");
  // The two ACTIVITY_TEMPL rows of EA come first, then the block activity EAFF. End has no
  // activity instance row and shows INACTIVE.
  ASSERT_EQ(g.activities.size(), 3u);
  EXPECT_EQ(g.activities[0].name + " " + g.activities[0].stateName, "Start FINISHED");
  EXPECT_EQ(g.activities[1].name + " " + g.activities[1].stateName, "End INACTIVE");
  EXPECT_EQ(g.activities[2].name + " " + g.activities[2].stateName, "Approve RUNNING");
  EXPECT_EQ(g.activities[2].kind, kZelWfsBlockActivity);
  ASSERT_EQ(g.connectors.size(), 2u);
  EXPECT_EQ(g.connectors[0].from + ">" + g.connectors[0].to, "EA00>EAFF");

  // Opens EAFF's inner graph, template EB; its title joins the instance name and the block
  // activity's name with a dot.
  const auto block = monitor->ActivityMonitor("EAFF", &rc);
  ASSERT_TRUE(block) << rc;
  EXPECT_EQ(block->ObjectName(), "Approve");
  EXPECT_EQ(block->Graph().title, "Approval1.Approve");
  ASSERT_EQ(block->Graph().activities.size(), 2u);
  EXPECT_EQ(block->Graph().activities[0].stateName, "RUNNING");
  EXPECT_EQ(block->Graph().activities[1].stateName, "INACTIVE");
  EXPECT_FALSE(monitor->ActivityMonitor("EA00", &rc));   // no block activity
  EXPECT_EQ(rc, ZelWfsRc::kNotFound);
  // Staff: none for a block activity; an id not in the graph is not found.
  std::vector<ZelWfsStaffMember> staff(1);
  EXPECT_EQ(monitor->Staff("EAFF", staff), ZelWfsRc::kOk);
  EXPECT_TRUE(staff.empty());
  EXPECT_EQ(monitor->Staff("x'--", staff), ZelWfsRc::kNotFound);

  // Refresh reads the states again.
  {
    // Changes E002 directly in the database; the block monitor's graph shows the change only after
    // Refresh.
    ZelSqlSession db;
    db.Connect(s_dir->string(), zeltest::kSampleOwner, zeltest::kSamplePassword, false);
    db.Execute("UPDATE PROGRAM_ACT_INST SET STATE = 3 WHERE AIID = 'E002'");
    db.Commit();
  }
  EXPECT_EQ(block->Refresh(), ZelWfsRc::kOk);
  EXPECT_EQ(block->Graph().activities[0].stateName, "FINISHED");
  // Renders the outer graph g, whose edges appear as "from" -> "to" and whose labels are the name
  // and state split by \n.
  const std::string dot = ZelWfsGraphDot(g);
  EXPECT_NE(dot.find("\"EA00\" -> \"EAFF\";"), std::string::npos) << dot;
  EXPECT_NE(dot.find("label=\"Approve\\nRUNNING\""), std::string::npos) << dot;
  EXPECT_NE(dot.find("peripheries=2"), std::string::npos) << dot;
}

TEST_F(WfsServiceTest, AgentStartsOncePerPersonAndStops) {
  LoggedOn("TESTC");
  auto api2 = ZelWfsApi::Create();
  int32_t index = 0;
  ASSERT_EQ(api2->Connect("", &index), ZelWfsRc::kOk);
  ZelWfsExecutionService& second = *api2->ExecutionService(index);
  ASSERT_EQ(second.Logon(0, "TESTC", zeltest::kPersonPassword), ZelWfsRc::kOk);

  EXPECT_EQ(Service().StartAgent(), ZelWfsRc::kOk);
  // The same person through another api is refused while the first agent runs.
  EXPECT_EQ(second.StartAgent(), ZelWfsRc::kAgentAlreadyRunning);
  EXPECT_EQ(Service().StopAgent(), ZelWfsRc::kOk);
  // Stopping a second time finds no agent.
  EXPECT_EQ(Service().StopAgent(), ZelWfsRc::kNotFound);
  EXPECT_EQ(second.StartAgent(), ZelWfsRc::kOk);
  // Logoff stops this service's agent, which frees the person for the first service.
  EXPECT_EQ(second.Logoff(), ZelWfsRc::kOk);   // stops its agent
  EXPECT_EQ(Service().StartAgent(), ZelWfsRc::kOk);
  EXPECT_EQ(Service().StopAgent(), ZelWfsRc::kOk);
}

TEST_F(WfsServiceTest, AgentThatCannotStartGivesAnotherCode) {
  LoggedOn("TESTC");
  SetEnv("ZEL_PEA_PROGRAM", (s_tmp->path() / "no-such-program").c_str());
  // A program that does not exist gives kAgentNotStarted. One that starts and exits at once
  // (/bin/true) gives kAgentFailed. SetUp restores ZEL_PEA_PROGRAM for the next test.
  EXPECT_EQ(Service().StartAgent(), ZelWfsRc::kAgentNotStarted);
  SetEnv("ZEL_PEA_PROGRAM", "/bin/true");
  EXPECT_EQ(Service().StartAgent(), ZelWfsRc::kAgentFailed);
}

TEST_F(WfsServiceTest, AgentEndsWithTheProgramThatStartedIt) {
  // A shell starts the agent in the background and ends; the agent must follow it.
  const std::string pea = (zeltest::BinDir() / "zelpea").string();
  ZelProcessOptions options;
  options.env["XDG_RUNTIME_DIR"] = (s_tmp->path() / "run").string();
  const ZelProcessResult shell =
      ZelRunProcess("/bin/bash", {"-c", "\"" + pea + "\" --user ORPHAN --parent $$ >/dev/null & sleep 0.5"}, options);
  ASSERT_EQ(shell.exitCode, 0) << shell.err;
  ZelProcessResult again;
  // Each try starts another ORPHAN agent and kills it after 0.1 s. The loop ends at the first exit
  // code other than 111. With 50 tries, each spending at least 0.2 s, the first agent gets about
  // 10 s to go.
  for (int i = 0; i < 50; ++i) {   // the lock is free once the agent has gone
    again = ZelRunProcess("/bin/bash", {"-c", "\"" + pea + "\" --user ORPHAN --parent $$ & sleep 0.1; kill $!; wait $!"},
                          options);
    if (again.exitCode != 111) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  EXPECT_NE(again.exitCode, 111);
}

}  // namespace
