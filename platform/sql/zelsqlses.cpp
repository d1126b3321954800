// zelsqlses: a database session through the call interface (see zelsqlses.hpp).
#include "zelsqlses.hpp"

#include <cctype>

namespace {

// Room for the longest text a column yields (VARCHAR2 holds 4000 bytes).
constexpr sb4 kColumnBuffer = 32768;

// The pointer stays valid only while s lives unchanged; callers pass the length separately.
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
  // OCI_SUCCESS_WITH_INFO counts as success; only other statuses go on to throw.
  if (status == OCI_SUCCESS || status == OCI_SUCCESS_WITH_INFO) return;
  sb4 code = 0;
  std::string text;
  // For an error with a record on the error handle, the database's own code and text are thrown,
  // with trailing newlines and blanks removed. Otherwise the code is 0 and the message names the
  // call and the numeric status.
  if ((status == OCI_ERROR || status == OCI_NO_DATA) && _logon.LastError(code, text)) {
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    throw ZelSqlError(code, text);
  }
  throw ZelSqlError(0, std::string(call) + " failed with status " + std::to_string(status));
}

void ZelSqlSession::Connect(const std::string& service, const std::string& user,
                            const std::string& password, bool sysdba) {
  // A nonzero return is the number of the failed step; that step's status and call name decide
  // what Check throws.
  if (_logon.Connect(service, user, password, sysdba ? OCI_SYSDBA : OCI_DEFAULT) != 0)
    Check(_logon.status, _logon.FailedCall());
}

// A failing step throws here, but its flag is already cleared, so the destructor's Disconnect goes
// on from the next step.
void ZelSqlSession::Disconnect() { Check(_logon.Disconnect(), _logon.FailedCall()); }

bool ZelSqlSession::IsQuery(const std::string& statement) {
  size_t i = 0;
  // Leading blanks and parentheses are skipped, so "(select ...) union ..." and "with x as ..."
  // count as queries; any other first word does not.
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
  Check(OCIStmtPrepare(_logon.stmt, _logon.err, Text(statement), static_cast<ub4>(statement.size()),
                       OCI_NTV_SYNTAX, OCI_DEFAULT),
        "OCIStmtPrepare");
  // An iteration count of 0 leaves a query's rows to OCIStmtFetch; 1 runs any other statement
  // once.
  Check(OCIStmtExecute(_logon.svc, _logon.stmt, _logon.err, result.query ? 0 : 1, 0, nullptr, nullptr, OCI_DEFAULT),
        "OCIStmtExecute");
  if (!result.query) {
    ub4 rows = 0;
    // If the row count cannot be read, rowCount stays -1 and the feedback prints the generic text.
    if (OCIAttrGet(_logon.stmt, OCI_HTYPE_STMT, &rows, nullptr, OCI_ATTR_ROW_COUNT, _logon.err) == OCI_SUCCESS)
      result.rowCount = static_cast<long>(rows);
    return result;
  }

  ub4 count = 0;
  Check(OCIAttrGet(_logon.stmt, OCI_HTYPE_STMT, &count, nullptr, OCI_ATTR_PARAM_COUNT, _logon.err), "OCIAttrGet");
  struct Column {
    std::vector<char> buffer = std::vector<char>(kColumnBuffer);
    sb2 indicator = 0;
    ub2 length = 0;
  };
  // Sized once, before the defines. OCIDefineByPos is given the addresses of each column's buffer,
  // indicator and length, so the vector must not grow afterwards.
  std::vector<Column> columns(count);
  for (ub4 pos = 1; pos <= count; ++pos) {
    void* param = nullptr;
    Check(OCIParamGet(_logon.stmt, OCI_HTYPE_STMT, _logon.err, &param, pos), "OCIParamGet");
    OraText* name = nullptr;
    ub4 nameLength = 0;
    Check(OCIAttrGet(param, OCI_DTYPE_PARAM, &name, &nameLength, OCI_ATTR_NAME, _logon.err), "OCIAttrGet");
    // The name is copied using nameLength, not up to a terminator.
    result.columns.emplace_back(reinterpret_cast<const char*>(name), nameLength);
    OCIDefine* define = nullptr;
    Column& c = columns[pos - 1];
    // With SQLT_STR each value arrives as a null-terminated string, which the row-building below
    // relies on.
    Check(OCIDefineByPos(_logon.stmt, &define, _logon.err, pos, c.buffer.data(), kColumnBuffer, SQLT_STR,
                         &c.indicator, &c.length, nullptr, OCI_DEFAULT),
          "OCIDefineByPos");
  }
  for (;;) {
    // Fetches one row per call until OCI_NO_DATA. Any other failure throws through Check, and the
    // rows read so far are lost.
    sword status = OCIStmtFetch(_logon.stmt, _logon.err, 1, OCI_FETCH_NEXT, OCI_DEFAULT);
    if (status == OCI_NO_DATA) break;
    Check(status, "OCIStmtFetch");
    auto& row = result.rows.emplace_back();
    for (const Column& c : columns) {
      // An indicator of -1 marks NULL, which becomes nullopt, kept apart from an empty string.
      if (c.indicator == -1)
        row.emplace_back(std::nullopt);
      else
        row.emplace_back(std::string(c.buffer.data()));
    }
  }
  // For a query, rowCount is the number of rows fetched.
  result.rowCount = static_cast<long>(result.rows.size());
  return result;
}

void ZelSqlSession::Commit() { Check(OCITransCommit(_logon.svc, _logon.err, OCI_DEFAULT), "OCITransCommit"); }

void ZelSqlSession::Rollback() {
  Check(OCITransRollback(_logon.svc, _logon.err, OCI_DEFAULT), "OCITransRollback");
}
