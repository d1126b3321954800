// What the database layer adds to a statement: placeholder substitution, the log lines
// (time stamp, catalogued fragments) and the status handling, over the same INSERT and
// query run straight through the call interface.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <sstream>
#include <stdexcept>
#include <string>

#include "oci.h"
#include "zelkmsg.hpp"
#include "zelmsgprobe.hpp"
#include "zeltestenv.hpp"
#include "zeltestoci.hpp"
#include "zelzmdbl.hpp"
#include "zelzmmsm.hpp"

namespace {

// A runtime database, the real catalog and a mirror that logs into memory.
class Fixture {
 public:
  // Environment variables are set before the database, the catalog and the mirror are built, and
  // setenv overwrites them for the whole process. The catalog is made before the mirror, which
  // takes a raw pointer to it.
  Fixture() {
    setenv("ZEL_REGISTRY_FILE", zeltest::WriteLanguageRegistry(_dir).c_str(), 1);
    setenv("NLSPATH", (zeltest::BinDir() / "%N.cat").c_str(), 1);
    _db = (_dir / "rtdb").string();
    zeltest::CreateRuntimeDatabase(_db);
    _catalog = std::make_unique<ZelMessageCatalog>("zelkm", 1, 1);
    _mirror = std::make_unique<ZelMsgStreamMirror>(_catalog.get(), &_log);
  }
  const std::string& Db() const { return _db; }
  ZelMsgStreamMirror* Mirror() { return _mirror.get(); }
  // Empties the in-memory log so the text logged by each iteration does not pile up across the
  // run.
  void ClearLog() { _log.str(""); }

 private:
  zeltest::TempDir _dir;
  std::string _db;
  // Declared before the catalog and the mirror, so the mirror is destroyed before the stream it
  // writes to.
  std::ostringstream _log;
  std::unique_ptr<ZelMessageCatalog> _catalog;
  std::unique_ptr<ZelMsgStreamMirror> _mirror;
};

// Function-local static: every benchmark here shares one runtime database, built on the first
// call.
Fixture& Shared() {
  static Fixture fixture;
  return fixture;
}

// The layer substitutes the <OMBRASGPRE> placeholder itself. The direct call-interface benchmarks
// replace it beforehand with WithSchema, so both sides run the same SQL.
const char kInsert[] = "INSERT INTO <OMBRASGPRE>.AUDIT_TRAIL (CREATED, EVENT) VALUES "
                       "(TIMESTAMP_WF.CONSTRUCT('2003-04-05-06.07.08.123456'), 1)";
const char kQuery[] = "SELECT NAME FROM <OMBRASGPRE>.PRIVATE_WORK_LIST";

// Connects layer to the fixture's database as RT, with the names the migration sets.
void Connect(ZelMigDBLayer& layer, Fixture& f) {
  layer.setDBName("RTDB");
  layer.setDBSchemaName("RT");
  if (layer.databaseConnect(f.Db().c_str(), "RT", "rtpw")) throw std::runtime_error("connect");
}

void BM_LayerInsert(benchmark::State& state) {
  Fixture& f = Shared();
  ZelMigDBLayer layer(f.Mirror());
  Connect(layer, f);
  for (auto _ : state) {
    ZelString statement(kInsert);
    // The statement is built inside the loop, so its construction and the layer's substitution and
    // logging are all timed. A nonzero return is a failure.
    if (layer.ExecuteStatement(statement, false)) throw std::runtime_error("insert");
    // Clearing the log is part of the measured iteration.
    f.ClearLog();
  }
  // Every iteration's insert stays uncommitted, and this discards them all before the connection
  // closes.
  layer.databaseRollback();
  layer.databaseDisconnect();
}
BENCHMARK(BM_LayerInsert);

void BM_OciInsert(benchmark::State& state) {
  zeltest::OciSession s;
  if (s.Connect(Shared().Db(), "RT", "rtpw") != 0) throw std::runtime_error("connect");
  const std::string sql = zeltest::WithSchema(kInsert, "RT");
  for (auto _ : state)
    if (s.Exec(sql) != OCI_SUCCESS) throw std::runtime_error(s.ErrorText());
  s.Rollback();
}
BENCHMARK(BM_OciInsert);

void BM_LayerQuery(benchmark::State& state) {
  Fixture& f = Shared();
  ZelMigDBLayer layer(f.Mirror());
  Connect(layer, f);
  char name[33];
  sb4 length = sizeof name;
  for (auto _ : state) {
    ZelString statement(kQuery);
    // The output column is defined again after every execute, into the same buffer and length set
    // up before the loop.
    if (layer.ExecuteStatement(statement, false) || layer.defineByPos(1, SQLT_STR, name, &length, nullptr))
      throw std::runtime_error("query");
    bool noData = false;
    while (!layer.Fetch(&noData)) benchmark::DoNotOptimize(name);
    f.ClearLog();
  }
  layer.databaseDisconnect();
}
BENCHMARK(BM_LayerQuery);

void BM_OciQuery(benchmark::State& state) {
  zeltest::OciSession s;
  if (s.Connect(Shared().Db(), "RT", "rtpw") != 0) throw std::runtime_error("connect");
  const std::string sql = zeltest::WithSchema(kQuery, "RT");
  for (auto _ : state) benchmark::DoNotOptimize(s.Query(sql, 1));
}
BENCHMARK(BM_OciQuery);

}  // namespace
