// zelocises: one database session over its own engine connection.
#include "zelocises.hpp"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>

#include "zelocidic.hpp"
#include "zelocierr.hpp"
#include "zelocifault.hpp"
#include "zelocifun.hpp"
#include "zelocilex.hpp"

namespace zeloci {

namespace {

// The engine allows this many attached schema files per connection.
const int kMaxSchemas = 10;

// Statement types of OCI_ATTR_STMT_TYPE.
enum { kSelect = 1, kUpdate = 2, kDelete = 3, kInsert = 4, kCreate = 5, kDrop = 6, kAlter = 7 };

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

bool StartsWith(const std::string& s, const char* prefix) { return s.compare(0, std::strlen(prefix), prefix) == 0; }

// "A.B" of an engine message as Oracle prints a column: "A"."B".
std::string OracleColumn(const std::string& dotted) {
  std::string out = "\"";
  for (char c : dotted) out += c == '.' ? std::string("\".\"") : std::string(1, c);
  return out + "\"";
}

std::string After(const std::string& msg, const char* marker) {
  size_t at = msg.find(marker);
  return at == std::string::npos ? std::string() : msg.substr(at + std::strlen(marker));
}

// What the engine's own ALTER TABLE does besides the statement: it rewrites the text in the
// schema table with these functions and checks the existing rows with quick_check. Users
// reach none of it: defensive mode keeps the schema tables read-only to them, and a column's
// DEFAULT and CHECK may not read tables.
bool EngineAlterStep(int action, const char* a, const char* b) {
  static const char* const kFunctions[] = {"printf", "substr", "length", "glob", "like", "sqlite_drop_column",
                                           "sqlite_rename_quotefix", "sqlite_rename_test"};
  static const char* const kTables[] = {"sqlite_master", "sqlite_temp_master", "pragma_quick_check"};
  auto among = [](const char* name, auto& list) {
    return name && std::any_of(std::begin(list), std::end(list), [&](const char* x) { return std::strcmp(name, x) == 0; });
  };
  switch (action) {
    case SQLITE_FUNCTION: return among(b, kFunctions);
    case SQLITE_READ:
    case SQLITE_UPDATE: return among(a, kTables);
    case SQLITE_PRAGMA: return a && std::strcmp(a, "quick_check") == 0;
    default: return false;
  }
}

}  // namespace

std::unique_ptr<Session> Session::Open(const std::string& dir, const std::string& userIn,
                                       const std::string& password, bool sysdba) {
  std::unique_ptr<Session> s(new Session());
  s->_dir = dir;
  const std::string catalogFile = (std::filesystem::path(dir) / "catalog.db").string();
  int rc = sqlite3_open_v2(catalogFile.c_str(), &s->_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK) throw NoDatabase(dir);
  s->_tx = Transaction(s->_db);
  sqlite3_busy_timeout(s->_db, Transaction::LockWaitMs());
  sqlite3_extended_result_codes(s->_db, 1);
  sqlite3_db_config(s->_db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
  sqlite3_db_config(s->_db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
  sqlite3_db_config(s->_db, SQLITE_DBCONFIG_ENABLE_FKEY, 1, nullptr);
  // A double-quoted name is always a name, never a string.
  sqlite3_db_config(s->_db, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
  sqlite3_db_config(s->_db, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
  RegisterFunctions(s->_db);
  // LIKE compares case-sensitively, as Oracle's.
  ExecInternal(s->_db, "PRAGMA case_sensitive_like = ON");
  RegisterDictionaryFunctions(s->_db);

  // Oracle upper-cases a user name that is not quoted.
  const std::string user = Upper(userIn);
  Catalog cat(s->_db);
  NamingFile(catalogFile, [&] {
    s->_sync = cat.Sync();
    UseWriteAheadLog(s->_db, "main", s->_sync);
  });
  if (!cat.CheckPassword(user, password)) throw Ora(1017);
  s->_user = *cat.FindUser(user);
  if (sysdba && !s->_user.sysdba) throw Ora(1031);
  s->_sysdba = sysdba;
  s->_schema = sysdba ? "SYS" : s->_user.name;
  RegisterSessionFunctions(s->_db, &s->_schema);
  sqlite3_create_function_v2(
      s->_db, "ZEL_SEQUENCE", 1, SQLITE_UTF8 | SQLITE_DIRECTONLY, s.get(),
      [](sqlite3_context* ctx, int, sqlite3_value** argv) {
        try {
          sqlite3_result_int64(ctx, static_cast<Session*>(sqlite3_user_data(ctx))->SequenceValue(sqlite3_value_int64(argv[0])));
        } catch (const OraError& e) {
          sqlite3_result_error(ctx, e.what(), -1);
        }
      },
      nullptr, nullptr, nullptr);

  // LAST_NUMBER of the sequence dictionary views.
  sqlite3_create_function_v2(
      s->_db, "ZEL_SEQ_LAST", 1, SQLITE_UTF8 | SQLITE_DIRECTONLY, s.get(),
      [](sqlite3_context* ctx, int, sqlite3_value** argv) {
        try {
          const auto* session = static_cast<Session*>(sqlite3_user_data(ctx));
          if (std::optional<int64_t> last = LastSequenceNumber(session->_dir, sqlite3_value_int64(argv[0])))
            return sqlite3_result_int64(ctx, *last);
          sqlite3_result_null(ctx);
        } catch (const OraError& e) {
          sqlite3_result_error(ctx, e.what(), -1);
        }
      },
      nullptr, nullptr, nullptr);

  // The session's own schema first, then the others while the engine allows.
  std::vector<UserRecord> users = cat.Users();
  std::stable_partition(users.begin(), users.end(), [&](const UserRecord& u) { return u.name == s->_schema; });
  for (const UserRecord& u : users) {
    if (static_cast<int>(s->_attached.size()) >= kMaxSchemas) break;
    s->AttachSchema(u);
  }
  RemoveStaleSuperJournals(dir);
  // A query's work tables (UNION and DISTINCT sets, sorts, automatic indexes) and a
  // statement's undo stay in memory: spilled to a file beyond 2 MB, a set of a hundred
  // thousand rows costs twice as much per row as one of ten thousand. Set before the
  // temporary views below: changing it drops them.
  ExecInternal(s->_db, "PRAGMA temp_store = MEMORY");
  ExecInternal(s->_db, "CREATE TEMP VIEW \"DUAL\" AS SELECT 'X' AS DUMMY");
  CreateDictionary(s->_db, s->_attached, s->dba(), sysdba);
  s->_dictionary = true;
  if (sysdba) {
    ExecInternal(s->_db,
                 "CREATE TEMP VIEW \"DBA_DATA_FILES\" AS SELECT file_name AS FILE_NAME, file_id AS FILE_ID,"
                 " tablespace AS TABLESPACE_NAME, bytes AS BYTES, 'AVAILABLE' AS STATUS,"
                 " autoextensible AS AUTOEXTENSIBLE FROM main.zel_datafiles");
  }
  sqlite3_set_authorizer(s->_db, &Session::Authorize, s.get());
  return s;
}

Session::~Session() {
  _tx.Rollback();
  sqlite3_close_v2(_db);
}

void Session::AttachSchema(const UserRecord& user) {
  const std::string file = (std::filesystem::path(_dir) / Catalog::SchemaFile(user.id)).string();
  bool guard = _userSql;
  _userSql = false;
  NamingFile(file, [&] {
    ExecInternal(_db, "ATTACH DATABASE ?1 AS " + Quote(user.name), {file});
    UseWriteAheadLog(_db, Quote(user.name), _sync);
  });
  _userSql = guard;
  _attached.push_back(user.name);
  // A schema created during the session shows in its dictionary at once.
  RefreshDictionary();
}

void Session::RefreshDictionary() {
  if (_dictionary) CreateDictionary(_db, _attached, dba(), _sysdba);
}

NameContext Session::Names() {
  NameContext ctx;
  ctx.schema = _schema;
  ctx.anySchema = dba();
  ctx.sysdba = _sysdba;
  ctx.isSchema = [this](const std::string& owner) {
    return std::find(_attached.begin(), _attached.end(), owner) != _attached.end();
  };
  ctx.hasObject = [this](const std::string& owner, const std::string& name) { return ObjectExists(owner, name); };
  ctx.findType = [this](const std::string& owner, const std::string& name) {
    return catalog().FindType(owner, name);
  };
  ctx.columns = [this](const std::string& owner, const std::string& table) { return Columns(owner, table); };
  ctx.sequence = [this](const std::string& owner, const std::string& name, bool next) {
    return SequenceReference(owner, name, next);
  };
  return ctx;
}

std::string Session::SequenceReference(const std::string& ownerIn, const std::string& name, bool next) {
  const std::string owner = ownerIn.empty() ? _schema : ownerIn;
  // A DDL statement would keep the reference (a view, a default): Oracle refuses it there.
  if (_ddl) throw Ora(2287);
  std::optional<SequenceRecord> found;
  if (owner == _schema || dba()) found = FindSequence(_db, owner, name);
  if (!found) throw Ora(2289);
  SequenceUse& use = _statementSequences[found->id];
  use.sequence = *found;
  ++use.refs;
  use.next = use.next || next;
  return "ZEL_SEQUENCE(" + std::to_string(found->id) + ")";
}

int64_t Session::SequenceValue(int64_t id) {
  auto it = _statementSequences.find(id);
  // Only a reference the translation resolved, with its access check, reaches a sequence.
  if (it == _statementSequences.end()) throw Ora(904, "\"ZEL_SEQUENCE\"");
  SequenceUse& use = it->second;
  if (!use.next) {
    auto last = _currval.find(id);
    if (last == _currval.end()) throw Ora(8002, use.sequence.name);
    return last->second;
  }
  if (use.calls++ % use.refs == 0) {
    if (!_sequenceNumbers) _sequenceNumbers = std::make_unique<SequenceNumbers>(_dir, _sync);
    use.value = _sequenceNumbers->Next(use.sequence);
    _currval[id] = use.value;
  }
  return use.value;
}

int Session::Authorize(void* self, int action, const char* a, const char* b, const char* db, const char* view) {
  Session* s = static_cast<Session*>(self);
  // Only SQL built from a user's statement is checked, DDL included: the library's own
  // catalog work runs as bound statements outside it.
  if (!s->_userSql) return SQLITE_OK;
  // IGNORE turns the engine's quick_check into a pragma that returns no rows: nothing failed.
  if (s->_alteringTable && !s->_recheckRows && action == SQLITE_PRAGMA && a && std::strcmp(a, "quick_check") == 0)
    return SQLITE_IGNORE;
  if (s->_alteringTable && EngineAlterStep(action, a, b)) return SQLITE_OK;
  switch (action) {
    case SQLITE_PRAGMA:
      // The dictionary views list the columns and indexes of the schemas the session may read
      // (the engine asks outside of the view).
      if (a && (std::strcmp(a, "table_info") == 0 || std::strcmp(a, "index_list") == 0) && db &&
          (s->_schema == OracleName(db) || (s->dba() && std::strcmp(db, "main") != 0 && std::strcmp(db, "temp") != 0)))
        return SQLITE_OK;
      s->_denied = "statement";
      return SQLITE_DENY;
    case SQLITE_ATTACH:
    case SQLITE_DETACH:
      s->_denied = "statement";
      return SQLITE_DENY;
    case SQLITE_FUNCTION:
      if (b && AllowedFunction(Upper(b))) return SQLITE_OK;
      if (b && view && IsDictionaryView(view) && DictionaryFunction(Upper(b))) return SQLITE_OK;
      s->_denied = std::string("function ") + (b ? b : "");
      return SQLITE_DENY;
    case SQLITE_TRANSACTION:
    case SQLITE_SAVEPOINT:
      return SQLITE_OK;
    default:
      break;
  }
  if (action == SQLITE_READ && view) s->_viewsRead.insert(OracleName(view));
  if (!db || s->MayUse(OracleName(db), view)) return SQLITE_OK;
  s->_denied = "table";
  return SQLITE_DENY;
}

bool Session::MayUse(const std::string& db, const char* view) const {
  if (db == "temp") return true;  // DUAL and the dictionary views
  // The catalog is reachable only through the data dictionary views.
  if (db == "main") return view && (std::strcmp(view, "DBA_DATA_FILES") == 0 || IsDictionaryView(view));
  return db == _schema || dba();
}

void Session::ThrowUserError(int rc) {
  const std::string msg = sqlite3_errmsg(_db);
  if (StartsWith(msg, "ORA-")) throw OraError(std::atoi(msg.c_str() + 4), msg);
  const int primary = rc & 0xFF;
  if (primary == SQLITE_AUTH || StartsWith(msg, "not authorized")) {
    if (StartsWith(_denied, "function ")) throw Ora(904, OracleColumn(Upper(_denied.substr(9))));
    if (_denied == "table") throw Ora(942);
    throw Ora(1031);
  }
  if (primary == SQLITE_CONSTRAINT) {
    // A NOT NULL column added to a table is a named check (zelociddl.cpp).
    const std::string added = After(msg, (std::string("CHECK constraint failed: ") + kAddedNotNull).c_str());
    if (rc == SQLITE_CONSTRAINT_NOTNULL || (rc == SQLITE_CONSTRAINT_CHECK && !added.empty())) {
      std::string col = rc == SQLITE_CONSTRAINT_NOTNULL ? OracleName(After(msg, "failed: ")) : _targetTable + "." + added;
      throw Ora(_updating ? 1407 : 1400, OracleColumn(_targetOwner + "." + col));
    }
    if (rc == SQLITE_CONSTRAINT_UNIQUE || rc == SQLITE_CONSTRAINT_PRIMARYKEY)
      throw Ora(1, _targetOwner + "." + OracleName(After(msg, "failed: ")));
    if (rc == SQLITE_CONSTRAINT_FOREIGNKEY) throw Ora(2291);
    throw Ora(2290);
  }
  if (StartsWith(msg, "no such table") || StartsWith(msg, "no such view")) throw Ora(942);
  if (StartsWith(msg, "no such column: ")) throw Ora(904, OracleColumn(OracleName(After(msg, "no such column: "))));
  if (StartsWith(msg, "no such function: ")) throw Ora(904, OracleColumn(Upper(After(msg, "no such function: "))));
  if (StartsWith(msg, "wrong number of arguments")) throw Ora(909);
  if (msg.find("already exists") != std::string::npos || StartsWith(msg, "there is already")) throw Ora(955);
  if (StartsWith(msg, "duplicate column name")) throw Ora(1430);
  if (StartsWith(msg, "ambiguous column name")) throw Ora(918);
  if (msg.find("misuse of aggregate") != std::string::npos) throw Ora(934);
  if (msg.find("values were supplied") != std::string::npos || msg.find("values for") != std::string::npos) {
    // "table T has N columns but M values were supplied" / "[table Q has] M values for N columns"
    const size_t at = msg.find(" values for ");
    const size_t count = at == std::string::npos ? 0 : msg.find_last_not_of("0123456789", at - 1) + 1;
    throw Ora(at != std::string::npos && std::atoi(msg.c_str() + count) > std::atoi(After(msg, "for ").c_str())
                  ? 913
                  : 947);
  }
  if (msg.find("cannot reference objects in database") != std::string::npos) throw Ora(3001);
  if (msg.find("syntax error") != std::string::npos || msg.find("incomplete input") != std::string::npos)
    throw Ora(900);
  if (msg.find("NOT NULL column with default value NULL") != std::string::npos) throw Ora(1758);
  // ALTER TABLE ... ADD with a default such as SYSDATE: the engine cannot.
  if (msg.find("non-constant default") != std::string::npos) throw Ora(3001);
  ThrowEngineError(_db, rc);
}

bool Session::MakeWishedIndexes() {
  std::vector<Catalog::IndexWish> wishes;
  for (const std::string& view : _viewsRead)
    for (Catalog::IndexWish& w : catalog().IndexWishes(view)) wishes.push_back(std::move(w));
  _viewsRead.clear();
  if (wishes.empty()) return false;
  const bool own = !_tx.open();
  if (own) {
    try {
      _tx.Begin(0);
    } catch (const OraError&) {
      return false;  // another session writes: a reader never waits, it reads without the index
    }
  }
  try {
    for (const Catalog::IndexWish& w : wishes) {
      ExecInternal(_db, w.statement);
      catalog().IndexMade(w);
    }
    if (own) _tx.Commit();
  } catch (...) {
    if (own) _tx.Rollback();
    throw;
  }
  return true;
}

void Session::RunUserSql(const std::string& sql, Result* result) {
  _denied.clear();
  _viewsRead.clear();
  sqlite3_stmt* st = nullptr;
  int rc = SQLITE_OK;
  for (int attempt = 0; attempt < 2; ++attempt) {
    _userSql = true;
    rc = sqlite3_prepare_v2(_db, sql.c_str(), static_cast<int>(sql.size()), &st, nullptr);
    _userSql = false;
    if (rc != SQLITE_OK) ThrowUserError(rc);
    // A view read for the first time gets the indexes its subqueries need, then the
    // statement is planned again with them.
    if (attempt > 0 || _ddl || _viewsRead.empty() || !MakeWishedIndexes()) break;
    sqlite3_finalize(st);
    st = nullptr;
  }
  _userSql = true;
  std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> guard(st, sqlite3_finalize);
  if (result && result->query) {
    for (int c = 0; c < sqlite3_column_count(st); ++c) result->columns.push_back(OracleName(sqlite3_column_name(st, c)));
  }
  while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    if (!result) continue;
    std::vector<Value> row(static_cast<size_t>(sqlite3_column_count(st)));
    for (int c = 0; c < sqlite3_column_count(st); ++c) {
      Value& v = row[static_cast<size_t>(c)];
      switch (sqlite3_column_type(st, c)) {
        case SQLITE_INTEGER: v.type = Value::Integer; v.i = sqlite3_column_int64(st, c); break;
        case SQLITE_FLOAT: v.type = Value::Real; v.r = sqlite3_column_double(st, c); break;
        case SQLITE_TEXT:
          v.type = Value::Text;
          v.s.assign(reinterpret_cast<const char*>(sqlite3_column_text(st, c)), static_cast<size_t>(sqlite3_column_bytes(st, c)));
          if (v.s.empty()) v.type = Value::Null;  // Oracle has no empty strings
          break;
        case SQLITE_BLOB: {
          v.type = Value::Blob;
          const void* p = sqlite3_column_blob(st, c);
          if (p) v.s.assign(static_cast<const char*>(p), static_cast<size_t>(sqlite3_column_bytes(st, c)));
          break;
        }
        default: break;
      }
    }
    result->rows.push_back(std::move(row));
  }
  _userSql = false;
  if (rc != SQLITE_DONE) ThrowUserError(rc);
  if (result && !result->query) result->rowCount += sqlite3_changes(_db);
}

void Session::UpdateAsAWhole(const std::string& updatedRows, Result* result) {
  // The rows as the statement makes them, then out with the old and in with the new: the
  // keys are checked once every row has its new values. The engine undid the failed try.
  const std::string table = Quote(_targetOwner) + "." + Quote(_targetTable);
  const char* const kRows = "temp.zel_updated_rows";
  RunUserSql(std::string("CREATE TEMP TABLE ") + kRows + " AS " + updatedRows, nullptr);
  struct DropRows {
    sqlite3* db;
    ~DropRows() { sqlite3_exec(db, "DROP TABLE IF EXISTS temp.zel_updated_rows", nullptr, nullptr, nullptr); }
  } drop{_db};
  std::vector<std::string> columns;
  for (const auto& column : Columns(_targetOwner, _targetTable)) columns.push_back(Quote(column.first));
  const std::string list = JoinList(columns, ", ");
  RunUserSql("DELETE FROM " + table + " WHERE rowid IN (SELECT " + Translator::kUpdatedRowid + " FROM " + kRows + ")",
             nullptr);
  RunUserSql("INSERT INTO " + table + " (" + list + ") SELECT " + list + " FROM " + kRows, result);
}

void Session::RunWithKeysAtTheEnd(const std::function<void()>& statement) {
  // The engine's deferred keys count the rows left without a parent; every key is checked
  // at once otherwise, so the count is 0 when a statement begins. The pragma lasts until the
  // transaction ends: it is set back at once so that nothing else runs deferred.
  struct Deferred {
    sqlite3* db;
    explicit Deferred(sqlite3* db) : db(db) { ExecInternal(db, "PRAGMA defer_foreign_keys = ON"); }
    ~Deferred() { sqlite3_exec(db, "PRAGMA defer_foreign_keys = OFF", nullptr, nullptr, nullptr); }
  } deferred(_db);
  statement();
  int open = 0, highwater = 0;
  sqlite3_db_status(_db, SQLITE_DBSTATUS_DEFERRED_FKS, &open, &highwater, 0);
  if (open == 0) return;
  // Rows of the target that lack a parent are its own fault; else it removed a parent.
  bool orphans = false;
  if (!_deleting) {
    sqlite3_stmt* st = nullptr;
    const std::string check = "PRAGMA " + Quote(_targetOwner) + ".foreign_key_check(" + QuoteLiteral(EngineName(_targetTable)) + ")";
    if (sqlite3_prepare_v2(_db, check.c_str(), -1, &st, nullptr) != SQLITE_OK) ThrowEngineError(_db, sqlite3_errcode(_db));
    orphans = sqlite3_step(st) == SQLITE_ROW;
    sqlite3_finalize(st);
  }
  throw Ora(orphans ? 2291 : 2292);
}

void Session::RunAlterTable(const std::string& sql, bool recheckRows) {
  _alteringTable = true;
  _recheckRows = recheckRows;
  try {
    RunUserSql(sql, nullptr);
  } catch (...) {
    _alteringTable = false;
    _recheckRows = true;
    throw;
  }
  _alteringTable = false;
  _recheckRows = true;
}

void Session::ReplaceInTableDefinition(const std::string& owner, const std::string& table, const std::string& from,
                                       const std::string& to) {
  // The engine's documented way to change a definition it has no ALTER for: the schema
  // table written directly (defensive mode off for this step only), then a new schema
  // version, so that every connection reads the definition again.
  struct Writable {
    sqlite3* db;
    std::string schema;
    Writable(sqlite3* db, std::string schema) : db(db), schema(std::move(schema)) {
      sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 0, nullptr);
      ExecInternal(db, "PRAGMA " + this->schema + ".writable_schema = ON");
    }
    ~Writable() {
      sqlite3_exec(db, ("PRAGMA " + schema + ".writable_schema = RESET").c_str(), nullptr, nullptr, nullptr);
      sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    }
  } writable(_db, Quote(owner));
  ExecInternal(_db, "UPDATE " + writable.schema + ".sqlite_schema SET sql = replace(sql, ?1, ?2)"
               " WHERE type = 'table' AND name = ?3", {from, to, EngineName(table)});
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(_db, ("PRAGMA " + writable.schema + ".schema_version").c_str(), -1, &st, nullptr) != SQLITE_OK)
    ThrowEngineError(_db, sqlite3_errcode(_db));
  const int64_t version = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int64(st, 0) : 0;
  sqlite3_finalize(st);
  ExecInternal(_db, "PRAGMA " + writable.schema + ".schema_version = " + std::to_string(version + 1));
}

bool Session::EngineObjectExists(const std::string& owner, const std::string& name, const char* kind) {
  if (std::find(_attached.begin(), _attached.end(), owner) == _attached.end()) return false;
  sqlite3_stmt* st = nullptr;
  // As the engine finds names: an Oracle name with a lower-case letter has a '"' in the
  // engine's, which no other name meets.
  std::string sql = "SELECT type FROM " + Quote(owner) + ".sqlite_schema WHERE name = ?1 COLLATE NOCASE";
  if (sqlite3_prepare_v2(_db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) ThrowEngineError(_db, sqlite3_errcode(_db));
  sqlite3_bind_text(st, 1, name.c_str(), -1, SQLITE_TRANSIENT);
  bool found = false;
  while (sqlite3_step(st) == SQLITE_ROW) {
    const char* type = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    if (!kind || (type && std::strcmp(type, kind) == 0)) found = true;
  }
  sqlite3_finalize(st);
  return found;
}

std::vector<std::pair<std::string, std::string>> Session::Columns(const std::string& owner, const std::string& table) {
  std::vector<std::pair<std::string, std::string>> out;
  if (std::find(_attached.begin(), _attached.end(), owner) == _attached.end()) return out;
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(_db, "SELECT name, upper(type) FROM pragma_table_info(?1, ?2)", -1, &st, nullptr) != SQLITE_OK)
    ThrowEngineError(_db, sqlite3_errcode(_db));
  sqlite3_bind_text(st, 1, EngineName(table).c_str(), -1, SQLITE_TRANSIENT);
  sqlite3_bind_text(st, 2, EngineName(owner).c_str(), -1, SQLITE_TRANSIENT);
  while (sqlite3_step(st) == SQLITE_ROW) {
    const unsigned char* type = sqlite3_column_text(st, 1);
    out.emplace_back(OracleName(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))),
                     type ? reinterpret_cast<const char*>(type) : "");
  }
  sqlite3_finalize(st);
  return out;
}

bool Session::TypeInUse(const std::string& owner, const std::string& type) {
  if (std::find(_attached.begin(), _attached.end(), owner) == _attached.end()) return false;
  sqlite3_stmt* st = nullptr;
  const std::string sql = "SELECT 1 FROM " + Quote(owner) + ".sqlite_schema AS s, pragma_table_info(s.name, ?2) AS c"
                          " WHERE s.type = 'table' AND upper(c.type) = ?1 LIMIT 1";
  if (sqlite3_prepare_v2(_db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) ThrowEngineError(_db, sqlite3_errcode(_db));
  sqlite3_bind_text(st, 1, type.c_str(), -1, SQLITE_TRANSIENT);
  sqlite3_bind_text(st, 2, EngineName(owner).c_str(), -1, SQLITE_TRANSIENT);
  const bool used = sqlite3_step(st) == SQLITE_ROW;
  sqlite3_finalize(st);
  return used;
}

bool Session::IsEmpty(const std::string& owner, const std::string& table) {
  Result rows;
  rows.query = true;
  RunUserSql("SELECT 1 FROM " + Quote(owner) + "." + Quote(table) + " LIMIT 1", &rows);
  return rows.rows.empty();
}

Result Session::Execute(const std::string& sql) {
  Result result;
  Fault::BeforeStatement();
  _statementSequences.clear();
  std::vector<Token> tokens = Lex(sql);
  const Token& first = tokens[0];
  if (first.kind == Tok::End) throw Ora(900);
  if (first.is("SELECT") || first.is("WITH") || first.is("(")) {
    ExecuteQuery(tokens, result);
  } else if (first.is("INSERT") || first.is("UPDATE") || first.is("DELETE")) {
    ExecuteDml(tokens, result);
  } else if (first.is("COMMIT") || first.is("ROLLBACK")) {
    ExecuteTransactionEnd(tokens);
  } else if (first.is("LOCK")) {
    ExecuteLockTable(tokens);
  } else if (first.is("CREATE") || first.is("ALTER") || first.is("DROP") || first.is("GRANT") ||
             first.is("TRUNCATE")) {
    ExecuteDdl(tokens, sql, result);
  } else if (first.is("BEGIN") || first.is("DECLARE") || first.is("MERGE") || first.is("SAVEPOINT") ||
             first.is("REVOKE") || first.is("COMMENT") || first.is("RENAME")) {
    throw Ora(3001);
  } else {
    throw Ora(900);
  }
  return result;
}

void Session::ExpectEnd(const std::vector<Token>& tokens, size_t i) {
  if (tokens[i].is(";")) throw Ora(911);
  if (tokens[i].kind != Tok::End) throw Ora(933);
}

void Session::ExecuteQuery(const std::vector<Token>& tokens, Result& result) {
  Translator tr(tokens, Names());
  size_t i = 0;
  std::string q = tr.Query(i);
  ExpectEnd(tokens, i);
  result.query = true;
  result.stmtType = kSelect;
  if (tr.forUpdate()) _tx.Begin(tr.lockWaitMs());
  RunUserSql(q, &result);
}

void Session::ExecuteDml(const std::vector<Token>& tokens, Result& result) {
  Translator tr(tokens, Names());
  size_t i = 0;
  std::string q = tr.Dml(i);
  ExpectEnd(tokens, i);
  const Token& first = tokens[0];
  _targetOwner = tr.targetOwner();
  _targetTable = tr.targetTable();
  _updating = first.is("UPDATE");
  _deleting = first.is("DELETE");
  result.stmtType = first.is("INSERT") ? kInsert : _updating ? kUpdate : kDelete;
  _tx.Statement([&] {
    RunWithKeysAtTheEnd([&] {
      try {
        RunUserSql(q, &result);
      } catch (const OraError& e) {
        // The engine checks a unique key row by row, Oracle when the statement is done:
        // SET ID = ID + 1 meets the next row's old value only on the way.
        if (e.code() != 1 || !_updating) throw;
        UpdateAsAWhole(tr.UpdatedRows(), &result);
      }
    });
  });
}

void Session::ExecuteTransactionEnd(const std::vector<Token>& tokens) {
  size_t i = 1;
  if (tokens[i].is("WORK")) ++i;
  if (tokens[i].is("TO")) throw Ora(3001);
  ExpectEnd(tokens, i);
  if (tokens[0].is("COMMIT"))
    _tx.Commit();
  else
    _tx.Rollback();
}

void Session::ExecuteLockTable(const std::vector<Token>& tokens) {
  // LOCK TABLE t IN <mode> MODE [NOWAIT]: the whole database is write-locked by the transaction.
  Translator tr(tokens, Names());
  size_t i = 1;
  tr.Expect(i, "TABLE", 905);
  std::string owner, name;
  tr.ObjectName(i, owner, name);
  tr.TableRef(owner, name);  // for its access check: another schema's table needs DBA
  if (!ObjectExists(owner.empty() ? _schema : owner, name)) throw Ora(942);
  tr.Expect(i, "IN", 905);
  while (tokens[i].isWord() && !tokens[i].is("MODE")) ++i;
  tr.Expect(i, "MODE", 905);
  const bool nowait = tr.Accept(i, "NOWAIT");
  ExpectEnd(tokens, i);
  _tx.Begin(nowait ? 0 : -1);
}

void Session::ExecuteDdl(const std::vector<Token>& tokens, const std::string& sql, Result& result) {
  const Token& first = tokens[0];
  result.stmtType = first.is("CREATE") ? kCreate : first.is("DROP") ? kDrop : kAlter;
  _afterCommit.clear();
  // No view index is made inside a DDL statement: it would join the statement's work.
  _ddl = true;
  try {
    _tx.Ddl([&] { RunDdl(*this, tokens, sql, result); });
  } catch (...) {
    _ddl = false;
    throw;
  }
  _ddl = false;
  std::vector<std::function<void()>> after;
  after.swap(_afterCommit);
  for (auto& f : after) f();
}

}  // namespace zeloci
