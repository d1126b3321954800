// zelociseq: sequences, their definitions in the catalog and their numbers apart.
#include "zelociseq.hpp"

#include <cerrno>
#include <cstdlib>
#include <filesystem>

#include "zelocicat.hpp"
#include "zelociddl.hpp"
#include "zelocierr.hpp"
#include "zelocitx.hpp"

namespace zeloci {

namespace {

const char* const kSequences =
    "CREATE TABLE IF NOT EXISTS main.zel_sequences(id INTEGER PRIMARY KEY AUTOINCREMENT, owner TEXT NOT NULL,"
    " name TEXT NOT NULL, start INTEGER, increment INTEGER, min_value INTEGER, max_value INTEGER,"
    " cycle INTEGER, cache INTEGER, ordered INTEGER, UNIQUE(owner, name))";

// The number after last, or nullopt when it passes the limit in the sequence's direction.
std::optional<int64_t> Advance(const SequenceRecord& s, int64_t last) {
  int64_t next = 0;
  if (__builtin_add_overflow(last, s.increment, &next)) return std::nullopt;
  if (next > s.maxValue || next < s.minValue) return std::nullopt;
  return next;
}

class SequenceDdl : public DdlStatement {
 public:
  using DdlStatement::DdlStatement;

  void Create() {
    SequenceRecord s;
    Target(s.owner, s.name);
    // Each bound and the start as given; absent ones take Oracle's defaults below.
    bool hasStart = false, hasMin = false, hasMax = false;
    // The clauses come in any order.
    while (At(_i).kind != Tok::End && !At(_i).is(";")) {
      if (Accept("START")) {
        Expect("WITH", 933);
        s.start = Integer();
        hasStart = true;
      } else if (Accept("INCREMENT")) {
        Expect("BY", 933);
        s.increment = Integer();
      } else if (Accept("MINVALUE")) {
        s.minValue = Integer();
        hasMin = true;
      } else if (Accept("MAXVALUE")) {
        s.maxValue = Integer();
        hasMax = true;
      } else if (Accept("NOMINVALUE")) {
        hasMin = false;
      } else if (Accept("NOMAXVALUE")) {
        hasMax = false;
      } else if (Accept("CYCLE") || Accept("NOCYCLE")) {
        s.cycle = At(_i - 1).is("CYCLE");
      } else if (Accept("CACHE")) {
        s.cache = Integer();
      } else if (Accept("NOCACHE")) {
        s.cache = 0;
      } else if (Accept("ORDER") || Accept("NOORDER")) {
        s.order = At(_i - 1).is("ORDER");
      } else {
        throw Ora(933);
      }
    }
    Finish();
    if (s.increment == 0) throw Ora(4002);
    const bool ascending = s.increment > 0;
    if (s.cycle && !(ascending ? hasMax : hasMin))
      throw Ora(4015, ascending ? "ascending sequences that CYCLE must specify MAXVALUE"
                                : "descending sequences that CYCLE must specify MINVALUE");
    // Oracle's defaults: 1 to 10^28-1 going up, -10^27+1 to -1 going down; here the
    // engine's 64-bit integers bound them.
    if (!hasMin) s.minValue = ascending ? 1 : INT64_MIN;
    if (!hasMax) s.maxValue = ascending ? INT64_MAX : -1;
    if (s.minValue >= s.maxValue) throw Ora(4004);
    if (!hasStart) s.start = ascending ? s.minValue : s.maxValue;
    if (s.start < s.minValue) throw Ora(4006);
    if (s.start > s.maxValue) throw Ora(4008);
    if (NameTaken(s.owner, s.name) || _s.ObjectExists(s.owner, s.name)) throw Ora(955);
    SaveSequence(_s.db(), s);
    // The dictionary of a catalog older than sequences reads them from now on.
    _s.AfterCommit([&session = _s] { session.RefreshDictionary(); });
  }

  void Drop() {
    std::string owner, name;
    Target(owner, name);
    Finish();
    if (!FindSequence(_s.db(), owner, name)) throw Ora(2289);
    DropSequence(_s.db(), owner, name);
  }

 private:
  // A whole number, perhaps signed.
  int64_t Integer() {
    const bool negative = Accept("-");
    if (!negative) Accept("+");
    const Token& t = At(_i);
    if (t.kind != Tok::Number || t.up.find_first_not_of("0123456789") != std::string::npos) throw Ora(1722);
    errno = 0;
    const long long n = std::strtoll(t.up.c_str(), nullptr, 10);
    if (errno == ERANGE) throw Ora(1426);
    ++_i;
    return negative ? -n : n;
  }
};

}  // namespace

void CreateSequenceStatement(Session& session, const std::vector<Token>& tokens, const std::string& text, size_t i) {
  SequenceDdl(session, tokens, text, i).Create();
}

void DropSequenceStatement(Session& session, const std::vector<Token>& tokens, const std::string& text, size_t i) {
  SequenceDdl(session, tokens, text, i).Drop();
}

std::optional<SequenceRecord> FindSequence(sqlite3* catalog, const std::string& owner, const std::string& name) {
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
  const int64_t numbers[] = {s.start, s.increment, s.minValue, s.maxValue, s.cycle, s.cache, s.order};
  for (int k = 0; k < 7; ++k) st.BindInt(k + 3, numbers[k]);
  st.Step();
  return sqlite3_last_insert_rowid(catalog);
}

void DropSequence(sqlite3* catalog, const std::string& owner, const std::string& name) {
  ExecInternal(catalog, "DELETE FROM main.zel_sequences WHERE owner = ?1 AND name = ?2", {owner, name});
}

SequenceNumbers::SequenceNumbers(const std::string& dir, bool sync) {
  const std::string file = (std::filesystem::path(dir) / "sequences.db").string();
  CreatePrivateFile(file);  // false when another session made it first
  if (sqlite3_open_v2(file.c_str(), &_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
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
  ExecInternal(_db, "BEGIN IMMEDIATE");
  try {
    std::optional<int64_t> last;
    {
      Stmt read(_db, "SELECT last FROM zel_sequence_numbers WHERE id = ?1");
      read.BindInt(1, s.id);
      if (read.Step()) last = read.Int(0);
    }
    int64_t next = s.start;
    if (last) {
      std::optional<int64_t> advanced = Advance(s, *last);
      if (advanced) next = *advanced;
      else if (s.cycle) next = s.increment > 0 ? s.minValue : s.maxValue;
      else throw Ora(8004, s.name + ".NEXTVAL " + (s.increment > 0 ? "exceeds MAXVALUE" : "goes below MINVALUE"));
    }
    Stmt write(_db, "INSERT OR REPLACE INTO zel_sequence_numbers(id, last) VALUES(?1, ?2)");
    write.BindInt(1, s.id);
    write.BindInt(2, next);
    write.Step();
    ExecInternal(_db, "COMMIT");
    return next;
  } catch (...) {
    sqlite3_exec(_db, "ROLLBACK", nullptr, nullptr, nullptr);
    throw;
  }
}

}  // namespace zeloci
