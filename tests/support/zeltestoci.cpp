// Test helpers for the Oracle stand-in.
#include "zeltestoci.hpp"

#include <stdexcept>
#include <utility>

#include "zeloci_admin.h"
#include "zelzmcol.hpp"

namespace zeltest {

// The result is also kept in status, which callers such as Query and ExecAll read afterwards.
sword OciSession::Exec(const std::string& sql) {
  status = OCIStmtPrepare(stmt, err, reinterpret_cast<const OraText*>(sql.data()), static_cast<ub4>(sql.size()),
                          OCI_NTV_SYNTAX, OCI_DEFAULT);
  if (status) return status;
  // Only text that starts with uppercase "SELECT" at position 0 runs with zero iterations. Then
  // the statement is executed and its rows are left for OCIStmtFetch. Anything else, a lowercase
  // select included, runs once.
  ub4 iters = sql.rfind("SELECT", 0) == 0 ? 0 : 1;
  return status = OCIStmtExecute(svc, stmt, err, iters, 0, nullptr, nullptr, OCI_DEFAULT);
}

// Query runs sql, binds each of the first columns as a null-terminated string, and fetches one row
// at a time. A NULL (indicator -1) becomes "<null>". columns must not exceed the statement's
// select list, or a define fails and throws.
std::vector<std::vector<std::string>> OciSession::Query(const std::string& sql, int columns) {
  if (Exec(sql) != OCI_SUCCESS) throw std::runtime_error(sql + ": " + ErrorText());
  // The same buffers are filled again by every fetch, so each value is copied into row before the
  // next fetch.
  std::vector<std::vector<char>> buffers(static_cast<size_t>(columns), std::vector<char>(4001));
  std::vector<sb2> indicators(static_cast<size_t>(columns));
  for (int c = 0; c < columns; ++c) {
    OCIDefine* def = nullptr;
    if (OCIDefineByPos(stmt, &def, err, static_cast<ub4>(c + 1), buffers[static_cast<size_t>(c)].data(), 4001, SQLT_STR,
                       &indicators[static_cast<size_t>(c)], nullptr, nullptr, OCI_DEFAULT))
      throw std::runtime_error("define: " + ErrorText());
  }
  std::vector<std::vector<std::string>> rows;
  while ((status = OCIStmtFetch(stmt, err, 1, OCI_FETCH_NEXT, OCI_DEFAULT)) == OCI_SUCCESS) {
    std::vector<std::string> row;
    for (int c = 0; c < columns; ++c)
      row.push_back(indicators[static_cast<size_t>(c)] == -1 ? "<null>" : buffers[static_cast<size_t>(c)].data());
    rows.push_back(row);
  }
  // Any status other than success ends the loop. Only OCI_NO_DATA is a normal end; anything else
  // throws.
  if (status != OCI_NO_DATA) throw std::runtime_error("fetch: " + ErrorText());
  return rows;
}

// Reads the select-list descriptors of stmt at positions 1 to columns, so it has to follow an Exec
// or Query of a statement.
std::vector<std::string> OciSession::ColumnNames(int columns) {
  std::vector<std::string> names;
  for (int c = 1; c <= columns; ++c) {
    dvoid* param = nullptr;
    char* name = nullptr;
    ub4 size = 0;
    if (OCIParamGet(stmt, OCI_HTYPE_STMT, err, &param, static_cast<ub4>(c)) != OCI_SUCCESS ||
        OCIAttrGet(param, OCI_DTYPE_PARAM, &name, &size, OCI_ATTR_NAME, err) != OCI_SUCCESS)
      throw std::runtime_error("describe: " + ErrorText());
    // The name is built with the size OCI reports, so it does not rely on a terminator.
    names.emplace_back(name, size);
  }
  return names;
}

// A statement that ends with OCI_NO_DATA counts as done. Any other failure throws with the
// statement text, and the statements after it are not run.
void OciSession::ExecAll(const std::vector<std::string>& statements) {
  for (const std::string& s : statements)
    if (Exec(s) != OCI_SUCCESS && status != OCI_NO_DATA) throw std::runtime_error(s + ": " + ErrorText());
}

// These commit and roll back through zeloci_commit_default and zeloci_rollback_default, not
// through this session's handles. A nonzero return is mapped to OCI_ERROR.
sword OciSession::Commit() { return zeloci_commit_default(nullptr) == 0 ? OCI_SUCCESS : OCI_ERROR; }
sword OciSession::Rollback() { return zeloci_rollback_default(nullptr) == 0 ? OCI_SUCCESS : OCI_ERROR; }

// Puts schema in place of the "<OMBRASGPRE>" placeholder in sql.
std::string WithSchema(std::string sql, const std::string& schema) {
  return ZelMigReplacePlaceholder(std::move(sql), "<OMBRASGPRE>", schema);
}

// Applies WithSchema to texts[0] through texts[count-1], in order.
std::vector<std::string> Collection(const char* const* texts, int32_t count, const std::string& schema) {
  std::vector<std::string> out;
  for (int32_t k = 0; k < count; ++k) out.push_back(WithSchema(texts[k], schema));
  return out;
}

// Creates the database with SYS password "syspw" and the test hash rounds. On failure, msg holds
// the library's error text. It then logs on as SYS and runs sysStatements in order.
void CreateTestDatabase(const std::string& dir, const std::vector<std::string>& sysStatements) {
  char msg[256];
  const zeloci_db_options options{kTestHashRounds, 1};
  if (zeloci_create_database_opt(dir.c_str(), "syspw", &options, msg, sizeof msg) != 0)
    throw std::runtime_error(msg);
  OciSession sys;
  if (sys.Connect(dir, "SYS", "syspw") != 0) throw std::runtime_error("SYS logon: " + sys.ErrorText());
  sys.ExecAll(sysStatements);
}

void CreateRuntimeDatabase(const std::string& dir, const std::string& actwiFile, const std::string& actwiName) {
  // The datafile path becomes a quoted SQL literal, so single quotes are doubled: a path a'b
  // becomes 'a''b'.
  CreateTestDatabase(dir, {"CREATE USER RT IDENTIFIED BY rtpw DEFAULT TABLESPACE USERS", "GRANT DBA TO RT",
                           "GRANT SYSDBA TO RT",
                           "CREATE TABLESPACE " + actwiName + " DATAFILE '" +
                               ZelMigReplacePlaceholder(actwiFile, "'", "''") + "' SIZE 10M",
                           "CREATE TABLESPACE CONTAINR DATAFILE '/oradata/rt/containr01.dbf' SIZE 10M AUTOEXTEND ON "
                           "NEXT 1M MAXSIZE UNLIMITED"});
  // The objects below are created as RT, the user just granted DBA and SYSDBA.
  OciSession rt;
  if (rt.Connect(dir, "RT", "rtpw") != 0) throw std::runtime_error("RT logon: " + rt.ErrorText());
  // The statements go to OCI one at a time and are not split as a script, so the type body keeps
  // its inner semicolons and needs no "/".
  rt.ExecAll({
      "CREATE TYPE TIMESTAMP_WF AS OBJECT(D DATE, S NUMBER(6), STATIC FUNCTION CONSTRUCT(str VARCHAR2) RETURN "
      "TIMESTAMP_WF, MEMBER FUNCTION AS_STRING RETURN VARCHAR2, ORDER MEMBER FUNCTION COMPARE(other IN TIMESTAMP_WF) "
      "RETURN INTEGER)",
      "CREATE TYPE BODY TIMESTAMP_WF AS STATIC FUNCTION CONSTRUCT(str VARCHAR2) RETURN TIMESTAMP_WF IS BEGIN RETURN "
      "TIMESTAMP_WF(TO_DATE(SUBSTR(str, 1, 19), 'yyyy-mm-dd-hh24.mi.ss'), TO_NUMBER(SUBSTR(str, 21, 6))); END; MEMBER "
      "FUNCTION AS_STRING RETURN VARCHAR2 IS BEGIN RETURN TO_CHAR(D, 'yyyy-mm-dd-hh24.mi.ss'); END; ORDER MEMBER "
      "FUNCTION COMPARE(other IN TIMESTAMP_WF) RETURN INTEGER IS BEGIN IF D > other.D THEN RETURN 1; END IF; RETURN "
      "S - other.S; END; END;",
      "CREATE TABLE RT.SYSTEM_GROUP (VERSION INTEGER NOT NULL, RELEASE INTEGER NOT NULL, MODIFICATION_LEVEL INTEGER NOT "
      "NULL, MIGRATION_STEP INTEGER) TABLESPACE " + actwiName,
      "INSERT INTO RT.SYSTEM_GROUP (VERSION, RELEASE, MODIFICATION_LEVEL) VALUES (3, 3, 0)",
      "CREATE TABLE RT.PROCESS_TEMPL (BTID RAW(16) NOT NULL PRIMARY KEY, CREATED TIMESTAMP_WF, NAME VARCHAR2(32) NOT "
      "NULL, DESCRIPTION VARCHAR2(254), STATE INTEGER DEFAULT 0 NOT NULL) TABLESPACE " + actwiName,
      "CREATE TABLE RT.PROCESS_INST (BIID RAW(16) NOT NULL PRIMARY KEY, BTID RAW(16), STATE INTEGER, CREATED "
      "TIMESTAMP_WF, STARTED TIMESTAMP_WF, COMPLETED TIMESTAMP_WF, SUSPENDED TIMESTAMP_WF, PARENT_PIID RAW(16), "
      "TOP_LEVEL_PIID RAW(16), TOP_LEVEL_PTID RAW(16), NAME VARCHAR2(64), CREATOR VARCHAR2(32), STARTER VARCHAR2(32))",
      "CREATE TABLE RT.BLOCK_INST (BIID RAW(16) NOT NULL, PARENT_PROCESS RAW(16))",
      "CREATE TABLE RT.ACTIVITY_TEMPL (BTID RAW(16), ATID RAW(16), KIND INTEGER, NAME VARCHAR2(32), FULL_NAME "
      "VARCHAR2(254), DESCRIPTION VARCHAR2(254), PROGRAM VARCHAR2(32), DONE_BY_SHORTCUT INTEGER)",
      "CREATE TABLE RT.PROGRAM_ACT_INST (AIID RAW(16), BTID RAW(16), ATID RAW(16), FINISHED TIMESTAMP_WF, ACTIVATED "
      "TIMESTAMP_WF, STARTED TIMESTAMP_WF, STATE INTEGER, BIID RAW(16), EXPIRATION_TIME TIMESTAMP_WF, NAME "
      "VARCHAR2(32), FIRST_NOTIF_TIME TIMESTAMP_WF, SECOND_NOTIF_TIME TIMESTAMP_WF)",
      "CREATE TABLE RT.AUDIT_TRAIL (CREATED TIMESTAMP_WF NOT NULL, EVENT INTEGER NOT NULL, TEMPL_VALID_FROM "
      "TIMESTAMP_WF, ACTIVITY_TYPE INTEGER, ACTIVITY_STATE INTEGER, ACTIVITY_RC INTEGER, PROCESS_NAME VARCHAR2(64), "
      "PROCESS_ID RAW(16), TOP_LVL_PROC_NAME VARCHAR2(64), TOP_LVL_PROC_ID RAW(16), PARENT_PROC_NAME VARCHAR2(64), "
      "PARENT_PROC_ID RAW(16), PROC_TEMPL_NAME VARCHAR2(32), BLOCK_NAMES VARCHAR2(254), USER_NAME VARCHAR2(32), "
      "SECOND_USER_NAME VARCHAR2(32), ACTIVITY_NAME VARCHAR2(32), SECOND_ACT_NAME VARCHAR2(32), COMMAND_PARAMETERS "
      "VARCHAR2(254), ASSOCIATED_OBJECT VARCHAR2(32), OBJECT_DESCRIPTION VARCHAR2(254), PROGRAM_NAME VARCHAR2(32))",
  });
  // Each of the six list tables gets the same two columns and one row, ('L1', 'ADMIN').
  for (const char* list : {"PRIVATE_WORK_LIST", "PUBLIC_WORK_LIST", "PRIVATE_PI_LIST", "PUBLIC_PI_LIST",
                           "PRIVATE_PT_LIST", "PUBLIC_PT_LIST"}) {
    rt.ExecAll({std::string("CREATE TABLE RT.") + list + " (NAME VARCHAR2(32) NOT NULL, OWNER VARCHAR2(32))",
                std::string("INSERT INTO RT.") + list + " (NAME, OWNER) VALUES ('L1', 'ADMIN')"});
  }
  rt.ExecAll({"INSERT INTO RT.ACTIVITY_TEMPL (NAME, DONE_BY_SHORTCUT) VALUES ('A1', 1)",
              "INSERT INTO RT.PROCESS_TEMPL (BTID, CREATED, NAME) VALUES ('0A0B', "
              "TIMESTAMP_WF.CONSTRUCT('2003-04-05-06.07.08.123456'), 'PT1')"});
  // The seeded rows are committed before rt is destroyed. If the commit fails, the setup throws.
  if (rt.Commit() != OCI_SUCCESS) throw std::runtime_error("commit failed");
}

}  // namespace zeltest
