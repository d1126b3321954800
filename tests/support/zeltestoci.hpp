// Test helpers for the Oracle stand-in: a session driven through the call
// interface in the order the database layer uses, and a small runtime schema.
#ifndef ZELTESTOCI_HPP
#define ZELTESTOCI_HPP

#include <cstdint>
#include <string>
#include <vector>

#include "oci.h"
#include "zelsqllgn.hpp"

namespace zeltest {

// A logon (connect steps, SYSDBA session, disconnect, errors: see zelsqllgn.hpp) with
// the statement calls the tests take.
class OciSession : public ZelSqlLogon {
 public:
  // Prepares and executes on the default statement, with 0 iterations for text beginning "SELECT".
  sword Exec(const std::string& sql);
  // Executes and fetches every row as text (NULL as "<null>"); throws std::runtime_error on failure.
  std::vector<std::vector<std::string>> Query(const std::string& sql, int columns);
  // The column names (OCI_ATTR_NAME) of the query executed last.
  std::vector<std::string> ColumnNames(int columns);
  // Runs each statement; throws std::runtime_error naming the first failure.
  void ExecAll(const std::vector<std::string>& statements);

  sword Commit();  // through the embedded-SQL default session
  sword Rollback();
};

// Test databases hash passwords with the fewest rounds accepted and commit without waiting
// for the disk, so logons and DDL stay cheap.
inline constexpr int kTestHashRounds = 1000;

// Creates a test database at dir with SYS/syspw and runs sysStatements as SYS.
// Throws std::runtime_error on any failure.
void CreateTestDatabase(const std::string& dir, const std::vector<std::string>& sysStatements);

// Creates a database at dir with SYS/syspw and the user RT/rtpw (DBA, SYSDBA),
// tablespaces ACTWI (data file actwiFile) and CONTAINR, and a runtime schema at level 3.3.0.
// The runtime tables' tablespace may be given another name (then ACTWI does not exist).
void CreateRuntimeDatabase(const std::string& dir, const std::string& actwiFile = "/oradata/rt/actwi01.dbf",
                           const std::string& actwiName = "ACTWI");

// Replaces every "<OMBRASGPRE>" by schema.
std::string WithSchema(std::string sql, const std::string& schema);
// The statements of a migration collection (zelzmcol) for schema.
std::vector<std::string> Collection(const char* const* texts, int32_t count, const std::string& schema);

}  // namespace zeltest

#endif
