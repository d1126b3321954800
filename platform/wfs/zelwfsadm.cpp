// zelwfsadm: persons and passwords (see zelwfsadm.hpp).
#include "zelwfsadm.hpp"

#include "zelwfslgn.hpp"

namespace {

// Text as an SQL literal: the stand-in's lexer reads a doubled quote as one.
std::string Quoted(const std::string& text) {
  // Each single quote is doubled, so O'Neil becomes 'O''Neil'.
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("''") : std::string(1, c);
  return out + "'";
}

}  // namespace

std::string ZelWfsAdmin::Existing(const std::string& userId) {
  const std::string id = ZelWfsUpper(userId);
  // An id that fails the format check is reported as an unknown person, without a query.
  if (!ZelWfsIsUserId(id) ||
      _db.Query("SELECT USER_ID FROM " + _db.Table("WFS_PERSON") + " WHERE USER_ID = " + ZelWfsLiteral(id)).empty())
    throw ZelWfsAdminError("no person " + userId);
  return id;
}

void ZelWfsAdmin::AddPerson(const ZelWfsPerson& person, const std::string& team) {
  const std::string id = ZelWfsUpper(person.userId);
  if (!ZelWfsIsUserId(id)) throw ZelWfsAdminError("'" + person.userId + "' is no user id (letters, digits, _; 1 to 32)");
  // The id goes through ZelWfsLiteral only after it passed ZelWfsIsUserId. Names and team go
  // through Quoted instead.
  if (!_db.Query("SELECT USER_ID FROM " + _db.Table("WFS_PERSON") + " WHERE USER_ID = " + ZelWfsLiteral(id)).empty())
    throw ZelWfsAdminError("person " + id + " exists already");
  // The level is written as a number and absent as 1 or 0.
  _db.Execute("INSERT INTO " + _db.Table("WFS_PERSON") +
              " (USER_ID, FIRST_NAME, LAST_NAME, PERSON_LEVEL, ABSENT, TEAM) VALUES (" + ZelWfsLiteral(id) + ", " +
              Quoted(person.firstName) + ", " + Quoted(person.lastName) + ", " + std::to_string(person.level) +
              ", " + (person.absent ? "1" : "0") + ", " + Quoted(team) + ")");
  _db.Commit();
}

void ZelWfsAdmin::SetPassword(const std::string& userId, const std::string& password, int rounds) {
  const std::string id = Existing(userId);
  // These checks run after Existing, so an unknown person is reported before an empty password or
  // too few rounds.
  if (password.empty()) throw ZelWfsAdminError("the password is empty");
  if (rounds < 1000) throw ZelWfsAdminError("at least 1000 rounds");
  // The stored round count is taken from the hash result, not from the argument.
  const ZelWfsPasswordHash hash = ZelWfsHashPassword(password, rounds);
  // Salt and hash are hex digits of our own making.
  _db.Execute("UPDATE " + _db.Table("WFS_PERSON") + " SET PW_SALT = '" + hash.saltHex + "', PW_HASH = '" +
              hash.hashHex + "', PW_ROUNDS = " + std::to_string(hash.rounds) + " WHERE USER_ID = " + ZelWfsLiteral(id));
  _db.Commit();
}

void ZelWfsAdmin::SetAbsent(const std::string& userId, bool absent) {
  const std::string id = Existing(userId);
  // The person's existence was checked first, so an UPDATE here always targets an existing row.
  _db.Execute("UPDATE " + _db.Table("WFS_PERSON") + " SET ABSENT = " + (absent ? "1" : "0") +
              " WHERE USER_ID = " + ZelWfsLiteral(id));
  _db.Commit();
}

std::vector<std::vector<std::string>> ZelWfsAdmin::Persons() {
  std::vector<std::vector<std::string>> out;
  for (const ZelWfsDbRow& r :
       _db.Query("SELECT USER_ID, FIRST_NAME, LAST_NAME, PERSON_LEVEL, ABSENT, TEAM, PW_HASH FROM " +
                 _db.Table("WFS_PERSON") + " ORDER BY USER_ID")) {
    std::vector<std::string> row;
    // The first six columns come back as text, with NULL as an empty string. For PW_HASH only its
    // presence is reported, never its value.
    for (size_t i = 0; i < 6; ++i) row.push_back(r[i].value_or(""));
    row.push_back(r[6] ? "yes" : "no");
    out.push_back(row);
  }
  return out;
}
