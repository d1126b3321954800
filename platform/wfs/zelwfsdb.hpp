// zelwfsdb: the workflow service's session with one runtime database.
//
// The call interface of the stand-in has no bind variables, so values never enter a
// statement text from outside: filters are applied to fetched rows (zelwfsflt), and the
// only values placed in statements are ids and user ids that first pass the strict checks
// below (hex ids, user ids of letters, digits and underscores).
#ifndef ZELWFSDB_HPP
#define ZELWFSDB_HPP

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "zelsqlses.hpp"
#include "zelwfsid.hpp"

using ZelWfsDbRow = std::vector<std::optional<std::string>>;

// Where a runtime database is and who owns its tables.
struct ZelWfsDbAddress {
  std::string service;   // net service name or database directory
  std::string user;      // schema owner
  std::string password;
  std::string system;    // the name the service shows for it (configuration id)
};

// The address of configuration name (empty: the current one) from the profile, found as
// the migration finds it. False when the configuration does not exist or names no database.
bool ZelWfsDbAddressOf(const std::string& configuration, ZelWfsDbAddress& address);

class ZelWfsDatabase {
 public:
  // Connects; throws ZelSqlError.
  explicit ZelWfsDatabase(const ZelWfsDbAddress& address);
  ZelWfsDatabase(const ZelWfsDatabase&) = delete;
  ZelWfsDatabase& operator=(const ZelWfsDatabase&) = delete;

  // "OWNER.NAME" of one of the runtime tables.
  std::string Table(const char* name) const { return _szOwner + "." + name; }
  // Runs a query and returns its rows; throws ZelSqlError.
  std::vector<ZelWfsDbRow> Query(const std::string& sql);
  // Runs one statement in the open transaction; throws ZelSqlError.
  long Execute(const std::string& sql);
  void Commit() { _session.Commit(); }
  void Rollback() { _session.Rollback(); }

 private:
  ZelSqlSession _session;
  std::string _szOwner;
};

#endif
