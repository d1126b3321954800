// A whole migration from 3.3.0 to 3.4.0: zelzm340 -d -c as a process on a fresh copy of
// a sample runtime database of 1000, 100,000 and 1,000,000 audit-trail rows. Only the run
// of zelzm340 is timed; the samples are made once per run of this program.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>

#include "zelkprf.hpp"
#include "zelkproc.hpp"
#include "zeltestsample.hpp"

namespace fs = std::filesystem;

namespace {

const fs::path& BenchDir() {
  static const fs::path dir = fs::path(ZEL_BUILD_DIR) / "bench-samples" / "migration";
  return dir;
}

const fs::path& Sample(long rows) {
  static std::map<long, fs::path> made;
  auto it = made.find(rows);
  if (it != made.end()) return it->second;
  const fs::path dir = BenchDir() / ("rt330-" + std::to_string(rows));
  const ZelProcessResult r = zeltest::MakeSample(dir, "330", rows);
  if (r.exitCode != 0) throw std::runtime_error("mksample.sh failed: " + r.out + r.err);
  return made.emplace(rows, dir).first->second;
}

void FullMigrationFrom330(benchmark::State& state) {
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
    const auto start = std::chrono::steady_clock::now();
    const ZelProcessResult r = ZelRunProcess(ZEL_BIN_DIR "/zelzm340", {"-d", "-c"}, options);
    const auto end = std::chrono::steady_clock::now();
    if (r.exitCode != 0) {
      state.SkipWithError(("zelzm340 failed: " + r.err).c_str());
      break;
    }
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
  }
}
BENCHMARK(FullMigrationFrom330)
    ->Arg(1000)
    ->Arg(100000)
    ->Arg(1000000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace
