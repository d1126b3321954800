// zelzmdbx: the database branch of the exception tree.
//
// ZelOracleOCIException reports a failure inside the call-interface statement path;
// ZelSQLException a failure of the embedded-SQL runtime, with that statement's whole
// SQL communication area. Both are raised with zeldbThrow, which writes the throw record.
#ifndef ZELZMDBX_HPP
#define ZELZMDBX_HPP

#include <cstdint>

#include "zelkexc.hpp"

// The SQL communication area of one embedded-SQL statement, 136 bytes.
struct ZelSQLCA {
  char sqlcaid[8];          // eye-catcher
  std::int32_t sqlabc;      // length of the area
  std::int32_t sqlcode;     // 0 success, minus the error number, positive warning
  struct {
    std::uint16_t sqlerrml; // length of sqlerrmc
    char sqlerrmc[70];
  } sqlerrm;
  char sqlerrp[8];
  std::int32_t sqlerrd[6];  // diagnostic counters
  char sqlwarn[8];
  char sqlext[8];
};
static_assert(sizeof(ZelSQLCA) == 136, "the SQLCA is 136 bytes");

class ZelDBException : public ZelIntException {
 public:
  using ZelIntException::ZelIntException;
};

class ZelOracleOCIException : public ZelDBException {
 public:
  ZelOracleOCIException(const ZelOrigin& origin, const ZelString& text)
      : ZelDBException(origin), _szText(text) {}
  void PrintOn(std::ostream& os) const override;   // the text and a line end

  const ZelString& GetText() const { return _szText; }

 private:
  ZelString _szText;
};

class ZelSQLException : public ZelDBException {
 public:
  ZelSQLException(const ZelOrigin& origin, const ZelSQLCA& sqlca);
  void PrintOn(std::ostream& os) const override;
  // Conditions that may pass when the statement is tried again (locks, deadlock,
  // distributed transactions in doubt).
  bool IsTransient() const override;

  const ZelSQLCA* GetSQLCA() const { return &_sqlca; }
  // The database's message text: at most sqlerrml bytes, ending early at a NUL byte.
  ZelString MessageText() const;
  bool IsLockConflict() const;   // deadlock or a lock held by a transaction in doubt

 private:
  ZelSQLCA _sqlca;
};

// Writes the throw record tag + ", " + full text (category 2, level 1, component 8).
void zeldbTraceThrow(const ZelException& e, const char* tag);

// The one way the database modules raise.
template <class E>
[[noreturn]] void zeldbThrow(const E& e, const char* tag) {
  zeldbTraceThrow(e, tag);
  throw e;
}

#endif
