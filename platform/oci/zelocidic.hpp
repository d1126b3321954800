// zelocidic: the data dictionary views an administrator reaches for, as temporary views of
// each session over the schema files and the catalog:
//   USER_TABLES, USER_VIEWS, USER_TAB_COLUMNS, USER_INDEXES, USER_OBJECTS and TAB (the
//   session's own schema); ALL_ forms (what the session may read: every schema for a DBA,
//   its own otherwise); DBA_ forms, DBA_USERS and DBA_TABLESPACES (DBA sessions only); and
//   DBA_DATA_FILES (SYSDBA sessions only).
// Objects the stand-in keeps for itself (names beginning zel_ or sqlite_) are not shown.
#ifndef ZELOCIDIC_HPP
#define ZELOCIDIC_HPP

#include <sqlite3.h>

#include <string>
#include <vector>

namespace zeloci {

// True for the name of a dictionary view, whoever may see it.
bool IsDictionaryView(const std::string& name);
// True for a function the dictionary views call (upper-case name).
bool DictionaryFunction(const std::string& name);
// True when a session with these privileges sees the view.
bool DictionaryViewVisible(const std::string& name, bool dba, bool sysdba);

// (Re)creates the views in the session's temp schema; schemas are the attached ones, own first.
void CreateDictionary(sqlite3* db, const std::vector<std::string>& schemas, bool dba, bool sysdba);

// ZEL_DICT_TYPE(declared type, part): the DATA_TYPE ('T'), DATA_LENGTH ('L'), DATA_PRECISION
// ('P') or DATA_SCALE ('S') of a column declared so; ZEL_VIEW_TEXT (USER_VIEWS.TEXT).
void RegisterDictionaryFunctions(sqlite3* db);

}  // namespace zeloci

#endif
