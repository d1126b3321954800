// zelkprf: the configuration profile.
//
// The product's settings live in the registry below HKEY_LOCAL_MACHINE, under a root key
// ("Software\Halvard\Orvane\3.2", or ZEL_REGISTRY_ROOT when set and not empty):
//   root\Configuration                 one subkey per configuration (upper-case id) and
//                                      the value DefaultConfigurationID
//   root\Configuration\<ID>            the profile values of configuration <ID>
//   root\Installation                  installation values, among them Language
// A ZelProfile reads the values of one configuration as text: REG_DWORD as a decimal
// number, REG_MULTI_SZ as its strings joined by newlines, anything else as its bytes up to
// the first NUL; a missing value is a null string, a present empty one the empty string.
// Values whose names contain "password" are stored scrambled as hex text and come back
// plain (null when the stored text is not valid hex).
#ifndef ZELKPRF_HPP
#define ZELKPRF_HPP

#include <memory>

#include "zelkstr.hpp"

class ZelProfileImpl;

class ZelProfile {
 public:
  ZelProfile();
  // Opens the profile of configuration cfg (any case) at once.
  explicit ZelProfile(const ZelString& cfg, bool create = false);
  ~ZelProfile();   // closes the key
  ZelProfile(const ZelProfile&) = delete;
  ZelProfile& operator=(const ZelProfile&) = delete;

  // Opens the key of configuration cfg, upper-cased; create makes it when missing.
  // Requires "_pImpl == 0 && !cfg.IsNull() && cfg.Length() > 0". A configuration whose key
  // does not exist opens as empty: every value reads null.
  void Open(const ZelString& cfg, bool create = false);
  // The value named key as text; with decode (or a key name containing "password") the
  // stored hex text is unscrambled. Requires an open profile and a key without blanks.
  ZelString Get(const ZelString& key, bool decode = false) const;

  // The current configuration id (upper case), chosen on first use from the environment
  // variable ZEL_DEFAULT_CONFIGURATION or else the value DefaultConfigurationID.
  // Throws ZelNoDefaultConfigException when neither is set.
  static ZelString CurrentConfig();
  // Makes cfg (any case) current when it names a configuration, and reloads the trace
  // settings; throws ZelNoSuchConfigException otherwise.
  static void CurrentConfig(const ZelString& cfg);
  // The configuration ids, newline-separated, in reverse stored order; null when none.
  static ZelString ConfigurationList();
  // The installation's three-letter language code; "enu" when none is set.
  static ZelString Language();
  // The environment variable name, or else the value name of the current configuration;
  // null when neither is set or is empty, and when there is no current configuration.
  static ZelString Setting(const ZelString& name);

  // Hex text of a password as Get(key, true) reads it back: what an administrator stores.
  static ZelString HidePassword(const ZelString& password);

  // Forgets the registry root and the current configuration, as at process start. For
  // tests and tools that switch registries within one process.
  static void ResetProcessState();

 private:
  std::unique_ptr<ZelProfileImpl> _pImpl;   // owned; holds the open key
};

#endif
