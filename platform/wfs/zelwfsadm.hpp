// zelwfsadm: what administrators change in the workflow service's tables: persons and
// their passwords. Used by zelwfs; not part of the service's interface.
#ifndef ZELWFSADM_HPP
#define ZELWFSADM_HPP

#include <stdexcept>
#include <string>
#include <vector>

#include "zelwfs.hpp"
#include "zelwfsdb.hpp"

// A request the tables refuse (unknown person, a user id that is not one, ...).
class ZelWfsAdminError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class ZelWfsAdmin {
 public:
  // Connects; throws ZelSqlError.
  explicit ZelWfsAdmin(const ZelWfsDbAddress& address) : _db(address) {}

  // Each change is committed. Throws ZelWfsAdminError or ZelSqlError.
  void AddPerson(const ZelWfsPerson& person, const std::string& team);
  void SetPassword(const std::string& userId, const std::string& password, int rounds);
  void SetAbsent(const std::string& userId, bool absent);
  // Every person: user id, first name, last name, level, absent (0/1), team, "yes" or "no" for a password.
  std::vector<std::vector<std::string>> Persons();

 private:
  // The upper-cased user id of an existing person.
  std::string Existing(const std::string& userId);

  ZelWfsDatabase _db;
};

#endif
