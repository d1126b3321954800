// zelocises: one database session: its own engine connection with the catalog as
// main database and every user's schema attached under the user's name.
#ifndef ZELOCISES_HPP
#define ZELOCISES_HPP

#include <sqlite3.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "zelocicat.hpp"
#include "zelociseq.hpp"
#include "zelocisql.hpp"
#include "zelocitx.hpp"

namespace zeloci {

struct Value {
  enum Type { Null, Integer, Real, Text, Blob } type = Null;
  int64_t i = 0;
  double r = 0;
  std::string s;  // Text and Blob
};

struct Result {
  bool query = false;
  int stmtType = 0;                  // OCI_STMT_*
  std::vector<std::string> columns;  // names as the query gives them
  std::vector<std::vector<Value>> rows;
  int64_t rowCount = 0;              // rows changed by DML
};

class Session {
 public:
  // Logs on: ORA-01017 for a wrong user or password, ORA-01031 for SYSDBA without the privilege.
  static std::unique_ptr<Session> Open(const std::string& dir, const std::string& user,
                                       const std::string& password, bool sysdba);
  ~Session();  // rolls back what is still open
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // Runs one Oracle statement. Throws OraError.
  Result Execute(const std::string& sql);
  void Commit() { _tx.Commit(); }
  void Rollback() { _tx.Rollback(); }

  const std::string& user() const { return _user.name; }
  const std::string& schema() const { return _schema; }
  bool sysdba() const { return _sysdba; }
  bool dba() const { return _user.dba || _sysdba; }
  const std::string& dir() const { return _dir; }
  sqlite3* db() const { return _db; }
  Catalog catalog() const { return Catalog(_db); }
  Transaction& tx() { return _tx; }
  NameContext Names();

  // Runs engine SQL built from a user statement (authorizer on); rows go to result when given.
  void RunUserSql(const std::string& sql, Result* result);
  // Runs an engine ALTER TABLE built from a user statement (authorizer on, the engine's own steps allowed).
  // Without recheckRows the engine's test of every existing row against the table's checks
  // (its quick_check) finds nothing, for an ADD whose new value the caller has tested.
  void RunAlterTable(const std::string& sql, bool recheckRows = true);
  // Replaces the text from by to in the engine's definition of a table of the schema: the
  // library's own change, for what the engine's ALTER TABLE cannot say.
  void ReplaceInTableDefinition(const std::string& owner, const std::string& table, const std::string& from,
                                const std::string& to);
  // True when an object (table, view or index) of that name exists in the schema.
  bool ObjectExists(const std::string& owner, const std::string& name, const char* kind = nullptr) {
    return EngineObjectExists(owner, EngineName(name), kind);
  }
  // The same for a name as the engine holds it (the stand-in's own objects).
  bool EngineObjectExists(const std::string& owner, const std::string& engineName, const char* kind = nullptr);
  // The columns of a table with their declared types (upper case), in order.
  std::vector<std::pair<std::string, std::string>> Columns(const std::string& owner, const std::string& table);
  // True when a table of the schema has a column of that type.
  bool TypeInUse(const std::string& owner, const std::string& type);
  // True when the table has no rows.
  bool IsEmpty(const std::string& owner, const std::string& table);
  // Attaches a schema created during this session (after its DDL has committed).
  void AttachSchema(const UserRecord& user);
  // Makes the dictionary views again, for what the catalog or the attached schemas gained.
  void RefreshDictionary();
  // Work to do once the running DDL has committed.
  void AfterCommit(std::function<void()> f) { _afterCommit.push_back(std::move(f)); }

 private:
  // Execute for each kind of statement.
  void ExecuteQuery(const std::vector<Token>& tokens, Result& result);
  void ExecuteDml(const std::vector<Token>& tokens, Result& result);
  void ExecuteTransactionEnd(const std::vector<Token>& tokens);  // COMMIT, ROLLBACK
  void ExecuteLockTable(const std::vector<Token>& tokens);
  void ExecuteDdl(const std::vector<Token>& tokens, const std::string& sql, Result& result);
  // Oracle's errors for anything after the statement's end at tokens[i].
  static void ExpectEnd(const std::vector<Token>& tokens, size_t i);
  Session() : _tx(nullptr) {}
  static int Authorize(void* self, int action, const char* a, const char* b, const char* db, const char* view);
  // True when SQL built from a user's statement may touch the engine database db (through view).
  bool MayUse(const std::string& db, const char* view) const;
  [[noreturn]] void ThrowUserError(int rc);
  // Runs an UPDATE that the engine refused with ORA-00001 again, its keys checked at the
  // end: updatedRows from Translator::UpdatedRows.
  void UpdateAsAWhole(const std::string& updatedRows, Result* result);
  // Runs a DML statement with its foreign keys checked when it is done, as Oracle does, and
  // names the failing side: ORA-02291 for a row without its parent, ORA-02292 for a parent
  // removed under its children.
  void RunWithKeysAtTheEnd(const std::function<void()>& statement);
  // seq.NEXTVAL or seq.CURRVAL met in the statement being translated: ZEL_SEQUENCE(id).
  std::string SequenceReference(const std::string& owner, const std::string& name, bool next);
  // The value of ZEL_SEQUENCE(id) for the row being made. Throws OraError.
  int64_t SequenceValue(int64_t id);
  // Makes the indexes wished for the views the statement being prepared reads (zelociidx);
  // true when it made any.
  bool MakeWishedIndexes();

  sqlite3* _db = nullptr;
  Transaction _tx;
  std::string _dir;
  UserRecord _user;
  std::string _schema;
  bool _sysdba = false;
  bool _sync = true;               // the database's commits wait for the disk
  bool _userSql = false;           // the authorizer guards only user statements
  bool _alteringTable = false;     // RunAlterTable is running
  bool _recheckRows = true;        // ... and lets the engine test the rows already there
  bool _ddl = false;               // a DDL statement is running
  std::string _denied;             // what the authorizer refused last
  std::set<std::string> _viewsRead;  // views the statement being prepared reads through
  std::vector<std::string> _attached;
  bool _dictionary = false;        // the dictionary views exist
  std::vector<std::function<void()>> _afterCommit;
  std::string _targetOwner, _targetTable;
  bool _updating = false;  // the DML running is an UPDATE
  bool _deleting = false;  // the DML running is a DELETE

  // Oracle takes one number per row of a statement, however often the row names
  // NEXTVAL, and CURRVAL in that row is the same number. The engine computes the
  // references of a row one after the other, so each row uses `refs` calls.
  struct SequenceUse {
    SequenceRecord sequence;
    int refs = 0;       // NEXTVAL and CURRVAL in the statement
    bool next = false;  // NEXTVAL among them
    int64_t calls = 0;
    int64_t value = 0;
  };
  std::map<int64_t, SequenceUse> _statementSequences;  // by sequence id
  std::map<int64_t, int64_t> _currval;                 // the session's last NEXTVAL of each
  std::unique_ptr<SequenceNumbers> _sequenceNumbers;   // opened with the first NEXTVAL
};

// The name prefix of the check that stands for NOT NULL on a column added to a table.
inline constexpr const char* kAddedNotNull = "ZEL_NN_";

// The DDL statements (zelociddl.cpp): runs one, tokens from its text.
void RunDdl(Session& session, const std::vector<Token>& tokens, const std::string& text, Result& result);

}  // namespace zeloci

#endif
