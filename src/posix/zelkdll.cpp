// zelkdll: shared libraries through dlopen.
#include "zelkdll.hpp"

#include <dlfcn.h>

ZelSharedLibrary::ZelSharedLibrary(const std::string& path) : _hLib(dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) {
  if (!_hLib) {
    const char* error = dlerror();
    _szError = error ? error : "dlopen failed";
  }
}

ZelSharedLibrary::~ZelSharedLibrary() {
  if (_hLib) dlclose(_hLib);
}

void* ZelSharedLibrary::Symbol(const char* name) const { return _hLib ? dlsym(_hLib, name) : nullptr; }
