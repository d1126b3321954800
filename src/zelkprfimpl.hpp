// zelkprfimpl: registry access for the configuration profile (ZelProfileImpl).
// Opens the profile's keys below HKEY_LOCAL_MACHINE, reads values as text and lists names.
#ifndef ZELKPRFIMPL_HPP
#define ZELKPRFIMPL_HPP

#include "zelkprfi.hpp"
#include "zelkstr.hpp"

class ZelProfileImpl {
 public:
  ZelProfileImpl() : _hkey(0), _bCreate(false) {}
  ~ZelProfileImpl();   // closes _hkey
  ZelProfileImpl(const ZelProfileImpl&) = delete;
  ZelProfileImpl& operator=(const ZelProfileImpl&) = delete;

  // root + subPath; the root is computed once per process and traced then.
  static ZelString GetKey(const ZelString& subPath);
  // Opens path (backslash-separated) below hkey, component by component; 0 when a key on
  // the way does not exist. Other failures throw ZelOSException. Requires "hkey != 0".
  static ZelHKey OpenKey(ZelHKey hkey, const ZelString& path, bool create);
  // The value as text; null when missing or unreadable (traced).
  static ZelString Find(const ZelString& name, ZelHKey hkey);
  // The subkey names (subkeys) or value names, newline-separated in reverse stored order;
  // null when there are none.
  static ZelString Keys(ZelHKey hkey, bool subkeys);

  // Each opens one key for the life of the object; requires "_hkey == 0".
  void OpenConfigurationList(bool create);
  void OpenConfiguration(const ZelString& cfg, bool create);
  void OpenInstallation(bool create);

  ZelHKey Key() const { return _hkey; }

  // Forgets the root, as at process start (see ZelProfile::ResetProcessState).
  static void ResetRoot();

 private:
  void OpenSub(const ZelString& subPath, bool create);

  ZelHKey _hkey;
  bool _bCreate;
};

#endif
