// zelocirun: runs statements on the Oracle stand-in in a process of its own, for
// the lock and fault tests. Usage: zelocirun <db> <user> <password> <statement>...
// The statement COMMIT goes through the embedded-SQL default session. Prints, per
// statement, 0 or the Oracle error number on a line of its own.
#include <cstdio>
#include <string>

#include "oci.h"
#include "zelsqllgn.hpp"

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
    } else {
      OCIStmtPrepare(logon.stmt, logon.err, reinterpret_cast<const OraText*>(sql.data()),
                     static_cast<ub4>(sql.size()), OCI_NTV_SYNTAX, OCI_DEFAULT);
      sword rc = OCIStmtExecute(logon.svc, logon.stmt, logon.err, sql.rfind("SELECT", 0) == 0 ? 0 : 1, 0, nullptr,
                                nullptr, OCI_DEFAULT);
      std::printf("%d\n", rc == OCI_SUCCESS ? 0 : logon.ErrorCode());
    }
    std::fflush(stdout);
  }
  // Whatever is not committed is rolled back: the session ends without OCISessionEnd.
  logon.Abandon();
  return 0;
}
