// The trace facility's two costs: a call site whose record is switched off (the three
// comparisons of IsOn), and whole records written to a real file.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

#include "zelktrc.hpp"

namespace {

void Configure(const char* criteria, const std::filesystem::path& base) {
  for (const char* name : {"ZEL_TRACE_CRITERIA", "ZEL_SHORT_TRACES", "ZEL_SPLIT_TRACES",
                           "ZEL_FLIP_FLOP_TRACES", "ZEL_TRACE_FILE", "ZEL_TRACE_FILE_SIZE"})
    unsetenv(name);
  if (criteria != nullptr) setenv("ZEL_TRACE_CRITERIA", criteria, 1);
  if (!base.empty()) {
    // Split and flip-flop keep the files at two times 5 MB however long the run.
    setenv("ZEL_SPLIT_TRACES", "1", 1);
    setenv("ZEL_FLIP_FLOP_TRACES", "1", 1);
    setenv("ZEL_TRACE_FILE", base.c_str(), 1);
  }
  ZelTrace::LoadSettings();
}

void BM_SwitchedOffCallSite(benchmark::State& state) {
  // Level 5 of the kernel is on, but this site asks for level 9.
  Configure("5,FFFF,00000001", {});
  unsigned long level = 9;
  for (auto _ : state) {
    benchmark::DoNotOptimize(level);
    ZEL_TRACE(level, 0x40, 0x1, "BM_SwitchedOffCallSite", "value " << level);
  }
}
BENCHMARK(BM_SwitchedOffCallSite);

void BM_RecordWritten(benchmark::State& state) {
  const std::filesystem::path dir = std::filesystem::path(ZEL_BUILD_DIR) / "bench-trace";
  std::filesystem::create_directories(dir);
  Configure("9,FFFF,FFFFFFFF", dir / "zeltrc");
  long i = 0;
  for (auto _ : state) {
    ZEL_TRACE(5, 0x40, 0x1, "BM_RecordWritten(benchmark::State&)", "record " << ++i);
  }
  state.SetItemsProcessed(state.iterations());
  Configure(nullptr, {});
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_RecordWritten);

}  // namespace
