// zelsqllgn: the handles of one logon through the Oracle call interface, owned
// together and freed together. The callers drive the call interface with them.
#ifndef ZELSQLLGN_HPP
#define ZELSQLLGN_HPP

#include <string>

#include "oci.h"

class ZelSqlLogon {
 public:
  ZelSqlLogon() = default;
  ~ZelSqlLogon();  // disconnects, ignoring failures
  ZelSqlLogon(const ZelSqlLogon&) = delete;
  ZelSqlLogon& operator=(const ZelSqlLogon&) = delete;

  // The thirteen connect steps, in the order the database layer takes them: initialise,
  // environment, error and server handles, attach, service context, session begun with
  // mode (OCI_DEFAULT or OCI_SYSDBA), statement handle. Returns 0, or the number of the
  // step that failed; status and FailedCall() tell how.
  int Connect(const std::string& service, const std::string& user, const std::string& password,
              ub4 mode = OCI_DEFAULT);
  // Begins a second session with the same user and password and SYSDBA, and sets it into
  // the service context, as the database layer does.
  sword BeginSysdba();
  // Sets the first session back into the service context.
  sword UseOrdinary();
  // Frees the statement handle, ends the sessions, detaches and frees the environment.
  // Stops at the first failure and returns its status; calling again goes on from there.
  sword Disconnect();
  // Frees every handle without ending the sessions: what is not committed is rolled back.
  void Abandon();

  // The first error record on the error handle; false when there is none.
  bool LastError(sb4& code, std::string& text);
  int ErrorCode();          // its number, 0 when none
  std::string ErrorText();  // its text, "" when none
  // The call interface function whose failure set status.
  const char* FailedCall() const { return _failedCall; }

  OCIEnv* env = nullptr;
  OCIError* err = nullptr;
  OCIServer* server = nullptr;
  OCISvcCtx* svc = nullptr;
  OCISession* session = nullptr;
  OCISession* sysdba = nullptr;
  OCIStmt* stmt = nullptr;
  sword status = OCI_SUCCESS;

 private:
  // Records result; true when it is a failure.
  bool Failed(sword result, const char* call);
  // Allocates handle, sets the user and password into it, begins it with mode (begun then
  // holds) and sets it into the service context; counts each step that succeeds in done.
  bool BeginSession(OCISession*& handle, ub4 mode, bool& begun, int& done);

  std::string _user, _password;
  const char* _failedCall = "";
  bool _attached = false;
  bool _sessionBegun = false;
  bool _sysdbaBegun = false;
};

#endif
