// zelkdll: shared libraries through dlopen.
#include "zelkdll.hpp"

#include <dlfcn.h>

// RTLD_NODELETE: a library's process-wide state (a kernel's registry and message buffers)
// stays valid after the handle goes, as it would for a library linked in.
ZelSharedLibrary::ZelSharedLibrary(const std::string& path)
    : _hLib(dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE)) {
  if (!_hLib) {
    const char* error = dlerror();
    _szError = error ? error : "dlopen failed";
  }
}

ZelSharedLibrary::~ZelSharedLibrary() {
  if (_hLib) dlclose(_hLib);
}

void* ZelSharedLibrary::Symbol(const char* name) const { return _hLib ? dlsym(_hLib, name) : nullptr; }
