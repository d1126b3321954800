// The cost of the Oracle stand-in over the engine beneath it: the same INSERT and
// SELECT texts run through the call interface (lexer, translator, savepoint, handles,
// defines) and straight through the engine (prepare, step, finalize of the same SQL).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <stdexcept>
#include <string>

#include "oci.h"
#include "zeloci_admin.h"
#include "zeltestenv.hpp"
#include "zeltestoci.hpp"

namespace {

// A logged-on session of the library on a fresh test database with the table T.
class Library {
 public:
  Library() {
    const std::string db = (_dir.path() / "db").string();
    char msg[256];
    const zeloci_db_options options{zeltest::kTestHashRounds, 1};
    if (zeloci_create_database_opt(db.c_str(), "pw", &options, msg, sizeof msg) != 0) throw std::runtime_error(msg);
    if (_s.Connect(db, "SYS", "pw") != 0) throw std::runtime_error("logon: " + _s.ErrorText());
    _s.ExecAll({"CREATE TABLE T (A INTEGER, B VARCHAR2(20))"});
  }
  void Run(const std::string& sql) {
    if (_s.Exec(sql) != OCI_SUCCESS) throw std::runtime_error(sql + ": " + _s.ErrorText());
  }
  // Executes a query, defines A and B, fetches every row; returns the row count.
  int Query(const std::string& sql) {
    Run(sql);
    sb4 a = 0;
    char b[32];
    sb2 ind[2];
    OCIDefine* d = nullptr;
    OCIDefineByPos(_s.stmt, &d, _s.err, 1, &a, sizeof a, SQLT_INT, &ind[0], nullptr, nullptr, OCI_DEFAULT);
    OCIDefineByPos(_s.stmt, &d, _s.err, 2, b, sizeof b, SQLT_STR, &ind[1], nullptr, nullptr, OCI_DEFAULT);
    int rows = 0;
    while (OCIStmtFetch(_s.stmt, _s.err, 1, OCI_FETCH_NEXT, OCI_DEFAULT) == OCI_SUCCESS) ++rows;
    return rows;
  }
  void Commit() { _s.Commit(); }

 private:
  zeltest::TempDir _dir;  // declared first: removed after the session ends
  zeltest::OciSession _s;
};

// The engine alone, configured as the library's test databases are (no disk waits).
class Engine {
 public:
  Engine() {
    if (sqlite3_open((_dir.path() / "bench.db").c_str(), &_db) != SQLITE_OK) throw std::runtime_error("open failed");
    Run("PRAGMA synchronous = OFF");
    Run("CREATE TABLE T (A INTEGER, B VARCHAR2(20))");
  }
  ~Engine() { sqlite3_close(_db); }
  // Prepares, steps to the end and finalizes, as the library does with each statement.
  int Run(const std::string& sql) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(_db, sql.c_str(), static_cast<int>(sql.size()), &st, nullptr) != SQLITE_OK)
      throw std::runtime_error(sqlite3_errmsg(_db));
    int rows = 0, rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
      benchmark::DoNotOptimize(sqlite3_column_int(st, 0));
      benchmark::DoNotOptimize(sqlite3_column_text(st, 1));
      ++rows;
    }
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(_db));
    return rows;
  }

 private:
  zeltest::TempDir _dir;
  sqlite3* _db = nullptr;
};

std::string Insert(int64_t n) { return "INSERT INTO T (A, B) VALUES (" + std::to_string(n) + ", 'row')"; }
const char* const kSelect = "SELECT A, B FROM T WHERE A = 5";

// One open transaction, committed at the end, on both sides.
void BM_OciInsert(benchmark::State& state) {
  Library lib;
  int64_t n = 0;
  for (auto _ : state) lib.Run(Insert(n++));
  lib.Commit();
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_OciInsert);

void BM_EngineInsert(benchmark::State& state) {
  Engine engine;
  engine.Run("BEGIN");
  int64_t n = 0;
  for (auto _ : state) engine.Run(Insert(n++));
  engine.Run("COMMIT");
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EngineInsert);

// A point query on a table of 1000 rows (no index: both sides scan).
void BM_OciSelect(benchmark::State& state) {
  Library lib;
  for (int n = 0; n < 1000; ++n) lib.Run(Insert(n));
  lib.Commit();
  for (auto _ : state) benchmark::DoNotOptimize(lib.Query(kSelect));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_OciSelect);

void BM_EngineSelect(benchmark::State& state) {
  Engine engine;
  engine.Run("BEGIN");
  for (int n = 0; n < 1000; ++n) engine.Run(Insert(n));
  engine.Run("COMMIT");
  for (auto _ : state) benchmark::DoNotOptimize(engine.Run(kSelect));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EngineSelect);

// A logon as the database layer makes it, on a database with the default hash rounds: the
// ordinary session alone, and followed by the SYSDBA session with the same password. The
// process verified the password at its first logon, so these show what a session costs
// besides the hash; BM_LogonRefused (a wrong password, hashed every time) shows the hash.
const std::string& DefaultRoundsDatabase() {
  static zeltest::TempDir dir;
  static const std::string db = [] {
    const std::string path = (dir.path() / "db").string();
    char msg[256];
    if (zeloci_create_database(path.c_str(), "pw", msg, sizeof msg) != 0) throw std::runtime_error(msg);
    return path;
  }();
  return db;
}

void BM_Logon(benchmark::State& state) {
  for (auto _ : state) {
    zeltest::OciSession s;
    if (s.Connect(DefaultRoundsDatabase(), "SYS", "pw") != 0) return state.SkipWithError(s.ErrorText().c_str());
    if (state.range(0) && s.BeginSysdba() != OCI_SUCCESS) return state.SkipWithError(s.ErrorText().c_str());
    s.Disconnect();
  }
  state.SetLabel(state.range(0) ? "ordinary, then SYSDBA" : "ordinary");
}
BENCHMARK(BM_Logon)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_LogonRefused(benchmark::State& state) {
  for (auto _ : state) {
    zeltest::OciSession s;
    if (s.Connect(DefaultRoundsDatabase(), "SYS", "wrong") == 0) return state.SkipWithError("logon succeeded");
  }
}
BENCHMARK(BM_LogonRefused)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

// A whole logon (connect steps, session begin: one password hash) and disconnect on a
// database whose hashes take state.range(0) PBKDF2 rounds.
void BM_OciLogon(benchmark::State& state) {
  zeltest::TempDir dir;
  const std::string db = (dir.path() / "db").string();
  char msg[256];
  const zeloci_db_options options{static_cast<int>(state.range(0)), 1};
  if (zeloci_create_database_opt(db.c_str(), "pw", &options, msg, sizeof msg) != 0) throw std::runtime_error(msg);
  for (auto _ : state) {
    zeltest::OciSession s;
    if (s.Connect(db, "SYS", "pw") != 0) throw std::runtime_error("logon: " + s.ErrorText());
    s.Disconnect();
  }
}
BENCHMARK(BM_OciLogon)->Arg(zeltest::kTestHashRounds)->Arg(20000)->Arg(600000)->Unit(benchmark::kMillisecond);

}  // namespace
