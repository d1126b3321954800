// The client's list control and monitor control on a sample with 10,000 work items of
// one person and an instance of a 200-activity template: opening the work list (rows
// read, model filled, the report view laid out) in each view, and opening a monitor
// (graph read, laid out by Graphviz, drawn into its scene).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <stdexcept>

#include "zelctllst.hpp"
#include "zelksys.hpp"
#include "zelsqlses.hpp"
#include "zeltestenv.hpp"
#include "zeltestsample.hpp"
#include "zeltestwfs.hpp"

namespace {

// LB's 10,000 work items over the sample's activity instances, its unfiltered list
// "Everything"; template CA of 20 side-by-side chains of 10 activities, the last
// chain's end a block activity (kind 16), and its instance CB01.
const char* const kRows[] = {
    "CREATE TABLE LB_DIGIT (D INTEGER)",
    "INSERT INTO LB_DIGIT SELECT 0 FROM DUAL UNION ALL SELECT 1 FROM DUAL UNION ALL SELECT 2 FROM DUAL "
    "UNION ALL SELECT 3 FROM DUAL UNION ALL SELECT 4 FROM DUAL UNION ALL SELECT 5 FROM DUAL "
    "UNION ALL SELECT 6 FROM DUAL UNION ALL SELECT 7 FROM DUAL UNION ALL SELECT 8 FROM DUAL UNION ALL SELECT 9 FROM DUAL",
    "INSERT INTO WFS_PERSON (USER_ID, FIRST_NAME, LAST_NAME) VALUES ('LB', 'List', 'Bench')",
    "INSERT INTO WFS_WORK_ITEM (WIID, AIID, OWNER, STATE, PRIORITY, RECEIVED, DESCRIPTION) "
    "SELECT 'E1' || W.D || X.D || Y.D || Z.D, '0A' || Y.D || Z.D, 'LB', MOD(W.D * 3 + Z.D, 6), X.D, "
    "TO_DATE('2004-01-01', 'YYYY-MM-DD') + (W.D * 1000 + X.D * 100 + Y.D * 10 + Z.D) / 720, 'work ' || W.D || X.D "
    "FROM LB_DIGIT W, LB_DIGIT X, LB_DIGIT Y, LB_DIGIT Z",
    "INSERT INTO PRIVATE_WORK_LIST (OWNER_NAME, NAME, FILTER, SORT_CRITERIA, THRESHOLD) VALUES "
    "('LB', 'Everything', NULL, NULL, 0)",
    "INSERT INTO PROCESS_TEMPL (BTID, NAME, STATE, CATEGORY) VALUES ('CA', 'Wide', 1, 'Bench')",
    "INSERT INTO ACTIVITY_TEMPL (ATID, BTID, KIND, NAME) SELECT 'CA0' || B.D || C.D || S.D, 'CA', 1, "
    "'Step ' || B.D || C.D || '.' || S.D FROM LB_DIGIT B, LB_DIGIT C, LB_DIGIT S WHERE B.D < 2 "
    "AND NOT (B.D = 1 AND C.D = 9 AND S.D = 9)",
    "INSERT INTO WFS_BLOCK_ACTIVITY (ATID, BTID, NAME, INNER_BTID) SELECT 'CA0199', 'CA', 'Wrap up', MIN(BTID) "
    "FROM PROCESS_TEMPL WHERE BTID <> 'CA'",
    "INSERT INTO WFS_CONNECTOR (BTID, FROM_ATID, TO_ATID) SELECT 'CA', 'CA0' || B.D || C.D || S.D, "
    "'CA0' || B.D || C.D || (S.D + 1) FROM LB_DIGIT B, LB_DIGIT C, LB_DIGIT S WHERE B.D < 2 AND S.D < 9",
    "INSERT INTO PROCESS_INST (BIID, BTID, NAME, STATE) VALUES ('CB01', 'CA', 'Wide one', 3)",
    "INSERT INTO PROGRAM_ACT_INST (AIID, BTID, ATID, BIID, NAME, STATE) SELECT 'CC0' || B.D || C.D || S.D, 'CA', "
    "'CA0' || B.D || C.D || S.D, 'CB01', 'Step ' || B.D || C.D || '.' || S.D, MOD(S.D, 4) + 1 "
    "FROM LB_DIGIT B, LB_DIGIT C, LB_DIGIT S WHERE B.D < 2 AND S.D < 5",
};

struct Fixture {
  zeltest::TempDir tmp;
  std::unique_ptr<ZelOrvaneCtrl> api;
  ZelWfsExecutionService* service = nullptr;
  std::shared_ptr<ZelWfsList> everything;

  Fixture() {
    zeltest::UseWfsSampleWith(tmp.path(), {std::begin(kRows), std::end(kRows)}, "LB");
    api.reset(ZelCreateControlAs<ZelOrvaneCtrl>(kZelProgIdOrvane, nullptr));
    qint32 index = 0;
    if (api->Connect(QString(), &index) != 0) throw std::runtime_error("no service");
    service = api->ExecutionService(index);
    if (service->Logon(0, "LB", "orvane") != 0) throw std::runtime_error("no logon");
    ZelWfsListArray& lists = service->WorkLists();
    for (int32_t i = 0; i < lists.Count(); ++i)
      if (lists.Item(i)->Name() == "Everything") everything = lists.Item(i);
    if (!everything) throw std::runtime_error("no list");
  }
};

Fixture& Shared() {
  static Fixture fixture;
  return fixture;
}

// Opening the list's window content: connect, read the rows, show them in a view.
void BM_OpenWorkList10000Items(benchmark::State& state) {
  Fixture& f = Shared();
  const int view = static_cast<int>(state.range(0));
  int rows = 0;
  for (auto _ : state) {
    std::unique_ptr<ZelListCtrl> control(ZelCreateControlAs<ZelListCtrl>(kZelProgIdWorklist, nullptr));
    control->resize(900, 600);
    control->SetView(view);
    control->ConnectGUI(f.everything, f.api.get(), f.service);
    if (control->ContextMenuListRefresh() != 0) state.SkipWithError("refresh failed");
    control->show();
    QApplication::processEvents();
    rows = control->RowCount();
  }
  state.counters["rows"] = rows;
  const char* names[] = {"icon", "report", "small icon", "list"};
  state.SetLabel(names[view]);
}
BENCHMARK(BM_OpenWorkList10000Items)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->UseRealTime();

// Opening a monitor: the graph read, laid out and drawn.
void BM_OpenMonitor200Activities(benchmark::State& state) {
  Fixture& f = Shared();
  const auto instance = f.service->ProcessInstance("CB01");
  size_t activities = 0;
  for (auto _ : state) {
    std::unique_ptr<ZelMonitorCtrl> control(ZelCreateControlAs<ZelMonitorCtrl>(kZelProgIdMonitor, nullptr));
    control->resize(900, 600);
    control->SetMonitor(instance->Monitor());
    control->show();
    control->ZoomToShow();
    QApplication::processEvents();
    activities = control->Monitor()->Graph().activities.size();
  }
  state.counters["activities"] = static_cast<double>(activities);
}
BENCHMARK(BM_OpenMonitor200Activities)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  // Without a display the controls draw off screen.
  if (qEnvironmentVariableIsEmpty("DISPLAY")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
