// zelocitx: Oracle transaction semantics over the engine's locks.
// DML opens a write transaction that lasts until COMMIT or ROLLBACK; each
// statement runs inside a savepoint so that a failure undoes only itself; DDL
// commits before and after. A write lock held by another connection is waited
// for up to ZEL_DB_LOCK_WAIT_MS milliseconds (default 5000), then ORA-00054.
// Readers never wait: every file keeps a write-ahead log, so a reader sees the last
// committed state and a writer commits while others read.
#ifndef ZELOCITX_HPP
#define ZELOCITX_HPP

#include <sqlite3.h>

#include <functional>

namespace zeloci {

class Transaction {
 public:
  explicit Transaction(sqlite3* db) : _db(db) {}

  // The lock wait of every connection, in milliseconds.
  static int LockWaitMs();

  bool open() const { return _open; }
  // Starts the write transaction unless one is open, waiting waitMs milliseconds for
  // another writer (the lock wait when negative; 0 is NOWAIT). Throws OraError 54.
  void Begin(int waitMs = -1);
  // Commits (the fault seam may fail it first); throws OraError and then stays open.
  void Commit();
  void Rollback();

  // Runs body as one statement: inside the open transaction, undone alone when it throws.
  void Statement(const std::function<void()>& body);
  // Runs body as DDL: it and what came before are committed, also when body fails, unless
  // body fails with a syntax error (then nothing is committed and the transaction stays open).
  void Ddl(const std::function<void()>& body);

 private:
  sqlite3* _db;
  bool _open = false;
};

}  // namespace zeloci

#endif
