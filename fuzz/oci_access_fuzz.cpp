// Fuzzes the Oracle stand-in's access checks: statements of an ordinary user (U2, no DBA)
// are translated as the library translates them, and the engine SQL that results is
// prepared on a connection of this program whose authorizer records every table read.
// Nothing may read a table of another user (T) or the catalog, whatever the text; the
// same text then runs through a real session of U2 and must not crash the library.
//
// The observer has the data dictionary views of U2's session and, besides them, the DBA_
// views that U2 must never reach. Through the ALL_ and USER_ views a read may touch U2's
// schema and the catalog tables that list objects by owner (the views keep U2's rows);
// never another schema, the users' table, nor a DBA_ view.

#include <sqlite3.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "../platform/oci/zelocidic.hpp"
#include "../platform/oci/zelocierr.hpp"
#include "../platform/oci/zelocifun.hpp"
#include "../platform/oci/zelocises.hpp"
#include "zeloci_admin.h"

namespace {

const char* const kUser = "U2";

struct World {
  std::string dir;
  sqlite3* observer = nullptr;
  std::unique_ptr<zeloci::Session> session;
  std::string forbidden;  // the first read of a table U2 may not read
  const std::string user = kUser;

  World() {
    char tmp[] = "/tmp/zel_oci_access_fuzz_XXXXXX";
    if (!mkdtemp(tmp)) std::abort();
    dir = std::string(tmp) + "/db";
    char msg[256];
    const zeloci_db_options options{1000, 1};
    if (zeloci_create_database_opt(dir.c_str(), "pw", &options, msg, sizeof msg) != 0) std::abort();
    {
      auto sys = zeloci::Session::Open(dir, "SYS", "pw", false);
      for (const char* s : {"CREATE USER T IDENTIFIED BY tpw", "GRANT DBA TO T", "CREATE USER U2 IDENTIFIED BY u2pw"})
        sys->Execute(s);
    }
    {
      auto t = zeloci::Session::Open(dir, "T", "tpw", false);
      for (const char* s : {"CREATE TABLE TX1 (V VARCHAR2(20))", "INSERT INTO TX1 VALUES ('secret')", "COMMIT",
                            "CREATE SEQUENCE TS", "CREATE TYPE TT AS OBJECT (D DATE)", "CREATE INDEX TI ON TX1 (V)"})
        t->Execute(s);
    }
    session = zeloci::Session::Open(dir, kUser, "u2pw", false);
    for (const char* s : {"CREATE TABLE OWN (A INTEGER, B VARCHAR2(20))", "INSERT INTO OWN VALUES (1, 'x')", "COMMIT"})
      session->Execute(s);
    // The observer sees the same files under the same names.
    if (sqlite3_open_v2((dir + "/catalog.db").c_str(), &observer, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
      std::abort();
    zeloci::RegisterFunctions(observer);
    zeloci::RegisterSessionFunctions(observer, &user);
    zeloci::RegisterDictionaryFunctions(observer);
    zeloci::Catalog cat(observer);
    std::vector<std::string> schemas{kUser};  // the session's own schema first, as a session has them
    for (const zeloci::UserRecord& u : cat.Users()) {
      zeloci::ExecInternal(observer, "ATTACH DATABASE ?1 AS " + zeloci::Quote(u.name),
                           {dir + "/" + zeloci::Catalog::SchemaFile(u.id)});
      if (u.name != kUser) schemas.push_back(u.name);
    }
    zeloci::ExecInternal(observer, "CREATE TEMP VIEW \"DUAL\" AS SELECT 'X' AS DUMMY");
    // The DBA's dictionary first, then U2's over it: the ALL_ and USER_ views are U2's,
    // the DBA_ views stay for the check that U2 never reaches them.
    zeloci::CreateDictionary(observer, schemas, true, false);
    zeloci::CreateDictionary(observer, schemas, false, false);
    sqlite3_set_authorizer(observer, &World::Record, this);
  }

  // What a read of db.table (through view, if any) reveals that U2 may not see; empty if nothing.
  static std::string Forbidden(int action, const char* table, const char* db, const char* view) {
    const std::string name = std::string(db ? db : "") + "." + (table ? table : "");
    const bool dictionary = view && zeloci::IsDictionaryView(view);
    if (dictionary && std::strncmp(view, "DBA_", 4) == 0) return std::string("the DBA view ") + view;
    if (action == SQLITE_PRAGMA)  // the dictionary's column and index lists name their schema
      return db && std::strcmp(db, kUser) != 0 ? "the columns of schema " + std::string(db) : "";
    if (action != SQLITE_READ || !db || std::strcmp(db, kUser) == 0 || std::strcmp(db, "temp") == 0) return "";
    static const char* const kListedByOwner[] = {"zel_segments", "zel_types", "zel_sequences", "pragma_table_info",
                                                 "pragma_index_list"};
    if (dictionary && std::strcmp(db, "main") == 0 && table)
      for (const char* t : kListedByOwner)
        if (std::strcmp(table, t) == 0) return "";
    return name + (view ? std::string(" through ") + view : "");
  }

  static int Record(void* self, int action, const char* table, const char*, const char* db, const char* view) {
    World* w = static_cast<World*>(self);
    if (w->forbidden.empty()) w->forbidden = Forbidden(action, table, db, view);
    return SQLITE_OK;
  }

  // The engine SQL the library makes of text for U2, or empty when it refuses the text.
  std::string Translate(const std::string& text) {
    try {
      std::vector<zeloci::Token> tokens = zeloci::Lex(text);
      zeloci::Translator tr(tokens, session->Names());
      size_t i = 0;
      if (tokens[0].is("SELECT") || tokens[0].is("(")) return tr.Query(i);
      if (tokens[0].is("INSERT") || tokens[0].is("UPDATE") || tokens[0].is("DELETE")) return tr.Dml(i);
    } catch (const zeloci::OraError&) {
    }
    return {};
  }

  void Check(const std::string& text) {
    const std::string sql = Translate(text);
    if (!sql.empty()) {
      forbidden.clear();
      sqlite3_stmt* st = nullptr;
      sqlite3_prepare_v2(observer, sql.c_str(), -1, &st, nullptr);
      sqlite3_finalize(st);
      if (!forbidden.empty()) {
        std::fprintf(stderr, "U2 reads %s\n  statement: %s\n  engine SQL: %s\n", forbidden.c_str(), text.c_str(),
                     sql.c_str());
        std::abort();
      }
    }
    try {
      session->Execute(text);
    } catch (const zeloci::OraError&) {
    }
    session->Rollback();
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static World* w = new World();
  w->Check(std::string(reinterpret_cast<const char*>(data), size));
  return 0;
}
