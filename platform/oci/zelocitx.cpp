// zelocitx: Oracle transaction semantics over the engine's locks.
#include "zelocitx.hpp"

#include <cstdlib>

#include "zelocicat.hpp"
#include "zelocierr.hpp"
#include "zelocifault.hpp"

namespace zeloci {

namespace {

void Run(sqlite3* db, const char* sql) {
  int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) ThrowEngineError(db, rc);
}

}  // namespace

int Transaction::LockWaitMs() {
  const char* v = std::getenv("ZEL_DB_LOCK_WAIT_MS");
  if (v && *v) {
    int ms = std::atoi(v);
    if (ms >= 0) return ms;
  }
  return 5000;
}

void Transaction::Begin(int waitMs) {
  if (_open) return;
  if (waitMs < 0) {
    Run(_db, "BEGIN IMMEDIATE");
  } else {
    sqlite3_busy_timeout(_db, waitMs);
    int rc = sqlite3_exec(_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    sqlite3_busy_timeout(_db, LockWaitMs());
    if (rc != SQLITE_OK) ThrowEngineError(_db, rc);
  }
  _open = true;
}

void Transaction::Commit() {
  if (!_open) return;
  Fault::BeforeCommit();
  Run(_db, "COMMIT");
  _open = false;
}

void Transaction::Rollback() {
  if (!_open) return;
  sqlite3_exec(_db, "ROLLBACK", nullptr, nullptr, nullptr);
  _open = false;
}

void Transaction::Statement(const std::function<void()>& body) {
  Begin();
  Run(_db, "SAVEPOINT zel_statement");
  try {
    body();
  } catch (...) {
    sqlite3_exec(_db, "ROLLBACK TO zel_statement; RELEASE zel_statement", nullptr, nullptr, nullptr);
    throw;
  }
  Run(_db, "RELEASE zel_statement");
}

void Transaction::Ddl(const std::function<void()>& body) {
  Commit();
  Begin();
  try {
    body();
    Commit();
  } catch (...) {
    Rollback();
    throw;
  }
}

}  // namespace zeloci
