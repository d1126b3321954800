// zelkdll: a shared library loaded at run time and the addresses of its functions.
#ifndef ZELKDLL_HPP
#define ZELKDLL_HPP

#include <string>

class ZelSharedLibrary {
 public:
  // Loads path; Loaded() tells whether it worked and Error() why not.
  explicit ZelSharedLibrary(const std::string& path);
  ~ZelSharedLibrary();   // releases the handle; the library itself stays mapped
  ZelSharedLibrary(const ZelSharedLibrary&) = delete;
  ZelSharedLibrary& operator=(const ZelSharedLibrary&) = delete;

  bool Loaded() const { return _hLib != nullptr; }
  const std::string& Error() const { return _szError; }
  // The address of the exported function name, or null.
  void* Symbol(const char* name) const;
  template <class F>
  F Function(const char* name) const { return reinterpret_cast<F>(Symbol(name)); }

 private:
  void* _hLib;
  std::string _szError;
};

#endif
