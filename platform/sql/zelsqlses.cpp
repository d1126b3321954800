// zelsqlses: a database session through the call interface (see zelsqlses.hpp).
#include "zelsqlses.hpp"

#include <cctype>
#include <cstring>

namespace {

// Room for the longest text a column yields (VARCHAR2 holds 4000 bytes).
constexpr sb4 kColumnBuffer = 32768;

const OraText* Text(const std::string& s) { return reinterpret_cast<const OraText*>(s.c_str()); }

}  // namespace

ZelSqlSession::~ZelSqlSession() {
  try {
    Disconnect();
  } catch (const ZelSqlError&) {
    // Nothing is left to report to once the session goes away.
  }
}

void ZelSqlSession::Check(sword status, const char* call) {
  if (status == OCI_SUCCESS || status == OCI_SUCCESS_WITH_INFO) return;
  sb4 code = 0;
  char text[1024] = "";
  if (_hError && (status == OCI_ERROR || status == OCI_NO_DATA) &&
      OCIErrorGet(_hError, 1, nullptr, &code, reinterpret_cast<OraText*>(text), sizeof text,
                  OCI_HTYPE_ERROR) == OCI_SUCCESS) {
    size_t len = std::strlen(text);
    while (len > 0 && (text[len - 1] == '\n' || text[len - 1] == ' ')) text[--len] = '\0';
    throw ZelSqlError(code, text);
  }
  throw ZelSqlError(0, std::string(call) + " failed with status " + std::to_string(status));
}

void ZelSqlSession::Connect(const std::string& service, const std::string& user,
                            const std::string& password, bool sysdba) {
  Check(OCIInitialize(OCI_DEFAULT, nullptr, nullptr, nullptr, nullptr), "OCIInitialize");
  Check(OCIEnvInit(&_hEnv, OCI_DEFAULT, 0, nullptr), "OCIEnvInit");
  Check(OCIHandleAlloc(_hEnv, reinterpret_cast<void**>(&_hError), OCI_HTYPE_ERROR, 0, nullptr),
        "OCIHandleAlloc");
  Check(OCIHandleAlloc(_hEnv, reinterpret_cast<void**>(&_hServer), OCI_HTYPE_SERVER, 0, nullptr),
        "OCIHandleAlloc");
  Check(OCIServerAttach(_hServer, _hError, Text(service), static_cast<sb4>(service.size()), OCI_DEFAULT),
        "OCIServerAttach");
  _bAttached = true;
  Check(OCIHandleAlloc(_hEnv, reinterpret_cast<void**>(&_hSvcCtx), OCI_HTYPE_SVCCTX, 0, nullptr),
        "OCIHandleAlloc");
  Check(OCIAttrSet(_hSvcCtx, OCI_HTYPE_SVCCTX, _hServer, 0, OCI_ATTR_SERVER, _hError), "OCIAttrSet");
  Check(OCIHandleAlloc(_hEnv, reinterpret_cast<void**>(&_hSession), OCI_HTYPE_SESSION, 0, nullptr),
        "OCIHandleAlloc");
  Check(OCIAttrSet(_hSession, OCI_HTYPE_SESSION, const_cast<char*>(user.c_str()),
                   static_cast<ub4>(user.size()), OCI_ATTR_USERNAME, _hError),
        "OCIAttrSet");
  Check(OCIAttrSet(_hSession, OCI_HTYPE_SESSION, const_cast<char*>(password.c_str()),
                   static_cast<ub4>(password.size()), OCI_ATTR_PASSWORD, _hError),
        "OCIAttrSet");
  Check(OCISessionBegin(_hSvcCtx, _hError, _hSession, OCI_CRED_RDBMS, sysdba ? OCI_SYSDBA : OCI_DEFAULT),
        "OCISessionBegin");
  _bConnected = true;
  Check(OCIAttrSet(_hSvcCtx, OCI_HTYPE_SVCCTX, _hSession, 0, OCI_ATTR_SESSION, _hError), "OCIAttrSet");
  Check(OCIHandleAlloc(_hEnv, reinterpret_cast<void**>(&_hStmt), OCI_HTYPE_STMT, 0, nullptr),
        "OCIHandleAlloc");
}

void ZelSqlSession::Disconnect() {
  if (_hStmt) OCIHandleFree(_hStmt, OCI_HTYPE_STMT);
  _hStmt = nullptr;
  if (_bConnected) {
    _bConnected = false;
    Check(OCISessionEnd(_hSvcCtx, _hError, _hSession, OCI_DEFAULT), "OCISessionEnd");
  }
  if (_bAttached) {
    _bAttached = false;
    Check(OCIServerDetach(_hServer, _hError, OCI_DEFAULT), "OCIServerDetach");
  }
  if (_hEnv) OCIHandleFree(_hEnv, OCI_HTYPE_ENV);   // frees every handle below it
  _hEnv = nullptr;
  _hError = nullptr;
  _hServer = nullptr;
  _hSvcCtx = nullptr;
  _hSession = nullptr;
}

bool ZelSqlSession::IsQuery(const std::string& statement) {
  size_t i = 0;
  while (i < statement.size() &&
         (std::isspace(static_cast<unsigned char>(statement[i])) || statement[i] == '('))
    ++i;
  std::string word;
  while (i < statement.size() && std::isalpha(static_cast<unsigned char>(statement[i])))
    word += static_cast<char>(std::toupper(static_cast<unsigned char>(statement[i++])));
  return word == "SELECT" || word == "WITH";
}

ZelSqlResult ZelSqlSession::Execute(const std::string& statement) {
  ZelSqlResult result;
  result.query = IsQuery(statement);
  Check(OCIStmtPrepare(_hStmt, _hError, Text(statement), static_cast<ub4>(statement.size()),
                       OCI_NTV_SYNTAX, OCI_DEFAULT),
        "OCIStmtPrepare");
  Check(OCIStmtExecute(_hSvcCtx, _hStmt, _hError, result.query ? 0 : 1, 0, nullptr, nullptr, OCI_DEFAULT),
        "OCIStmtExecute");
  if (!result.query) {
    ub4 rows = 0;
    if (OCIAttrGet(_hStmt, OCI_HTYPE_STMT, &rows, nullptr, OCI_ATTR_ROW_COUNT, _hError) == OCI_SUCCESS)
      result.rowCount = static_cast<long>(rows);
    return result;
  }

  ub4 count = 0;
  Check(OCIAttrGet(_hStmt, OCI_HTYPE_STMT, &count, nullptr, OCI_ATTR_PARAM_COUNT, _hError), "OCIAttrGet");
  struct Column {
    std::vector<char> buffer = std::vector<char>(kColumnBuffer);
    sb2 indicator = 0;
    ub2 length = 0;
  };
  std::vector<Column> columns(count);
  for (ub4 pos = 1; pos <= count; ++pos) {
    void* param = nullptr;
    Check(OCIParamGet(_hStmt, OCI_HTYPE_STMT, _hError, &param, pos), "OCIParamGet");
    OraText* name = nullptr;
    ub4 nameLength = 0;
    Check(OCIAttrGet(param, OCI_DTYPE_PARAM, &name, &nameLength, OCI_ATTR_NAME, _hError), "OCIAttrGet");
    result.columns.emplace_back(reinterpret_cast<const char*>(name), nameLength);
    OCIDefine* define = nullptr;
    Column& c = columns[pos - 1];
    Check(OCIDefineByPos(_hStmt, &define, _hError, pos, c.buffer.data(), kColumnBuffer, SQLT_STR,
                         &c.indicator, &c.length, nullptr, OCI_DEFAULT),
          "OCIDefineByPos");
  }
  for (;;) {
    sword status = OCIStmtFetch(_hStmt, _hError, 1, OCI_FETCH_NEXT, OCI_DEFAULT);
    if (status == OCI_NO_DATA) break;
    Check(status, "OCIStmtFetch");
    auto& row = result.rows.emplace_back();
    for (const Column& c : columns) {
      if (c.indicator == -1)
        row.emplace_back(std::nullopt);
      else
        row.emplace_back(std::string(c.buffer.data()));
    }
  }
  result.rowCount = static_cast<long>(result.rows.size());
  return result;
}

void ZelSqlSession::Commit() { Check(OCITransCommit(_hSvcCtx, _hError, OCI_DEFAULT), "OCITransCommit"); }

void ZelSqlSession::Rollback() {
  Check(OCITransRollback(_hSvcCtx, _hError, OCI_DEFAULT), "OCITransRollback");
}
