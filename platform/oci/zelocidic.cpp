// zelocidic: the data dictionary views.
#include "zelocidic.hpp"

#include <cctype>
#include <cstdlib>
#include <set>

#include "zelocicat.hpp"
#include "zelocisql.hpp"

namespace zeloci {

namespace {

// The ALL_ forms are listed with the USER_ ones because every session may see them.
// CreateDictionary narrows their rows to the own schema when the session is not a DBA.
const std::set<std::string> kOwnViews = {"USER_TABLES",   "USER_VIEWS",    "USER_TAB_COLUMNS", "USER_INDEXES",
                                         "USER_OBJECTS",  "USER_SEQUENCES", "TAB",             "ALL_TABLES",
                                         "ALL_VIEWS",     "ALL_TAB_COLUMNS", "ALL_INDEXES",     "ALL_OBJECTS",
                                         "ALL_SEQUENCES"};
// These are created only for DBA or SYSDBA sessions and are visible only to them.
const std::set<std::string> kDbaViews = {"DBA_TABLES",  "DBA_VIEWS", "DBA_TAB_COLUMNS", "DBA_INDEXES",
                                         "DBA_OBJECTS", "DBA_USERS", "DBA_TABLESPACES", "DBA_SEQUENCES"};

// Single quotes are doubled, so O'BRIEN becomes 'O''BRIEN'.
std::string Literal(const std::string& s) {
  std::string out = "'";
  for (char c : s) out += c == '\'' ? std::string("''") : std::string(1, c);
  return out + "'";
}

// Double quotes are doubled, so a name can be spliced as a quoted identifier.
std::string Ident(const std::string& s) {
  std::string out = "\"";
  for (char c : s) out += c == '"' ? std::string("\"\"") : std::string(1, c);
  return out + "\"";
}

// The rows of one query per schema, as one query with the schema as OWNER. query takes the
// owner as a literal, the schema as the engine's quoted name and as a literal of that name.
template <typename F>
std::string PerSchema(const std::vector<std::string>& schemas, F&& query) {
  // The per-schema queries are joined with UNION ALL. No schemas gives an empty string, which
  // CreateDictionary avoids by returning early.
  std::string out;
  for (const std::string& s : schemas)
    out += (out.empty() ? "" : " UNION ALL ") + query(Literal(s), Ident(EngineName(s)), Literal(EngineName(s)));
  return out;
}

// Objects of the schema's file that users made.
const char* const kUserObject = "s.name NOT GLOB 'sqlite_*' AND s.name NOT GLOB 'zel_*'";

// The LEFT JOIN keeps tables that have no segment row, and COALESCE shows them in USERS. The
// segment is matched on the literal owner and on the converted table name.
std::string Tables(const std::vector<std::string>& schemas) {
  return PerSchema(schemas, [](const std::string& owner, const std::string& db, const std::string&) {
    return "SELECT " + owner + " AS OWNER, ZEL_ORACLE_NAME(s.name) AS TABLE_NAME,"
           " COALESCE(g.tablespace, 'USERS') AS TABLESPACE_NAME"
           " FROM " + db + ".sqlite_schema s LEFT JOIN main.zel_segments g ON g.owner = " + owner +
           " AND g.name = ZEL_ORACLE_NAME(s.name) WHERE s.type = 'table' AND " + kUserObject;
  });
}

// The texts of views as written; a catalog made before they were kept has none.
std::string ViewTextTable(sqlite3* db) {
  // The empty subquery has the same columns, so the LEFT JOIN in Views still runs and t.text is
  // NULL for every row.
  if (CatalogHasTable(db, "zel_view_texts")) return "main.zel_view_texts";
  return "(SELECT NULL AS owner, NULL AS name, NULL AS text WHERE 0)";
}

// TEXT as the creator wrote the query; for a view made before the texts were kept, the
// engine's translation of it.
std::string Views(const std::vector<std::string>& schemas, const std::string& texts) {
  // ZEL_VIEW_TEXT is given both the kept text and the engine's CREATE VIEW, and picks between them
  // per row.
  return PerSchema(schemas, [&](const std::string& owner, const std::string& db, const std::string&) {
    return "SELECT " + owner + " AS OWNER, ZEL_ORACLE_NAME(s.name) AS VIEW_NAME, ZEL_VIEW_TEXT(t.text, s.sql, 'L') AS TEXT_LENGTH,"
           " ZEL_VIEW_TEXT(t.text, s.sql, 'T') AS TEXT FROM " + db + ".sqlite_schema s LEFT JOIN " + texts +
           " t ON t.owner = " + owner + " AND t.name = ZEL_ORACLE_NAME(s.name) WHERE s.type = 'view' AND " + kUserObject;
  });
}

std::string Columns(const std::vector<std::string>& schemas) {
  return PerSchema(schemas, [](const std::string& owner, const std::string& db, const std::string& alias) {
    return "SELECT " + owner + " AS OWNER, ZEL_ORACLE_NAME(s.name) AS TABLE_NAME,"
           " ZEL_ORACLE_NAME(c.name) AS COLUMN_NAME,"
           " ZEL_DICT_TYPE(c.type, 'T') AS DATA_TYPE, ZEL_DICT_TYPE(c.type, 'L') AS DATA_LENGTH,"
           " ZEL_DICT_TYPE(c.type, 'P') AS DATA_PRECISION, ZEL_DICT_TYPE(c.type, 'S') AS DATA_SCALE,"
           " CASE WHEN c.\"notnull\" OR c.pk THEN 'N' ELSE 'Y' END AS NULLABLE, c.cid + 1 AS COLUMN_ID"
           " FROM " + db + ".sqlite_schema s, pragma_table_info(s.name, " + alias + ") c"
           " WHERE s.type IN ('table', 'view') AND " + kUserObject;
  });
}

std::string Indexes(const std::vector<std::string>& schemas) {
  return PerSchema(schemas, [](const std::string& owner, const std::string& db, const std::string& alias) {
    return "SELECT " + owner + " AS OWNER, ZEL_ORACLE_NAME(s.name) AS INDEX_NAME,"
           " ZEL_ORACLE_NAME(s.tbl_name) AS TABLE_NAME,"
           " CASE WHEN l.\"unique\" THEN 'UNIQUE' ELSE 'NONUNIQUE' END AS UNIQUENESS,"
           " COALESCE(g.tablespace, 'USERS') AS TABLESPACE_NAME FROM " + db + ".sqlite_schema s"
           " JOIN pragma_index_list(s.tbl_name, " + alias + ") l ON l.name = s.name"
           " LEFT JOIN main.zel_segments g ON g.owner = " + owner + " AND g.name = ZEL_ORACLE_NAME(s.name)"
           " WHERE s.type = 'index' AND " + kUserObject;
  });
}

// The catalog's sequences; a catalog made before sequences existed gets its table with the first.
std::string SequenceTable(sqlite3* db) {
  // The empty subquery has the same columns as the catalog table, so Objects and Sequences can
  // select from it unchanged.
  if (CatalogHasTable(db, "zel_sequences")) return "main.zel_sequences";
  return "(SELECT NULL AS id, NULL AS owner, NULL AS name, NULL AS start, NULL AS increment, NULL AS min_value,"
         " NULL AS max_value, NULL AS cycle, NULL AS cache, NULL AS ordered WHERE 0)";
}

// A type appears once as TYPE, and a second time as TYPE BODY only when its body is neither NULL
// nor empty.
std::string Objects(const std::vector<std::string>& schemas, const std::string& sequences) {
  return PerSchema(schemas, [&](const std::string& owner, const std::string& db, const std::string&) {
    return "SELECT " + owner + " AS OWNER, ZEL_ORACLE_NAME(s.name) AS OBJECT_NAME, upper(s.type) AS OBJECT_TYPE, 'VALID' AS STATUS"
           " FROM " + db + ".sqlite_schema s WHERE s.type IN ('table', 'view', 'index') AND " + kUserObject +
           " UNION ALL SELECT owner, name, 'SEQUENCE', 'VALID' FROM " + sequences + " WHERE owner = " + owner +
           " UNION ALL SELECT owner, name, 'TYPE', 'VALID' FROM main.zel_types WHERE owner = " + owner +
           " UNION ALL SELECT owner, name, 'TYPE BODY', 'VALID' FROM main.zel_types WHERE owner = " + owner +
           " AND body IS NOT NULL AND body <> ''";
  });
}

// LAST_NUMBER as Oracle shows it for a sequence without a cache (every number is written
// here): the number the next NEXTVAL gives, read from sequences.db (zelociseq).
std::string Sequences(const std::vector<std::string>& schemas, const std::string& sequences) {
  // Sequences live in one catalog table, so an IN list of owners replaces the per-schema UNION.
  // LAST_NUMBER is the last number given plus the increment, or start when none was given. With
  // start 1, increment 5 and last 11 it shows 16; a sequence never used shows 1.
  std::string owners;
  for (const std::string& s : schemas) owners += (owners.empty() ? "" : ", ") + Literal(s);
  return "SELECT owner AS SEQUENCE_OWNER, name AS SEQUENCE_NAME, min_value AS MIN_VALUE, max_value AS MAX_VALUE,"
         " increment AS INCREMENT_BY, CASE WHEN cycle THEN 'Y' ELSE 'N' END AS CYCLE_FLAG,"
         " CASE WHEN ordered THEN 'Y' ELSE 'N' END AS ORDER_FLAG, cache AS CACHE_SIZE,"
         " COALESCE(ZEL_SEQ_LAST(id) + increment, start) AS LAST_NUMBER"
         " FROM " + sequences + " WHERE owner IN (" + owners + ")";
}

// The USER_ form: the ALL_ form's rows of the own schema, without OWNER.
std::string UserForm(const std::string& all, const std::string& columns) {
  // The ALL_ query becomes a subquery, and only the listed columns are kept, which drops OWNER.
  return "SELECT " + columns + " FROM (" + all + ")";
}

// The old view is dropped first, so calling CreateDictionary again replaces each view rather than
// failing on an existing name.
void View(sqlite3* db, const std::string& name, const std::string& query) {
  ExecInternal(db, "DROP VIEW IF EXISTS temp." + Ident(name));
  ExecInternal(db, "CREATE TEMP VIEW " + Ident(name) + " AS " + query);
}

// The query of the engine's CREATE VIEW "NAME" [("COLUMN", ...)] AS query; empty when the
// text has another form. Quotes inside the name are doubled.
std::string EngineViewQuery(const std::string& sql) {
  // The loop finds the quote that closes the name, stepping over doubled quotes. For CREATE VIEW
  // "A""B" AS SELECT 1, the quote at 14 is followed by another, so k moves to 15, then stops at
  // 17; " AS " is found at 18 and the query is the rest from 22, "SELECT 1". With no quote, or an
  // unclosed one, the result is empty.
  size_t k = sql.find('"');
  while (k != std::string::npos) {
    k = sql.find('"', k + 1);
    if (k == std::string::npos || k + 1 >= sql.size() || sql[k + 1] != '"') break;
    ++k;  // a doubled quote
  }
  if (k == std::string::npos) return {};
  const bool columns = sql.compare(k + 1, 2, " (") == 0;
  const size_t as = sql.find(columns ? ") AS " : " AS ", k);
  return as == std::string::npos ? std::string() : sql.substr(as + (columns ? 5 : 4));
}

// ZEL_VIEW_TEXT(written, engine CREATE VIEW, part): the text ('T') or its length in bytes
// ('L') of a view's query: as written when known, else the engine's translation.
void ViewText(sqlite3_context* ctx, int, sqlite3_value** a) {
  const unsigned char* written = sqlite3_value_text(a[0]);
  const unsigned char* sql = sqlite3_value_text(a[1]);
  const unsigned char* part = sqlite3_value_text(a[2]);
  // The text as written wins. The engine's text is used only when none was kept.
  const std::string text = written ? reinterpret_cast<const char*>(written)
                           : sql   ? EngineViewQuery(reinterpret_cast<const char*>(sql))
                                   : std::string();
  // An empty text gives NULL for both parts. Any part other than 'L' returns the text.
  if (text.empty() || !part) return sqlite3_result_null(ctx);
  if (*part == 'L') return sqlite3_result_int64(ctx, static_cast<sqlite3_int64>(text.size()));
  sqlite3_result_text(ctx, text.c_str(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

// Oracle's description of a declared type, as the stand-in declares its columns.
void DictType(sqlite3_context* ctx, int, sqlite3_value** a) {
  // A column with no declared type (empty) gives NULL for every part, as does a part letter other
  // than T, L, P or S.
  const unsigned char* t = sqlite3_value_text(a[0]);
  const unsigned char* p = sqlite3_value_text(a[1]);
  if (!t || !*t || !p) return sqlite3_result_null(ctx);
  std::string decl(reinterpret_cast<const char*>(t));
  // Upper-casing makes "varchar2(30)" and "VARCHAR2(30)" alike. The base type is what comes before
  // '(', with trailing spaces cut.
  for (char& c : decl) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  std::string base = decl.substr(0, decl.find('('));
  while (!base.empty() && base.back() == ' ') base.pop_back();
  if (base == "RAW BLOB") base = "RAW";  // so declared that the engine keeps the hex as text
  long first = -1, second = -1;
  // The first number after '(' and the one after the comma are read with atol. For "NUMBER(10, 2)"
  // they are 10 and 2.
  if (size_t open = decl.find('('); open != std::string::npos) {
    first = std::atol(decl.c_str() + open + 1);
    if (size_t comma = decl.find(',', open); comma != std::string::npos) second = std::atol(decl.c_str() + comma + 1);
  }
  std::string type = base;
  long length = -1, precision = -1, scale = -1;
  if (base == "INTEGER" || base == "INT" || base == "SMALLINT") {
    type = "NUMBER", length = 22, scale = 0;
  } else if (base == "NUMBER" || base == "DECIMAL") {
    // NUMBER(10,2) gives precision 10 and scale 2, while NUMBER(5) gives scale 0. A bare NUMBER
    // leaves both at -1, so both show NULL.
    type = "NUMBER", length = 22, precision = first, scale = first >= 0 ? (second >= 0 ? second : 0) : -1;
  } else if (base == "FLOAT") {
    // FLOAT keeps its name, and without a size its precision is 126.
    length = 22, precision = first >= 0 ? first : 126;
  } else if (base == "VARCHAR" || base == "VARCHAR2" || base == "CHAR" || base == "RAW") {
    // VARCHAR is reported as VARCHAR2. The length is the declared size, or NULL when none was
    // given.
    type = base == "VARCHAR" ? "VARCHAR2" : base, length = first;
  } else if (base == "DATE") {
    length = 7;
  } else if (base == "BLOB" || base == "CLOB") {
    length = 4000;
  }
  // -1 means the part does not apply to this type, and is returned as NULL below. An unknown type
  // keeps its own name with every number NULL.
  long value = -1;
  switch (*p) {
    case 'T': return sqlite3_result_text(ctx, type.c_str(), -1, SQLITE_TRANSIENT);
    case 'L': value = length; break;
    case 'P': value = precision; break;
    case 'S': value = scale; break;
    default: break;
  }
  if (value < 0) return sqlite3_result_null(ctx);
  sqlite3_result_int64(ctx, value);
}

// The views of the ALL_ and DBA_ families over the schemas they may list.
void SchemaViews(sqlite3* db, const std::string& prefix, const std::vector<std::string>& schemas,
                 const std::string& sequences) {
  // Each family gets the same six views over the schemas it may list. Only the prefix differs.
  View(db, prefix + "TABLES", Tables(schemas));
  View(db, prefix + "VIEWS", Views(schemas, ViewTextTable(db)));
  View(db, prefix + "TAB_COLUMNS", Columns(schemas));
  View(db, prefix + "INDEXES", Indexes(schemas));
  View(db, prefix + "OBJECTS", Objects(schemas, sequences));
  View(db, prefix + "SEQUENCES", Sequences(schemas, sequences));
}

}  // namespace

bool IsDictionaryView(const std::string& name) {
  return kOwnViews.count(name) || kDbaViews.count(name) || name == "DBA_DATA_FILES";
}

bool DictionaryFunction(const std::string& name) {
  // Built-in functions the view queries use (GLOB, UPPER, COALESCE) are listed beside the
  // dictionary's own.
  return name == "ZEL_DICT_TYPE" || name == "ZEL_ORACLE_NAME" || name == "ZEL_SEQ_LAST" || name == "ZEL_VIEW_TEXT" ||
         name == "GLOB" || name == "UPPER" || name == "COALESCE";
}

bool DictionaryViewVisible(const std::string& name, bool dba, bool sysdba) {
  // DBA_DATA_FILES is checked first because it is not in either set, and only SYSDBA sees it.
  if (name == "DBA_DATA_FILES") return sysdba;
  if (kDbaViews.count(name)) return dba || sysdba;
  return kOwnViews.count(name) != 0;
}

void CreateDictionary(sqlite3* db, const std::vector<std::string>& schemas, bool dba, bool sysdba) {
  // With no schemas nothing is created, which also keeps PerSchema from returning an empty query.
  if (schemas.empty()) return;
  const std::vector<std::string> own{schemas.front()};
  // A DBA or SYSDBA session's ALL_ views list every attached schema. Any other session's list only
  // the first, which is its own.
  const std::vector<std::string>& all = dba || sysdba ? schemas : own;
  // The sequence source is chosen once, so every view that lists sequences reads the same table.
  const std::string sequences = SequenceTable(db);
  SchemaViews(db, "ALL_", all, sequences);
  View(db, "USER_TABLES", UserForm(Tables(own), "TABLE_NAME, TABLESPACE_NAME"));
  View(db, "USER_VIEWS", UserForm(Views(own, ViewTextTable(db)), "VIEW_NAME, TEXT_LENGTH, TEXT"));
  View(db, "USER_TAB_COLUMNS", UserForm(Columns(own), "TABLE_NAME, COLUMN_NAME, DATA_TYPE, DATA_LENGTH,"
                                                      " DATA_PRECISION, DATA_SCALE, NULLABLE, COLUMN_ID"));
  View(db, "USER_INDEXES", UserForm(Indexes(own), "INDEX_NAME, TABLE_NAME, UNIQUENESS, TABLESPACE_NAME"));
  View(db, "USER_OBJECTS", UserForm(Objects(own, sequences), "OBJECT_NAME, OBJECT_TYPE, STATUS"));
  View(db, "USER_SEQUENCES", UserForm(Sequences(own, sequences), "SEQUENCE_NAME, MIN_VALUE, MAX_VALUE, INCREMENT_BY,"
                                                      " CYCLE_FLAG, ORDER_FLAG, CACHE_SIZE, LAST_NUMBER"));
  // TAB reuses the own Objects query, keeps tables and views only, and always has a NULL
  // CLUSTERID.
  View(db, "TAB", "SELECT OBJECT_NAME AS TNAME, OBJECT_TYPE AS TABTYPE, NULL AS CLUSTERID FROM (" + Objects(own, sequences) +
                      ") WHERE OBJECT_TYPE IN ('TABLE', 'VIEW')");
  // Sessions without DBA or SYSDBA rights stop here, so the DBA_ views do not exist for them at
  // all.
  if (!dba && !sysdba) return;
  SchemaViews(db, "DBA_", schemas, sequences);
  // ACCOUNT_STATUS is always 'OPEN'.
  View(db, "DBA_USERS", "SELECT name AS USERNAME, id AS USER_ID, 'OPEN' AS ACCOUNT_STATUS, created AS CREATED"
                        " FROM main.zel_users");
  // The tablespace named TEMP is the only one reported as TEMPORARY.
  View(db, "DBA_TABLESPACES", "SELECT name AS TABLESPACE_NAME, 'ONLINE' AS STATUS,"
                              " CASE name WHEN 'TEMP' THEN 'TEMPORARY' ELSE 'PERMANENT' END AS CONTENTS"
                              " FROM main.zel_tablespaces");
}

void RegisterDictionaryFunctions(sqlite3* db) {
  // The functions are flagged deterministic and innocuous, so SQLite allows them inside the
  // temporary views' queries.
  sqlite3_create_function_v2(db, "ZEL_DICT_TYPE", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS, nullptr,
                             DictType, nullptr, nullptr, nullptr);
  sqlite3_create_function_v2(
      db, "ZEL_ORACLE_NAME", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS, nullptr,
      [](sqlite3_context* ctx, int, sqlite3_value** a) {
        const unsigned char* name = sqlite3_value_text(a[0]);
        // A NULL name gives NULL.
        if (!name) return sqlite3_result_null(ctx);
        sqlite3_result_text(ctx, OracleName(reinterpret_cast<const char*>(name)).c_str(), -1, SQLITE_TRANSIENT);
      },
      nullptr, nullptr, nullptr);
  sqlite3_create_function_v2(db, "ZEL_VIEW_TEXT", 3, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS, nullptr,
                             ViewText, nullptr, nullptr, nullptr);
}

}  // namespace zeloci
