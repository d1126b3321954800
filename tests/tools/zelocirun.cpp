// zelocirun: runs statements on the Oracle stand-in in a process of its own, for
// the lock and fault tests. Usage: zelocirun <db> <user> <password> <statement>...
// The statement COMMIT goes through the embedded-SQL default session. Prints, per
// statement, 0 or the Oracle error number on a line of its own.
#include <cstdio>
#include <string>

#include "oci.h"

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: zelocirun db user password statement...\n");
    return 2;
  }
  const std::string db = argv[1], user = argv[2], password = argv[3];
  OCIEnv* env = nullptr;
  OCIError* err = nullptr;
  OCIServer* server = nullptr;
  OCISvcCtx* svc = nullptr;
  OCISession* session = nullptr;
  OCIStmt* stmt = nullptr;
  OCIInitialize(OCI_OBJECT, nullptr, nullptr, nullptr, nullptr);
  OCIEnvInit(&env, OCI_DEFAULT, 0, nullptr);
  OCIHandleAlloc(env, reinterpret_cast<dvoid**>(&err), OCI_HTYPE_ERROR, 0, nullptr);
  OCIHandleAlloc(env, reinterpret_cast<dvoid**>(&server), OCI_HTYPE_SERVER, 0, nullptr);
  OCIHandleAlloc(env, reinterpret_cast<dvoid**>(&svc), OCI_HTYPE_SVCCTX, 0, nullptr);
  OCIHandleAlloc(env, reinterpret_cast<dvoid**>(&session), OCI_HTYPE_SESSION, 0, nullptr);
  OCIHandleAlloc(env, reinterpret_cast<dvoid**>(&stmt), OCI_HTYPE_STMT, 0, nullptr);
  auto code = [&]() {
    sb4 c = 0;
    char text[512];
    OCIErrorGet(err, 1, nullptr, &c, reinterpret_cast<OraText*>(text), sizeof text, OCI_HTYPE_ERROR);
    return c;
  };
  if (OCIServerAttach(server, err, reinterpret_cast<const OraText*>(db.data()), static_cast<sb4>(db.size()), OCI_DEFAULT) ||
      OCIAttrSet(svc, OCI_HTYPE_SVCCTX, server, 0, OCI_ATTR_SERVER, err) ||
      OCIAttrSet(session, OCI_HTYPE_SESSION, argv[2], static_cast<ub4>(user.size()), OCI_ATTR_USERNAME, err) ||
      OCIAttrSet(session, OCI_HTYPE_SESSION, argv[3], static_cast<ub4>(password.size()), OCI_ATTR_PASSWORD, err) ||
      OCISessionBegin(svc, err, session, OCI_CRED_RDBMS, OCI_DEFAULT) ||
      OCIAttrSet(svc, OCI_HTYPE_SVCCTX, session, 0, OCI_ATTR_SESSION, err)) {
    std::printf("logon %d\n", code());
    return 1;
  }
  for (int k = 4; k < argc; ++k) {
    const std::string sql = argv[k];
    if (sql == "COMMIT") {
      std::printf("%d\n", zeloci_commit_default(nullptr));
    } else {
      OCIStmtPrepare(stmt, err, reinterpret_cast<const OraText*>(sql.data()), static_cast<ub4>(sql.size()),
                     OCI_NTV_SYNTAX, OCI_DEFAULT);
      sword rc = OCIStmtExecute(svc, stmt, err, sql.rfind("SELECT", 0) == 0 ? 0 : 1, 0, nullptr, nullptr, OCI_DEFAULT);
      std::printf("%d\n", rc == OCI_SUCCESS ? 0 : code());
    }
    std::fflush(stdout);
  }
  // Whatever is not committed is rolled back: the session ends without OCISessionEnd.
  OCIHandleFree(env, OCI_HTYPE_ENV);
  return 0;
}
