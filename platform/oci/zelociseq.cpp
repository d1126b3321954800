// zelociseq: sequences, their definitions in the catalog and their numbers apart.
#include "zelociseq.hpp"

#include <cerrno>
#include <cstdlib>
#include <cstdint>
#include <filesystem>
#include <memory>

#include "zelocicat.hpp"
#include "zelociddl.hpp"
#include "zelocierr.hpp"
#include "zelocitx.hpp"

namespace zeloci {

namespace {

// The UNIQUE pair makes a second sequence of one owner and name fail in the engine, and
// AUTOINCREMENT keeps a deleted row's id from being handed out again, so numbers kept by id in
// sequences.db never carry over to a new sequence.
const char* const kSequences =
    "CREATE TABLE IF NOT EXISTS main.zel_sequences(id INTEGER PRIMARY KEY AUTOINCREMENT, owner TEXT NOT NULL,"
    " name TEXT NOT NULL, start INTEGER, increment INTEGER, min_value INTEGER, max_value INTEGER,"
    " cycle INTEGER, cache INTEGER, ordered INTEGER, UNIQUE(owner, name))";

// The number after last, or nullopt when it passes the limit in the sequence's direction.
std::optional<int64_t> Advance(const SequenceRecord& s, int64_t last) {
  int64_t next = 0;
  // Overflow counts as passing the limit: with the default maximum INT64_MAX, last = INT64_MAX - 2
  // and increment 5 give nullopt, not a wrapped number.
  if (__builtin_add_overflow(last, s.increment, &next)) return std::nullopt;
  // Both bounds are tested whatever the sign of the increment: increment -5, minValue 1 and last 3
  // give -2, which is below 1, so nullopt.
  if (next > s.maxValue || next < s.minValue) return std::nullopt;
  return next;
}

// Oracle's bounds when none is given: 1 to 10^28-1 going up, -10^27+1 to -1 going down;
// here the engine's 64-bit integers bound them.
int64_t DefaultMin(bool ascending) { return ascending ? 1 : INT64_MIN; }
int64_t DefaultMax(bool ascending) { return ascending ? INT64_MAX : -1; }

// The clauses of a CREATE or ALTER SEQUENCE, as given; those left out are empty.
struct SequenceClauses {
  // Each optional is empty when its clause was not written, so ALTER can tell "keep the stored
  // value" from a value given.
  std::optional<int64_t> start, increment, minValue, maxValue, cache;
  std::optional<bool> cycle, order;
  bool noMinValue = false, noMaxValue = false;  // NOMINVALUE, NOMAXVALUE: the default bound
  bool cacheGiven = false;                      // CACHE n (not NOCACHE)
  // Set after every clause read; ALTER with no clauses at all is refused by it.
  bool any = false;
};

// Oracle's checks of a whole definition, after CREATE or ALTER. cacheGiven: CACHE n was written.
void CheckDefinition(const SequenceRecord& s, bool cacheGiven) {
  if (s.increment == 0) throw Ora(4002);
  // Equal bounds fail too: MINVALUE 5 MAXVALUE 5 leaves no range.
  if (s.minValue >= s.maxValue) throw Ora(4004);
  if (cacheGiven && s.cache < 2) throw Ora(4010);
  // Oracle's count of a cycle, (MAXVALUE - MINVALUE) / ABS(INCREMENT), must exceed the cache.
  const __int128 step = s.increment < 0 ? -static_cast<__int128>(s.increment) : s.increment;
  // The product is taken in 128 bits, so a large cache times a large step cannot overflow.
  // Example: MINVALUE 1, MAXVALUE 100, INCREMENT BY 10, CACHE 20 and CYCLE give 200 >= 99, so
  // ORA-04013.
  if (s.cycle && s.cache > 0 && s.cache * step >= static_cast<__int128>(s.maxValue) - s.minValue) throw Ora(4013);
}

// One instance per statement reads the tokens after SEQUENCE through the DdlStatement helpers,
// then checks the definition against the catalog and writes it.
class SequenceDdl : public DdlStatement {
 public:
  using DdlStatement::DdlStatement;

  void Create() {
    SequenceRecord s;
    Target(s.owner, s.name);
    const SequenceClauses c = Clauses();
    Finish();
    s.increment = c.increment.value_or(1);
    // Tested before the direction is taken, because the direction chooses the default bounds and
    // start below.
    if (s.increment == 0) throw Ora(4002);
    const bool ascending = s.increment > 0;
    s.cycle = c.cycle.value_or(false);
    s.order = c.order.value_or(false);
    s.cache = c.cache.value_or(20);
    // CREATE asks whether the bound was written, whatever its value: ascending CYCLE without
    // MAXVALUE is refused even though INT64_MAX would be a bound.
    if (s.cycle && !(ascending ? c.maxValue : c.minValue)) throw CycleWithoutBound(ascending);
    s.minValue = c.minValue.value_or(DefaultMin(ascending));
    s.maxValue = c.maxValue.value_or(DefaultMax(ascending));
    CheckDefinition(s, c.cacheGiven);
    // The default start is the bound the sequence leaves from. INCREMENT BY -1 alone gives
    // MINVALUE INT64_MIN, MAXVALUE -1 and START -1.
    s.start = c.start.value_or(ascending ? s.minValue : s.maxValue);
    if (s.start < s.minValue) throw Ora(4006);
    if (s.start > s.maxValue) throw Ora(4008);
    // Sequences share the names of tables, views and types; an index has names of its own.
    if (NameTaken(s.owner, s.name)) throw Ora(955);
    SaveSequence(_s.db(), s);
    // The dictionary of a catalog older than sequences reads them from now on.
    _s.AfterCommit([&session = _s] { session.RefreshDictionary(); });
  }

  void Alter() {
    std::string owner, name;
    Target(owner, name);
    const SequenceClauses c = Clauses();
    Finish();
    // ALTER never changes START; UpdateSequence does not write it either.
    if (c.start) throw Ora(2283);
    if (!c.any) throw Ora(2286);
    std::optional<SequenceRecord> found = FindSequence(_s.db(), owner, name);
    if (!found) throw Ora(2289);
    SequenceRecord s = *found;
    s.increment = c.increment.value_or(s.increment);
    if (s.increment == 0) throw Ora(4002);
    const bool ascending = s.increment > 0;
    s.cycle = c.cycle.value_or(s.cycle);
    s.order = c.order.value_or(s.order);
    s.cache = c.cache.value_or(s.cache);
    // NOMINVALUE takes the default for the direction after this ALTER; a bound not named keeps its
    // stored value even when the increment changes sign.
    if (c.minValue || c.noMinValue) s.minValue = c.minValue.value_or(DefaultMin(ascending));
    if (c.maxValue || c.noMaxValue) s.maxValue = c.maxValue.value_or(DefaultMax(ascending));
    // The record keeps no note of which bounds were written, so a bound equal to the default
    // counts as none: ALTER ... MAXVALUE 9223372036854775807 CYCLE on an ascending sequence is
    // refused.
    if (s.cycle && (ascending ? s.maxValue == DefaultMax(true) : s.minValue == DefaultMin(false)))
      throw CycleWithoutBound(ascending);
    CheckDefinition(s, c.cacheGiven);
    // The current value: the last number given, or the first one to give.
    const int64_t current = LastSequenceNumber(_s.dir(), s.id).value_or(s.start);
    if (s.maxValue < current) throw Ora(4009);
    if (s.minValue > current) throw Ora(4007);
    UpdateSequence(_s.db(), s);
  }

  void Drop() {
    std::string owner, name;
    Target(owner, name);
    Finish();
    if (!FindSequence(_s.db(), owner, name)) throw Ora(2289);
    DropSequence(_s.db(), owner, name);
  }

 private:
  static OraError CycleWithoutBound(bool ascending) {
    return Ora(4015, ascending ? "ascending sequences that CYCLE must specify MAXVALUE"
                               : "descending sequences that CYCLE must specify MINVALUE");
  }

  // The clauses, in any order, to the end of the statement.
  SequenceClauses Clauses() {
    SequenceClauses c;
    // Clauses may repeat, and the later one wins: MINVALUE 5 NOMINVALUE leaves no minimum.
    while (At(_i).kind != Tok::End && !At(_i).is(";")) {
      if (Accept("START")) {
        Expect("WITH", 933);
        c.start = Integer();
      } else if (Accept("INCREMENT")) {
        Expect("BY", 933);
        c.increment = Integer();
      } else if (Accept("MINVALUE")) {
        c.minValue = Integer();
        c.noMinValue = false;
      } else if (Accept("MAXVALUE")) {
        c.maxValue = Integer();
        c.noMaxValue = false;
      } else if (Accept("NOMINVALUE")) {
        c.minValue.reset();
        c.noMinValue = true;
      } else if (Accept("NOMAXVALUE")) {
        c.maxValue.reset();
        c.noMaxValue = true;
      } else if (Accept("CYCLE") || Accept("NOCYCLE")) {
        // Accept has moved _i past the word, so the previous token tells CYCLE from NOCYCLE.
        c.cycle = At(_i - 1).is("CYCLE");
      } else if (Accept("CACHE")) {
        c.cache = Integer();
        c.cacheGiven = true;
      } else if (Accept("NOCACHE")) {
        // NOCACHE stores 0 and clears cacheGiven, so neither the CACHE n >= 2 check nor the
        // cycle-length check applies to it.
        c.cache = 0;
        c.cacheGiven = false;
      } else if (Accept("ORDER") || Accept("NOORDER")) {
        c.order = At(_i - 1).is("ORDER");
      } else {
        throw Ora(933);
      }
      c.any = true;
    }
    return c;
  }

  // A whole number, perhaps signed.
  int64_t Integer() {
    const bool negative = Accept("-");
    if (!negative) Accept("+");
    const Token& t = At(_i);
    // Only plain digits pass: "1.5" and "1E3" give ORA-01722.
    if (t.kind != Tok::Number || t.up.find_first_not_of("0123456789") != std::string::npos) throw Ora(1722);
    // strtoll sets errno only on failure, so it is cleared first.
    errno = 0;
    const long long n = std::strtoll(t.up.c_str(), nullptr, 10);
    // Digits beyond INT64_MAX give ORA-01426. The sign is applied afterwards, so
    // -9223372036854775808 cannot be written either.
    if (errno == ERANGE) throw Ora(1426);
    ++_i;
    return negative ? -n : n;
  }
};

}  // namespace

// Each statement gets a new SequenceDdl that starts reading at token i.
void CreateSequenceStatement(Session& session, const std::vector<Token>& tokens, const std::string& text, size_t i) {
  SequenceDdl(session, tokens, text, i).Create();
}

void AlterSequenceStatement(Session& session, const std::vector<Token>& tokens, const std::string& text, size_t i) {
  SequenceDdl(session, tokens, text, i).Alter();
}

void DropSequenceStatement(Session& session, const std::vector<Token>& tokens, const std::string& text, size_t i) {
  SequenceDdl(session, tokens, text, i).Drop();
}

std::optional<SequenceRecord> FindSequence(sqlite3* catalog, const std::string& owner, const std::string& name) {
  // A catalog with no sequence yet has no table; returning nullopt lets ALTER and DROP answer
  // ORA-02289 instead of an engine error.
  if (!CatalogHasTable(catalog, "zel_sequences")) return std::nullopt;
  Stmt st(catalog, "SELECT id, start, increment, min_value, max_value, cycle, cache, ordered"
                   " FROM main.zel_sequences WHERE owner = ?1 AND name = ?2");
  st.Bind(1, owner);
  st.Bind(2, name);
  if (!st.Step()) return std::nullopt;
  SequenceRecord s;
  s.owner = owner;
  s.name = name;
  s.id = st.Int(0);
  s.start = st.Int(1);
  s.increment = st.Int(2);
  s.minValue = st.Int(3);
  s.maxValue = st.Int(4);
  s.cycle = st.Int(5) != 0;
  s.cache = st.Int(6);
  s.order = st.Int(7) != 0;
  return s;
}

void CreateSequenceTable(sqlite3* catalog) { ExecInternal(catalog, kSequences); }

int64_t SaveSequence(sqlite3* catalog, const SequenceRecord& s) {
  CreateSequenceTable(catalog);
  Stmt st(catalog, "INSERT INTO main.zel_sequences(owner, name, start, increment, min_value, max_value, cycle,"
                   " cache, ordered) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)");
  st.Bind(1, s.owner);
  st.Bind(2, s.name);
  // The two flags become 0 or 1, and the order matches parameters ?3 to ?9.
  const int64_t numbers[] = {s.start, s.increment, s.minValue, s.maxValue, s.cycle, s.cache, s.order};
  for (int k = 0; k < 7; ++k) st.BindInt(k + 3, numbers[k]);
  st.Step();
  // The new row's rowid is its AUTOINCREMENT id.
  return sqlite3_last_insert_rowid(catalog);
}

void UpdateSequence(sqlite3* catalog, const SequenceRecord& s) {
  Stmt st(catalog, "UPDATE main.zel_sequences SET increment = ?2, min_value = ?3, max_value = ?4, cycle = ?5,"
                   " cache = ?6, ordered = ?7 WHERE id = ?1");
  // The id binds ?1, and start is left out so that it stays as created.
  const int64_t values[] = {s.id, s.increment, s.minValue, s.maxValue, s.cycle, s.cache, s.order};
  for (int k = 0; k < 7; ++k) st.BindInt(k + 1, values[k]);
  st.Step();
}

void DropSequence(sqlite3* catalog, const std::string& owner, const std::string& name) {
  ExecInternal(catalog, "DELETE FROM main.zel_sequences WHERE owner = ?1 AND name = ?2", {owner, name});
}

namespace {

std::string NumbersFile(const std::string& dir) { return (std::filesystem::path(dir) / "sequences.db").string(); }

}  // namespace

std::optional<int64_t> LastSequenceNumber(const std::string& dir, int64_t id) {
  const std::string file = NumbersFile(dir);
  // No file means no sequence has given a number. The open below has no CREATE flag, so a missing
  // file would fail there instead.
  if (!std::filesystem::exists(file)) return std::nullopt;
  sqlite3* db = nullptr;
  // Read-write without CREATE: a reader of a file with a write-ahead log writes its index.
  const int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
  // The guard also closes a handle left by a failed open; sqlite3_close_v2 accepts null.
  std::unique_ptr<sqlite3, int (*)(sqlite3*)> guard(db, sqlite3_close_v2);
  if (rc != SQLITE_OK) throw Ora(1115, file);
  sqlite3_busy_timeout(db, Transaction::LockWaitMs());
  // The file can exist before its table is made.
  if (!CatalogHasTable(db, "zel_sequence_numbers")) return std::nullopt;
  Stmt read(db, "SELECT last FROM zel_sequence_numbers WHERE id = ?1");
  read.BindInt(1, id);
  if (!read.Step()) return std::nullopt;
  return read.Int(0);
}

SequenceNumbers::SequenceNumbers(const std::string& dir, bool sync) {
  const std::string file = NumbersFile(dir);
  CreatePrivateFile(file);  // false when another session made it first
  // Without SQLITE_OPEN_CREATE, this open relies on CreatePrivateFile above having made the file.
  if (sqlite3_open_v2(file.c_str(), &_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
    // A failed open can still leave a handle, which must be closed.
    sqlite3_close(_db);
    _db = nullptr;
    throw Ora(1115, file);
  }
  sqlite3_busy_timeout(_db, Transaction::LockWaitMs());
  UseWriteAheadLog(_db, "main", sync);
  ExecInternal(_db, "CREATE TABLE IF NOT EXISTS zel_sequence_numbers(id INTEGER PRIMARY KEY, last INTEGER NOT NULL)");
}

SequenceNumbers::~SequenceNumbers() { sqlite3_close_v2(_db); }

int64_t SequenceNumbers::Next(const SequenceRecord& s) {
  // IMMEDIATE takes the write lock before the read, so two sessions cannot both read the same last
  // number and write the same next one; the busy timeout set above waits for the lock.
  ExecInternal(_db, "BEGIN IMMEDIATE");
  try {
    std::optional<int64_t> last;
    {
      Stmt read(_db, "SELECT last FROM zel_sequence_numbers WHERE id = ?1");
      read.BindInt(1, s.id);
      if (read.Step()) last = read.Int(0);
    }
    // The first call finds no row and gives start. Example: START 10, INCREMENT BY 5, MAXVALUE 20
    // gives 10, 15 and 20. The fourth call then gives MINVALUE with CYCLE, or ORA-08004 without
    // it.
    int64_t next = s.start;
    if (last) {
      std::optional<int64_t> advanced = Advance(s, *last);
      if (advanced) next = *advanced;
      else if (s.cycle) next = s.increment > 0 ? s.minValue : s.maxValue;
      else throw Ora(8004, s.name + ".NEXTVAL " + (s.increment > 0 ? "exceeds MAXVALUE" : "goes below MINVALUE"));
    }
    // One statement both creates the row on the first number and overwrites it later, keyed by id.
    Stmt write(_db, "INSERT OR REPLACE INTO zel_sequence_numbers(id, last) VALUES(?1, ?2)");
    write.BindInt(1, s.id);
    write.BindInt(2, next);
    write.Step();
    ExecInternal(_db, "COMMIT");
    return next;
  } catch (...) {
    // This is called directly and its result is ignored, so the original exception is the one
    // rethrown and no transaction stays open on this connection.
    sqlite3_exec(_db, "ROLLBACK", nullptr, nullptr, nullptr);
    throw;
  }
}

}  // namespace zeloci
