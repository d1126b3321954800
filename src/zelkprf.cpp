/*
 * ZelProfile reads the settings of a named configuration through ZelProfileImpl and keeps one
 * process-wide current configuration. Configuration names are upper-cased before use.
 * CurrentConfig resolves the current configuration on first use and checks it against the
 * configuration list. Setting looks in the environment before the current configuration's profile.
 * Passwords are stored as scrambled hex, which HidePassword writes and Get reads back.
 */
#include "zelkprf.hpp"

#include <cerrno>

#include "zelkchk.hpp"
#include "zelkdbg.hpp"
#include "zelkexc.hpp"
#include "zelkprfimpl.hpp"
#include "zelksys.hpp"
#include "zelktrc.hpp"

namespace {

// HidePassword and Get share this key. HidePassword scrambles and then hex-encodes; Get
// hex-decodes and then unscrambles.
const char kPasswordKey[] = "Korvelanth";

ZelString& Current() {
  static ZelString current;   // upper case; null until chosen
  return current;
}

}  // namespace

ZelProfile::ZelProfile() = default;

ZelProfile::ZelProfile(const ZelString& cfg, bool create) { Open(cfg, create); }

ZelProfile::~ZelProfile() = default;

void ZelProfile::Open(const ZelString& cfg, bool create) {
  // Each object opens at most once; a second Open fails this requirement.
  ZEL_REQUIRE_TEXT(_pImpl == nullptr && !cfg.IsNull() && cfg.Length() > 0,
                   "_pImpl == 0 && !cfg.IsNull() && cfg.Length() > 0");
  _pImpl = std::make_unique<ZelProfileImpl>();
  _pImpl->OpenConfiguration(cfg.ToUpper(), create);
}

ZelString ZelProfile::Get(const ZelString& key, bool decode) const {
  ZEL_REQUIRE_TEXT(_pImpl != nullptr && !key.IsNull(), "_pImpl != 0 && !key.IsNull()");
  ZEL_REQUIRE_TEXT(key.Position(ZelString(" ")) == 0, "key.Position(ZelString(\" \")) == 0");
  ZelString value = ZelProfileImpl::Find(key, _pImpl->Key());
  // Keys that IsPasswordKey accepts are decoded even when decode is false. A value that fails the
  // hex check becomes null, not raw text.
  if (decode || ZelString::IsPasswordKey(key)) {
    if (ZelSyntaxChecker::IsValidHexString(value) == 0) {
      value = ZelString::Unscramble(kPasswordKey, ZelBinary::FromHex(value));
    } else {
      value.SetNull();
    }
  }
  return value;
}

ZelString ZelProfile::CurrentConfig() {
  // The configuration comes from the environment variable first, then from DefaultConfigurationID
  // in the list. CurrentConfig(cfg) then throws ZelNoSuchConfigException for a name not in the
  // list.
  if (Current().IsNull()) {
    ZelString cfg = GetEnv("ZEL_DEFAULT_CONFIGURATION");
    if (cfg.IsNull()) {
      ZelProfileImpl list;
      list.OpenConfigurationList(false);
      cfg = ZelProfileImpl::Find("DefaultConfigurationID", list.Key());
    }
    if (cfg.IsNull()) {
      zelkThrow(ZelNoDefaultConfigException(ZEL_ORIGIN("ZelProfile::CurrentConfig")));
    }
    CurrentConfig(cfg);
  }
  return Current();
}

void ZelProfile::CurrentConfig(const ZelString& cfg) {
  ZEL_REQUIRE(!cfg.IsNull() && cfg.Length() > 0);
  const ZelString upper = cfg.ToUpper();
  ZelStringTokenizer names('\n', true, true);
  names.SetText(ConfigurationList());
  for (ZelString name = names.NextToken(); !name.IsNull(); name = names.NextToken()) {
    // The match is exact against the upper-cased name, so "prod" matches only a list entry "PROD".
    if (name == upper) {
      Current() = upper;
      // The trace settings may come from the new configuration's profile.
      ZelTrace::LoadSettings();
      return;
    }
  }
  zelkThrow(ZelNoSuchConfigException(ZEL_ORIGIN("ZelProfile::CurrentConfig"), cfg));
}

ZelString ZelProfile::ConfigurationList() {
  ZelProfileImpl list;
  list.OpenConfigurationList(false);
  return ZelProfileImpl::Keys(list.Key(), true);
}

ZelString ZelProfile::Language() {
  ZelProfileImpl installation;
  installation.OpenInstallation(false);
  ZelString value = ZelProfileImpl::Find("Language", installation.Key());
  if (value.IsNull()) {
    ZEL_TRACE(1, 0x2, 0x1, "ZelProfile::Language",
              "No Language info found in installation profile!" << " Setting default (enu).");
    value = "enu";
  }
  ZEL_TRACE(3, 0x1, 0x1, "ZelProfile::Language", "Language is: " << value);
  // For example, "enu" is returned, while "en" throws ZelOSException with the errno of that
  // moment.
  if (value.Length() == 3) return value;
  const int err = errno;
  ZEL_TRACE(1, 0x2, 0x1, "ZelProfile::Language", "Language() failed: Errno: " << err);
  zelkThrow(ZelOSException(ZEL_ORIGIN("ZelProfile::Language"), "Profile Find Language", err, 0));
}

ZelString ZelProfile::Setting(const ZelString& name) {
  // An environment variable overrides the profile, and an empty value counts as absent.
  ZelString value = GetEnv(name);
  if (value.IsNull()) {
    try {
      ZelProfile profile(CurrentConfig());
      value = profile.Get(name);
    } catch (const ZelException&) {
      value.SetNull();   // no configuration, or no readable profile: the setting is absent
    }
  }
  if (!value.IsNull() && value.Length() == 0) value.SetNull();
  return value;
}

ZelString ZelProfile::HidePassword(const ZelString& password) {
  return ZelString::Scramble(kPasswordKey, password).ToHex();
}

void ZelProfile::ResetProcessState() {
  // The next CurrentConfig call resolves the configuration again.
  Current().SetNull();
  ZelProfileImpl::ResetRoot();
}
