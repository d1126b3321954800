// Copying a ZelString shares its representation: no allocation, one counter
// increment. std::string copies of the same texts are measured alongside.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <new>
#include <string>

#include "zelkstr.hpp"

namespace {
// The count of every global operator new call in the program. Each benchmark reads it before and
// after its loop, and the difference is the number of allocations made by the copies.
unsigned long g_ulAllocations = 0;
}

// Every allocation of the program is counted. The replaced pair uses malloc
// and free on purpose.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
// A size of 0 is passed to malloc as 1, so even an empty request gets its own block. If malloc
// fails, std::bad_alloc is thrown.
void* operator new(std::size_t size) {
  ++g_ulAllocations;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
// Both delete forms hand the block back to free, which matches the malloc in operator new.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

const std::string kShort = "RTDatabase";
const std::string kLong(4096, 'x');

// A range of 0 selects the 10-character text, and any other value selects the 4096-byte one.
const std::string& TextOf(const benchmark::State& state) {
  return state.range(0) == 0 ? kShort : kLong;
}

void BM_ZelStringCopy(benchmark::State& state) {
  const ZelString source(TextOf(state).c_str());
  // Taken after source is built, so source's own allocation is not counted.
  const unsigned long before = g_ulAllocations;
  for (auto _ : state) {
    ZelString copy(source);
    benchmark::DoNotOptimize(copy);
  }
  const unsigned long allocations = g_ulAllocations - before;
  // kAvgIterations divides the total by the iteration count. For example, 0 allocations over any
  // number of copies reports 0.
  state.counters["allocs_per_copy"] =
      benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
  // Any allocation at all marks the run as failed.
  if (allocations != 0) state.SkipWithError("copying a ZelString allocated memory");
}

void BM_ZelStringAssign(benchmark::State& state) {
  const ZelString source(TextOf(state).c_str());
  ZelString target("");
  const unsigned long before = g_ulAllocations;
  for (auto _ : state) {
    target = source;
    benchmark::DoNotOptimize(target);
    // Resets target so the next assignment again starts from an empty string. An allocation made
    // by the default ZelString would also count here.
    target = ZelString();
  }
  const unsigned long allocations = g_ulAllocations - before;
  state.counters["allocs_per_copy"] =
      benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
  if (allocations != 0) state.SkipWithError("assigning a ZelString allocated memory");
}

void BM_StdStringCopy(benchmark::State& state) {
  const std::string source = TextOf(state);
  const unsigned long before = g_ulAllocations;
  for (auto _ : state) {
    std::string copy(source);
    benchmark::DoNotOptimize(copy);
  }
  // Only reported, never failed: the std::string copies are measured for comparison.
  state.counters["allocs_per_copy"] = benchmark::Counter(
      static_cast<double>(g_ulAllocations - before), benchmark::Counter::kAvgIterations);
}

// The write after a copy is where a ZelString pays for its text.
void BM_ZelStringCopyThenWrite(benchmark::State& state) {
  const ZelString source(TextOf(state).c_str());
  for (auto _ : state) {
    ZelString copy(source);
    copy[0UL] = 'y';
    benchmark::DoNotOptimize(copy);
  }
}

}  // namespace

// ArgName labels the runs long:0 and long:1.
BENCHMARK(BM_ZelStringCopy)->ArgName("long")->Arg(0)->Arg(1);
BENCHMARK(BM_ZelStringAssign)->ArgName("long")->Arg(0)->Arg(1);
BENCHMARK(BM_StdStringCopy)->ArgName("long")->Arg(0)->Arg(1);
BENCHMARK(BM_ZelStringCopyThenWrite)->ArgName("long")->Arg(0)->Arg(1);
