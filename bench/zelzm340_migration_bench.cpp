// A whole migration from 3.3.0 to 3.4.0: zelzm340 -d -c as a process on a fresh copy of
// a sample runtime database of 1000, 100,000 and 1,000,000 audit-trail rows. Only the run
// of zelzm340 is timed. A sample is made once and kept in build/bench-samples/migration
// (remove it to make it anew).
//
// With ZEL_BASELINE_BIN set to the bin directory of an earlier build, the same migration
// and mksample.sh also run with those programs in the same run, on identical copies in the
// rollback-journal layout those builds wrote, so the two times compare directly.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>

#include "zelkprf.hpp"
#include "zelkproc.hpp"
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

void Migration(benchmark::State& state, const std::string& bin) {
  const fs::path& sample = Sample(state.range(0));
  const fs::path work = BenchDir() / "run";
  const fs::path copy = work / "rt";
  fs::create_directories(work);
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
  for (auto _ : state) {
    fs::remove_all(copy);
    fs::remove(work / "zelzm340.log");
    fs::copy(sample, copy, fs::copy_options::recursive);
    if (bin != ZEL_BIN_DIR) ToRollbackJournal(copy);
    const auto start = std::chrono::steady_clock::now();
    const ZelProcessResult r = ZelRunProcess(bin + "/zelzm340", {"-d", "-c"}, options);
    const auto end = std::chrono::steady_clock::now();
    if (r.exitCode != 0) {
      state.SkipWithError(("zelzm340 failed: " + r.err).c_str());
      break;
    }
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
  }
}

void FullMigrationFrom330(benchmark::State& state) { Migration(state, ZEL_BIN_DIR); }

void FullMigrationFrom330Baseline(benchmark::State& state) {
  if (BaselineBin().empty()) return state.SkipWithError("ZEL_BASELINE_BIN is not set");
  Migration(state, BaselineBin());
}

// mksample.sh --level 330 --rows N into a fresh directory.
void MakeSample(benchmark::State& state, const std::string& bin) {
  const fs::path dir = BenchDir() / "mksample-run";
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
  fs::remove_all(dir);
}

void MakeSample330(benchmark::State& state) { MakeSample(state, ZEL_BIN_DIR); }

void MakeSample330Baseline(benchmark::State& state) {
  if (BaselineBin().empty()) return state.SkipWithError("ZEL_BASELINE_BIN is not set");
  MakeSample(state, BaselineBin());
}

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
