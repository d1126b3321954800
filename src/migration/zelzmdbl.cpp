// zelzmdbl: the migration utility's database layer.
#include "zelzmdbl.hpp"

#include <cstring>
#include <ostream>

#include "zeldconn.hpp"
#include "zelkdat.hpp"
#include "zelkdbg.hpp"
#include "zelktrc.hpp"
#include "zelzmcol.hpp"
#include "zelzmdbx.hpp"
#include "zelzmmsm.hpp"

namespace {

// Trace component of the layer's own calls; kConnectComponent is used only for the connect trace,
// which shows the password masked.
constexpr unsigned long kComponent = 0x1000000;
constexpr unsigned long kConnectComponent = 0x400;
// Size of both diagnostic buffers: ReadErrorRecord gives it to OCIErrorGet as the buffer size, and
// Store copies at most 511 bytes plus the terminator.
constexpr std::size_t kDiagnosticSize = 512;
// Both the size of the buffer that receives the data file name and the length handed to
// defineByPos, so the fetched string and its terminator must fit in 514 bytes.
constexpr sb4 kFileNameSize = 514;

// The diagnostic texts of getWarningInfo and print_err. Each keeps its previous text
// when a status has none of its own.
char g_szWarningText[kDiagnosticSize] = "";
char g_szErrorText[kDiagnosticSize] = "";

// strncpy leaves no terminator when the text fills the count, so the last byte is set by hand; a
// 600-byte text keeps its first 511 bytes.
void Store(char* buffer, const char* text) {
  std::strncpy(buffer, text, kDiagnosticSize - 1);
  buffer[kDiagnosticSize - 1] = '\0';
}

// The error handle's first record into buffer. A record that cannot be read leaves an
// empty text rather than an older diagnostic that would mislead.
void ReadErrorRecord(OCIError* error, sb4* code, char* buffer) {
  buffer[0] = '\0';
  OCIErrorGet(error, 1, nullptr, code, reinterpret_cast<OraText*>(buffer), kDiagnosticSize,
              OCI_HTYPE_ERROR);
  // Forced terminator, so the buffer ends with a NUL whatever the length of the record.
  buffer[kDiagnosticSize - 1] = '\0';
}

// The fixed text of a status that carries no database diagnostic; null for the others.
const char* StatusText(sword status) {
  // getWarningInfo and print_err handle OCI_ERROR, OCI_NO_DATA and the success codes themselves
  // before reaching their default case, so only the other statuses get a text here.
  switch (status) {
    case OCI_NEED_DATA: return "Error - OCI_NEED_DATA\n";
    case OCI_INVALID_HANDLE: return "Error - OCI_INVALID_HANDLE\n";
    case OCI_CONTINUE: return "Error - OCI_CONTINUE\n";
    case OCI_STILL_EXECUTING: return "Error - OCI_STILL_EXECUTING\n";
    default: return nullptr;
  }
}

// One '*' for each unit of Length(), so the trace shows only the password's length; a null text
// stays null and an empty one gives an empty mask.
ZelString Masked(const ZelString& text) {
  if (text.IsNull()) return text;
  ZelString masked("");
  for (unsigned long i = 0; i < text.Length(); ++i) masked += '*';
  return masked;
}

// The first nine characters of a diagnostic (its "ORA-nnnnn"); bytewise when the text
// is not valid in the process code page.
ZelString Prefix(const ZelString& text) {
  // SubStringChar throws ZelException on text that is not valid in the code page; SubString is the
  // byte-counting fallback.
  try {
    return text.SubStringChar(1, 9);
  } catch (const ZelException&) {
    return text.SubString(1, 9);
  }
}

}  // namespace

// All handles start null, so ReleaseHandles and the destructor do nothing until databaseConnect
// allocates an environment. The schema name starts as an empty string, not null, which is the
// condition ExecuteStatement asserts.
ZelMigDBLayer::ZelMigDBLayer(ZelMsgStreamMirror* mirror)
    : _hEnv(nullptr),
      _hSvcCtx(nullptr),
      _hStmt(nullptr),
      _hError(nullptr),
      _hSession(nullptr),
      _hSysdbaSession(nullptr),
      _hServer(nullptr),
      _lStatus(0),
      _bConnected(false),
      _pMirror(mirror),
      _szLastStatement(""),
      _szDBSchemaName("") {}

// A ZelException from the disconnect is only traced, since an exception may not leave a
// destructor. ReleaseHandles then frees the environment even when disconnect stopped at a failed
// OCISessionEnd or OCIServerDetach.
ZelMigDBLayer::~ZelMigDBLayer() {
  try {
    if (_bConnected) databaseDisconnect();
  } catch (const ZelException& e) {
    ZEL_TRACE(1, 0x2, kComponent, "ZelMigDBLayer::~ZelMigDBLayer", "disconnect failed: " << e.FullText());
  }
  // A connect or disconnect that failed half-way leaves its handles to the environment.
  ReleaseHandles();
}

// Only traces and returns false, which the driver reads as success.
bool ZelMigDBLayer::startDBM() {
  ZelTraceScope trace(__FILE__, __LINE__, "ZelMigDBLayer::startDBM", 3, kComponent);
  return false;
}

// ---------------------------------------------------------------------------------------
// Messages and the log

void ZelMigDBLayer::EchoConsole(bool on) { _pMirror->_bEchoConsole = on; }

// Writes to the log stream alone, flushed at once so the text sits in order among the mirror's
// messages, then calls the mirror's CheckLog; without a log nothing happens.
void ZelMigDBLayer::LogRaw(const ZelString& text) {
  if (_pMirror->_pLog == nullptr) return;
  *_pMirror->_pLog << text;
  _pMirror->_pLog->flush();
  _pMirror->CheckLog();
}

// Starts a log line with the current time stamp and four blanks.
void ZelMigDBLayer::LogTime() {
  if (_pMirror->_pLog == nullptr) return;
  *_pMirror->_pLog << ZelTimeStamp::Now() << "    ";
  _pMirror->_pLog->flush();
  _pMirror->CheckLog();
}

// Writes message number between empty lines with the mirror's console echo off, then sets echo on;
// it sets it on without restoring what it was before. Used for the commit and rollback notices.
void ZelMigDBLayer::LogNotice(unsigned long number) {
  EchoConsole(false);
  _pMirror->NewLine();
  _pMirror->Message(number);
  _pMirror->NewLine();
  EchoConsole(true);
}

// Stores status in _lStatus, where print_err and getWarningInfo read it. Any status but
// OCI_SUCCESS counts as failure, OCI_SUCCESS_WITH_INFO included: label and number go out as 33004,
// then 30401, then with printErr the handle's diagnostic. Returns true on failure, so callers
// chain calls with || and stop at the first.
bool ZelMigDBLayer::Failed(sword status, const char* call, const char* label, bool printErr) {
  _lStatus = status;
  if (_lStatus == OCI_SUCCESS) return false;
  ZEL_TRACE(3, 0x2, kComponent, "ZelMigDBLayer", "ORACLE_OCI " << call << " failed");
  _pMirror->Message(33004, label, ZelString::FromNumber(static_cast<long>(_lStatus)));
  _pMirror->Message(30401);
  if (printErr) print_err(nullptr);
  return true;
}

// ---------------------------------------------------------------------------------------
// Session

bool ZelMigDBLayer::databaseConnect(const ZelString& dbName, const ZelString& userId,
                                    const ZelString& password) {
  ZelTraceScope trace(__FILE__, __LINE__, "ZelMigDBLayer::databaseConnect", 3, kComponent);
  // A null credential is refused with 24170, which names its profile key; an empty one passes
  // here.
  if (userId.IsNull()) {
    _pMirror->Message(24170, "RTDatabaseUserID");
    return true;
  }
  if (password.IsNull()) {
    _pMirror->Message(24170, "RTDatabasePassword");
    return true;
  }
  // One session per layer; what an earlier failed attempt left goes first.
  ZEL_REQUIRE(!_bConnected);
  ReleaseHandles();
  // Kept for BeginSession, which sets them on the ordinary session and again on a SYSDBA session.
  _szUserId = userId;
  _szPassword = password;
  ZEL_TRACE(9, 0x40, kConnectComponent, "ZelMigDBLayer::databaseConnect",
            "ConnectToDB dbName:'" << dbName << "' dbUID: '" << userId << "' dbPWD: '"
                                   << Masked(password) << "'");
  EchoConsole(false);
  _pMirror->Message(30501, dbName, userId);
  EchoConsole(true);

  // The extra memory of 21 and 52 bytes is reserved, as it always was, and not used.
  dvoid* scratch = nullptr;
  // A null database name is attached as an empty text of length 0.
  const ZelString name = dbName.IsNull() ? ZelString("") : dbName;
  // Each call runs only after the one before succeeded; the first failure returns true with
  // _bConnected still false, leaving any allocated handles for ReleaseHandles in the next connect
  // or the destructor. printErr is true only for calls that take _hError and so can leave a record
  // in it.
  if (Failed(OCIInitialize(OCI_OBJECT, nullptr, nullptr, nullptr, nullptr), "OCIInitialize",
             "OCIInitialize: ", false) ||
      Failed(OCIEnvInit(&_hEnv, OCI_DEFAULT, 21, &scratch), "OCIEnvInit", "OCIEnvInit: ", false) ||
      Failed(OCIHandleAlloc(_hEnv, reinterpret_cast<dvoid**>(&_hError), OCI_HTYPE_ERROR, 52, &scratch),
             "OCIHandleAlloc", "OCIHandleAlloc: ", false) ||
      Failed(OCIHandleAlloc(_hEnv, reinterpret_cast<dvoid**>(&_hServer), OCI_HTYPE_SERVER, 52,
                            &scratch),
             "OCIHandleAlloc Server", "OCIHandleAlloc Server: ", false) ||
      Failed(OCIServerAttach(_hServer, _hError, reinterpret_cast<const OraText*>(
                                                    static_cast<const char*>(name)),
                             static_cast<sb4>(name.Length()), OCI_DEFAULT),
             "OCIServerAttach", "OciServerAttach: ", true) ||
      Failed(OCIHandleAlloc(_hEnv, reinterpret_cast<dvoid**>(&_hSvcCtx), OCI_HTYPE_SVCCTX, 52,
                            &scratch),
             "OCIHandleAlloc ServiceContext", "OCIHandleAlloc ServiceContext: ", false) ||
      Failed(OCIAttrSet(_hSvcCtx, OCI_HTYPE_SVCCTX, _hServer, 0, OCI_ATTR_SERVER, _hError),
             "OCIAttrSet Server", "OciAttrSet Server: ", true) ||
      Failed(OCIHandleAlloc(_hEnv, reinterpret_cast<dvoid**>(&_hSession), OCI_HTYPE_SESSION, 0,
                            nullptr),
             "OCIHandleAlloc Session", "OCIHandleAlloc Session: ", false))
    return true;
  // Begins the session, sets it on the service context and allocates the default statement handle;
  // the layer counts as connected only when all three succeed.
  if (BeginSession(_hSession, OCI_DEFAULT) || UseOrdinarySession() || getHStmt(&_hStmt)) return true;
  _bConnected = true;
  return false;
}

// Sets the stored user id and password on session and begins it in mode (OCI_DEFAULT or
// OCI_SYSDBA) over the service context; true at the first failing call.
bool ZelMigDBLayer::BeginSession(OCISession* session, ub4 mode) {
  return Failed(OCIAttrSet(session, OCI_HTYPE_SESSION, const_cast<char*>(static_cast<const char*>(_szUserId)),
                           static_cast<ub4>(_szUserId.Length()), OCI_ATTR_USERNAME, _hError),
                "OCIAttrSet Userid", "OciAttrSet Userid: ", true) ||
         Failed(OCIAttrSet(session, OCI_HTYPE_SESSION, const_cast<char*>(static_cast<const char*>(_szPassword)),
                           static_cast<ub4>(_szPassword.Length()), OCI_ATTR_PASSWORD, _hError),
                "OCIAttrSet Password", "OciAttrSet Password: ", true) ||
         Failed(OCISessionBegin(_hSvcCtx, _hError, session, OCI_CRED_RDBMS, mode), "OCISessionBegin",
                "OciSessionBegin: ", true);
}

// Sets the ordinary session on the service context again; getTableSpaceContainerInfo relies on
// this after working under the SYSDBA session.
bool ZelMigDBLayer::UseOrdinarySession() {
  return Failed(OCIAttrSet(_hSvcCtx, OCI_HTYPE_SVCCTX, _hSession, 0, OCI_ATTR_SESSION, _hError),
                "OCIAttrSet Session", "OciAttrSet Session: ", true);
}

// Clears _bConnected before ending anything, so the destructor does not retry a disconnect that
// failed part-way; its ReleaseHandles frees what is left. The ordinary session ends, then any
// SYSDBA session, then the server detaches, each handle freed only after its own end succeeded;
// true at the first failure.
bool ZelMigDBLayer::databaseDisconnect() {
  ZelTraceScope trace(__FILE__, __LINE__, "ZelMigDBLayer::databaseDisconnect", 3, kComponent);
  if (!_bConnected) zelkAssert("\"NOT CONNECTED\"==0", __FILE__, __LINE__);
  _bConnected = false;
  if (Failed(OCISessionEnd(_hSvcCtx, _hError, _hSession, OCI_DEFAULT), "OCISessionEnd",
             "OciSessionEnd: ", true))
    return true;
  OCIHandleFree(_hSession, OCI_HTYPE_SESSION);
  _hSession = nullptr;
  if (_hSysdbaSession != nullptr) {
    if (Failed(OCISessionEnd(_hSvcCtx, _hError, _hSysdbaSession, OCI_DEFAULT), "OCISessionEnd",
               "OciSessionEnd: ", true))
      return true;
    OCIHandleFree(_hSysdbaSession, OCI_HTYPE_SESSION);
    _hSysdbaSession = nullptr;
  }
  if (Failed(OCIServerDetach(_hServer, _hError, OCI_DEFAULT), "OCIServerDetach",
             "OciServerDetach: ", true))
    return true;
  OCIHandleFree(_hServer, OCI_HTYPE_SERVER);
  _hServer = nullptr;
  ReleaseHandles();
  return false;
}

void ZelMigDBLayer::ReleaseHandles() {
  if (_hEnv == nullptr) return;
  // Every other handle was allocated below the environment and goes with it.
  OCIHandleFree(_hEnv, OCI_HTYPE_ENV);
  // Every pointer is cleared so a later connect or the destructor neither reuses nor frees a
  // handle twice.
  _hEnv = nullptr;
  _hSvcCtx = nullptr;
  _hStmt = nullptr;
  _hError = nullptr;
  _hSession = nullptr;
  _hSysdbaSession = nullptr;
  _hServer = nullptr;
}

// The notice goes to the log before the commit; the driver's Commit catches a ZelSQLException
// around this call.
void ZelMigDBLayer::databaseCommit() {
  ZelTraceScope trace(__FILE__, __LINE__, "ZelMigDBLayer::databaseCommit", 3, kComponent);
  LogNotice(30502);
  commit();
}

// The rollback notice is logged before the rollback itself.
void ZelMigDBLayer::databaseRollback() {
  ZelTraceScope trace(__FILE__, __LINE__, "ZelMigDBLayer::databaseRollback", 3, kComponent);
  LogNotice(30503);
  rollback();
}

// ---------------------------------------------------------------------------------------
// Statements

bool ZelMigDBLayer::ExecuteStatement(ZelString& statement, bool quiet) {
  // A null stmt makes the other overload use the layer's default statement handle.
  OCIStmt* stmt = nullptr;
  return ExecuteStatement(statement, stmt, quiet);
}

// statement is changed in place, its placeholders replaced, so the caller holds the text that ran.
// A failed prepare throws; a failed execute returns true, with the diagnostic printed unless
// quiet. OCI_SUCCESS_WITH_INFO and OCI_NO_DATA count as success with a note in the log.
bool ZelMigDBLayer::ExecuteStatement(ZelString& statement, OCIStmt*& stmt, bool quiet) {
  ZelTraceScope trace(__FILE__, __LINE__, "ZelMigDBLayer::ExecuteStatement", 3, kComponent);
  // stmt is a reference: a caller passing null gets the default handle back for its defines and
  // fetches.
  if (stmt == nullptr) stmt = _hStmt;
  ZEL_ASSERT_TEXT(!(_szDBName.IsNull() || _szDBSchemaName.IsNull()),
                  "!(_szDBName.IsNull() | _szDBSchemaName.IsNull())");
  // Replaced before the text is logged, remembered for print_err and prepared.
  statement.Replace("<OMBRASGPRE>", _szDBSchemaName);
  statement.Replace("<OMBRADBNAM>", _szDBName);
  _szLastStatement = statement;

  // Console echo stays off while the statement and its outcome are logged; it is set on again
  // before the throw, in the error case and at the end.
  EchoConsole(false);
  LogTime();
  _pMirror->Message(30433);
  _pMirror->DisplayMessage(statement);
  _pMirror->NewLine();

  _lStatus = OCIStmtPrepare(stmt, _hError,
                            reinterpret_cast<const OraText*>(static_cast<const char*>(statement)),
                            static_cast<ub4>(statement.Length()), OCI_NTV_SYNTAX, OCI_DEFAULT);
  if (_lStatus != OCI_SUCCESS) {
    // The caller's messages after the throw belong on the console again.
    EchoConsole(true);
    zeldbThrow(ZelOracleOCIException(ZEL_ORIGIN("ZelMigDBLayer::ExecuteStatement"),
                                     "Prepare dynamic statement"),
               "THROW_ORACLE_OCI");
  }

  // Only a text that begins with the keyword exactly is opened as a query.
  const ub4 iterations = statement.Position("SELECT") == 1 ? 0 : 1;
  // A query gets zero iterations, so it executes without fetching and defineByPos and Fetch
  // follow; any other text runs once. "select ..." in lower case, or " SELECT" with a leading
  // blank, gets 1.
  _lStatus = OCIStmtExecute(_hSvcCtx, stmt, _hError, iterations, 0, nullptr, nullptr, OCI_DEFAULT);

  bool failed = false;
  switch (_lStatus) {
    case OCI_SUCCESS:
      LogTime();
      _pMirror->Message(30430);
      _pMirror->NewLine();
      break;
    case OCI_SUCCESS_WITH_INFO:
      ZEL_TRACE(3, 0x40, kComponent, "ZelMigDBLayer::ExecuteStatement", "SuccessWithInfo ");
      LogTime();
      _pMirror->Message(30430);
      LogRaw(" ");
      _pMirror->Message(30431);
      LogRaw(ZelString(" SQLCODE = ") + ZelString::FromNumber(static_cast<long>(getSqlCode())) +
             " SQLSTATE = " + "<null>");
      _pMirror->NewLine();
      break;
    case OCI_NO_DATA: {
      ZEL_TRACE(3, 0x40, kComponent, "ZelMigDBLayer::ExecuteStatement", "Warning: No Data ");
      LogTime();
      _pMirror->Message(30430);
      LogRaw(" ");
      _pMirror->Message(30432);
      sb4 code = 0;
      ZelString text;
      // The status is OCI_NO_DATA here, so getWarningInfo reads the error handle's record.
      getWarningInfo(&code, text, stmt);
      LogRaw(ZelString(" SQLCODE = ") + ZelString::FromNumber(static_cast<long>(code)) +
             " SQLSTATE = " + (text.IsNull() ? ZelString("<null>") : text));
      _pMirror->NewLine();
      break;
    }
    // Any other status, OCI_ERROR included, fails the statement.
    default:
      EchoConsole(true);
      ZEL_TRACE(3, 0x2, kComponent, "ZelMigDBLayer::ExecuteStatement", "Error ");
      if (!quiet) print_err(stmt);
      failed = true;
      break;
  }
  EchoConsole(true);
  return failed;
}

// Defines output column position on the default statement handle, not a passed one. The length
// comes from bufferLength; without it SQLT_INT takes 4, SQLT_STR and SQLT_VBI take 0, and any
// other type fails an assertion. True on failure, after print_err.
bool ZelMigDBLayer::defineByPos(ub2 position, ub2 dataType, void* buffer, sb4* bufferLength,
                                sb2* indicator) {
  ZelTraceScope trace(__FILE__, __LINE__, "ZelMigDBLayer::defineByPos", 3, kComponent);
  sb4 length = 0;
  if (bufferLength != nullptr) {
    length = *bufferLength;
  } else if (dataType == SQLT_INT) {
    length = 4;
  } else if (dataType != SQLT_STR && dataType != SQLT_VBI) {
    zelkAssert("\"No bufferlen set for datatype\"==0", __FILE__, __LINE__);
  }
  OCIDefine* define = nullptr;
  _lStatus = OCIDefineByPos(_hStmt, &define, _hError, position, buffer, length, dataType, indicator,
                            nullptr, nullptr, OCI_DEFAULT);
  if (_lStatus == OCI_SUCCESS) return false;
  print_err(_hStmt);
  return true;
}

// Fetches one row from stmt or the default handle; true when no row came. noData is only ever set,
// for OCI_NO_DATA, so the caller must clear it beforehand to tell the end of rows from an error.
bool ZelMigDBLayer::Fetch(bool* noData, OCIStmt* stmt) {
  ZelTraceScope trace(__FILE__, __LINE__, "ZelMigDBLayer::Fetch", 3, kComponent);
  _lStatus = OCIStmtFetch(stmt != nullptr ? stmt : _hStmt, _hError, 1, OCI_FETCH_NEXT, OCI_DEFAULT);
  if (_lStatus == OCI_SUCCESS) return false;
  if (_lStatus == OCI_NO_DATA) *noData = true;
  return true;
}

// The handle belongs to the environment and is freed with it in ReleaseHandles.
bool ZelMigDBLayer::getHStmt(OCIStmt** out) {
  ZelTraceScope trace(__FILE__, __LINE__, "ZelMigDBLayer::getHStmt", 3, kComponent);
  return Failed(OCIHandleAlloc(_hEnv, reinterpret_cast<dvoid**>(out), OCI_HTYPE_STMT, 0, nullptr),
                "OCIHandleAlloc for STMT_HDL", "OCIHandleAlloc: ", true);
}

// ---------------------------------------------------------------------------------------
// Diagnostics

sb4 ZelMigDBLayer::getSqlCode() {
  // Used after OCI_SUCCESS_WITH_INFO: getWarningInfo reads the record's code and sets _lStatus
  // back to OCI_SUCCESS.
  sb4 code = 0;
  ZelString text;
  getWarningInfo(&code, text, _hStmt);
  return code;
}

// Fills code and text from the error handle for OCI_SUCCESS_WITH_INFO, OCI_NO_DATA and OCI_ERROR,
// and from StatusText for the other failure statuses, which leave code as given. The statement
// handle is not used.
void ZelMigDBLayer::getWarningInfo(sb4* code, ZelString& text, OCIStmt*) {
  ZelTraceScope trace(__FILE__, __LINE__, "ZelMigDBLayer::getWarningInfo", 3, kComponent);
  switch (_lStatus) {
    case OCI_SUCCESS:
      zelkAssert("0", __FILE__, __LINE__);
    case OCI_SUCCESS_WITH_INFO:
      ReadErrorRecord(_hError, code, g_szWarningText);
      _lStatus = OCI_SUCCESS;
      break;
    case OCI_NO_DATA:
    case OCI_ERROR:
      ReadErrorRecord(_hError, code, g_szWarningText);
      break;
    default:
      if (const char* fixed = StatusText(_lStatus)) Store(g_szWarningText, fixed);
      break;
  }
  ZEL_TRACE(3, 0x40, kComponent, "ZelMigDBLayer::getWarningInfo", "ErrorMsg = " << g_szWarningText);
  text = g_szWarningText;
}

// The code is read from the error handle only for OCI_ERROR; every other status yields -1 with a
// fixed text. The report names _szLastStatement, the text of the latest ExecuteStatement, even
// when the failing call was no statement.
sb4 ZelMigDBLayer::print_err(OCIStmt*) {
  ZelTraceScope trace(__FILE__, __LINE__, "ZelMigDBLayer::print_err", 3, kComponent);
  sb4 code = -1;
  switch (_lStatus) {
    case OCI_SUCCESS:
      zelkAssert("0", __FILE__, __LINE__);
    case OCI_SUCCESS_WITH_INFO:
      Store(g_szErrorText, "Warning - OCI_SUCCESS_WITH_INFO\n");
      _lStatus = OCI_SUCCESS;
      break;
    case OCI_NO_DATA:
      Store(g_szErrorText, "Error - OCI_NO_DATA\n");
      break;
    case OCI_ERROR:
      ReadErrorRecord(_hError, &code, g_szErrorText);
      break;
    default:
      if (const char* fixed = StatusText(_lStatus)) Store(g_szErrorText, fixed);
      break;
  }
  ReportDiagnostic(ZelString(g_szErrorText), code, _szLastStatement);
  return code;
}

// Reports in the same form as print_err, with the statement given, such as "COMMIT"; an sqlcode of
// -n is reported as n.
void ZelMigDBLayer::printSQLException(const ZelSQLException& e, const ZelString& statement) {
  ZelTraceScope trace(__FILE__, __LINE__, "ZelMigDBLayer::printSQLException", 3, kComponent);
  // The runtime's SQLCODE is the negated Oracle error number.
  ReportDiagnostic(e.MessageText(), -e.GetSQLCA()->sqlcode, statement);
}

// Message 30418 carries the text, the code, the text's first nine characters and the statement.
void ZelMigDBLayer::ReportDiagnostic(const ZelString& text, sb4 code, const ZelString& statement) {
  _pMirror->Message(30418, text, ZelString::FromNumber(static_cast<long>(code)), Prefix(text),
                    statement);
}

// ---------------------------------------------------------------------------------------
// The data file of the runtime database's tablespace

bool ZelMigDBLayer::BeginSysdbaSession() {
  // A second session handle, begun as SYSDBA with the same credentials; the service context is not
  // switched here.
  if (Failed(OCIHandleAlloc(_hEnv, reinterpret_cast<dvoid**>(&_hSysdbaSession), OCI_HTYPE_SESSION,
                            0, nullptr),
             "OCIHandleAlloc Session", "OCIHandleAlloc Session: ", false))
    return true;
  if (BeginSession(_hSysdbaSession, OCI_SYSDBA)) {
    // A session that never began is not one disconnect could end.
    OCIHandleFree(_hSysdbaSession, OCI_HTYPE_SESSION);
    _hSysdbaSession = nullptr;
    return true;
  }
  return false;
}

// Sets containerType to 2, switches the service context to the SYSDBA session, runs
// ZelMigDataFileQuery on the default handle and takes the first row's first column as fileName.
// False only when a row was fetched and the ordinary session was set back.
bool ZelMigDBLayer::getTableSpaceContainerInfo(ZelString& fileName, std::int32_t* containerType) {
  ZelTraceScope trace(__FILE__, __LINE__, "ZelMigDBLayer::getTableSpaceContainerInfo", 3,
                      kComponent);
  *containerType = 2;
  char buffer[kFileNameSize] = "";
  // Given to defineByPos as the define length, the full size of buffer.
  sb4 length = kFileNameSize;

  // A second call finds the SYSDBA session of the first still open.
  if (_hSysdbaSession == nullptr && BeginSysdbaSession()) return true;
  if (Failed(OCIAttrSet(_hSvcCtx, OCI_HTYPE_SVCCTX, _hSysdbaSession, 0, OCI_ATTR_SESSION, _hError),
             "OCIAttrSet Session", "OciAttrSet Session: ", true))
    return true;

  // Stays true unless a row arrives; a query with no rows reaches print_err with status
  // OCI_NO_DATA and reports "Error - OCI_NO_DATA".
  bool result = true;
  ZelString query(ZelMigDataFileQuery);
  bool noData = false;
  if (!ExecuteStatement(query, false) && !defineByPos(1, SQLT_STR, buffer, &length, nullptr)) {
    if (Fetch(&noData, nullptr)) {
      print_err(nullptr);
    } else {
      fileName = buffer;
      result = false;
    }
  }
  // The service context carries the ordinary session again, whatever happened.
  if (UseOrdinarySession()) return true;
  // A failure to set the ordinary session back returns true even after a row was read.
  return result;
}
