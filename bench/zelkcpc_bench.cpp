// ZelConverter against a direct ICU conversion of the same text: one console line
// and one megabyte. The converter opens its ICU pair once and keeps it; ucnv_convert
// opens and closes both converters on every call. On the megabyte the two should be
// within a few percent; on a line the cache shows.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include <unicode/ucnv.h>

#include "zelkcpc.hpp"

namespace {

// Latin text with Chinese words, as UTF-8 (a mixed single- and double-byte target in GBK),
// of about size bytes: whole lines only.
std::string Text(std::int64_t size) {
  const std::string line = "Migration step 2 of 3: \xE6\x95\xB0\xE6\x8D\xAE\xE5\xBA\x93 "
                           "version 3.4.0 \xE5\xB7\xB2\xE5\xAE\x8C\xE6\x88\x90.\n";
  std::string t = line;
  while (static_cast<std::int64_t>(t.size() + line.size()) <= size) t += line;
  return t;
}

void BM_ZelConverter(benchmark::State& state) {
  const std::string in = Text(state.range(0));
  std::vector<char> out(3 * in.size());
  ZelConverter converter(1208, 1386);
  for (auto _ : state) {
    benchmark::DoNotOptimize(converter.Convert(in.data(), in.size(), out.data(), out.size()));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * in.size()));
}
BENCHMARK(BM_ZelConverter)->Arg(80)->Arg(1 << 20);

void BM_ZelConverterString(benchmark::State& state) {
  const ZelString in(Text(state.range(0)).c_str());
  ZelConverter converter(1208, 1386);
  for (auto _ : state) {
    ZelString out;
    benchmark::DoNotOptimize(converter.Convert(in, out));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * in.Length()));
}
BENCHMARK(BM_ZelConverterString)->Arg(80)->Arg(1 << 20);

void BM_IcuConvert(benchmark::State& state) {
  const std::string in = Text(state.range(0));
  std::vector<char> out(3 * in.size());
  for (auto _ : state) {
    UErrorCode status = U_ZERO_ERROR;
    benchmark::DoNotOptimize(ucnv_convert("ibm-1386", "UTF-8", out.data(),
                                          static_cast<int32_t>(out.size()), in.data(),
                                          static_cast<int32_t>(in.size()), &status));
    if (U_FAILURE(status)) state.SkipWithError(u_errorName(status));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * in.size()));
}
BENCHMARK(BM_IcuConvert)->Arg(80)->Arg(1 << 20);

}  // namespace
