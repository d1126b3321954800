// zelocicat: a database directory and its catalog.
#include "zelocicat.hpp"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>

#include "zelocierr.hpp"
#include "zelocifmt.hpp"
#include "zelociseq.hpp"
#include "zelocitx.hpp"

namespace zeloci {

namespace {

// The engine file of the catalog inside a database directory; the stale super-journal names and
// IsDatabase are derived from this name.
const char* const kCatalogFile = "catalog.db";
// Salt length in bytes. CheckPassword uses it for the placeholder salt of an unknown user.
const size_t kSaltBytes = 16;
// Length of a PBKDF2-HMAC-SHA256 output, and of each stored hash.
const size_t kHashBytes = 32;

// Runs as one multi-statement exec inside CreateDatabase's transaction. zel_info starts with only
// the format row; CreateDatabase adds hash_rounds and sync right after. The table zel_index_wishes
// and the tables behind CoverIndex and SetViewText are absent here and made on first use.
const char* const kCatalogSchema =
    "CREATE TABLE zel_info(key TEXT PRIMARY KEY, value TEXT);"
    "CREATE TABLE zel_users(id INTEGER PRIMARY KEY, name TEXT UNIQUE NOT NULL, salt BLOB NOT NULL,"
    " hash BLOB NOT NULL, iterations INTEGER NOT NULL, sysdba INTEGER NOT NULL DEFAULT 0,"
    " dba INTEGER NOT NULL DEFAULT 0, created TEXT);"
    "CREATE TABLE zel_tablespaces(name TEXT PRIMARY KEY, created TEXT);"
    "CREATE TABLE zel_datafiles(file_id INTEGER PRIMARY KEY, tablespace TEXT NOT NULL,"
    " file_name TEXT NOT NULL, bytes INTEGER, autoextensible TEXT);"
    "CREATE TABLE zel_types(owner TEXT, name TEXT, declaration TEXT, body TEXT, attributes TEXT,"
    " methods TEXT, PRIMARY KEY(owner, name));"
    "CREATE TABLE zel_segments(owner TEXT, name TEXT, kind TEXT, tablespace TEXT,"
    " PRIMARY KEY(owner, name));"
    "INSERT INTO zel_info VALUES('format', '1');";

// Throws Ora 600 when the PBKDF2 call reports failure, so a caller never compares against an
// unfilled buffer.
std::string Hash(const std::string& password, const std::string& salt, int iterations) {
  unsigned char out[kHashBytes];
  if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()),
                        reinterpret_cast<const unsigned char*>(salt.data()), static_cast<int>(salt.size()),
                        iterations, EVP_sha256(), kHashBytes, out) != 1)
    throw Ora(600, "pbkdf2");
  return std::string(reinterpret_cast<char*>(out), kHashBytes);
}

std::string NewSalt() {
  unsigned char salt[kSaltBytes];
  // Throws instead of returning a salt that is not random.
  if (RAND_bytes(salt, kSaltBytes) != 1) throw Ora(600, "random");
  return std::string(reinterpret_cast<char*>(salt), kSaltBytes);
}

// The passwords this process has verified, so that a second logon with the same one (the
// database layer begins its SYSDBA session right after the ordinary one) does not pay the
// full hash again. Kept per stored hash: a keyed digest (HMAC-SHA256 under a random key of
// the process) of the password, never the password itself.
class VerifiedPasswords {
 public:
  // A function-local static, so the random key is drawn once per process, on the first password
  // check, with initialisation the language makes thread-safe.
  static VerifiedPasswords& Instance() {
    static VerifiedPasswords instance;
    return instance;
  }
  // Keyed by the stored hash, so a new salt or password from SetPassword gives a new key and an
  // old entry never matches it. A miss means the caller must run the full PBKDF2.
  bool Known(const std::string& storedHash, const std::string& password) {
    std::lock_guard<std::mutex> lock(_mutex);
    auto it = _digests.find(storedHash);
    if (it == _digests.end()) return false;
    const std::string digest = Digest(password);
    // Both digests come from the same key and SHA-256, so they have equal length; CRYPTO_memcmp
    // takes the same time wherever they differ.
    return CRYPTO_memcmp(digest.data(), it->second.data(), digest.size()) == 0;
  }
  void Remember(const std::string& storedHash, const std::string& password) {
    std::lock_guard<std::mutex> lock(_mutex);
    // One entry per stored hash; a later success overwrites it.
    _digests[storedHash] = Digest(password);
  }

 private:
  VerifiedPasswords() {
    // A failing random source makes Instance throw Ora 600, and so does the CheckPassword that
    // called it.
    if (RAND_bytes(_key, sizeof _key) != 1) throw Ora(600, "random");
  }
  std::string Digest(const std::string& password) const {
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (!HMAC(EVP_sha256(), _key, sizeof _key, reinterpret_cast<const unsigned char*>(password.data()), password.size(),
              out, &length))
      throw Ora(600, "hmac");
    return std::string(reinterpret_cast<char*>(out), length);
  }

  // 32 random bytes, never written to disk, so the digests mean nothing outside this process.
  unsigned char _key[32];
  std::mutex _mutex;
  std::map<std::string, std::string> _digests;
};

// Splits on '\n'. A trailing newline adds no empty element; inner empty lines do. For example, "A
// NUMBER\nB DATE\n" gives {"A NUMBER", "B DATE"}, and "" gives an empty vector.
std::vector<std::string> Split(const std::string& s) {
  std::vector<std::string> out;
  size_t b = 0;
  while (b < s.size()) {
    size_t e = s.find('\n', b);
    if (e == std::string::npos) e = s.size();
    out.push_back(s.substr(b, e - b));
    b = e + 1;
  }
  return out;
}

// The inverse of Split for elements that are not empty: {"a", "b"} becomes "a\nb".
std::string Join(const std::vector<std::string>& v) {
  std::string s;
  for (const std::string& x : v) s += (s.empty() ? "" : "\n") + x;
  return s;
}

// Binds a fresh salt (?2), the password hashed with it in rounds (?3) and rounds (?4).
void BindPassword(Stmt& s, const std::string& password, int rounds) {
  // Each call draws a new salt, so setting the same password twice stores different hashes.
  const std::string salt = NewSalt();
  s.BindBlob(2, salt);
  s.BindBlob(3, Hash(password, salt, rounds));
  s.BindInt(4, rounds);
}

}  // namespace

// Readable by the owner and the database's group only. The engine gives its journals the
// mode of their database file.
bool CreatePrivateFile(const std::string& path) {
  // O_EXCL makes the call fail if the path exists, so a second creator of the same database loses.
  // fchmod then sets 0660 regardless of the umask, which open's mode argument does not.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0660);
  if (fd < 0) return false;
  const bool ok = ::fchmod(fd, 0660) == 0;
  ::close(fd);
  return ok;
}

// The check is all-or-nothing. If any file ending in "-journal" is present, nothing is removed.
// Directory errors go to ec, and the loop then sees no entries.
void RemoveStaleSuperJournals(const std::string& dir) {
  namespace fs = std::filesystem;
  // A super-journal of a commit in progress lives as long as the journals of its files; with
  // no journal in the directory, every super-journal listed before is a dead process's.
  const std::string prefix = std::string(kCatalogFile) + "-mj";
  std::vector<fs::path> superJournals;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(dir, ec)) {
    if (e.path().filename().string().rfind(prefix, 0) == 0) superJournals.push_back(e.path());
  }
  if (superJournals.empty()) return;
  for (const auto& e : fs::directory_iterator(dir, ec)) {
    const std::string name = e.path().filename().string();
    // The length test rules out a file named exactly "-journal".
    if (name.size() > 8 && name.compare(name.size() - 8, 8, "-journal") == 0) return;
  }
  for (const fs::path& p : superJournals) fs::remove(p, ec);
}

void ThrowEngineError(sqlite3* db, int rc) {
  // Extended result codes carry the primary code in the low byte. For example, 517 (a busy
  // snapshot) & 0xFF gives 5, SQLITE_BUSY, so the user sees ORA-00054. Codes not listed here, such
  // as constraint failures, become ORA-00600 with the engine's message.
  int primary = rc & 0xFF;
  if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED) throw Ora(54);
  if (primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB) throw Ora(1578, sqlite3_errmsg(db));
  if (primary == SQLITE_FULL || primary == SQLITE_READONLY) throw Ora(1114, sqlite3_errmsg(db));
  if (primary == SQLITE_IOERR || primary == SQLITE_CANTOPEN) throw Ora(1115, sqlite3_errmsg(db));
  throw Ora(600, sqlite3_errmsg(db));
}

// Every value is bound as text, at positions 1, 2 and so on. Rows are stepped through and dropped.
// The Stmt destructor finalises the statement even when Step throws.
void ExecInternal(sqlite3* db, const std::string& sql, const std::vector<std::string>& params) {
  Stmt s(db, sql);
  for (size_t i = 0; i < params.size(); ++i) s.Bind(static_cast<int>(i + 1), params[i]);
  while (s.Step()) {
  }
}

bool CatalogHasTable(sqlite3* db, const char* table) {
  // Called with a null column name, this only reports whether the table exists in main.
  return sqlite3_table_column_metadata(db, "main", table, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr) ==
         SQLITE_OK;
}

std::string ResolveServiceName(const std::string& name) {
  // The empty name stays empty, which IsDatabase and CreateDatabase reject.
  if (name.empty()) return {};
  if (name.find('/') != std::string::npos) return name;
  const char* home = std::getenv("ZEL_DB_HOME");
  // An empty ZEL_DB_HOME counts as unset. For example, "orders" with no ZEL_DB_HOME gives
  // /var/lib/orvane/db/orders, and "./orders" is returned as given.
  std::string base = home && *home ? home : "/var/lib/orvane/db";
  return base + "/" + name;
}

bool IsDatabase(const std::string& dir) {
  std::error_code ec;
  // Only a regular file counts; a directory named catalog.db does not.
  return !dir.empty() && std::filesystem::is_regular_file(std::filesystem::path(dir) / kCatalogFile, ec);
}

void UseWriteAheadLog(sqlite3* db, const std::string& schema, bool sync) {
  // Leaving the older layout needs the file to itself: try once, without waiting.
  sqlite3_busy_timeout(db, 0);
  // The result is ignored. If another connection holds the file, the mode stays as it was for this
  // open, and a later open tries again.
  sqlite3_exec(db, ("PRAGMA " + schema + ".journal_mode = WAL").c_str(), nullptr, nullptr, nullptr);
  // Restores the normal lock wait for every later statement on this connection.
  sqlite3_busy_timeout(db, Transaction::LockWaitMs());
  // A log grown by a large transaction is cut back once it has been copied into the file.
  ExecInternal(db, "PRAGMA " + schema + ".journal_size_limit = 67108864");
  // Nothing is set when sync is true, so the engine's default synchronous level applies.
  if (!sync) ExecInternal(db, "PRAGMA " + schema + ".synchronous = OFF");
}

void CreateSchemaFile(const std::string& dir, int64_t userId) {
  sqlite3* schema = nullptr;
  // For example, user id 1 gives dir/schema_1.db.
  std::string file = (std::filesystem::path(dir) / Catalog::SchemaFile(userId)).string();
  if (!CreatePrivateFile(file)) throw Ora(1115, file);
  int rc = sqlite3_open_v2(file.c_str(), &schema, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc == SQLITE_OK) rc = sqlite3_exec(schema, "PRAGMA journal_mode = WAL", nullptr, nullptr, nullptr);
  if (rc == SQLITE_OK) rc = sqlite3_exec(schema, "PRAGMA user_version = 1", nullptr, nullptr, nullptr);
  // Read before sqlite3_close frees the handle. A null handle means the open could not allocate
  // one.
  std::string msg = schema ? sqlite3_errmsg(schema) : "out of memory";
  sqlite3_close(schema);
  if (rc != SQLITE_OK) throw Ora(1115, msg);
}

void CreateDatabase(const std::string& dir, const std::string& sysPassword, const DatabaseOptions& options) {
  namespace fs = std::filesystem;
  std::error_code ec;
  // A round count below the minimum is rejected here, before anything is written.
  if (dir.empty() || IsDatabase(dir) || options.hashRounds < kMinHashRounds) throw Ora(1501);
  // Errors go to ec, and the check below decides. An existing empty directory is accepted.
  fs::create_directories(dir, ec);
  if (ec || !fs::is_directory(dir)) throw Ora(1501);
  // The owner and the database's group (inherited by every file made in it), nobody else.
  fs::permissions(dir, fs::perms::owner_all | fs::perms::group_all | fs::perms::set_gid, ec);
  if (ec) throw Ora(1501);
  const std::string catalog = (fs::path(dir) / kCatalogFile).string();
  if (!CreatePrivateFile(catalog)) throw Ora(1501);
  sqlite3* db = nullptr;
  // No CREATE flag: the file already exists with the mode CreatePrivateFile gave it.
  int rc = sqlite3_open_v2(catalog.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
  if (rc != SQLITE_OK) {
    sqlite3_close(db);
    fs::remove(catalog, ec);
    throw Ora(1501);
  }
  try {
    ExecInternal(db, "PRAGMA journal_mode = WAL");
    // Everything below up to COMMIT is one transaction. Closing the connection on an exception
    // drops it, and the catalog file is then removed.
    ExecInternal(db, "BEGIN IMMEDIATE");
    char* err = nullptr;
    if (sqlite3_exec(db, kCatalogSchema, nullptr, nullptr, &err) != SQLITE_OK) {
      sqlite3_free(err);
      throw Ora(1501);
    }
    CreateSequenceTable(db);
    // Must precede AddUser, which reads hash_rounds to hash SYS's password with the chosen rounds.
    // sync is stored as "full" or "off".
    ExecInternal(db, "INSERT INTO zel_info VALUES('hash_rounds', ?1), ('sync', ?2)",
                 {std::to_string(options.hashRounds), options.sync ? "full" : "off"});
    Catalog cat(db);
    UserRecord sys = cat.AddUser("SYS", sysPassword);
    cat.Grant("SYS", true, true);
    for (const char* ts : {"SYSTEM", "USERS", "TEMP"})
      cat.AddTablespace(ts, (fs::path(dir) / (std::string(ts) + "01.dbf")).string(), 0, false);
    ExecInternal(db, "COMMIT");
    // Made after COMMIT. A failure here still removes the catalog in the handler below.
    CreateSchemaFile(dir, sys.id);
  } catch (...) {
    sqlite3_close(db);
    fs::remove(catalog, ec);
    throw;
  }
  sqlite3_close(db);
}

std::string Catalog::SchemaFile(int64_t userId) { return "schema_" + std::to_string(userId) + ".db"; }

std::optional<UserRecord> Catalog::FindUser(const std::string& name) {
  // The name is compared exactly, with no case folding.
  Stmt s(_db, "SELECT id, name, sysdba, dba FROM main.zel_users WHERE name = ?1");
  s.Bind(1, name);
  if (!s.Step()) return std::nullopt;
  return UserRecord{s.Int(0), s.Text(1), s.Int(2) != 0, s.Int(3) != 0};
}

std::vector<UserRecord> Catalog::Users() {
  std::vector<UserRecord> out;
  Stmt s(_db, "SELECT id, name, sysdba, dba FROM main.zel_users ORDER BY id");
  while (s.Step()) out.push_back({s.Int(0), s.Text(1), s.Int(2) != 0, s.Int(3) != 0});
  return out;
}

// Returns false for an unknown user and for a wrong password alike.
bool Catalog::CheckPassword(const std::string& user, const std::string& password) {
  Stmt s(_db, "SELECT salt, hash, iterations FROM main.zel_users WHERE name = ?1");
  s.Bind(1, user);
  // An unknown user costs as much as a known one, so timing tells nothing.
  std::string salt = std::string(kSaltBytes, '\0'), hash(kHashBytes, '\0');
  int iterations = HashRounds();
  bool known = s.Step();
  if (known) {
    // Text returns the column's raw bytes, so blob salts and hashes come through unchanged.
    salt = s.Text(0);
    hash = s.Text(1);
    // Each user keeps the round count of their own hash, so changing the database's count does not
    // lock anyone out.
    iterations = static_cast<int>(s.Int(2));
  }
  // A cache hit returns before the PBKDF2 run. This is what makes the SYSDBA logon right after the
  // ordinary one cheap.
  if (known && VerifiedPasswords::Instance().Known(hash, password)) return true;
  std::string actual = Hash(password, salt, iterations);
  // known is part of the test, so a placeholder hash can never match.
  const bool match = known && actual.size() == hash.size() && CRYPTO_memcmp(actual.data(), hash.data(), hash.size()) == 0;
  if (match) VerifiedPasswords::Instance().Remember(hash, password);
  return match;
}

int Catalog::HashRounds() {
  // Databases made before the count was kept use the default.
  Stmt s(_db, "SELECT value FROM main.zel_info WHERE key = 'hash_rounds'");
  if (!s.Step()) return kDefaultHashRounds;
  // atoi turns unparseable text into 0, and max raises anything below 1000 to 1000. For example,
  // "abc" gives 1000.
  return std::max(kMinHashRounds, static_cast<int>(std::atoi(s.Text(0).c_str())));
}

bool Catalog::Sync() {
  Stmt s(_db, "SELECT value FROM main.zel_info WHERE key = 'sync'");
  // A missing row means sync. Only the exact value "off" turns it off.
  return !s.Step() || s.Text(0) != "off";
}

UserRecord Catalog::AddUser(const std::string& name, const std::string& password) {
  const int rounds = HashRounds();
  Stmt s(_db, "INSERT INTO main.zel_users(name, salt, hash, iterations, created) VALUES(?1, ?2, ?3, ?4, ?5)");
  s.Bind(1, name);
  BindPassword(s, password, rounds);
  s.Bind(5, StoreDate(Now()));
  // A duplicate name breaks the UNIQUE constraint, and Step throws ORA-00600.
  s.Step();
  // New users have no privileges until Grant. The row id becomes the number in the schema file
  // name.
  return UserRecord{sqlite3_last_insert_rowid(_db), name, false, false};
}

void Catalog::SetPassword(const std::string& name, const std::string& password) {
  const int rounds = HashRounds();
  Stmt s(_db, "UPDATE main.zel_users SET salt = ?2, hash = ?3, iterations = ?4 WHERE name = ?1");
  s.Bind(1, name);
  BindPassword(s, password, rounds);
  // An unknown name updates no rows and raises no error.
  s.Step();
}

void Catalog::Grant(const std::string& name, bool sysdba, bool dba) {
  // max can only raise a flag. Passing false leaves a granted privilege in place.
  Stmt s(_db, "UPDATE main.zel_users SET sysdba = max(sysdba, ?2), dba = max(dba, ?3) WHERE name = ?1");
  s.Bind(1, name);
  s.BindInt(2, sysdba);
  s.BindInt(3, dba);
  s.Step();
}

bool Catalog::TablespaceExists(const std::string& name) {
  Stmt s(_db, "SELECT 1 FROM main.zel_tablespaces WHERE name = ?1");
  s.Bind(1, name);
  return s.Step();
}

void Catalog::AddTablespace(const std::string& name, const std::string& fileName, int64_t bytes, bool autoextend) {
  // The name is the primary key, so a second tablespace with the same name throws before a data
  // file is added.
  ExecInternal(_db, "INSERT INTO main.zel_tablespaces(name, created) VALUES(?1, ?2)", {name, StoreDate(Now())});
  AddDataFile(name, fileName, bytes, autoextend);
}

std::vector<std::pair<std::string, std::string>> Catalog::Segments(const std::string& tablespace) {
  Stmt s(_db, "SELECT owner, name FROM main.zel_segments WHERE tablespace = ?1");
  s.Bind(1, tablespace);
  std::vector<std::pair<std::string, std::string>> out;
  while (s.Step()) out.emplace_back(s.Text(0), s.Text(1));
  return out;
}

void Catalog::AddDataFile(const std::string& name, const std::string& fileName, int64_t bytes, bool autoextend) {
  // file_id is left to the engine and takes the next row id.
  Stmt s(_db, "INSERT INTO main.zel_datafiles(tablespace, file_name, bytes, autoextensible) VALUES(?1, ?2, ?3, ?4)");
  s.Bind(1, name);
  s.Bind(2, fileName);
  s.BindInt(3, bytes);
  s.Bind(4, autoextend ? "YES" : "NO");
  s.Step();
}

void Catalog::DropTablespace(const std::string& name) {
  // Data files go first, then the tablespace. Segment records naming it stay.
  ExecInternal(_db, "DELETE FROM main.zel_datafiles WHERE tablespace = ?1", {name});
  ExecInternal(_db, "DELETE FROM main.zel_tablespaces WHERE name = ?1", {name});
}

void Catalog::SetSegment(const std::string& owner, const std::string& name, const std::string& kind,
                         const std::string& tablespace) {
  // Replaces any record with the same (owner, name), so an object moved to another tablespace
  // keeps one record.
  ExecInternal(_db, "INSERT OR REPLACE INTO main.zel_segments VALUES(?1, ?2, ?3, ?4)", {owner, name, kind, tablespace});
}

void Catalog::DropSegment(const std::string& owner, const std::string& name) {
  ExecInternal(_db, "DELETE FROM main.zel_segments WHERE owner = ?1 AND name = ?2", {owner, name});
}

// Catalogs made before the table existed get it with the first wish.
const char* const kIndexWishes =
    "CREATE TABLE IF NOT EXISTS main.zel_index_wishes(view_owner TEXT, view TEXT, owner TEXT, name TEXT,"
    " statement TEXT, PRIMARY KEY(view_owner, view, owner, name))";

void Catalog::WishIndex(const std::string& owner, const std::string& view, const IndexWish& wish) {
  // Makes the table in catalogs that predate it.
  ExecInternal(_db, kIndexWishes);
  // Gives every view's wish for this index the new statement first. The insert then records or
  // replaces this view's own row.
  ExecInternal(_db, "UPDATE main.zel_index_wishes SET statement = ?3 WHERE owner = ?1 AND name = ?2",
               {wish.owner, wish.name, wish.statement});
  ExecInternal(_db, "INSERT OR REPLACE INTO main.zel_index_wishes VALUES(?1, ?2, ?3, ?4, ?5)",
               {owner, view, wish.owner, wish.name, wish.statement});
}

std::vector<std::string> Catalog::CoverIndex(const std::string& owner, const std::string& name,
                                             const std::vector<std::string>& columns) {
  ExecInternal(_db, "CREATE TABLE IF NOT EXISTS main.zel_index_covers(owner TEXT, name TEXT, col TEXT,"
                    " PRIMARY KEY(owner, name, col))");
  // INSERT OR IGNORE keeps each column once across calls. The query below returns all of them,
  // from earlier wishes too.
  for (const std::string& c : columns)
    ExecInternal(_db, "INSERT OR IGNORE INTO main.zel_index_covers VALUES(?1, ?2, ?3)", {owner, name, c});
  Stmt s(_db, "SELECT col FROM main.zel_index_covers WHERE owner = ?1 AND name = ?2 ORDER BY col");
  s.Bind(1, owner);
  s.Bind(2, name);
  std::vector<std::string> out;
  while (s.Step()) out.push_back(s.Text(0));
  return out;
}

std::vector<Catalog::IndexWish> Catalog::IndexWishes(const std::string& view) {
  std::vector<IndexWish> out;
  // A catalog without the table has no wishes, and creating it here is not needed.
  if (!CatalogHasTable(_db, "zel_index_wishes")) return out;
  Stmt s(_db, "SELECT owner, name, statement FROM main.zel_index_wishes WHERE view = ?1");
  s.Bind(1, view);
  while (s.Step()) out.push_back({s.Text(0), s.Text(1), s.Text(2)});
  return out;
}

void Catalog::IndexMade(const IndexWish& wish) {
  // Removes the wishes of every view for this index, then its recorded cover columns.
  ExecInternal(_db, "DELETE FROM main.zel_index_wishes WHERE owner = ?1 AND name = ?2", {wish.owner, wish.name});
  if (CatalogHasTable(_db, "zel_index_covers"))
    ExecInternal(_db, "DELETE FROM main.zel_index_covers WHERE owner = ?1 AND name = ?2", {wish.owner, wish.name});
}

void Catalog::SetViewText(const std::string& owner, const std::string& view, const std::string& text) {
  ExecInternal(_db, "CREATE TABLE IF NOT EXISTS main.zel_view_texts(owner TEXT, name TEXT, text TEXT,"
                    " PRIMARY KEY(owner, name))");
  ExecInternal(_db, "INSERT OR REPLACE INTO main.zel_view_texts VALUES(?1, ?2, ?3)", {owner, view, text});
}

void Catalog::DropViewText(const std::string& owner, const std::string& view) {
  if (CatalogHasTable(_db, "zel_view_texts"))
    ExecInternal(_db, "DELETE FROM main.zel_view_texts WHERE owner = ?1 AND name = ?2", {owner, view});
}

std::optional<Catalog::TypeRecord> Catalog::FindType(const std::string& owner, const std::string& name) {
  Stmt s(_db, "SELECT declaration, body, attributes, methods FROM main.zel_types WHERE owner = ?1 AND name = ?2");
  s.Bind(1, owner);
  s.Bind(2, name);
  if (!s.Step()) return std::nullopt;
  TypeRecord t;
  t.owner = owner;
  t.name = name;
  t.declaration = s.Text(0);
  t.body = s.Text(1);
  // Both columns are newline-joined by SaveType; see Split for empty text.
  t.attributes = Split(s.Text(2));
  t.methods = Split(s.Text(3));
  return t;
}

void Catalog::SaveType(const TypeRecord& t) {
  // The primary key (owner, name) makes saving again replace the whole record.
  ExecInternal(_db, "INSERT OR REPLACE INTO main.zel_types VALUES(?1, ?2, ?3, ?4, ?5, ?6)",
               {t.owner, t.name, t.declaration, t.body, Join(t.attributes), Join(t.methods)});
}

void Catalog::DropType(const std::string& owner, const std::string& name) {
  ExecInternal(_db, "DELETE FROM main.zel_types WHERE owner = ?1 AND name = ?2", {owner, name});
}

}  // namespace zeloci
