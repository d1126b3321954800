// Fuzzes the Oracle stand-in's SQL translation through its call interface:
// whatever the text, the library must not crash, and a failure must come back
// as an Oracle error with its number and "ORA-nnnnn: " text.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "oci.h"
#include "zeloci_admin.h"

namespace {

struct Connection {
  OCIEnv* env = nullptr;
  OCIError* err = nullptr;
  OCIServer* server = nullptr;
  OCISvcCtx* svc = nullptr;
  OCISession* session = nullptr;
  OCIStmt* stmt = nullptr;

  Connection() {
    char dir[] = "/tmp/zel_oci_fuzz_XXXXXX";
    if (!mkdtemp(dir)) std::abort();
    std::string db = std::string(dir) + "/db";
    char msg[256];
    const zeloci_db_options options{1000, 1};  // cheap logon, no disk waits: more inputs a second
    if (zeloci_create_database_opt(db.c_str(), "pw", &options, msg, sizeof msg) != 0) std::abort();
    OCIInitialize(OCI_OBJECT, nullptr, nullptr, nullptr, nullptr);
    OCIEnvInit(&env, OCI_DEFAULT, 0, nullptr);
    OCIHandleAlloc(env, reinterpret_cast<dvoid**>(&err), OCI_HTYPE_ERROR, 0, nullptr);
    OCIHandleAlloc(env, reinterpret_cast<dvoid**>(&server), OCI_HTYPE_SERVER, 0, nullptr);
    OCIHandleAlloc(env, reinterpret_cast<dvoid**>(&svc), OCI_HTYPE_SVCCTX, 0, nullptr);
    OCIHandleAlloc(env, reinterpret_cast<dvoid**>(&session), OCI_HTYPE_SESSION, 0, nullptr);
    OCIHandleAlloc(env, reinterpret_cast<dvoid**>(&stmt), OCI_HTYPE_STMT, 0, nullptr);
    if (OCIServerAttach(server, err, reinterpret_cast<const OraText*>(db.data()), static_cast<sb4>(db.size()), 0) ||
        OCIAttrSet(svc, OCI_HTYPE_SVCCTX, server, 0, OCI_ATTR_SERVER, err) ||
        OCIAttrSet(session, OCI_HTYPE_SESSION, const_cast<char*>("SYS"), 3, OCI_ATTR_USERNAME, err) ||
        OCIAttrSet(session, OCI_HTYPE_SESSION, const_cast<char*>("pw"), 2, OCI_ATTR_PASSWORD, err) ||
        OCISessionBegin(svc, err, session, OCI_CRED_RDBMS, OCI_DEFAULT) ||
        OCIAttrSet(svc, OCI_HTYPE_SVCCTX, session, 0, OCI_ATTR_SESSION, err))
      std::abort();
    const char* setup[] = {
        "CREATE TABLE T (A INTEGER, B VARCHAR2(20), C DATE)",
        "CREATE TYPE TIMESTAMP_WF AS OBJECT(D DATE, S NUMBER(6), STATIC FUNCTION CONSTRUCT(str VARCHAR2) RETURN "
        "TIMESTAMP_WF, MEMBER FUNCTION AS_STRING RETURN VARCHAR2)",
        "CREATE TYPE BODY TIMESTAMP_WF AS STATIC FUNCTION CONSTRUCT(str VARCHAR2) RETURN TIMESTAMP_WF IS BEGIN "
        "RETURN NULL; END; MEMBER FUNCTION AS_STRING RETURN VARCHAR2 IS BEGIN RETURN NULL; END; END;",
        "INSERT INTO T VALUES (1, 'x', SYSDATE)", "COMMIT"};
    for (const char* s : setup) Run(s, std::strlen(s));
  }

  void Run(const char* sql, size_t size) {
    OCIStmtPrepare(stmt, err, reinterpret_cast<const OraText*>(sql), static_cast<ub4>(size), OCI_NTV_SYNTAX, 0);
    sword rc = OCIStmtExecute(svc, stmt, err, 1, 0, nullptr, nullptr, OCI_DEFAULT);
    if (rc == OCI_ERROR) {
      sb4 code = 0;
      char text[512];
      if (OCIErrorGet(err, 1, nullptr, &code, reinterpret_cast<OraText*>(text), sizeof text, OCI_HTYPE_ERROR) != 0 ||
          code <= 0 || std::strncmp(text, "ORA-", 4) != 0)
        std::abort();
    }
    char buf[64];
    OCIDefine* def = nullptr;
    sb2 ind = 0;
    if (OCIDefineByPos(stmt, &def, err, 1, buf, sizeof buf, SQLT_STR, &ind, nullptr, nullptr, 0) == OCI_SUCCESS)
      while (OCIStmtFetch(stmt, err, 1, OCI_FETCH_NEXT, 0) == OCI_SUCCESS) {
      }
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Connection* c = new Connection();
  c->Run(reinterpret_cast<const char*>(data), size);
  zeloci_rollback_default(nullptr);
  return 0;
}
