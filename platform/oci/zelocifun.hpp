// zelocifun: the Oracle SQL functions and TIMESTAMP_WF methods as SQLite functions.
#ifndef ZELOCIFUN_HPP
#define ZELOCIFUN_HPP

#include <sqlite3.h>

#include <string>

namespace zeloci {

// Registers every function on a connection. Errors they raise carry "ORA-nnnnn: " texts.
void RegisterFunctions(sqlite3* db);
// Registers the functions of one session: ZEL_USER() gives *user (which outlives db).
void RegisterSessionFunctions(sqlite3* db, const std::string* user);

// True when a function of that (upper-case) name may be called from user SQL.
bool AllowedFunction(const std::string& upperName);

}  // namespace zeloci

#endif
