// zelociusr: DDL of users, privileges and tablespaces.
#include "zelociusr.hpp"

#include <algorithm>
#include <cctype>

namespace zeloci {

// Reads a number token and an optional following K, M or G token, each step a factor of 1024. For
// example "10 M" gives 10 * 1024 * 1024 = 10485760 bytes.
int64_t UserDdl::Size() {
  if (At(_i).kind != Tok::Number) throw Ora(922);
  int64_t n = std::atoll(At(_i++).up.c_str());
  if (Accept("K")) return n * 1024;
  if (Accept("M")) return n * 1024 * 1024;
  if (Accept("G")) return n * 1024 * 1024 * 1024;
  return n;
}

std::string UserDdl::IdentifiedBy(int error) {
  Expect("IDENTIFIED", error);
  Expect("BY", 905);
  const Token& pw = At(_i);
  if (!pw.isName() && pw.kind != Tok::String) throw Ora(922);
  // A bare word uses its raw text, so it keeps the case it was typed in. Any other accepted token
  // uses its up text.
  std::string password = pw.kind == Tok::Word ? pw.raw : pw.up;
  ++_i;
  return password;
}

// Requires DBA before parsing. The name must be at most 30 characters, start with a letter and
// contain only characters that pass isupper or isdigit, or are _, $ or #.
void UserDdl::CreateUser() {
  RequireDba();
  const std::string name = Name();
  if (name.size() > 30 || !std::isalpha(static_cast<unsigned char>(name[0])) ||
      !std::all_of(name.begin(), name.end(), [](char c) {
        return std::isupper(static_cast<unsigned char>(c)) || std::isdigit(static_cast<unsigned char>(c)) ||
               c == '_' || c == '$' || c == '#';
      }))
    throw Ora(1935);
  const std::string password = IdentifiedBy(905);
  // The clauses may come in any order until the end or ";". Tablespaces must exist, but the
  // tablespace choices, quotas and the lock state are not stored.
  while (At(_i).kind != Tok::End && !At(_i).is(";")) {
    if (Accept("DEFAULT") || Accept("TEMPORARY")) {
      Expect("TABLESPACE", 905);
      std::string ts = Name();
      if (!_s.catalog().TablespaceExists(ts)) throw Ora(959, ts);
    } else if (Accept("QUOTA")) {
      if (!Accept("UNLIMITED")) Size();
      Expect("ON", 905);
      std::string ts = Name();
      if (!_s.catalog().TablespaceExists(ts)) throw Ora(959, ts);
    } else if (Accept("ACCOUNT")) {
      if (!Accept("UNLOCK")) Expect("LOCK", 922);
    } else {
      throw Ora(922);
    }
  }
  Finish();
  // The duplicate check comes after parsing, so a syntax error is reported first.
  if (_s.catalog().FindUser(name)) throw Ora(1920, name);
  // The catalog row is added now. The schema file is created and attached only in the AfterCommit
  // callback, which captures the session pointer and a copy of user, so the session must outlive
  // the commit.
  UserRecord user = _s.catalog().AddUser(name, password);
  Session* s = &_s;
  _s.AfterCommit([s, user] {
    CreateSchemaFile(s->dir(), user.id);
    s->AttachSchema(user);
  });
}

void UserDdl::AlterUser() {
  const std::string name = Name();
  // Users may change their own password without DBA.
  if (name != _s.user()) RequireDba();
  const std::string password = IdentifiedBy(922);
  Finish();
  if (!_s.catalog().FindUser(name)) throw Ora(1918, name);
  _s.catalog().SetPassword(name, password);
}

// Each privilege is a run of words up to TO, ON or a non-word token. A single word must be SYSDBA,
// DBA, CONNECT or RESOURCE. Several words, such as CREATE ANY TABLE, must start with a word in
// kVerbs. Only SYSDBA and DBA are recorded.
void UserDdl::Grant() {
  bool sysdba = false, dba = false;
  do {
    std::vector<std::string> words;
    while (At(_i).isWord() && !At(_i).is("TO") && !At(_i).is("ON")) words.push_back(At(_i++).up);
    if (words.empty()) throw Ora(990);
    if (words.size() == 1) {
      const std::string& w = words[0];
      if (w == "SYSDBA") sysdba = true;
      else if (w == "DBA") dba = true;
      else if (w != "CONNECT" && w != "RESOURCE") throw Ora(990);
    } else {
      // System privileges other than DBA and SYSDBA are held by every user here.
      static const char* kVerbs[] = {"CREATE", "ALTER", "DROP", "SELECT", "INSERT", "UPDATE", "DELETE", "UNLIMITED", "EXECUTE", "LOCK"};
      if (std::none_of(std::begin(kVerbs), std::end(kVerbs), [&](const char* v) { return words[0] == v; }))
        throw Ora(990);
    }
  } while (Accept(","));
  // Object privileges (GRANT ... ON) are refused.
  if (At(_i).is("ON")) throw Ora(3001);
  Expect("TO", 905);
  std::vector<std::string> grantees;
  do grantees.push_back(Name());
  while (Accept(","));
  // WITH ADMIN OPTION is parsed and ignored.
  if (Accept("WITH")) {
    Expect("ADMIN", 905);
    Expect("OPTION", 905);
  }
  Finish();
  // Authority is checked after parsing: SYSDBA needs a SYSDBA session or the user SYS, and any
  // grant needs DBA. Grantees are handled in order, so an unknown one stops the loop after earlier
  // grantees were granted.
  if (sysdba && !(_s.sysdba() || _s.user() == "SYS")) throw Ora(1031);
  RequireDba();
  for (const std::string& g : grantees) {
    if (!_s.catalog().FindUser(g)) throw Ora(1917, g);
    _s.catalog().Grant(g, sysdba, dba);
  }
}

// The do-while requires at least one DATAFILE entry. NEXT and MAXSIZE sizes are parsed and
// discarded. Only the name, the SIZE and the AUTOEXTEND ON flag are kept.
void UserDdl::CreateTablespace() {
  RequireDba();
  const std::string name = Name();
  struct File {
    std::string name;
    int64_t bytes = 0;
    bool autoextend = false;
  };
  std::vector<File> files;
  Expect("DATAFILE", 905);
  do {
    if (At(_i).kind != Tok::String) throw Ora(922);
    File f;
    f.name = At(_i++).up;
    if (Accept("SIZE")) f.bytes = Size();
    Accept("REUSE");
    if (Accept("AUTOEXTEND")) {
      if (Accept("ON")) {
        f.autoextend = true;
        if (Accept("NEXT")) Size();
        if (Accept("MAXSIZE") && !Accept("UNLIMITED")) Size();
      } else {
        Expect("OFF", 922);
      }
    }
    files.push_back(f);
  } while (Accept(","));
  // The remaining tablespace options are checked for syntax only and not stored.
  while (At(_i).kind != Tok::End && !At(_i).is(";")) {
    if (Accept("DEFAULT")) {
      Expect("STORAGE", 905);
      Expect("(", 906);
      // Each storage word must be followed by UNLIMITED or a size.
      while (At(_i).isWord()) {
        ++_i;
        if (!Accept("UNLIMITED")) Size();
      }
      Expect(")", 907);
    } else if (Accept("LOGGING") || Accept("NOLOGGING") || Accept("ONLINE") || Accept("OFFLINE") ||
               Accept("PERMANENT")) {
    } else if (Accept("EXTENT")) {
      Expect("MANAGEMENT", 905);
      if (Accept("LOCAL")) {
        if (Accept("UNIFORM")) {
          if (Accept("SIZE")) Size();
        } else {
          Accept("AUTOALLOCATE");
        }
      } else {
        Expect("DICTIONARY", 922);
      }
    } else if (Accept("SEGMENT")) {
      Expect("SPACE", 905);
      Expect("MANAGEMENT", 905);
      if (!Accept("AUTO")) Expect("MANUAL", 922);
    } else {
      throw Ora(922);
    }
  }
  Finish();
  Catalog cat = _s.catalog();
  if (cat.TablespaceExists(name)) throw Ora(1543, name);
  // Only the names are recorded: no file is created anywhere.
  cat.AddTablespace(name, files[0].name, files[0].bytes, files[0].autoextend);
  for (size_t k = 1; k < files.size(); ++k) cat.AddDataFile(name, files[k].name, files[k].bytes, files[k].autoextend);
}

void UserDdl::DropTablespace() {
  RequireDba();
  const std::string name = Name();
  bool including = false;
  if (Accept("INCLUDING")) {
    Expect("CONTENTS", 905);
    including = true;
    if (Accept("AND")) Expect("DATAFILES", 905);
    if (Accept("CASCADE")) Expect("CONSTRAINTS", 905);
  }
  Finish();
  Catalog cat = _s.catalog();
  if (!cat.TablespaceExists(name)) throw Ora(959, name);
  // Any segment whose object still exists blocks the drop: 1549 without INCLUDING CONTENTS, 3001
  // with it. AND DATAFILES and CASCADE CONSTRAINTS are parsed only.
  for (const auto& [owner, object] : cat.Segments(name))
    if (_s.ObjectExists(owner, object)) throw Ora(including ? 3001 : 1549);
  cat.DropTablespace(name);
}

}  // namespace zeloci
