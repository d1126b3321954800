// zelocihdl: the handles of the call interface and their registry.
// Every live handle is registered, so a stale or foreign pointer is reported as
// OCI_INVALID_HANDLE instead of being used.
#ifndef ZELOCIHDL_HPP
#define ZELOCIHDL_HPP

#include <memory>
#include <string>
#include <vector>

#include "oci.h"
#include "zelocierr.hpp"
#include "zelocises.hpp"

namespace zeloci {

struct Handle {
  explicit Handle(ub4 t) : type(t) {}
  virtual ~Handle() = default;
  ub4 type;
  OCIEnv* env = nullptr;             // the environment that owns it (null for an environment)
  std::vector<char> userMemory;      // the extra memory asked for at allocation
};

}  // namespace zeloci

struct OCIEnv : zeloci::Handle {
  OCIEnv() : Handle(OCI_HTYPE_ENV) {}
  std::vector<zeloci::Handle*> children;  // freed with the environment
};

struct OCIError : zeloci::Handle {
  OCIError() : Handle(OCI_HTYPE_ERROR) {}
  int code = 0;  // 0: no record
  std::string text;
  void Set(int c, const std::string& t) { code = c; text = t; }
  void Set(const zeloci::OraError& e) { Set(e.code(), e.what()); }
  void Clear() { code = 0; text.clear(); }
};

struct OCIServer : zeloci::Handle {
  OCIServer() : Handle(OCI_HTYPE_SERVER) {}
  std::string dir;  // empty while not attached
};

struct OCISession : zeloci::Handle {
  OCISession() : Handle(OCI_HTYPE_SESSION) {}
  std::string user, password;
  std::unique_ptr<zeloci::Session> live;  // set between OCISessionBegin and OCISessionEnd
  OCIServer* server = nullptr;
  bool sysdba = false;
};

struct OCISvcCtx : zeloci::Handle {
  OCISvcCtx() : Handle(OCI_HTYPE_SVCCTX) {}
  OCIServer* server = nullptr;
  OCISession* session = nullptr;
};

struct OCIDefine : zeloci::Handle {
  OCIDefine() : Handle(OCI_HTYPE_DEFINE) {}
  ub4 position = 0;
  void* value = nullptr;
  sb4 size = 0;
  ub2 type = 0;
  sb2* indicator = nullptr;
  ub2* length = nullptr;
  ub2* code = nullptr;
};

struct OCIParam : zeloci::Handle {
  OCIParam() : Handle(OCI_DTYPE_PARAM) {}
  std::string name;
  ub2 dataType = SQLT_CHR;
  ub2 dataSize = 0;
};

struct OCIStmt : zeloci::Handle {
  OCIStmt() : Handle(OCI_HTYPE_STMT) {}
  std::string text;
  bool prepared = false;
  bool executed = false;
  zeloci::Result result;
  size_t next = 0;  // next row to fetch
  std::vector<std::unique_ptr<OCIDefine>> defines;
  std::vector<std::unique_ptr<OCIParam>> params;
};

namespace zeloci {

// Registry of live handles.
void Register(Handle* h);
void Unregister(Handle* h);
// The handle behind p when it is live and of that type (0: any type), else null.
Handle* Lookup(const void* p, ub4 type);
template <typename T>
T* As(const void* p, ub4 type) {
  return static_cast<T*>(Lookup(p, type));
}

// Frees a handle allocated by OCIHandleAlloc or OCIEnvInit (children of an environment too).
void Destroy(Handle* h);

// The process-wide default session of the embedded-SQL side (null when none).
OCISession*& DefaultSession();

// Ends a live session: its work is committed, as OCISessionEnd does. Throws OraError.
void EndSession(OCISession* s, bool commit);

}  // namespace zeloci

#endif
