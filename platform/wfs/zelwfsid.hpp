// zelwfsid: the checks that ids and user ids pass before they are put in a statement.
#ifndef ZELWFSID_HPP
#define ZELWFSID_HPP

#include <string>

// True for a RAW id as the runtime tables hold them: 2 to 24 hex digits, even in number.
bool ZelWfsIsHexId(const std::string& id);
// True for a user id: 1 to 32 letters, digits and underscores.
bool ZelWfsIsUserId(const std::string& userId);
// text with ASCII letters upper-cased.
std::string ZelWfsUpper(std::string text);
// id or user id as a quoted literal; only for values that passed the checks above.
std::string ZelWfsLiteral(const std::string& checkedValue);

#endif
