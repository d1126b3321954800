// zelociseq: sequences. A sequence's definition is catalog data, written by its DDL
// (main.zel_sequences). The last number it gave lives apart from every session's
// transaction, in sequences.db beside the catalog, written through a connection of its
// own that commits each number at once: a ROLLBACK never takes a number back, as in
// Oracle, and two sessions never get the same number.
#ifndef ZELOCISEQ_HPP
#define ZELOCISEQ_HPP

#include <sqlite3.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zeloci {

class Session;
struct Token;

// CREATE, ALTER and DROP SEQUENCE, translated from token i (after the word SEQUENCE).
void CreateSequenceStatement(Session& session, const std::vector<Token>& tokens, const std::string& text, size_t i);
void AlterSequenceStatement(Session& session, const std::vector<Token>& tokens, const std::string& text, size_t i);
void DropSequenceStatement(Session& session, const std::vector<Token>& tokens, const std::string& text, size_t i);

struct SequenceRecord {
  int64_t id = 0;  // never reused, so a sequence made again under a dropped one's name starts anew
  std::string owner, name;
  int64_t start = 1, increment = 1, minValue = 1, maxValue = INT64_MAX;
  bool cycle = false;
  int64_t cache = 20;  // recorded, without effect
  bool order = false;  // recorded, without effect
};

// The catalog's sequences, over a connection whose main database is the catalog. A catalog
// made before sequences existed gets their table with its first sequence.
void CreateSequenceTable(sqlite3* catalog);
std::optional<SequenceRecord> FindSequence(sqlite3* catalog, const std::string& owner, const std::string& name);
// Records a new sequence and returns its id.
int64_t SaveSequence(sqlite3* catalog, const SequenceRecord& s);
// Writes the definition of s (by its id) back; its start stays.
void UpdateSequence(sqlite3* catalog, const SequenceRecord& s);
void DropSequence(sqlite3* catalog, const std::string& owner, const std::string& name);

// The last number the sequence of that id gave, from sequences.db in dir; nothing when it
// gave none. Reads without making the file. Throws OraError 1115 when the file cannot be read.
std::optional<int64_t> LastSequenceNumber(const std::string& dir, int64_t id);

// The numbers given, in sequences.db of a database directory.
class SequenceNumbers {
 public:
  SequenceNumbers(const std::string& dir, bool sync);
  ~SequenceNumbers();
  SequenceNumbers(const SequenceNumbers&) = delete;
  SequenceNumbers& operator=(const SequenceNumbers&) = delete;

  // The next number of s, committed before it is returned. Throws OraError 8004 past the
  // limit without CYCLE, 54 when another session holds the file beyond the lock wait.
  int64_t Next(const SequenceRecord& s);

 private:
  sqlite3* _db = nullptr;
};

}  // namespace zeloci

#endif
