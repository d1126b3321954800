// zelsqllgn: the handles of one logon through the call interface (see zelsqllgn.hpp).
#include "zelsqllgn.hpp"

// Disconnect clears each flag before it tries that step, so at most three calls can fail; the
// fourth call reaches Abandon and returns OCI_SUCCESS.
ZelSqlLogon::~ZelSqlLogon() {
  // Each failing call leaves one step fewer to take: this ends.
  while (Disconnect() != OCI_SUCCESS) {
  }
}

// Every call interface result in this class passes through here, so status holds the latest one;
// _failedCall keeps the name of the last failing call even after later successes.
bool ZelSqlLogon::Failed(sword result, const char* call) {
  status = result;
  if (result == OCI_SUCCESS) return false;
  _failedCall = call;
  return true;
}

// Returns true on failure, as Failed does, and adds one to done for each call that succeeds. There
// are five such calls, so in Connect the session steps are numbered 8 to 12.
bool ZelSqlLogon::BeginSession(OCISession*& handle, ub4 mode, bool& begun, int& done) {
  if (Failed(OCIHandleAlloc(env, reinterpret_cast<dvoid**>(&handle), OCI_HTYPE_SESSION, 0, nullptr),
             "OCIHandleAlloc"))
    return true;
  ++done;
  if (Failed(OCIAttrSet(handle, OCI_HTYPE_SESSION, const_cast<char*>(_user.data()),
                        static_cast<ub4>(_user.size()), OCI_ATTR_USERNAME, err),
             "OCIAttrSet"))
    return true;
  ++done;
  if (Failed(OCIAttrSet(handle, OCI_HTYPE_SESSION, const_cast<char*>(_password.data()),
                        static_cast<ub4>(_password.size()), OCI_ATTR_PASSWORD, err),
             "OCIAttrSet"))
    return true;
  ++done;
  if (Failed(OCISessionBegin(svc, err, handle, OCI_CRED_RDBMS, mode), "OCISessionBegin")) return true;
  ++done;
  // Set as soon as the session exists, before the last step, so that if the final OCIAttrSet
  // fails, Disconnect still ends the session.
  begun = true;
  if (Failed(OCIAttrSet(svc, OCI_HTYPE_SVCCTX, handle, 0, OCI_ATTR_SESSION, err), "OCIAttrSet")) return true;
  ++done;
  return false;
}

int ZelSqlLogon::Connect(const std::string& service, const std::string& user, const std::string& password,
                         ub4 mode) {
  _user = user;
  _password = password;
  // The extra memory of 21 and 52 bytes is what the database layer reserves; nothing uses it.
  dvoid* scratch = nullptr;
  // The && chains stop at the first failing step, so done + 1 is that step's number. A failing
  // OCIServerAttach follows four successes and returns 5; a failing statement-handle allocation
  // returns 13.
  int done = 0;
  auto step = [&](sword result, const char* call) {
    if (Failed(result, call)) return false;
    ++done;
    return true;
  };
  if (!(step(OCIInitialize(OCI_OBJECT, nullptr, nullptr, nullptr, nullptr), "OCIInitialize") &&
        step(OCIEnvInit(&env, OCI_DEFAULT, 21, &scratch), "OCIEnvInit") &&
        step(OCIHandleAlloc(env, reinterpret_cast<dvoid**>(&err), OCI_HTYPE_ERROR, 52, &scratch),
             "OCIHandleAlloc") &&
        step(OCIHandleAlloc(env, reinterpret_cast<dvoid**>(&server), OCI_HTYPE_SERVER, 52, &scratch),
             "OCIHandleAlloc") &&
        step(OCIServerAttach(server, err, reinterpret_cast<const OraText*>(service.data()),
                             static_cast<sb4>(service.size()), OCI_DEFAULT),
             "OCIServerAttach")))
    return done + 1;
  // Set only after the attach succeeds, so Disconnect detaches only a server that was attached.
  _attached = true;
  if (!(step(OCIHandleAlloc(env, reinterpret_cast<dvoid**>(&svc), OCI_HTYPE_SVCCTX, 52, &scratch),
             "OCIHandleAlloc") &&
        step(OCIAttrSet(svc, OCI_HTYPE_SVCCTX, server, 0, OCI_ATTR_SERVER, err), "OCIAttrSet") &&
        !BeginSession(session, mode, _sessionBegun, done) &&
        step(OCIHandleAlloc(env, reinterpret_cast<dvoid**>(&stmt), OCI_HTYPE_STMT, 0, nullptr),
             "OCIHandleAlloc")))
    return done + 1;
  return 0;
}

sword ZelSqlLogon::BeginSysdba() {
  // The step count is not used here; the outcome is read back from status, which the last call
  // BeginSession made has set.
  int done = 0;
  BeginSession(sysdba, OCI_SYSDBA, _sysdbaBegun, done);
  return status;
}

sword ZelSqlLogon::UseOrdinary() {
  Failed(OCIAttrSet(svc, OCI_HTYPE_SVCCTX, session, 0, OCI_ATTR_SESSION, err), "OCIAttrSet");
  return status;
}

sword ZelSqlLogon::Disconnect() {
  // Steps run from the statement up to the server. Each flag is cleared before its call, so after
  // a failure the next Disconnect skips that step and goes on with the next one.
  if (stmt) OCIHandleFree(stmt, OCI_HTYPE_STMT);
  stmt = nullptr;
  if (_sessionBegun) {
    _sessionBegun = false;
    if (Failed(OCISessionEnd(svc, err, session, OCI_DEFAULT), "OCISessionEnd")) return status;
  }
  if (_sysdbaBegun) {
    _sysdbaBegun = false;
    if (Failed(OCISessionEnd(svc, err, sysdba, OCI_DEFAULT), "OCISessionEnd")) return status;
  }
  if (_attached) {
    _attached = false;
    if (Failed(OCIServerDetach(server, err, OCI_DEFAULT), "OCIServerDetach")) return status;
  }
  Abandon();
  return OCI_SUCCESS;
}

void ZelSqlLogon::Abandon() {
  if (env) OCIHandleFree(env, OCI_HTYPE_ENV);  // frees every handle below it
  env = nullptr;
  err = nullptr;
  server = nullptr;
  svc = nullptr;
  session = nullptr;
  sysdba = nullptr;
  stmt = nullptr;
  // With every handle null and every flag false, a later Disconnect does nothing and returns
  // OCI_SUCCESS.
  _attached = _sessionBegun = _sysdbaBegun = false;
}

bool ZelSqlLogon::LastError(sb4& code, std::string& text) {
  char buf[1024];
  // Without an error handle, as before Connect or after Abandon, there is no record to read. Only
  // record 1 is fetched, into a 1024-byte buffer.
  if (!err || OCIErrorGet(err, 1, nullptr, &code, reinterpret_cast<OraText*>(buf), sizeof buf,
                          OCI_HTYPE_ERROR) != OCI_SUCCESS)
    return false;
  text = buf;
  return true;
}

int ZelSqlLogon::ErrorCode() {
  sb4 code = 0;
  std::string text;
  // A missing record and a failing OCIErrorGet both give 0.
  return LastError(code, text) ? code : 0;
}

std::string ZelSqlLogon::ErrorText() {
  sb4 code = 0;
  std::string text;
  LastError(code, text);
  return text;
}
