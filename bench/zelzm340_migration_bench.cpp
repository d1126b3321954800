// A whole migration from 3.3.0 to 3.4.0: zelzm340 -d -c as a process on a fresh copy of
// a sample runtime database of 1000, 100,000 and 1,000,000 audit-trail rows. Only the run
// of zelzm340 is timed. A sample is made once and kept in build/bench-samples/migration
// (remove it to make it anew).
//
// With ZEL_BASELINE_BIN set to the bin directory of an earlier build, the same migration
// and mksample.sh also run with those programs in the same run, on identical copies in the
// rollback-journal layout those builds wrote, so the two times compare directly.
//
// ViewScan fetches every row of each of the sixteen views of a migrated sample of 100,000
// and 1,000,000 audit-trail rows (migrated once by the current build and kept).
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <stdexcept>
#include <string>

#include "oci.h"
#include "zelkprf.hpp"
#include "zelkproc.hpp"
#include "zelsqllgn.hpp"
#include "zeltestenv.hpp"
#include "zeltestsample.hpp"

namespace fs = std::filesystem;

namespace {

const fs::path& BenchDir() {
  static const fs::path dir = fs::path(ZEL_BUILD_DIR) / "bench-samples" / "migration";
  return dir;
}

std::string BaselineBin() {
  const char* v = std::getenv("ZEL_BASELINE_BIN");
  return v && *v ? v : "";
}

const fs::path& Sample(long rows) {
  static std::map<long, fs::path> made;
  auto it = made.find(rows);
  if (it != made.end()) return it->second;
  const fs::path dir = BenchDir() / ("rt330-" + std::to_string(rows));
  if (!fs::exists(dir / "made")) {
    const ZelProcessResult r = zeltest::MakeSample(dir, "330", rows);
    if (r.exitCode != 0) throw std::runtime_error("mksample.sh failed: " + r.out + r.err);
    std::ofstream(dir / "made") << rows << "\n";
  }
  return made.emplace(rows, dir).first->second;
}

// Earlier builds kept every file in the rollback journal: give them their own layout.
void ToRollbackJournal(const fs::path& db) {
  for (const auto& entry : fs::directory_iterator(db)) {
    if (entry.path().extension() != ".db") continue;
    sqlite3* c = nullptr;
    if (sqlite3_open(entry.path().c_str(), &c) == SQLITE_OK)
      sqlite3_exec(c, "PRAGMA journal_mode = DELETE", nullptr, nullptr, nullptr);
    sqlite3_close(c);
  }
}

// CPU seconds (user and system) of the child processes waited for so far: on a machine
// shared with others, steadier than the wall time.
double ChildCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_CHILDREN, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Runs bin/zelzm340 -d -c on the database copy; returns its result and the seconds it took.
ZelProcessResult Migrate(const std::string& bin, const fs::path& copy, double& seconds) {
  const fs::path work = copy.parent_path();
  {
    std::ofstream registry(work / "registry.reg");
    registry << "Windows Registry Editor Version 5.00\n\n"
                "[HKEY_LOCAL_MACHINE\\Software\\Halvard\\Orvane\\3.2\\Configuration]\n"
                "\"DefaultConfigurationID\"=\"BENCH\"\n\n"
                "[HKEY_LOCAL_MACHINE\\Software\\Halvard\\Orvane\\3.2\\Configuration\\BENCH]\n"
                "\"RTDatabase\"=\"" << copy.string() << "\"\n\"RTDatabaseUserID\"=\"OMBRA\"\n"
                "\"RTDatabasePassword\"=\"" << static_cast<const char*>(ZelProfile::HidePassword("ombra"))
             << "\"\n";
  }
  ZelProcessOptions options;
  options.workDir = work.string();
  options.env["ZEL_REGISTRY_FILE"] = (work / "registry.reg").string();
  options.unsetEnv = {"ZEL_DEFAULT_CONFIGURATION", "ZEL_REGISTRY_ROOT", "ZEL_TRACE_CRITERIA"};
  fs::remove(work / "zelzm340.log");
  const auto start = std::chrono::steady_clock::now();
  ZelProcessResult r = ZelRunProcess(bin + "/zelzm340", {"-d", "-c"}, options);
  seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return r;
}

void Migration(benchmark::State& state, const std::string& bin) {
  const fs::path& sample = Sample(state.range(0));
  const fs::path copy = BenchDir() / "run" / "rt";
  fs::create_directories(copy.parent_path());
  double cpu = 0;
  for (auto _ : state) {
    fs::remove_all(copy);
    fs::copy(sample, copy, fs::copy_options::recursive);
    if (bin != ZEL_BIN_DIR) ToRollbackJournal(copy);
    double seconds = 0;
    const double cpuBefore = ChildCpuSeconds();
    const ZelProcessResult r = Migrate(bin, copy, seconds);
    cpu += ChildCpuSeconds() - cpuBefore;
    if (r.exitCode != 0) {
      state.SkipWithError(("zelzm340 failed: " + r.err).c_str());
      break;
    }
    state.SetIterationTime(seconds);
  }
  state.counters["zelzm340_cpu_s"] = benchmark::Counter(cpu, benchmark::Counter::kAvgIterations);
}

void FullMigrationFrom330(benchmark::State& state) { Migration(state, ZEL_BIN_DIR); }

void FullMigrationFrom330Baseline(benchmark::State& state) {
  if (BaselineBin().empty()) return state.SkipWithError("ZEL_BASELINE_BIN is not set");
  Migration(state, BaselineBin());
}

// mksample.sh --level 330 --rows N into a fresh directory.
void MakeSample(benchmark::State& state, const std::string& bin) {
  const fs::path dir = BenchDir() / "mksample-run";
  const double cpuBefore = ChildCpuSeconds();
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const ZelProcessResult r = zeltest::MakeSample(dir, "330", state.range(0), {"--bin", bin});
    const auto end = std::chrono::steady_clock::now();
    if (r.exitCode != 0) {
      state.SkipWithError(("mksample.sh failed: " + r.err).c_str());
      break;
    }
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
  }
  state.counters["cpu_s"] = benchmark::Counter(ChildCpuSeconds() - cpuBefore, benchmark::Counter::kAvgIterations);
  fs::remove_all(dir);
}

void MakeSample330(benchmark::State& state) { MakeSample(state, ZEL_BIN_DIR); }

void MakeSample330Baseline(benchmark::State& state) {
  if (BaselineBin().empty()) return state.SkipWithError("ZEL_BASELINE_BIN is not set");
  MakeSample(state, BaselineBin());
}

// A migrated sample of rows audit-trail rows, kept in build/bench-samples/migration.
const fs::path& Migrated(long rows) {
  static std::map<long, fs::path> made;
  auto it = made.find(rows);
  if (it != made.end()) return it->second;
  const fs::path dir = BenchDir() / ("views-" + std::to_string(rows)) / "rt";
  if (!fs::exists(dir.parent_path() / "migrated")) {
    fs::remove_all(dir.parent_path());
    fs::create_directories(dir.parent_path());
    fs::copy(Sample(rows), dir, fs::copy_options::recursive);
    double seconds = 0;
    const ZelProcessResult r = Migrate(ZEL_BIN_DIR, dir, seconds);
    if (r.exitCode != 0) throw std::runtime_error("zelzm340 failed: " + r.err);
    std::ofstream(dir.parent_path() / "migrated") << rows << "\n";
  }
  return made.emplace(rows, dir).first->second;
}

// The sixteen views of the migrated database: every row and column of one, fetched
// through the call interface as a user's query would.
const char* const kViews[] = {"ACTEND",          "ACTFAIL",           "ACTREADY",          "ACTSTART",
                              "ACT_TEMPL_VIEW",  "FAILEDACTSUM",      "FAILED_ACT_VIEW",   "PROCESS_EXEC_VIEW",
                              "PROCFAIL",        "PROCSTART",         "PROCSUCC",          "PROC_INST_VIEW",
                              "PROC_TEMPL_VIEW", "PROG_ACT_INST_VIEW", "SUCCACTSUM",       "SUCCESFUL_ACT_VIEW"};

void ViewScan(benchmark::State& state) {
  const std::string view = kViews[state.range(0)];
  state.SetLabel(view);
  ZelSqlLogon logon;
  if (logon.Connect(Migrated(state.range(1)).string(), "OMBRA", "ombra") != 0)
    return state.SkipWithError(("logon: " + logon.ErrorText()).c_str());
  const std::string sql = "SELECT * FROM OMBRA." + view;
  int64_t rows = 0;
  for (auto _ : state) {
    char buffer[4001];
    sb2 indicator = 0;
    OCIDefine* define = nullptr;
    if (OCIStmtPrepare(logon.stmt, logon.err, reinterpret_cast<const OraText*>(sql.data()),
                       static_cast<ub4>(sql.size()), OCI_NTV_SYNTAX, OCI_DEFAULT) != OCI_SUCCESS ||
        OCIStmtExecute(logon.svc, logon.stmt, logon.err, 0, 0, nullptr, nullptr, OCI_DEFAULT) != OCI_SUCCESS ||
        OCIDefineByPos(logon.stmt, &define, logon.err, 1, buffer, sizeof buffer, SQLT_STR, &indicator, nullptr,
                       nullptr, OCI_DEFAULT) != OCI_SUCCESS)
      return state.SkipWithError((view + ": " + logon.ErrorText()).c_str());
    rows = 0;
    sword rc;
    while ((rc = OCIStmtFetch(logon.stmt, logon.err, 1, OCI_FETCH_NEXT, OCI_DEFAULT)) == OCI_SUCCESS) ++rows;
    if (rc != OCI_NO_DATA) return state.SkipWithError((view + ": " + logon.ErrorText()).c_str());
  }
  state.counters["rows"] = static_cast<double>(rows);
}

void ViewSizes(benchmark::internal::Benchmark* b) {
  for (long rows : {100000L, 1000000L})
    for (int v = 0; v < static_cast<int>(std::size(kViews)); ++v) b->Args({v, rows});
  b->Unit(benchmark::kMillisecond)->Iterations(1);
}
BENCHMARK(ViewScan)->Apply(ViewSizes);

void MigrationSizes(benchmark::internal::Benchmark* b) {
  b->Arg(1000)->Arg(100000)->Arg(1000000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
}
BENCHMARK(FullMigrationFrom330Baseline)->Apply(MigrationSizes);
BENCHMARK(FullMigrationFrom330)->Apply(MigrationSizes);

void SampleSizes(benchmark::internal::Benchmark* b) {
  b->Arg(1000000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
}
BENCHMARK(MakeSample330Baseline)->Apply(SampleSizes);
BENCHMARK(MakeSample330)->Apply(SampleSizes);

}  // namespace
