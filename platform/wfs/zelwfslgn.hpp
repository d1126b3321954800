// zelwfslgn: password hashes of persons and the logon check.
//
// A hash is PBKDF2-HMAC-SHA256 (OpenSSL) of the password with a 16-byte random salt, 32
// bytes long, stored with its salt and round count as hex text. Checking compares in
// constant time; an unknown user is checked against a stand-in hash of the default round
// count, so that the answer takes as long as for a known one.
#ifndef ZELWFSLGN_HPP
#define ZELWFSLGN_HPP

#include <cstdint>
#include <string>

#include "zelwfs.hpp"
#include "zelwfsdb.hpp"

inline constexpr int kZelWfsDefaultRounds = 20000;

struct ZelWfsPasswordHash {
  std::string saltHex;
  std::string hashHex;
  int rounds = 0;
};

// A new salt and the password's hash with it.
ZelWfsPasswordHash ZelWfsHashPassword(const std::string& password, int rounds = kZelWfsDefaultRounds);
// True when password hashes to stored; false for a malformed stored hash (after the same work).
bool ZelWfsCheckPassword(const std::string& password, const ZelWfsPasswordHash& stored);

// Checks userId (any case) and password against WFS_PERSON: kOk with person filled,
// kUnknownUser, kWrongPassword or kPersonAbsent. Throws ZelSqlError.
int32_t ZelWfsCheckLogon(ZelWfsDatabase& db, const std::string& userId, const std::string& password,
                         ZelWfsPerson& person);

#endif
