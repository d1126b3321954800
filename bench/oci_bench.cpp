// The cost of the Oracle stand-in over the engine beneath it: the same INSERT and
// SELECT texts run through the call interface (lexer, translator, savepoint, handles,
// defines) and straight through the engine (prepare, step, finalize of the same SQL).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <stdexcept>
#include <string>

#include "oci.h"
#include "zeloci_admin.h"

namespace {

namespace fs = std::filesystem;

fs::path NewDir() {
  fs::path dir = fs::path(ZEL_BUILD_DIR) / "tmp" / ("oci_bench_" + std::to_string(std::random_device{}()));
  fs::create_directories(dir.parent_path());
  return dir;
}

// A logged-on session of the library on a fresh database with the table T.
class Library {
 public:
  Library() : _dir(NewDir()) {
    char msg[256];
    const zeloci_db_options options{1000, 1};
    if (zeloci_create_database_opt(_dir.c_str(), "pw", &options, msg, sizeof msg) != 0) throw std::runtime_error(msg);
    const std::string db = _dir.string();
    OCIInitialize(OCI_OBJECT, nullptr, nullptr, nullptr, nullptr);
    OCIEnvInit(&_env, OCI_DEFAULT, 0, nullptr);
    OCIHandleAlloc(_env, reinterpret_cast<dvoid**>(&_err), OCI_HTYPE_ERROR, 0, nullptr);
    OCIHandleAlloc(_env, reinterpret_cast<dvoid**>(&_server), OCI_HTYPE_SERVER, 0, nullptr);
    OCIHandleAlloc(_env, reinterpret_cast<dvoid**>(&_svc), OCI_HTYPE_SVCCTX, 0, nullptr);
    OCIHandleAlloc(_env, reinterpret_cast<dvoid**>(&_session), OCI_HTYPE_SESSION, 0, nullptr);
    OCIHandleAlloc(_env, reinterpret_cast<dvoid**>(&_stmt), OCI_HTYPE_STMT, 0, nullptr);
    if (OCIServerAttach(_server, _err, reinterpret_cast<const OraText*>(db.data()), static_cast<sb4>(db.size()), 0) ||
        OCIAttrSet(_svc, OCI_HTYPE_SVCCTX, _server, 0, OCI_ATTR_SERVER, _err) ||
        OCIAttrSet(_session, OCI_HTYPE_SESSION, const_cast<char*>("SYS"), 3, OCI_ATTR_USERNAME, _err) ||
        OCIAttrSet(_session, OCI_HTYPE_SESSION, const_cast<char*>("pw"), 2, OCI_ATTR_PASSWORD, _err) ||
        OCISessionBegin(_svc, _err, _session, OCI_CRED_RDBMS, OCI_DEFAULT) ||
        OCIAttrSet(_svc, OCI_HTYPE_SVCCTX, _session, 0, OCI_ATTR_SESSION, _err))
      throw std::runtime_error("logon failed");
    Run("CREATE TABLE T (A INTEGER, B VARCHAR2(20))", 1);
  }
  ~Library() {
    OCISessionEnd(_svc, _err, _session, OCI_DEFAULT);
    OCIServerDetach(_server, _err, OCI_DEFAULT);
    OCIHandleFree(_env, OCI_HTYPE_ENV);
    std::error_code ec;
    fs::remove_all(_dir, ec);
  }
  void Run(const std::string& sql, ub4 iters) {
    if (OCIStmtPrepare(_stmt, _err, reinterpret_cast<const OraText*>(sql.data()), static_cast<ub4>(sql.size()),
                       OCI_NTV_SYNTAX, OCI_DEFAULT) ||
        OCIStmtExecute(_svc, _stmt, _err, iters, 0, nullptr, nullptr, OCI_DEFAULT))
      throw std::runtime_error("failed: " + sql);
  }
  // Executes a query, defines A and B, fetches every row; returns the row count.
  int Query(const std::string& sql) {
    Run(sql, 0);
    sb4 a = 0;
    char b[32];
    sb2 ind[2];
    OCIDefine* d = nullptr;
    OCIDefineByPos(_stmt, &d, _err, 1, &a, sizeof a, SQLT_INT, &ind[0], nullptr, nullptr, OCI_DEFAULT);
    OCIDefineByPos(_stmt, &d, _err, 2, b, sizeof b, SQLT_STR, &ind[1], nullptr, nullptr, OCI_DEFAULT);
    int rows = 0;
    while (OCIStmtFetch(_stmt, _err, 1, OCI_FETCH_NEXT, OCI_DEFAULT) == OCI_SUCCESS) ++rows;
    return rows;
  }
  void Commit() { OCITransCommit(_svc, _err, OCI_DEFAULT); }

 private:
  fs::path _dir;
  OCIEnv* _env = nullptr;
  OCIError* _err = nullptr;
  OCIServer* _server = nullptr;
  OCISvcCtx* _svc = nullptr;
  OCISession* _session = nullptr;
  OCIStmt* _stmt = nullptr;
};

// The engine alone, configured as the library's test databases are (no disk waits).
class Engine {
 public:
  Engine() : _dir(NewDir()) {
    fs::create_directories(_dir);
    if (sqlite3_open((_dir / "bench.db").c_str(), &_db) != SQLITE_OK) throw std::runtime_error("open failed");
    Run("PRAGMA synchronous = OFF");
    Run("CREATE TABLE T (A INTEGER, B VARCHAR2(20))");
  }
  ~Engine() {
    sqlite3_close(_db);
    std::error_code ec;
    fs::remove_all(_dir, ec);
  }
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
  fs::path _dir;
  sqlite3* _db = nullptr;
};

std::string Insert(int64_t n) { return "INSERT INTO T (A, B) VALUES (" + std::to_string(n) + ", 'row')"; }
const char* const kSelect = "SELECT A, B FROM T WHERE A = 5";

// One open transaction, committed at the end, on both sides.
void BM_OciInsert(benchmark::State& state) {
  Library lib;
  int64_t n = 0;
  for (auto _ : state) lib.Run(Insert(n++), 1);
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
  for (int n = 0; n < 1000; ++n) lib.Run(Insert(n), 1);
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

}  // namespace
