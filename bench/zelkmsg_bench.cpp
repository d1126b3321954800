// Cost of one catalogued message: loading and filling its text, and the mirror's
// write of it (console conversion included) as zelzm340 does for every statement.
#include <benchmark/benchmark.h>

#include <clocale>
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

// The same under a UTF-8 locale, as zelzm340 usually runs, with a text that is not ASCII.
void BM_MessageWithParms_DiagnosticUtf8(benchmark::State& state) {
  ZelMessageCatalog& catalog = Catalog();
  const std::string previous = std::setlocale(LC_ALL, nullptr);
  if (std::setlocale(LC_ALL, "C.UTF-8") == nullptr) {
    state.SkipWithError("no C.UTF-8 locale");
    return;
  }
  const ZelString diag("ORA-01430: Spalte \xc3\xa4 existiert bereits in der Tabelle");
  for (auto _ : state) {
    benchmark::DoNotOptimize(catalog.MessageWithParms(30418, diag, "1430", "ORA-01430", kStatement));
  }
  std::setlocale(LC_ALL, previous.c_str());
}
BENCHMARK(BM_MessageWithParms_DiagnosticUtf8);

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
