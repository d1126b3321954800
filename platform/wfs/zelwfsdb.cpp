// zelwfsdb: the session with a runtime database (see zelwfsdb.hpp).
#include "zelwfsdb.hpp"

#include <cctype>

#include "zelkprf.hpp"

namespace {

// The profile's value, or "" when it is missing.
std::string Value(const ZelProfile& profile, const char* key) {
  const ZelString value = profile.Get(key);
  return value.IsNull() ? std::string() : std::string(static_cast<const char*>(value));
}

}  // namespace

bool ZelWfsDbAddressOf(const std::string& configuration, ZelWfsDbAddress& address) {
  try {
    if (!configuration.empty()) ZelProfile::CurrentConfig(ZelString(configuration.c_str()));
    const ZelString current = ZelProfile::CurrentConfig();
    ZelProfile profile;
    profile.Open(current);
    address.service = Value(profile, "RTDatabaseAlias");
    if (address.service.empty()) address.service = Value(profile, "RTDatabase");
    address.user = ZelWfsUpper(Value(profile, "RTDatabaseUserID"));
    address.password = Value(profile, "RTDatabasePassword");
    address.system = static_cast<const char*>(current);
  } catch (...) {
    // No current configuration, no such configuration, or an unreadable registry: the
    // caller reports them alike, as a configuration that does not name a database.
    return false;
  }
  return !address.service.empty() && ZelWfsIsUserId(address.user);
}

ZelWfsDatabase::ZelWfsDatabase(const ZelWfsDbAddress& address) : _szOwner(address.user) {
  _session.Connect(address.service, address.user, address.password, false);
}

std::vector<ZelWfsDbRow> ZelWfsDatabase::Query(const std::string& sql) {
  return _session.Execute(sql).rows;
}

long ZelWfsDatabase::Execute(const std::string& sql) { return _session.Execute(sql).rowCount; }

