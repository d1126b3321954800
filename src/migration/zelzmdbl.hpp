// zelzmdbl: the migration utility's database layer, its only path to the runtime database.
//
// One Oracle session through the call interface, one statement at a time on it. Every
// operation that can fail returns true on failure, after writing its messages through
// the mirror; the layer throws only when a statement cannot be prepared
// (ZelOracleOCIException). Commit and rollback go through the embedded-SQL connection
// module (zeldconn), whose commit throws ZelSQLException.
//
// Order of use: construct, setDBName, setDBSchemaName, startDBM, databaseConnect;
// ExecuteStatement / defineByPos / Fetch rounds with databaseCommit or databaseRollback
// between them; databaseDisconnect; destroy. One thread only: the diagnostic buffers
// are process-wide.
#ifndef ZELZMDBL_HPP
#define ZELZMDBL_HPP

#include <cstdint>

#include "oci.h"
#include "zelkstr.hpp"

class ZelMsgStreamMirror;
class ZelSQLException;

class ZelMigDBLayer {
 public:
  explicit ZelMigDBLayer(ZelMsgStreamMirror* mirror);
  ~ZelMigDBLayer();   // disconnects a connected layer
  ZelMigDBLayer(const ZelMigDBLayer&) = delete;
  ZelMigDBLayer& operator=(const ZelMigDBLayer&) = delete;

  // The names substituted for "<OMBRADBNAM>" and "<OMBRASGPRE>" in statement texts.
  void setDBName(const ZelString& dbName) { _szDBName = dbName; }
  void setDBSchemaName(const ZelString& schemaName) { _szDBSchemaName = schemaName; }

  // The hook in which a database manager would be started; always false.
  bool startDBM();
  // dbName is the Oracle net service name. Null user id or password: message 24170.
  bool databaseConnect(const ZelString& dbName, const ZelString& userId, const ZelString& password);
  // Ends the sessions, detaches and frees the environment. Requires a connected layer.
  bool databaseDisconnect();
  void databaseCommit();     // throws ZelSQLException when the commit fails
  void databaseRollback();

  // Replaces the placeholders in statement itself, logs it and runs it on stmt (null:
  // the default handle, which is stored back into stmt). A text beginning "SELECT" is
  // only opened (fetch with Fetch); anything else runs once. quiet: no message 30418
  // on failure (the caller reads getSqlCode itself).
  bool ExecuteStatement(ZelString& statement, OCIStmt*& stmt, bool quiet);
  bool ExecuteStatement(ZelString& statement, bool quiet);
  // Defines output column position (1-based) of the default statement. Without a
  // bufferLength, only SQLT_INT (4 bytes), SQLT_STR and SQLT_VBI are accepted.
  bool defineByPos(ub2 position, ub2 dataType, void* buffer, sb4* bufferLength, sb2* indicator);
  // One row into the defined buffers. True when no row came; *noData is set (never
  // cleared) when the cursor was exhausted.
  bool Fetch(bool* noData, OCIStmt* stmt = nullptr);
  // Allocates a further statement handle (freed with the environment).
  bool getHStmt(OCIStmt** out);

  // The Oracle error number (positive) of the most recent failure; 0 when none could
  // be read. Requires a non-zero last status.
  sb4 getSqlCode();
  void getWarningInfo(sb4* code, ZelString& text, OCIStmt* stmt);
  // Message 30418 with the diagnostic of the last status; returns the error number, -1
  // when none was read. Requires a non-zero last status.
  sb4 print_err(OCIStmt* stmt);
  // Message 30418 for a failure of the embedded-SQL runtime: the exception's text and
  // Oracle error number, and the statement that failed (such as "COMMIT").
  void printSQLException(const ZelSQLException& e, const ZelString& statement);

  // The first data file of the tablespace ACTWI, read through a SYSDBA session of the
  // same user, which stays open until databaseDisconnect.
  bool getTableSpaceContainerInfo(ZelString& fileName, std::int32_t* containerType);

  bool IsConnected() const { return _bConnected; }
  sword LastStatus() const { return _lStatus; }
  const ZelString& LastStatement() const { return _szLastStatement; }

 private:
  // Stores status; on failure reports the call (trace, 33004, 30401, print_err when the
  // call took the error handle) and returns true.
  bool Failed(sword status, const char* call, const char* label, bool printErr);
  // Sets the connecting user and password into session and begins it with mode.
  bool BeginSession(OCISession* session, ub4 mode);
  // A SYSDBA session of the connected user, set into the service context.
  bool BeginSysdbaSession();
  bool UseOrdinarySession();
  // Frees the environment and with it every handle; nulls them all.
  void ReleaseHandles();
  // Raw text into the log only: the time stamp that opens each statement line.
  void LogTime();
  void LogRaw(const ZelString& text);
  // Message number between two line ends, to the log only.
  void LogNotice(unsigned long number);
  void EchoConsole(bool on);
  // Message 30418: diagnostic text, error number, its first nine characters, statement.
  void ReportDiagnostic(const ZelString& text, sb4 code, const ZelString& statement);

  OCIEnv* _hEnv;
  OCISvcCtx* _hSvcCtx;
  OCIStmt* _hStmt;
  OCIError* _hError;
  OCISession* _hSession;
  OCISession* _hSysdbaSession;
  OCIServer* _hServer;
  sword _lStatus;
  ZelString _szUserId;
  ZelString _szPassword;
  bool _bConnected;
  ZelMsgStreamMirror* _pMirror;   // not owned
  ZelString _szLastStatement;
  ZelString _szDBName;
  ZelString _szDBSchemaName;
};

#endif
