// zelocihdl: the handles of the call interface, their registry, attributes and errors.
#include "zelocihdl.hpp"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <unordered_map>

using namespace zeloci;

namespace zeloci {

namespace {

// Guards the live-handle map; lookups, registration and removal all take this lock. DefaultSession
// is not covered by it.
std::mutex g_mutex;
std::unordered_map<const void*, Handle*>& Live() {
  // The map is allocated once and never deleted, so it is still usable from other static
  // destructors at program exit.
  static auto* live = new std::unordered_map<const void*, Handle*>();
  return *live;
}

// The address a caller holds for a handle is that of its most derived object.
const void* Key(Handle* h) {
  // Callers pass the address of the derived type, which can differ from the Handle base address,
  // so the registry is keyed by the derived address. Unknown types fall back to the base pointer.
  switch (h->type) {
    case OCI_HTYPE_ENV: return static_cast<OCIEnv*>(h);
    case OCI_HTYPE_ERROR: return static_cast<OCIError*>(h);
    case OCI_HTYPE_SERVER: return static_cast<OCIServer*>(h);
    case OCI_HTYPE_SESSION: return static_cast<OCISession*>(h);
    case OCI_HTYPE_SVCCTX: return static_cast<OCISvcCtx*>(h);
    case OCI_HTYPE_STMT: return static_cast<OCIStmt*>(h);
    case OCI_HTYPE_DEFINE: return static_cast<OCIDefine*>(h);
    case OCI_DTYPE_PARAM: return static_cast<OCIParam*>(h);
    default: return h;
  }
}

}  // namespace

void Register(Handle* h) {
  std::lock_guard<std::mutex> lock(g_mutex);
  // A handle already registered under the same key is simply overwritten.
  Live()[Key(h)] = h;
}

void Unregister(Handle* h) {
  std::lock_guard<std::mutex> lock(g_mutex);
  Live().erase(Key(h));
}

Handle* Lookup(const void* p, ub4 type) {
  if (!p) return nullptr;
  std::lock_guard<std::mutex> lock(g_mutex);
  auto it = Live().find(p);
  if (it == Live().end()) return nullptr;
  // A type of 0 accepts a handle of any kind. A non-zero type that does not match the registered
  // handle yields null, as an unknown pointer does.
  if (type != 0 && it->second->type != type) return nullptr;
  return it->second;
}

OCISession*& DefaultSession() {
  static OCISession* session = nullptr;
  return session;
}

// Clearing the default first means the session never stays the default after this call, even if
// the commit throws.
void EndSession(OCISession* s, bool commit) {
  if (DefaultSession() == s) DefaultSession() = nullptr;
  if (!s->live) return;
  // Moving the live session out makes a second call return early at the check above. The
  // unique_ptr is destroyed on normal return and when Commit throws.
  std::unique_ptr<Session> live = std::move(s->live);
  if (commit) live->Commit();  // on failure the destructor rolls back
}

void Destroy(Handle* h) {
  if (h->type == OCI_HTYPE_ENV) {
    OCIEnv* env = static_cast<OCIEnv*>(h);
    // Children are deleted directly rather than through Destroy, so the vector is not changed
    // while the loops walk it.
    std::vector<Handle*> children = env->children;
    // Sessions end before their statements and servers go.
    for (Handle* c : children)
      if (c->type == OCI_HTYPE_SESSION) {
        // Errors from ending a session are swallowed so the remaining children are still
        // unregistered and deleted.
        try {
          EndSession(static_cast<OCISession*>(c), false);
        } catch (const OraError&) {
        }
      }
    for (Handle* c : children) {
      Unregister(c);
      delete c;
    }
    env->children.clear();
  } else if (h->env) {
    auto& kids = h->env->children;
    // A non-environment handle drops out of its environment's list, so freeing the environment
    // later does not delete it a second time.
    kids.erase(std::remove(kids.begin(), kids.end(), h), kids.end());
  }
  if (h->type == OCI_HTYPE_SESSION) {
    try {
      // A session freed on its own also ends without commit.
      EndSession(static_cast<OCISession*>(h), false);
    } catch (const OraError&) {
    }
  }
  if (h->type == OCI_HTYPE_STMT) {
    // Defines and parameter descriptors are owned by the statement and deleted with it. They only
    // need to leave the registry here.
    for (auto& d : static_cast<OCIStmt*>(h)->defines) Unregister(d.get());
    for (auto& p : static_cast<OCIStmt*>(h)->params) Unregister(p.get());
  }
  Unregister(h);
  delete h;
}

}  // namespace zeloci

namespace {

// Set by OCIInitialize; OCIEnvInit fails until it is true.
bool g_initialized = false;

template <typename T>
T* Make(OCIEnv* env, size_t extra, dvoid** usrmempp) {
  T* h = new T();
  h->env = env;
  if (extra > 0) {
    // The extra user memory is zero-filled and held inside the handle. The pointer given back
    // through usrmempp therefore lives exactly as long as the handle.
    h->userMemory.assign(extra, 0);
    if (usrmempp) *usrmempp = h->userMemory.data();
  } else if (usrmempp) {
    *usrmempp = nullptr;
  }
  Register(h);
  // An environment is made with a null env, so it is never put in any children list.
  if (env) env->children.push_back(h);
  return h;
}

}  // namespace

extern "C" {

sword OCIInitialize(ub4 mode, dvoid*, dvoid* (*)(dvoid*, size_t), dvoid* (*)(dvoid*, dvoid*, size_t),
                    void (*)(dvoid*, dvoid*)) {
  // Only the threaded and object bits are accepted; any other bit set in mode fails the call.
  if (mode & ~static_cast<ub4>(OCI_THREADED | OCI_OBJECT)) return OCI_ERROR;
  g_initialized = true;
  return OCI_SUCCESS;
}

sword OCIEnvInit(OCIEnv** envp, ub4 mode, size_t xtramem_sz, dvoid** usrmempp) {
  if (!envp) return OCI_INVALID_HANDLE;
  if (!g_initialized || mode != OCI_DEFAULT) return OCI_ERROR;
  *envp = Make<OCIEnv>(nullptr, xtramem_sz, usrmempp);
  return OCI_SUCCESS;
}

sword OCIHandleAlloc(const dvoid* parenth, dvoid** hndlpp, ub4 type, size_t xtramem_sz, dvoid** usrmempp) {
  OCIEnv* env = As<OCIEnv>(parenth, OCI_HTYPE_ENV);
  if (!env || !hndlpp) return OCI_INVALID_HANDLE;
  // Only these five kinds can be allocated here. Environments come from OCIEnvInit, and defines
  // and parameter descriptors cannot be allocated at all.
  switch (type) {
    case OCI_HTYPE_ERROR: *hndlpp = Make<OCIError>(env, xtramem_sz, usrmempp); break;
    case OCI_HTYPE_SERVER: *hndlpp = Make<OCIServer>(env, xtramem_sz, usrmempp); break;
    case OCI_HTYPE_SVCCTX: *hndlpp = Make<OCISvcCtx>(env, xtramem_sz, usrmempp); break;
    case OCI_HTYPE_SESSION: *hndlpp = Make<OCISession>(env, xtramem_sz, usrmempp); break;
    case OCI_HTYPE_STMT: *hndlpp = Make<OCIStmt>(env, xtramem_sz, usrmempp); break;
    default: return OCI_INVALID_HANDLE;
  }
  return OCI_SUCCESS;
}

sword OCIHandleFree(dvoid* hndlp, ub4 type) {
  Handle* h = Lookup(hndlp, type);
  // Defines and parameter descriptors cannot be freed through this call, because their statement
  // owns them.
  if (!h || type == OCI_HTYPE_DEFINE || type == OCI_DTYPE_PARAM) return OCI_INVALID_HANDLE;
  Destroy(h);
  return OCI_SUCCESS;
}

sword OCIDescriptorFree(dvoid* descp, ub4 type) {
  // Parameter descriptors belong to their statement and go with it.
  return Lookup(descp, type) && type == OCI_DTYPE_PARAM ? OCI_SUCCESS : OCI_INVALID_HANDLE;
}

sword OCIAttrSet(dvoid* trgthndlp, ub4 trghndltyp, dvoid* attributep, ub4 size, ub4 attrtype, OCIError* errhp) {
  OCIError* err = As<OCIError>(errhp, OCI_HTYPE_ERROR);
  Handle* target = Lookup(trgthndlp, trghndltyp);
  if (!err || !target) return OCI_INVALID_HANDLE;
  err->Clear();
  // Only three settings are handled: a server or session on a service context, and a username or
  // password on a session. Every other combination gets ORA-24315.
  if (trghndltyp == OCI_HTYPE_SVCCTX && attrtype == OCI_ATTR_SERVER) {
    OCIServer* server = As<OCIServer>(attributep, OCI_HTYPE_SERVER);
    if (!server) return OCI_INVALID_HANDLE;
    static_cast<OCISvcCtx*>(target)->server = server;
    return OCI_SUCCESS;
  }
  if (trghndltyp == OCI_HTYPE_SVCCTX && attrtype == OCI_ATTR_SESSION) {
    OCISession* session = As<OCISession>(attributep, OCI_HTYPE_SESSION);
    if (!session) return OCI_INVALID_HANDLE;
    static_cast<OCISvcCtx*>(target)->session = session;
    return OCI_SUCCESS;
  }
  if (trghndltyp == OCI_HTYPE_SESSION && (attrtype == OCI_ATTR_USERNAME || attrtype == OCI_ATTR_PASSWORD)) {
    // The size is taken as a byte length, not a terminator search: "abcdef" with size 3 stores
    // "abc". A null attribute pointer stores an empty string.
    std::string value = attributep ? std::string(static_cast<const char*>(attributep), size) : std::string();
    OCISession* s = static_cast<OCISession*>(target);
    (attrtype == OCI_ATTR_USERNAME ? s->user : s->password) = value;
    return OCI_SUCCESS;
  }
  err->Set(Ora(24315));
  return OCI_ERROR;
}

sword OCIAttrGet(const dvoid* trgthndlp, ub4 trghndltyp, dvoid* attributep, ub4* sizep, ub4 attrtype,
                 OCIError* errhp) {
  OCIError* err = As<OCIError>(errhp, OCI_HTYPE_ERROR);
  Handle* target = Lookup(trgthndlp, trghndltyp);
  if (!err || !target || !attributep) return OCI_INVALID_HANDLE;
  err->Clear();
  if (trghndltyp == OCI_HTYPE_STMT) {
    OCIStmt* st = static_cast<OCIStmt*>(target);
    switch (attrtype) {
      case OCI_ATTR_PARAM_COUNT: *static_cast<ub4*>(attributep) = static_cast<ub4>(st->result.columns.size()); return OCI_SUCCESS;
      case OCI_ATTR_ROW_COUNT:
        *static_cast<ub4*>(attributep) =
            static_cast<ub4>(st->result.query ? st->next : static_cast<size_t>(st->result.rowCount));
        return OCI_SUCCESS;
      case OCI_ATTR_STMT_TYPE: *static_cast<ub2*>(attributep) = static_cast<ub2>(st->result.stmtType); return OCI_SUCCESS;
      default: break;
    }
  }
  if (trghndltyp == OCI_DTYPE_PARAM) {
    OCIParam* p = static_cast<OCIParam*>(target);
    switch (attrtype) {
      case OCI_ATTR_NAME:
        *static_cast<OraText**>(attributep) = reinterpret_cast<OraText*>(p->name.data());
        if (sizep) *sizep = static_cast<ub4>(p->name.size());
        return OCI_SUCCESS;
      case OCI_ATTR_DATA_TYPE: *static_cast<ub2*>(attributep) = p->dataType; return OCI_SUCCESS;
      case OCI_ATTR_DATA_SIZE: *static_cast<ub2*>(attributep) = p->dataSize; return OCI_SUCCESS;
      default: break;
    }
  }
  err->Set(Ora(24315));
  return OCI_ERROR;
}

sword OCIErrorGet(dvoid* hndlp, ub4 recordno, OraText* sqlstate, sb4* errcodep, OraText* bufp, ub4 bufsiz,
                  ub4 type) {
  if (type != OCI_HTYPE_ERROR) return OCI_INVALID_HANDLE;
  OCIError* err = As<OCIError>(hndlp, OCI_HTYPE_ERROR);
  if (!err) return OCI_INVALID_HANDLE;
  // One error record at most is kept. Any record number other than 1, or a cleared error, gives
  // OCI_NO_DATA.
  if (recordno != 1 || err->code == 0) return OCI_NO_DATA;
  if (errcodep) *errcodep = err->code;
  // The SQLSTATE is always HY000; six bytes are copied, including the terminator.
  if (sqlstate) std::memcpy(sqlstate, "HY000", 6);
  if (bufp && bufsiz > 0) {
    // The text is truncated to leave room for the terminator: a 10-character message with bufsiz 5
    // copies 4 characters and a NUL.
    size_t n = std::min<size_t>(err->text.size(), bufsiz - 1);
    std::memcpy(bufp, err->text.data(), n);
    bufp[n] = '\0';
  }
  return OCI_SUCCESS;
}

}  // extern "C"
