// Cost of one catalogued message: loading and filling its text, and the mirror's
// write of it (console conversion included) as zelzm340 does for every statement.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>

#include "zelkmsg.hpp"
#include "zelzmmsm.hpp"

namespace {

ZelMessageCatalog& Catalog() {
  static std::unique_ptr<ZelMessageCatalog> catalog = [] {
    setenv("NLSPATH", ZEL_BIN_DIR "/%N.cat", 1);
    return std::make_unique<ZelMessageCatalog>("zelkm", 1, 1);
  }();
  return *catalog;
}

const char* const kStatement =
    "ALTER TABLE RTUSER.PROCESS_TEMPL  ADD GCON_STATE INTEGER DEFAULT 0 NOT NULL";

void BM_MessageWithParms_NoParameters(benchmark::State& state) {
  ZelMessageCatalog& catalog = Catalog();
  for (auto _ : state) benchmark::DoNotOptimize(catalog.MessageWithParms(30401));
}
BENCHMARK(BM_MessageWithParms_NoParameters);

void BM_MessageWithParms_Diagnostic(benchmark::State& state) {
  ZelMessageCatalog& catalog = Catalog();
  const ZelString diag("ORA-01430: column being added already exists in table");
  for (auto _ : state) {
    benchmark::DoNotOptimize(catalog.MessageWithParms(30418, diag, "1430", "ORA-01430", kStatement));
  }
}
BENCHMARK(BM_MessageWithParms_Diagnostic);

// The statement echo of the database layer: log-only fragment, statement, line end.
void BM_Mirror_StatementEcho(benchmark::State& state) {
  std::ostringstream log;
  std::streambuf* console = std::cerr.rdbuf(nullptr);
  ZelMsgStreamMirror mirror(&Catalog(), &log);
  mirror._bEchoConsole = false;
  for (auto _ : state) {
    mirror.Message(30433);
    mirror.DisplayMessage(kStatement);
    mirror.NewLine();
    log.str("");
  }
  std::cerr.rdbuf(console);
}
BENCHMARK(BM_Mirror_StatementEcho);

// A message shown on the console too, through the console code page conversion.
void BM_Mirror_ConsoleMessage(benchmark::State& state) {
  std::ostringstream log, console;
  std::streambuf* old = std::cerr.rdbuf(console.rdbuf());
  ZelMsgStreamMirror mirror(&Catalog(), &log);
  for (auto _ : state) {
    mirror.Message(30505, " 3.3.2.", " 3.4.0.");
    log.str("");
    console.str("");
  }
  std::cerr.rdbuf(old);
}
BENCHMARK(BM_Mirror_ConsoleMessage);

}  // namespace
