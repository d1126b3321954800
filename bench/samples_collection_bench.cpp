// Collection B on a runtime database with a million audit-trail and list rows:
// through our call interface, and the same updates straight into SQLite on an
// identical copy. The difference is what the call interface costs.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <filesystem>
#include <stdexcept>
#include <string>

#include "oci.h"
#include "zelsqllgn.hpp"
#include "zelkproc.hpp"
#include "zeltestoci.hpp"
#include "zeltestsample.hpp"
#include "zelzmcol.hpp"

namespace fs = std::filesystem;

namespace {

using zeltest::kSampleOwner;
using zeltest::kSamplePassword;

std::string Statement(int32_t i) { return zeltest::WithSchema(ZelMigCollectionB[i], kSampleOwner); }

// The base database: a 3.3.0 sample of a million rows after collection A (the state
// in which B runs), built once per run of this program.
const fs::path& BaseDatabase() {
  static const fs::path base = [] {
    fs::path dir = fs::path(ZEL_BUILD_DIR) / "bench-samples" / "rt-1m";
    auto r = zeltest::MakeSample(dir, "332", 1000000);
    if (r.exitCode != 0) throw std::runtime_error("mksample.sh failed: " + r.out + r.err);
    return dir;
  }();
  return base;
}

fs::path FreshCopy() {
  fs::path copy = BaseDatabase().string() + "-copy";
  fs::remove_all(copy);
  fs::copy(BaseDatabase(), copy, fs::copy_options::recursive);
  return copy;
}

void Check(ZelSqlLogon& logon, sword status, const std::string& what) {
  if (status == OCI_SUCCESS || status == OCI_SUCCESS_WITH_INFO) return;
  throw std::runtime_error(what + ": " + logon.ErrorText());
}

void CollectionBThroughCallInterface(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    ZelSqlLogon logon;
    if (logon.Connect(FreshCopy().string(), kSampleOwner, kSamplePassword) != 0)
      Check(logon, logon.status, logon.FailedCall());
    state.ResumeTiming();

    for (int32_t i = 0; i < ZEL_MIG_COLLECTION_B_COUNT; ++i) {
      std::string s = Statement(i);
      Check(logon, OCIStmtPrepare(logon.stmt, logon.err, reinterpret_cast<const OraText*>(s.c_str()),
                                  static_cast<ub4>(s.size()), OCI_NTV_SYNTAX, OCI_DEFAULT), "prepare");
      Check(logon, OCIStmtExecute(logon.svc, logon.stmt, logon.err, 1, 0, nullptr, nullptr, OCI_DEFAULT), s);
    }
    Check(logon, OCITransCommit(logon.svc, logon.err, OCI_DEFAULT), "commit");

    state.PauseTiming();
    logon.Disconnect();
    state.ResumeTiming();
  }
}

// The schema owner's own SQLite file inside the database directory: the catalog
// names it after the user's id.
fs::path SchemaFile(const fs::path& db) {
  sqlite3* cat = nullptr;
  std::string file;
  if (sqlite3_open_v2((db / "catalog.db").c_str(), &cat, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* q = nullptr;
    if (sqlite3_prepare_v2(cat, "SELECT 'schema_' || id || '.db' FROM zel_users WHERE name = ?1", -1, &q,
                           nullptr) == SQLITE_OK) {
      sqlite3_bind_text(q, 1, kSampleOwner, -1, SQLITE_STATIC);
      if (sqlite3_step(q) == SQLITE_ROW) file = reinterpret_cast<const char*>(sqlite3_column_text(q, 0));
    }
    sqlite3_finalize(q);
  }
  sqlite3_close(cat);
  if (file.empty() || !fs::is_regular_file(db / file))
    throw std::runtime_error("no file of schema " + std::string(kSampleOwner) + " in " + db.string());
  return db / file;
}

void Exec(sqlite3* db, const std::string& sql) {
  char* msg = nullptr;
  if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &msg) != SQLITE_OK) {
    std::string text = msg ? msg : "?";
    sqlite3_free(msg);
    throw std::runtime_error(sql + ": " + text);
  }
}

void CollectionBDirectlyInSQLite(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    fs::path file = SchemaFile(FreshCopy());
    sqlite3* db = nullptr;
    if (sqlite3_open(":memory:", &db) != SQLITE_OK) throw std::runtime_error("sqlite3_open");
    Exec(db, "ATTACH DATABASE '" + file.string() + "' AS " + kSampleOwner);
    state.ResumeTiming();

    Exec(db, "BEGIN");
    for (int32_t i = 0; i < ZEL_MIG_COLLECTION_B_COUNT; ++i) Exec(db, Statement(i));
    Exec(db, "COMMIT");

    state.PauseTiming();
    sqlite3_close(db);
    state.ResumeTiming();
  }
}

}  // namespace

BENCHMARK(CollectionBThroughCallInterface)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(CollectionBDirectlyInSQLite)->Unit(benchmark::kMillisecond)->Iterations(3);
