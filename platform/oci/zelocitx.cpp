// zelocitx: Oracle transaction semantics over the engine's locks.
#include "zelocitx.hpp"

#include <algorithm>
#include <cstdlib>
#include <iterator>

#include "zelocicat.hpp"
#include "zelocierr.hpp"
#include "zelocifault.hpp"

namespace zeloci {

namespace {

// The errors of Oracle's parser: the statement text itself is wrong.
bool IsSyntaxError(int code) {
  static const int kCodes[] = {900, 901, 902, 903, 905, 906, 907, 908, 909, 911, 917, 921, 922, 923,
                               924, 925, 926, 927, 928, 933, 936, 972, 1740, 1741, 1756};
  return std::find(std::begin(kCodes), std::end(kCodes), code) != std::end(kCodes);
}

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
  // Oracle commits before a DDL statement runs, so a failing one still commits what came
  // before; one its parser refuses never runs and commits nothing. The statement runs in
  // a savepoint of the open transaction so that the choice can be made afterwards.
  const bool wasOpen = _open;
  Begin();
  Run(_db, "SAVEPOINT zel_statement");
  try {
    body();
  } catch (const OraError& e) {
    sqlite3_exec(_db, "ROLLBACK TO zel_statement; RELEASE zel_statement", nullptr, nullptr, nullptr);
    if (!IsSyntaxError(e.code())) Commit();
    else if (!wasOpen) Rollback();  // holds no write lock that nothing needs
    throw;
  } catch (...) {
    Rollback();
    throw;
  }
  Run(_db, "RELEASE zel_statement");
  Commit();
}

}  // namespace zeloci
