// zelsqlses: one database session of the SQL command-line program, made through
// the Oracle call interface. Runs a statement and hands back what a query returns.
#ifndef ZELSQLSES_HPP
#define ZELSQLSES_HPP

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "oci.h"
#include "zelsqllgn.hpp"

// A failure reported by the database: its Oracle error number and "ORA-nnnnn: ..." text.
class ZelSqlError : public std::runtime_error {
 public:
  ZelSqlError(int code, const std::string& text) : std::runtime_error(text), _lCode(code) {}
  int code() const { return _lCode; }

 private:
  int _lCode;
};

struct ZelSqlResult {
  bool query = false;
  std::vector<std::string> columns;                             // query column names
  std::vector<std::vector<std::optional<std::string>>> rows;    // nullopt is NULL
  long rowCount = -1;                                           // rows changed, -1 when unknown
};

class ZelSqlSession {
 public:
  ZelSqlSession() = default;
  ~ZelSqlSession();
  ZelSqlSession(const ZelSqlSession&) = delete;
  ZelSqlSession& operator=(const ZelSqlSession&) = delete;

  // Attaches to the net service name and begins a session; throws ZelSqlError.
  void Connect(const std::string& service, const std::string& user, const std::string& password,
               bool sysdba);
  void Disconnect();

  // Runs one statement (no terminator); a query's rows are fetched whole.
  ZelSqlResult Execute(const std::string& statement);
  void Commit();
  void Rollback();

  static bool IsQuery(const std::string& statement);

 private:
  void Check(sword status, const char* call);

  ZelSqlLogon _logon;
};

#endif
