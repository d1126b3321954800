// zelocisrv: attaching to a database, sessions, transactions, the embedded-SQL
// default session and database creation.
#include <cstring>

#include "oci.h"
#include "zelocicat.hpp"
#include "zelocifault.hpp"
#include "zelocihdl.hpp"
#include "zeloci_admin.h"

using namespace zeloci;

namespace {

// Runs body; an Oracle error goes into err and gives OCI_ERROR.
template <typename F>
sword Guard(OCIError* err, F&& body) {
  // A normal return from body gives OCI_SUCCESS. An OraError is copied into err as it is, and any
  // other std::exception becomes error 600 with its what() text; both give OCI_ERROR.
  try {
    body();
    return OCI_SUCCESS;
  } catch (const OraError& e) {
    err->Set(e);
  } catch (const std::exception& e) {
    err->Set(Ora(600, e.what()));
  }
  return OCI_ERROR;
}

// A null ca is ignored. Otherwise the area is zeroed, tagged, and its sqlcode set to the negated
// code, so 1012 gives -1012 and 0 gives 0. The message is cut to the size of sqlerrmc and gets no
// terminator when it fills it.
void FillSqlca(zeloci_sqlca* ca, int code, const std::string& text) {
  if (!ca) return;
  std::memset(ca, 0, sizeof *ca);
  std::memcpy(ca->sqlcaid, "SQLCA   ", 8);
  ca->sqlabc = static_cast<sb4>(sizeof *ca);
  ca->sqlcode = -code;
  size_t n = std::min(text.size(), sizeof ca->sqlerrm.sqlerrmc);
  std::memcpy(ca->sqlerrm.sqlerrmc, text.data(), n);
  ca->sqlerrm.sqlerrml = static_cast<ub2>(n);
}

// Ends the transaction of the default session, which OCISessionBegin sets to each non-SYSDBA
// session it opens. Error 1012 (no live session) and any OraError from Commit or Rollback go into
// the SQLCA and are returned. Success clears the SQLCA and returns 0.
int EndTransaction(zeloci_sqlca* ca, bool commit) {
  OCISession* s = DefaultSession();
  if (!s || !s->live) {
    OraError e = Ora(1012);
    FillSqlca(ca, e.code(), e.what());
    return e.code();
  }
  try {
    if (commit) s->live->Commit();
    else s->live->Rollback();
  } catch (const OraError& e) {
    FillSqlca(ca, e.code(), e.what());
    return e.code();
  }
  FillSqlca(ca, 0, "");
  return 0;
}

// Commits or rolls back the transaction of the session set into the service context.
sword EndSessionTransaction(OCISvcCtx* svchp, OCIError* errhp, bool commit) {
  OCISvcCtx* svc = As<OCISvcCtx>(svchp, OCI_HTYPE_SVCCTX);
  OCIError* err = As<OCIError>(errhp, OCI_HTYPE_ERROR);
  if (!svc || !err) return OCI_INVALID_HANDLE;
  err->Clear();
  return Guard(err, [&] {
    // A service context without a session, or with one already ended, reports 1012 rather than
    // touching a dead session.
    if (!svc->session || !svc->session->live) throw Ora(1012);
    if (commit) svc->session->live->Commit();
    else svc->session->live->Rollback();
  });
}

}  // namespace

static_assert(sizeof(zeloci_sqlca) == 136, "the SQLCA has Oracle's published size");

extern "C" {

sword OCIServerAttach(OCIServer* srvhp, OCIError* errhp, const OraText* dblink, sb4 dblink_len, ub4 mode) {
  OCIServer* srv = As<OCIServer>(srvhp, OCI_HTYPE_SERVER);
  OCIError* err = As<OCIError>(errhp, OCI_HTYPE_ERROR);
  if (!srv || !err) return OCI_INVALID_HANDLE;
  err->Clear();
  return Guard(err, [&] {
    // Another mode, a negative length, or a null name with a non-zero length are all reported as
    // 12154.
    if (mode != OCI_DEFAULT || dblink_len < 0 || (!dblink && dblink_len > 0)) throw Ora(12154);
    std::string name(reinterpret_cast<const char*>(dblink), static_cast<size_t>(dblink_len));
    // The length, not a terminator, delimits the name, so an embedded NUL is refused rather than
    // kept as part of it.
    if (name.find('\0') != std::string::npos) throw Ora(12154);
    // The resolved directory is stored only when it holds a database, so a non-empty dir is what
    // later calls treat as attached.
    std::string dir = ResolveServiceName(name);
    if (!IsDatabase(dir)) throw NoDatabase(dir);
    srv->dir = dir;
  });
}

sword OCIServerDetach(OCIServer* srvhp, OCIError* errhp, ub4) {
  OCIServer* srv = As<OCIServer>(srvhp, OCI_HTYPE_SERVER);
  OCIError* err = As<OCIError>(errhp, OCI_HTYPE_ERROR);
  if (!srv || !err) return OCI_INVALID_HANDLE;
  err->Clear();
  return Guard(err, [&] {
    // A server never attached, or already detached, reports 3114.
    if (srv->dir.empty()) throw Ora(3114);
    // Sessions still open on this server end without committing.
    if (srv->env)
      for (Handle* h : srv->env->children)
        if (h->type == OCI_HTYPE_SESSION && static_cast<OCISession*>(h)->server == srv)
          EndSession(static_cast<OCISession*>(h), false);
    // With dir empty, OCISessionBegin on this server reports 3114 until it is attached again.
    srv->dir.clear();
  });
}

sword OCISessionBegin(OCISvcCtx* svchp, OCIError* errhp, OCISession* usrhp, ub4 credt, ub4 mode) {
  OCISvcCtx* svc = As<OCISvcCtx>(svchp, OCI_HTYPE_SVCCTX);
  OCIError* err = As<OCIError>(errhp, OCI_HTYPE_ERROR);
  OCISession* s = As<OCISession>(usrhp, OCI_HTYPE_SESSION);
  if (!svc || !err || !s) return OCI_INVALID_HANDLE;
  err->Clear();
  return Guard(err, [&] {
    if (!svc->server || svc->server->dir.empty()) throw Ora(3114);
    // Beginning a session handle that is already live gives 24309.
    if (s->live) throw Ora(24309);
    // Only database credentials are accepted; any other kind is a failed login, 1017.
    if (credt != OCI_CRED_RDBMS) throw Ora(1017);
    if (mode != OCI_DEFAULT && mode != OCI_SYSDBA) throw Ora(1031);
    // If Session::Open throws, none of the fields below change and the handle stays not live.
    s->live = Session::Open(svc->server->dir, s->user, s->password, mode == OCI_SYSDBA);
    s->server = svc->server;
    s->sysdba = mode == OCI_SYSDBA;
    // SYSDBA sessions never become the session that zeloci_commit_default and
    // zeloci_rollback_default act on.
    if (!s->sysdba) DefaultSession() = s;
  });
}

sword OCISessionEnd(OCISvcCtx* svchp, OCIError* errhp, OCISession* usrhp, ub4) {
  OCISvcCtx* svc = As<OCISvcCtx>(svchp, OCI_HTYPE_SVCCTX);
  OCIError* err = As<OCIError>(errhp, OCI_HTYPE_ERROR);
  if (!svc || !err) return OCI_INVALID_HANDLE;
  // A null usrhp ends the session set into the service context instead.
  OCISession* s = usrhp ? As<OCISession>(usrhp, OCI_HTYPE_SESSION) : svc->session;
  if (!s) return OCI_INVALID_HANDLE;
  err->Clear();
  return Guard(err, [&] {
    if (!s->live) throw Ora(1012);
    // Passing true commits the open transaction, unlike the uncommitted end that OCIServerDetach
    // gives remaining sessions.
    Fault::BeforeSessionEnd();
    EndSession(s, true);
  });
}

// The flags argument is ignored; the commit and rollback calls differ only in the flag passed on.
sword OCITransCommit(OCISvcCtx* svchp, OCIError* errhp, ub4) { return EndSessionTransaction(svchp, errhp, true); }

sword OCITransRollback(OCISvcCtx* svchp, OCIError* errhp, ub4) {
  return EndSessionTransaction(svchp, errhp, false);
}

// These act on the default session and report through the SQLCA, not through an OCI error handle.
int zeloci_commit_default(struct zeloci_sqlca* sqlca) { return EndTransaction(sqlca, true); }

int zeloci_rollback_default(struct zeloci_sqlca* sqlca) { return EndTransaction(sqlca, false); }

int zeloci_create_database(const char* name, const char* sysPassword, char* errbuf, size_t errbufSize) {
  return zeloci_create_database_opt(name, sysPassword, nullptr, errbuf, errbufSize);
}

int zeloci_create_database_opt(const char* name, const char* sysPassword, const struct zeloci_db_options* options,
                               char* errbuf, size_t errbufSize) {
  try {
    // A null name or password, or an empty password, gives 1501 before anything is created.
    if (!name || !sysPassword || !*sysPassword) throw Ora(1501);
    DatabaseOptions o;
    // A hash_rounds of 0, or no options at all, keeps the DatabaseOptions default. When options
    // are given, sync is on only while no_sync is 0.
    if (options && options->hash_rounds) o.hashRounds = options->hash_rounds;
    if (options) o.sync = options->no_sync == 0;
    CreateDatabase(ResolveServiceName(name), sysPassword, o);
    // Only OraError is caught; the buffer is emptied on success. On failure it gets the message
    // cut to errbufSize - 1 bytes and always terminated.
    if (errbuf && errbufSize) errbuf[0] = '\0';
    return 0;
  } catch (const OraError& e) {
    if (errbuf && errbufSize) {
      std::strncpy(errbuf, e.what(), errbufSize - 1);
      errbuf[errbufSize - 1] = '\0';
    }
    return e.code();
  }
}

// A null name resolves as the empty one. The directory is copied with its terminator and its
// length returned, so "abc" needs bufSize of at least 4. The result is 0 when nothing resolves,
// buf is null or buf is too small.
size_t zeloci_resolve_name(const char* name, char* buf, size_t bufSize) {
  std::string dir = ResolveServiceName(name ? name : "");
  if (dir.empty() || !buf || dir.size() + 1 > bufSize) return 0;
  std::memcpy(buf, dir.c_str(), dir.size() + 1);
  return dir.size();
}

}  // extern "C"
