// zelkmodi: a loaded resource module (message catalog file) and its strings.
#ifndef ZELKMODI_HPP
#define ZELKMODI_HPP

#include "zelkmsgs.hpp"
#include "zelkstr.hpp"

class ZelModuleImpl {
 public:
  ZelModuleImpl();
  ~ZelModuleImpl();
  ZelModuleImpl(const ZelModuleImpl&) = delete;
  ZelModuleImpl& operator=(const ZelModuleImpl&) = delete;

  // Loads the module name: "<name>.cat" beside the executable first, then along the
  // patterns of NLSPATH. Returns 0, or the system error code of the failed open
  // (2 when there is no such file).
  int Load(const ZelString& name);
  bool IsLoaded() const { return _hModule != nullptr; }
  const ZelString& Name() const { return _szModuleName; }
  // The file the module was loaded from (empty until loaded).
  const ZelString& Path() const { return _szPath; }

  // Copies the string number into buffer (size bytes, NUL-terminated, cut to
  // size - 1 bytes). Returns the bytes copied; 0 with *error set when there is none.
  int String(ZelMsgNumber number, char* buffer, int size, int* error) const;

 private:
  void* _hModule;           // the open catalog, null when not loaded
  ZelString _szModuleName;
  ZelString _szPath;
};

#endif
