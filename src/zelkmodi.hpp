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

  // Loads the module name: "<name>.cat" beside the executable first, then in
  // ../share/orvane from there, then along the patterns of NLSPATH. Returns 0, or the
  // system error code of the failed open (2 when there is no such file, 22 when a file
  // is there but is no valid catalog).
  int Load(const ZelString& name);
  bool IsLoaded() const { return _hModule != nullptr; }
  const ZelString& Name() const { return _szModuleName; }
  // The file the module was loaded from (empty until loaded).
  const ZelString& Path() const { return _szPath; }
  // Why the last Load failed, for a person: the places searched when no file was found,
  // else the file that exists and why it is no catalog. Empty after a successful Load.
  const ZelString& Failure() const { return _szFailure; }

  // Copies the string number into buffer (size bytes, NUL-terminated, cut to
  // size - 1 bytes). Returns the bytes copied; 0 with *error set when there is none.
  int String(ZelMsgNumber number, char* buffer, int size, int* error) const;

 private:
  void* _hModule;           // the open catalog, null when not loaded
  ZelString _szModuleName;
  ZelString _szPath;
  ZelString _szFailure;
};

#endif
