// zelocirun: runs statements on the Oracle stand-in in a process of its own, for
// the lock and fault tests. Usage: zelocirun <db> <user> <password> <statement>...
// The statement COMMIT goes through the embedded-SQL default session. Prints, per
// statement, 0 or the Oracle error number on a line of its own; a statement written
// "?SELECT ..." also prints the first column of its first row after the 0. The
// statement "!FILE" creates FILE, to tell a waiting test that the next statement starts.
#include <cstdio>
#include <fstream>
#include <string>

#include "oci.h"
#include "zelsqllgn.hpp"

namespace {

// Executes sql; for a query, value gets the first column of the first row when asked for.
int Run(ZelSqlLogon& logon, const std::string& sql, std::string* value) {
  const bool query = sql.rfind("SELECT", 0) == 0;
  char buffer[4001] = "";
  sb2 indicator = 0;
  OCIStmtPrepare(logon.stmt, logon.err, reinterpret_cast<const OraText*>(sql.data()), static_cast<ub4>(sql.size()),
                 OCI_NTV_SYNTAX, OCI_DEFAULT);
  if (OCIStmtExecute(logon.svc, logon.stmt, logon.err, query ? 0 : 1, 0, nullptr, nullptr, OCI_DEFAULT) != OCI_SUCCESS)
    return logon.ErrorCode();
  if (!value) return 0;
  OCIDefine* define = nullptr;
  OCIDefineByPos(logon.stmt, &define, logon.err, 1, buffer, sizeof buffer, SQLT_STR, &indicator, nullptr, nullptr,
                 OCI_DEFAULT);
  sword rc = OCIStmtFetch(logon.stmt, logon.err, 1, OCI_FETCH_NEXT, OCI_DEFAULT);
  if (rc != OCI_SUCCESS && rc != OCI_NO_DATA) return logon.ErrorCode();
  *value = rc == OCI_NO_DATA ? "<no rows>" : indicator == -1 ? "<null>" : buffer;
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: zelocirun db user password statement...\n");
    return 2;
  }
  const std::string db = argv[1], user = argv[2], password = argv[3];
  ZelSqlLogon logon;
  if (logon.Connect(db, user, password) != 0) {
    std::printf("logon %d\n", logon.ErrorCode());
    return 1;
  }
  for (int k = 4; k < argc; ++k) {
    const std::string sql = argv[k];
    if (sql == "COMMIT") {
      std::printf("%d\n", zeloci_commit_default(nullptr));
    } else if (sql[0] == '!') {
      std::ofstream(sql.substr(1)) << "started\n";
    } else if (sql[0] == '?') {
      std::string value;
      const int rc = Run(logon, sql.substr(1), &value);
      if (rc == 0) std::printf("0 %s\n", value.c_str());
      else std::printf("%d\n", rc);
    } else {
      std::printf("%d\n", Run(logon, sql, nullptr));
    }
    std::fflush(stdout);
  }
  // Whatever is not committed is rolled back: the session ends without OCISessionEnd.
  logon.Abandon();
  return 0;
}
