// zelwfslgn: password hashes and the logon check (see zelwfslgn.hpp).
#include "zelwfslgn.hpp"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <cstdlib>
#include <stdexcept>
#include <vector>

namespace {

// A well-formed stored hash must decode to exactly kHashBytes bytes.
constexpr size_t kSaltBytes = 16;
constexpr size_t kHashBytes = 32;
// Caps the round count a stored hash may demand; a larger or non-positive count makes the stored
// hash malformed.
constexpr int kMaxRounds = 10000000;

// Two upper-case hex digits per byte, high nibble first: the byte 0x3C gives 3 (0x3C >> 4) and
// then C (0x3C & 15 = 12).
std::string Hex(const unsigned char* bytes, size_t size) {
  static const char digits[] = "0123456789ABCDEF";
  std::string out;
  for (size_t i = 0; i < size; ++i) {
    out += digits[bytes[i] >> 4];
    out += digits[bytes[i] & 15];
  }
  return out;
}

bool FromHex(const std::string& hex, std::vector<unsigned char>& out) {
  if (hex.size() % 2 != 0) return false;
  out.clear();
  for (size_t i = 0; i < hex.size(); i += 2) {
    char* end = nullptr;
    const std::string pair = hex.substr(i, 2);
    const long v = std::strtol(pair.c_str(), &end, 16);
    // strtol would take a leading sign or space, so those are refused, and end must reach the
    // pair's end: otherwise "-1" would pass as -1 and " F" as 15.
    if (*end != '\0' || pair[0] == '-' || pair[0] == '+' || pair[0] == ' ') return false;
    out.push_back(static_cast<unsigned char>(v));
  }
  return true;
}

std::vector<unsigned char> Derive(const std::string& password, const std::vector<unsigned char>& salt, int rounds) {
  std::vector<unsigned char> out(kHashBytes);
  if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), salt.data(), static_cast<int>(salt.size()),
                        rounds, EVP_sha256(), static_cast<int>(out.size()), out.data()) != 1)
    throw std::runtime_error("PBKDF2 failed");
  return out;
}

}  // namespace

ZelWfsPasswordHash ZelWfsHashPassword(const std::string& password, int rounds) {
  std::vector<unsigned char> salt(kSaltBytes);
  if (RAND_bytes(salt.data(), static_cast<int>(salt.size())) != 1) throw std::runtime_error("no random salt");
  const std::vector<unsigned char> hash = Derive(password, salt, rounds);
  return {Hex(salt.data(), salt.size()), Hex(hash.data(), hash.size()), rounds};
}

bool ZelWfsCheckPassword(const std::string& password, const ZelWfsPasswordHash& stored) {
  std::vector<unsigned char> salt, expected;
  const bool wellFormed = FromHex(stored.saltHex, salt) && !salt.empty() && FromHex(stored.hashHex, expected) &&
                          expected.size() == kHashBytes && stored.rounds > 0 && stored.rounds <= kMaxRounds;
  // For a malformed hash both buffers get their normal sizes, so Derive runs with the default
  // rounds and CRYPTO_memcmp reads kHashBytes from each, the same work as a real check.
  if (!wellFormed) {
    salt.assign(kSaltBytes, 0);
    expected.assign(kHashBytes, 0);
  }
  const std::vector<unsigned char> actual = Derive(password, salt, wellFormed ? stored.rounds : kZelWfsDefaultRounds);
  // wellFormed is tested after the compare, so a malformed hash still pays for the comparison and
  // only then gives false.
  return CRYPTO_memcmp(actual.data(), expected.data(), kHashBytes) == 0 && wellFormed;
}

int32_t ZelWfsCheckLogon(ZelWfsDatabase& db, const std::string& userId, const std::string& password,
                         ZelWfsPerson& person) {
  // Upper-cased so any case matches; an id failing ZelWfsIsUserId never reaches the statement,
  // reads no row and counts as unknown.
  const std::string id = ZelWfsUpper(userId);
  std::vector<ZelWfsDbRow> rows;
  if (ZelWfsIsUserId(id))
    rows = db.Query("SELECT USER_ID, FIRST_NAME, LAST_NAME, PERSON_LEVEL, ABSENT, PW_SALT, PW_HASH, PW_ROUNDS FROM " +
                    db.Table("WFS_PERSON") + " WHERE USER_ID = " + ZelWfsLiteral(id));
  ZelWfsPasswordHash stored;   // stays malformed for an unknown user: the check does the same work
  if (!rows.empty()) {
    stored.saltHex = rows[0][5].value_or("");
    stored.hashHex = rows[0][6].value_or("");
    // A missing or non-numeric round count becomes 0, which the check treats as malformed.
    stored.rounds = rows[0][7] ? std::atoi(rows[0][7]->c_str()) : 0;
  }
  const bool match = ZelWfsCheckPassword(password, stored);
  if (rows.empty()) return ZelWfsRc::kUnknownUser;
  if (!match) return ZelWfsRc::kWrongPassword;
  const ZelWfsDbRow& r = rows[0];
  person = {r[0].value_or(""), r[1].value_or(""), r[2].value_or(""), std::atoi(r[3].value_or("0").c_str()),
            std::atoi(r[4].value_or("0").c_str()) != 0};
  // An absent person is still filled in, but the result is kPersonAbsent rather than kOk.
  return person.absent ? ZelWfsRc::kPersonAbsent : ZelWfsRc::kOk;
}
