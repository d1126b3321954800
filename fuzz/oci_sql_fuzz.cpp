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
#include "zelsqllgn.hpp"

namespace {

struct Connection {
  ZelSqlLogon logon;

  Connection() {
    char dir[] = "/tmp/zel_oci_fuzz_XXXXXX";
    if (!mkdtemp(dir)) std::abort();
    std::string db = std::string(dir) + "/db";
    char msg[256];
    const zeloci_db_options options{1000, 1};  // cheap logon, no disk waits: more inputs a second
    if (zeloci_create_database_opt(db.c_str(), "pw", &options, msg, sizeof msg) != 0) std::abort();
    if (logon.Connect(db, "SYS", "pw") != 0) std::abort();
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
    OCIStmt* stmt = logon.stmt;
    OCIError* err = logon.err;
    OCIStmtPrepare(stmt, err, reinterpret_cast<const OraText*>(sql), static_cast<ub4>(size), OCI_NTV_SYNTAX, 0);
    sword rc = OCIStmtExecute(logon.svc, stmt, err, 1, 0, nullptr, nullptr, OCI_DEFAULT);
    if (rc == OCI_ERROR) {
      sb4 code = 0;
      std::string text;
      if (!logon.LastError(code, text) || code <= 0 || text.rfind("ORA-", 0) != 0) std::abort();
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
