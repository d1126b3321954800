// zelwfsid: checks of ids and user ids (see zelwfsid.hpp).
#include "zelwfsid.hpp"

namespace {

// ASCII only, whatever the locale says about bytes above 127.
bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }
bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

}  // namespace

bool ZelWfsIsHexId(const std::string& id) {
  if (id.size() < 2 || id.size() > 24 || id.size() % 2 != 0) return false;
  for (char c : id)
    if (!IsAsciiDigit(c) && !((c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

bool ZelWfsIsUserId(const std::string& userId) {
  if (userId.empty() || userId.size() > 32) return false;
  for (char c : userId)
    if (!IsAsciiDigit(c) && !IsAsciiLetter(c) && c != '_') return false;
  return true;
}

std::string ZelWfsLiteral(const std::string& checkedValue) { return "'" + checkedValue + "'"; }

std::string ZelWfsUpper(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

