// zelocicat: a database directory and its catalog.
//
// Layout of a database directory:
//   catalog.db        users (salted PBKDF2-HMAC-SHA256 hashes, each with its round count;
//                     the database's count for new hashes in zel_info; SYSDBA and DBA privileges),
//                     tablespaces and their data file names, object types, segments
//   schema_<id>.db    one file per user: that user's tables, views and indexes
#ifndef ZELOCICAT_HPP
#define ZELOCICAT_HPP

#include <sqlite3.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zeloci {

// The directory of a net service name; empty when the name is empty.
std::string ResolveServiceName(const std::string& name);

// True when dir holds a catalog.
bool IsDatabase(const std::string& dir);

// Creates an empty file rw-rw---- (whatever the umask); false when it exists or cannot be made.
bool CreatePrivateFile(const std::string& path);

// Creates the empty schema file of a new user. Throws OraError 1115.
void CreateSchemaFile(const std::string& dir, int64_t userId);

// Removes the super-journals that killed processes left beside the catalog (catalog.db-mj*):
// files of the rollback-journal layout of older databases.
void RemoveStaleSuperJournals(const std::string& dir);

// Puts one database file of a connection (main or an attached schema) into the
// write-ahead log, so that readers and the one writer never wait for each other, and
// sets how its commits reach the disk. A file another process holds in the older
// rollback-journal layout stays in it until it is free.
void UseWriteAheadLog(sqlite3* db, const std::string& schema, bool sync);  // schema: main or quoted

// PBKDF2 rounds of the password hashes of a database: the default (current guidance for
// PBKDF2-HMAC-SHA256), and the least accepted.
inline constexpr int kDefaultHashRounds = 600000;
inline constexpr int kMinHashRounds = 1000;

// Kept in the catalog for the life of the database.
struct DatabaseOptions {
  int hashRounds = kDefaultHashRounds;  // kMinHashRounds or more
  bool sync = true;                     // commits wait for the disk
};

// Creates a database with the user SYS (SYSDBA, DBA). Throws OraError 1501.
void CreateDatabase(const std::string& dir, const std::string& sysPassword, const DatabaseOptions& options = {});

struct UserRecord {
  int64_t id = 0;
  std::string name;
  bool sysdba = false;
  bool dba = false;
};

// Small helpers over a connection whose main database is the catalog.
// Every one throws OraError on an engine failure.
class Catalog {
 public:
  explicit Catalog(sqlite3* db) : _db(db) {}

  std::optional<UserRecord> FindUser(const std::string& name);
  std::vector<UserRecord> Users();
  bool CheckPassword(const std::string& user, const std::string& password);
  // The rounds new password hashes of this database take.
  int HashRounds();
  // False when commits need not wait for the disk.
  bool Sync();
  // Inserts the user and returns the schema file to create (relative to the database directory).
  UserRecord AddUser(const std::string& name, const std::string& password);
  void SetPassword(const std::string& name, const std::string& password);
  void Grant(const std::string& name, bool sysdba, bool dba);

  bool TablespaceExists(const std::string& name);
  void AddTablespace(const std::string& name, const std::string& fileName, int64_t bytes, bool autoextend);
  void AddDataFile(const std::string& tablespace, const std::string& fileName, int64_t bytes, bool autoextend);
  void DropTablespace(const std::string& name);
  // The objects (owner, name) recorded in the tablespace. A record may outlive its object
  // (catalog and schema files commit one after the other): ask the schema whether it exists.
  std::vector<std::pair<std::string, std::string>> Segments(const std::string& tablespace);
  void SetSegment(const std::string& owner, const std::string& name, const std::string& kind,
                  const std::string& tablespace);
  void DropSegment(const std::string& owner, const std::string& name);

  // Indexes that queries of a view need (zelociidx), made when a query first reads the view:
  // statement is the CREATE INDEX, name the index it makes in owner's schema.
  struct IndexWish {
    std::string owner, name, statement;
  };
  // The statement replaces that of every wish for the same index (other views').
  void WishIndex(const std::string& owner, const std::string& view, const IndexWish& wish);
  // Records that the wished index (owner, name) should hold columns besides its key; returns
  // all such columns the wishes for it named, sorted.
  std::vector<std::string> CoverIndex(const std::string& owner, const std::string& name,
                                      const std::vector<std::string>& columns);
  // What any view of that name wishes (the engine names a view read without its schema).
  std::vector<IndexWish> IndexWishes(const std::string& view);
  void IndexMade(const IndexWish& wish);

  // A view's query as its creator wrote it, for the dictionary's TEXT (the schema file keeps
  // only the engine's translation). Catalogs made before get the table with the first view.
  void SetViewText(const std::string& owner, const std::string& view, const std::string& text);
  void DropViewText(const std::string& owner, const std::string& view);

  struct TypeRecord {
    std::string owner, name, declaration, body;
    std::vector<std::string> attributes;  // "NAME TYPE", in order
    std::vector<std::string> methods;     // method names the type declares
  };
  std::optional<TypeRecord> FindType(const std::string& owner, const std::string& name);
  void SaveType(const TypeRecord& t);
  void DropType(const std::string& owner, const std::string& name);

  static std::string SchemaFile(int64_t userId);

 private:
  sqlite3* _db;
};

// Maps an engine failure to the Oracle error a user sees.
[[noreturn]] void ThrowEngineError(sqlite3* db, int rc);

// A prepared statement that is finalised on every path.
class Stmt {
 public:
  Stmt(sqlite3* db, const std::string& sql) : _db(db) {
    int rc = sqlite3_prepare_v2(db, sql.c_str(), -1, &_s, nullptr);
    if (rc != SQLITE_OK) ThrowEngineError(db, rc);
  }
  ~Stmt() { sqlite3_finalize(_s); }
  Stmt(const Stmt&) = delete;
  Stmt& operator=(const Stmt&) = delete;
  void Bind(int i, const std::string& v) { sqlite3_bind_text(_s, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT); }
  void BindBlob(int i, const std::string& v) { sqlite3_bind_blob(_s, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT); }
  void BindInt(int i, int64_t v) { sqlite3_bind_int64(_s, i, v); }
  bool Step() {
    int rc = sqlite3_step(_s);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    ThrowEngineError(_db, rc);
  }
  std::string Text(int i) {
    const void* p = sqlite3_column_blob(_s, i);
    return p ? std::string(static_cast<const char*>(p), static_cast<size_t>(sqlite3_column_bytes(_s, i))) : std::string();
  }
  int64_t Int(int i) { return sqlite3_column_int64(_s, i); }

 private:
  sqlite3* _db;
  sqlite3_stmt* _s = nullptr;
};

// True when the catalog has the table: tables added after a catalog was made come with
// their first use.
bool CatalogHasTable(sqlite3* db, const char* table);

// Runs one internal statement with text parameters; throws OraError on failure.
void ExecInternal(sqlite3* db, const std::string& sql, const std::vector<std::string>& params = {});

}  // namespace zeloci

#endif
