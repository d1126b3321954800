// The workflow service on a 1000-row sample with 10,000 work items of one person and a
// template of 200 activities: reading the person's filtered and sorted work list, a
// monitor's graph and its refresh, and the cost of a logon that fails.
#include <benchmark/benchmark.h>

#include <stdexcept>

#include "zelkprf.hpp"
#include "zelksys.hpp"
#include "zelsqlses.hpp"
#include "zeltestenv.hpp"
#include "zeltestsample.hpp"
#include "zeltestwfs.hpp"
#include "zelwfs.hpp"

namespace {

// 10,000 work items of BENCH over the sample's 100 activities; template BB with 200
// activities in a chain and instance BC01 with every other one started.
const char* const kRows[] = {
    "CREATE TABLE BENCH_D (D INTEGER)",
    "INSERT INTO BENCH_D SELECT 0 FROM DUAL UNION ALL SELECT 1 FROM DUAL UNION ALL SELECT 2 FROM DUAL "
    "UNION ALL SELECT 3 FROM DUAL UNION ALL SELECT 4 FROM DUAL UNION ALL SELECT 5 FROM DUAL "
    "UNION ALL SELECT 6 FROM DUAL UNION ALL SELECT 7 FROM DUAL UNION ALL SELECT 8 FROM DUAL UNION ALL SELECT 9 FROM DUAL",
    "INSERT INTO WFS_PERSON (USER_ID, FIRST_NAME, LAST_NAME) VALUES ('BENCH', 'Bench', 'Mark')",
    "INSERT INTO WFS_WORK_ITEM (WIID, AIID, OWNER, STATE, PRIORITY, RECEIVED, DESCRIPTION) "
    "SELECT 'F0' || A.D || B.D || C.D || E.D, '0A' || C.D || E.D, 'BENCH', MOD(A.D + E.D, 4), B.D, "
    "TO_DATE('2003-07-01', 'YYYY-MM-DD') + (A.D * 1000 + B.D * 100 + C.D * 10 + E.D) / 1440, 'item' "
    "FROM BENCH_D A, BENCH_D B, BENCH_D C, BENCH_D E",
    "INSERT INTO PRIVATE_WORK_LIST (OWNER_NAME, NAME, FILTER, SORT_CRITERIA, THRESHOLD) VALUES "
    "('BENCH', 'Big', 'STATE IN (READY, RUNNING) AND PRIORITY >= 3', 'PRIORITY DESC, RECEIVED ASC', 0)",
    "INSERT INTO PROCESS_TEMPL (BTID, NAME, STATE, CATEGORY) VALUES ('BB', 'Big', 1, 'Bench')",
    "INSERT INTO ACTIVITY_TEMPL (ATID, BTID, KIND, NAME) SELECT 'BB0' || A.D || B.D || C.D, 'BB', 1, "
    "'A' || A.D || B.D || C.D FROM BENCH_D A, BENCH_D B, BENCH_D C WHERE A.D < 2",
    "INSERT INTO WFS_CONNECTOR (BTID, FROM_ATID, TO_ATID) SELECT 'BB', X.ATID, Y.ATID FROM ACTIVITY_TEMPL X, "
    "ACTIVITY_TEMPL Y WHERE X.BTID = 'BB' AND Y.BTID = 'BB' "
    "AND TO_NUMBER(SUBSTR(Y.ATID, 4)) = TO_NUMBER(SUBSTR(X.ATID, 4)) + 1",
    "INSERT INTO PROCESS_INST (BIID, BTID, NAME, STATE) VALUES ('BC01', 'BB', 'BigOne', 3)",
    "INSERT INTO PROGRAM_ACT_INST (AIID, BTID, ATID, BIID, NAME, STATE) SELECT 'BD0' || A.D || B.D || C.D, 'BB', "
    "'BB0' || A.D || B.D || C.D, 'BC01', 'A' || A.D || B.D || C.D, 3 FROM BENCH_D A, BENCH_D B, BENCH_D C "
    "WHERE A.D < 2 AND MOD(C.D, 2) = 0",
};

// Built once by Shared() and then used by every benchmark in this file, so all of them read the
// same sample database through one logged-on session of BENCH.
struct Fixture {
  zeltest::TempDir tmp;
  std::unique_ptr<ZelWfsApi> api;
  ZelWfsExecutionService* service = nullptr;
  std::shared_ptr<ZelWfsList> big;

  Fixture() {
    // Loads the sample plus kRows. kRows creates 10,000 work items (four digit tables crossed,
    // 10^4 rows), the list "Big", template BB with 200 activities (2×10×10 with A.D < 2) and
    // instance BC01 with 100 started activity instances (even C.D only).
    zeltest::UseWfsSampleWith(tmp.path(), {std::begin(kRows), std::end(kRows)}, "BENCH");
    api = ZelWfsApi::Create();
    int32_t index = 0;
    // Connect fills index with the service that ExecutionService then returns. A nonzero status
    // throws, so a failed setup aborts the first benchmark that calls Shared().
    if (api->Connect("", &index) != 0) throw std::runtime_error("no service");
    service = api->ExecutionService(index);
    if (service->Logon(0, "BENCH", "orvane") != 0) throw std::runtime_error("no logon");
    // WorkLists() is called again on each pass. If several lists were named "Big", the last one
    // found would be kept.
    for (int32_t i = 0; i < service->WorkLists().Count(); ++i)
      if (service->WorkLists().Item(i)->Name() == "Big") big = service->WorkLists().Item(i);
  }
};

// The function-local static is constructed on the first call only, and later calls return the same
// fixture. Each benchmark calls it before its timed loop, so the sample setup is never timed.
Fixture& Shared() {
  static Fixture fixture;
  return fixture;
}

// Times reading the list "Big". Its filter keeps READY and RUNNING items with priority 3 or more,
// sorted by priority descending and then by received time ascending. The rows counter shows how
// many rows the last read left in the vector.
void BM_WorkList10000Items(benchmark::State& state) {
  ZelWfsList& list = *Shared().big;
  std::vector<ZelWfsRow> rows;
  for (auto _ : state) {
    if (list.Rows(rows) != 0) state.SkipWithError("rows failed");
    // Keeps the compiler from discarding the read.
    benchmark::DoNotOptimize(rows.data());
  }
  state.counters["rows"] = static_cast<double>(rows.size());
}
BENCHMARK(BM_WorkList10000Items)->Unit(benchmark::kMillisecond)->UseRealTime();

// Each iteration asks the instance for a new monitor and reads its graph, so this times building
// the graph of 200 activities. The instance itself is looked up once, outside the loop.
void BM_MonitorGraph200Activities(benchmark::State& state) {
  const auto instance = Shared().service->ProcessInstance("BC01");
  size_t activities = 0;
  for (auto _ : state) {
    const auto monitor = instance->Monitor();
    activities = monitor->Graph().activities.size();
  }
  state.counters["activities"] = static_cast<double>(activities);
}
BENCHMARK(BM_MonitorGraph200Activities)->Unit(benchmark::kMillisecond)->UseRealTime();

// Unlike the benchmark above, a single monitor is built before the loop and only Refresh is timed.
void BM_MonitorRefresh200Activities(benchmark::State& state) {
  const auto monitor = Shared().service->ProcessInstance("BC01")->Monitor();
  for (auto _ : state) monitor->Refresh();
}
BENCHMARK(BM_MonitorRefresh200Activities)->Unit(benchmark::kMillisecond)->UseRealTime();

// A failed logon costs the same whether the person exists (wrong password) or not.
void BM_LogonFails(benchmark::State& state) {
  // Argument 0 names a person who exists and argument 1 one who does not, so the two runs compare
  // these cases.
  const char* user = state.range(0) == 0 ? "USER0" : "NOBODY";
  // Uses its own API object. Shared() is called first so the sample database exists before this
  // connection is made.
  auto api = ZelWfsApi::Create();
  Shared();
  int32_t index = 0;
  api->Connect("", &index);
  // Every iteration attempts a logon with a wrong password. DoNotOptimize keeps the status so the
  // call stays in the loop.
  for (auto _ : state) benchmark::DoNotOptimize(api->ExecutionService(index)->Logon(0, user, "wrong"));
  state.SetLabel(state.range(0) == 0 ? "wrong password" : "unknown user");
}
BENCHMARK(BM_LogonFails)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
