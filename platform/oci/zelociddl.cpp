// zelociddl: the DDL statements: tables, views, indexes, users, privileges,
// tablespaces and object types. Each runs inside Transaction::Ddl.
#include <algorithm>
#include <cctype>

#include "zelocierr.hpp"
#include "zelocises.hpp"
#include "zelocitwf.hpp"

namespace zeloci {

namespace {

// One DDL statement being translated.
class Ddl {
 public:
  Ddl(Session& s, const std::vector<Token>& t, const std::string& text, Result& r)
      : _s(s), _text(text), _r(r), _tr(t, s.Names()) {}

  void Run();

 private:
  const Token& At(size_t i) const { return _tr.At(i); }
  bool Accept(const char* w) { return _tr.Accept(_i, w); }
  void Expect(const char* w, int error) { _tr.Expect(_i, w, error); }
  std::string Name() { return _tr.Name(_i); }
  void Finish(bool plsql = false) {
    if (plsql && At(_i).is(";")) ++_i;
    if (At(_i).is(";")) throw Ora(911);
    if (At(_i).kind != Tok::End) throw Ora(plsql ? 6550 : 933, plsql ? std::to_string(At(_i).pos + 1) : "");
  }
  // owner.name for an object to create or change in a schema.
  void Target(std::string& owner, std::string& name) {
    _tr.ObjectName(_i, owner, name);
    if (owner.empty()) owner = _s.schema();
    if (!_s.Names().isSchema(owner)) throw Ora(1918, owner);
    if (owner != _s.schema() && !_s.dba()) throw Ora(1031);
  }
  std::string Qualified(const std::string& owner, const std::string& name) { return Quote(owner) + "." + Quote(name); }
  bool NameTaken(const std::string& owner, const std::string& name) {
    return _s.ObjectExists(owner, name, "table") || _s.ObjectExists(owner, name, "view") ||
           _s.catalog().FindType(owner, name).has_value();
  }
  void RequireDba() {
    if (!_s.dba()) throw Ora(1031);
  }
  int64_t Size();
  std::string ColumnDef(const std::string& owner);
  // True when the column definition around token from has a DEFAULT.
  bool HasDefault(size_t from) const;
  std::string TableConstraint(const std::string& owner);
  std::string NameList();
  std::string OptionalTablespace();
  // The password after IDENTIFIED BY (error when IDENTIFIED is missing); an unquoted one keeps its case.
  std::string IdentifiedBy(int error);

  void CreateTable();
  void CreateView(bool orReplace);
  void CreateIndex(bool unique);
  void CreateUser();
  void AlterUser();
  void Grant();
  void CreateTablespace();
  void DropTablespace();
  void AlterTable();
  void CreateType(bool orReplace);
  void AlterType();
  void CreateTypeBody(bool orReplace);
  void Drop();
  void Truncate();

  // Object types.
  void ParseObjectSpec(Catalog::TypeRecord& type);
  std::vector<std::pair<std::string, bool>> BodyMethods(size_t from);
  void BindBody(const Catalog::TypeRecord& type, const std::vector<std::pair<std::string, bool>>& methods);
  bool HasTableDependents(const std::string& owner, const std::string& type);

  Session& _s;
  const std::string& _text;
  Result& _r;
  Translator _tr;
  size_t _i = 1;
  bool _adding = false;         // ALTER TABLE ... ADD
  bool _addsMandatory = false;  // it adds a NOT NULL column without a default
};

bool Ddl::HasDefault(size_t from) const {
  // Back to the start of the column definition, then forward to its end.
  int depth = 0;
  size_t b = from;
  for (; b > 0; --b) {
    const Token& t = At(b - 1);
    if (t.is(")")) ++depth;
    if (t.is("(") && depth-- == 0) break;
    if (depth == 0 && t.is(",")) break;
  }
  depth = 0;
  for (size_t k = b; At(k).kind != Tok::End; ++k) {
    const Token& t = At(k);
    if (t.is("(")) ++depth;
    if (t.is(")") && depth-- == 0) break;
    if (depth == 0 && t.is(",")) break;
    if (depth == 0 && t.is("DEFAULT")) return true;
  }
  return false;
}

void Ddl::Run() {
  const Token& verb = At(0);
  if (verb.is("CREATE")) {
    bool orReplace = false;
    if (Accept("OR")) {
      Expect("REPLACE", 922);
      orReplace = true;
    }
    if (Accept("TABLE") && !orReplace) return CreateTable();
    if (Accept("FORCE") || Accept("NOFORCE")) {
      Expect("VIEW", 901);
      return CreateView(orReplace);
    }
    if (Accept("VIEW")) return CreateView(orReplace);
    if (Accept("UNIQUE") && !orReplace) {
      Expect("INDEX", 901);
      return CreateIndex(true);
    }
    if (Accept("INDEX") && !orReplace) return CreateIndex(false);
    if (Accept("USER") && !orReplace) return CreateUser();
    if (Accept("TABLESPACE") && !orReplace) return CreateTablespace();
    if (Accept("TYPE")) {
      if (Accept("BODY")) return CreateTypeBody(orReplace);
      return CreateType(orReplace);
    }
    throw Ora(901);
  }
  if (verb.is("ALTER")) {
    if (Accept("TABLE")) return AlterTable();
    if (Accept("TYPE")) return AlterType();
    if (Accept("USER")) return AlterUser();
    throw Ora(900);
  }
  if (verb.is("GRANT")) return Grant();
  if (verb.is("TRUNCATE")) return Truncate();
  if (At(1).is("TABLESPACE")) {
    _i = 2;
    return DropTablespace();
  }
  return Drop();
}

int64_t Ddl::Size() {
  if (At(_i).kind != Tok::Number) throw Ora(922);
  int64_t n = std::atoll(At(_i++).up.c_str());
  if (Accept("K")) return n * 1024;
  if (Accept("M")) return n * 1024 * 1024;
  if (Accept("G")) return n * 1024 * 1024 * 1024;
  return n;
}

std::string Ddl::NameList() {
  Expect("(", 906);
  std::vector<std::string> cols;
  do {
    std::string c = Quote(Name());
    if (Accept("ASC")) c += " ASC";
    else if (Accept("DESC")) c += " DESC";
    cols.push_back(c);
  } while (Accept(","));
  Expect(")", 907);
  std::string out = "(";
  for (size_t k = 0; k < cols.size(); ++k) out += (k ? ", " : "") + cols[k];
  return out + ")";
}

std::string Ddl::OptionalTablespace() {
  if (!Accept("TABLESPACE")) return {};
  std::string ts = Name();
  if (!_s.catalog().TablespaceExists(ts)) throw Ora(959, ts);
  return ts;
}

std::string Ddl::ColumnDef(const std::string& owner) {
  const std::string column = Name();
  std::string def = Quote(column) + " ";
  std::vector<std::string> checks;
  auto lengthCheck = [&](int64_t n) {
    checks.push_back("ZEL_CHECK_LEN(" + Quote(column) + ", " + std::to_string(n) + ", '\"" + column + "\"')");
  };
  auto length = [&](bool required, int64_t fallback) {
    if (!At(_i).is("(")) {
      if (required) throw Ora(906);
      return fallback;
    }
    ++_i;
    if (At(_i).kind != Tok::Number) throw Ora(902);
    int64_t n = std::atoll(At(_i++).up.c_str());
    if (!Accept("BYTE")) Accept("CHAR");
    Expect(")", 907);
    return n;
  };
  std::string owner2, type;
  _tr.ObjectName(_i, owner2, type);
  if (owner2.empty() && (type == "INTEGER" || type == "INT" || type == "SMALLINT")) {
    def += "INTEGER";
  } else if (owner2.empty() && (type == "NUMBER" || type == "FLOAT" || type == "DECIMAL")) {
    def += type;
    if (Accept("(")) {
      def += "(";
      if (At(_i).kind != Tok::Number && !At(_i).is("*")) throw Ora(902);
      def += At(_i++).up;
      if (Accept(",")) {
        if (At(_i).kind != Tok::Number && !At(_i).is("-")) throw Ora(902);
        if (Accept("-")) def += ",-";
        else def += ",";
        def += At(_i++).up;
      }
      Expect(")", 907);
      def += ")";
    }
  } else if (owner2.empty() && (type == "CHAR" || type == "VARCHAR" || type == "VARCHAR2" || type == "RAW")) {
    int64_t n = length(type != "CHAR", 1);
    if (n < 1 || n > (type == "CHAR" || type == "RAW" ? 2000 : 4000)) throw Ora(902);
    def += type + "(" + std::to_string(n) + ")";
    lengthCheck(n);
  } else if (owner2.empty() && (type == "BLOB" || type == "CLOB")) {
    def += type;
  } else if (owner2.empty() && type == "LONG") {
    def += Accept("RAW") ? "LONG RAW" : "LONG";
  } else if (owner2.empty() && type == "DATE") {
    def += "DATE";
    checks.push_back("ZEL_CHECK_DATE(" + Quote(column) + ")");
  } else {
    std::optional<Catalog::TypeRecord> t = _s.catalog().FindType(owner2.empty() ? owner : owner2, type);
    if (!t || t->name != "TIMESTAMP_WF") throw Ora(902);
    def += "TIMESTAMP_WF";
    checks.push_back("ZEL_CHECK_TWF(" + Quote(column) + ")");
  }
  while (true) {
    if (Accept("DEFAULT")) {
      size_t end = _i;
      int depth = 0;
      while (At(end).kind != Tok::End) {
        const Token& t = At(end);
        if (t.is("(")) ++depth;
        if (t.is(")") && depth-- == 0) break;
        if (depth == 0 && (t.is(",") || t.is("NOT") || t.is("NULL") || t.is("CONSTRAINT") || t.is("PRIMARY") ||
                           t.is("UNIQUE") || t.is("CHECK") || t.is("REFERENCES")))
          break;
        ++end;
      }
      def += " DEFAULT (" + _tr.ExprTo(_i, end) + ")";
    } else if (Accept("CONSTRAINT")) {
      def += " CONSTRAINT " + Quote(Name());
    } else if (Accept("NOT")) {
      Expect("NULL", 905);
      if (_adding && !HasDefault(_i)) {
        // The engine adds no NOT NULL column without a default; Oracle does, to an empty table.
        _addsMandatory = true;
        def += " CONSTRAINT \"" + std::string(kAddedNotNull) + column + "\" CHECK (" + Quote(column) + " IS NOT NULL)";
      } else {
        def += " NOT NULL";
      }
    } else if (Accept("NULL")) {
    } else if (Accept("PRIMARY")) {
      Expect("KEY", 905);
      def += " PRIMARY KEY";
    } else if (Accept("UNIQUE")) {
      def += " UNIQUE";
    } else if (Accept("CHECK")) {
      Expect("(", 906);
      def += " CHECK (" + _tr.Expr(_i) + ")";
      Expect(")", 907);
    } else if (Accept("REFERENCES")) {
      std::string o, n;
      _tr.ObjectName(_i, o, n);
      if (!o.empty() && o != owner) throw Ora(3001);
      def += " REFERENCES " + Quote(n);
      if (At(_i).is("(")) def += " " + NameList();
    } else {
      break;
    }
  }
  for (const std::string& c : checks) def += " CHECK (" + c + ")";
  return def;
}

std::string Ddl::TableConstraint(const std::string& owner) {
  std::string out;
  if (Accept("CONSTRAINT")) out = "CONSTRAINT " + Quote(Name()) + " ";
  if (Accept("PRIMARY")) {
    Expect("KEY", 905);
    return out + "PRIMARY KEY " + NameList();
  }
  if (Accept("UNIQUE")) return out + "UNIQUE " + NameList();
  if (Accept("CHECK")) {
    Expect("(", 906);
    out += "CHECK (" + _tr.Expr(_i) + ")";
    Expect(")", 907);
    return out;
  }
  Expect("FOREIGN", 905);
  Expect("KEY", 905);
  out += "FOREIGN KEY " + NameList();
  Expect("REFERENCES", 905);
  std::string o, n;
  _tr.ObjectName(_i, o, n);
  if (!o.empty() && o != owner) throw Ora(3001);
  out += " REFERENCES " + Quote(n);
  if (At(_i).is("(")) out += " " + NameList();
  return out;
}

void Ddl::CreateTable() {
  std::string owner, name;
  Target(owner, name);
  if (NameTaken(owner, name)) throw Ora(955);
  std::string sql = "CREATE TABLE " + Qualified(owner, name);
  std::string ts;
  if (Accept("AS")) {
    sql += " AS " + _tr.Query(_i);
  } else {
    Expect("(", 906);
    std::vector<std::string> items;
    do {
      if (At(_i).is("CONSTRAINT") || At(_i).is("PRIMARY") || At(_i).is("UNIQUE") || At(_i).is("CHECK") ||
          At(_i).is("FOREIGN"))
        items.push_back(TableConstraint(owner));
      else
        items.push_back(ColumnDef(owner));
    } while (Accept(","));
    Expect(")", 907);
    sql += " (";
    for (size_t k = 0; k < items.size(); ++k) sql += (k ? ", " : "") + items[k];
    sql += ")";
    ts = OptionalTablespace();
  }
  Finish();
  _s.RunUserSql(sql, nullptr);
  _s.catalog().SetSegment(owner, name, "TABLE", ts.empty() ? "USERS" : ts);
}

void Ddl::CreateView(bool orReplace) {
  std::string owner, name;
  Target(owner, name);
  std::string cols;
  if (At(_i).is("(")) cols = " " + NameList();
  Expect("AS", 905);
  std::string query;
  if (At(_i).is("(")) {
    ++_i;
    query = _tr.Query(_i);
    Expect(")", 907);
  } else {
    query = _tr.Query(_i);
  }
  if (Accept("WITH")) {
    if (Accept("READ")) Expect("ONLY", 905);
    else throw Ora(3001);
  }
  Finish();
  if (_s.ObjectExists(owner, name, "view")) {
    if (!orReplace) throw Ora(955);
    _s.RunUserSql("DROP VIEW " + Qualified(owner, name), nullptr);
  } else if (NameTaken(owner, name)) {
    throw Ora(955);
  }
  _s.RunUserSql("CREATE VIEW " + Qualified(owner, name) + cols + " AS " + query, nullptr);
  // Oracle compiles a view when it is created: a missing table or column fails now.
  Result probe;
  probe.query = true;
  _s.RunUserSql("SELECT * FROM " + Qualified(owner, name) + " LIMIT 0", &probe);
}

void Ddl::CreateIndex(bool unique) {
  std::string owner, name, towner, table;
  Target(owner, name);
  Expect("ON", 905);
  _tr.ObjectName(_i, towner, table);
  if (towner.empty()) towner = _s.schema();
  if (towner != owner) throw Ora(3001);
  std::string cols = NameList();
  std::string ts = OptionalTablespace();
  Finish();
  if (!_s.ObjectExists(owner, table, "table")) throw Ora(942);
  if (_s.ObjectExists(owner, name)) throw Ora(955);
  try {
    _s.RunUserSql(std::string("CREATE ") + (unique ? "UNIQUE " : "") + "INDEX " + Qualified(owner, name) + " ON " +
                      Quote(table) + " " + cols,
                  nullptr);
  } catch (const OraError& e) {
    if (e.code() == 1) throw Ora(1452);
    throw;
  }
  _s.catalog().SetSegment(owner, name, "INDEX", ts.empty() ? "USERS" : ts);
}

std::string Ddl::IdentifiedBy(int error) {
  Expect("IDENTIFIED", error);
  Expect("BY", 905);
  const Token& pw = At(_i);
  if (!pw.isName() && pw.kind != Tok::String) throw Ora(922);
  std::string password = pw.kind == Tok::Word ? pw.raw : pw.up;
  ++_i;
  return password;
}

void Ddl::CreateUser() {
  RequireDba();
  const std::string name = Name();
  if (name.size() > 30 || !std::isalpha(static_cast<unsigned char>(name[0])) ||
      !std::all_of(name.begin(), name.end(), [](char c) {
        return std::isupper(static_cast<unsigned char>(c)) || std::isdigit(static_cast<unsigned char>(c)) ||
               c == '_' || c == '$' || c == '#';
      }))
    throw Ora(1935);
  const std::string password = IdentifiedBy(905);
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
  if (_s.catalog().FindUser(name)) throw Ora(1920, name);
  UserRecord user = _s.catalog().AddUser(name, password);
  Session* s = &_s;
  _s.AfterCommit([s, user] {
    CreateSchemaFile(s->dir(), user.id);
    s->AttachSchema(user);
  });
}

void Ddl::AlterUser() {
  const std::string name = Name();
  if (name != _s.user()) RequireDba();
  const std::string password = IdentifiedBy(922);
  Finish();
  if (!_s.catalog().FindUser(name)) throw Ora(1918, name);
  _s.catalog().SetPassword(name, password);
}

void Ddl::Grant() {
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
  if (At(_i).is("ON")) throw Ora(3001);
  Expect("TO", 905);
  std::vector<std::string> grantees;
  do grantees.push_back(Name());
  while (Accept(","));
  if (Accept("WITH")) {
    Expect("ADMIN", 905);
    Expect("OPTION", 905);
  }
  Finish();
  if (sysdba && !(_s.sysdba() || _s.user() == "SYS")) throw Ora(1031);
  RequireDba();
  for (const std::string& g : grantees) {
    if (!_s.catalog().FindUser(g)) throw Ora(1917, g);
    _s.catalog().Grant(g, sysdba, dba);
  }
}

void Ddl::CreateTablespace() {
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
  while (At(_i).kind != Tok::End && !At(_i).is(";")) {
    if (Accept("DEFAULT")) {
      Expect("STORAGE", 905);
      Expect("(", 906);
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

void Ddl::DropTablespace() {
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
  if (cat.TablespaceHasSegments(name)) throw Ora(including ? 3001 : 1549);
  cat.DropTablespace(name);
}

void Ddl::AlterTable() {
  std::string owner, name;
  Target(owner, name);
  if (!_s.ObjectExists(owner, name, "table")) throw Ora(942);
  if (Accept("ADD")) {
    _adding = true;
    std::vector<std::string> defs;
    if (Accept("(")) {
      do defs.push_back(ColumnDef(owner));
      while (Accept(","));
      Expect(")", 907);
    } else {
      defs.push_back(ColumnDef(owner));
    }
    Finish();
    if (_addsMandatory && !_s.IsEmpty(owner, name)) throw Ora(1758);
    for (const std::string& d : defs) _s.RunUserSql("ALTER TABLE " + Qualified(owner, name) + " ADD COLUMN " + d, nullptr);
    return;
  }
  if (Accept("DROP")) {
    std::vector<std::string> cols;
    if (Accept("COLUMN")) {
      cols.push_back(Name());
    } else {
      Expect("(", 906);
      do cols.push_back(Name());
      while (Accept(","));
      Expect(")", 907);
    }
    Finish();
    for (const std::string& c : cols) {
      try {
        _s.RunUserSql("ALTER TABLE " + Qualified(owner, name) + " DROP COLUMN " + Quote(c), nullptr);
      } catch (const OraError& e) {
        if (e.code() == 600) throw Ora(904, Quote(c));
        throw;
      }
    }
    return;
  }
  throw Ora(3001);
}

void Ddl::ParseObjectSpec(Catalog::TypeRecord& type) {
  if (!Accept("AS")) Expect("IS", 905);
  Expect("OBJECT", 905);
  Expect("(", 906);
  do {
    if (At(_i).is("STATIC") || At(_i).is("MEMBER") || At(_i).is("ORDER") || At(_i).is("MAP") ||
        At(_i).is("CONSTRUCTOR")) {
      while (!At(_i).is("FUNCTION") && !At(_i).is("PROCEDURE")) {
        if (!At(_i).isWord()) throw Ora(6550, std::to_string(At(_i).pos + 1));
        ++_i;
      }
      ++_i;
      type.methods.push_back(Name());
      int depth = 0;
      while (At(_i).kind != Tok::End && !(depth == 0 && (At(_i).is(",") || At(_i).is(")")))) {
        if (At(_i).is("(")) ++depth;
        if (At(_i).is(")")) --depth;
        ++_i;
      }
    } else {
      std::string attr = Name() + " ";
      if (!At(_i).isName()) throw Ora(902);
      attr += At(_i++).up;
      if (Accept("(")) {
        attr += "(";
        while (At(_i).kind == Tok::Number || At(_i).is(",")) attr += At(_i++).up;
        Expect(")", 907);
        attr += ")";
      }
      type.attributes.push_back(attr);
    }
  } while (Accept(","));
  Expect(")", 907);
  if (type.attributes.empty()) throw Ora(6550, "0");
  if (!Accept("NOT")) Accept("FINAL");
  else Expect("FINAL", 905);
  Finish(true);
  const size_t start = At(0).pos;
  type.declaration = _text.substr(start);
}

bool Ddl::HasTableDependents(const std::string& owner, const std::string& type) {
  Result r;
  r.query = true;
  _s.RunUserSql("SELECT name FROM " + Quote(owner) + ".sqlite_schema WHERE type = 'table' AND sql LIKE '%" + type + "%'",
                &r);
  return !r.rows.empty();
}

void Ddl::CreateType(bool orReplace) {
  std::string owner, name;
  Target(owner, name);
  Catalog::TypeRecord type;
  type.owner = owner;
  type.name = name;
  ParseObjectSpec(type);
  std::optional<Catalog::TypeRecord> old = _s.catalog().FindType(owner, name);
  if (old) {
    if (!orReplace) throw Ora(955);
    if (HasTableDependents(owner, name)) throw Ora(2303);
  } else if (NameTaken(owner, name)) {
    throw Ora(955);
  }
  _s.catalog().SaveType(type);
}

void Ddl::AlterType() {
  std::string owner, name;
  Target(owner, name);
  std::optional<Catalog::TypeRecord> old = _s.catalog().FindType(owner, name);
  if (Accept("COMPILE")) {
    Accept("BODY");
    Finish();
    if (!old) throw Ora(4043, name);
    return;
  }
  Expect("REPLACE", 922);
  Catalog::TypeRecord type;
  type.owner = owner;
  type.name = name;
  ParseObjectSpec(type);
  if (!old) throw Ora(4043, name);
  // The body stays valid when it still defines exactly the new methods.
  if (!old->body.empty()) {
    try {
      std::vector<Token> bodyTokens = Lex(old->body);
      Ddl body(_s, bodyTokens, old->body, _r);
      size_t k = 0;
      while (bodyTokens[k].kind != Tok::End && !bodyTokens[k].is("BODY")) ++k;
      body._i = k + 1;
      std::string o, n;
      body._tr.ObjectName(body._i, o, n);
      if (!body.Accept("AS")) body.Expect("IS", 905);
      body.BindBody(type, body.BodyMethods(body._i));
      type.body = old->body;
    } catch (const OraError&) {
      type.body.clear();
    }
  }
  _s.catalog().SaveType(type);
}

std::vector<std::pair<std::string, bool>> Ddl::BodyMethods(size_t from) {
  // Checks the block structure and collects the methods the body defines.
  std::vector<std::pair<std::string, bool>> methods;
  std::vector<std::string> open{"BODY"};
  size_t k = from;
  for (; At(k).kind != Tok::End && !open.empty(); ++k) {
    const Token& t = At(k);
    if (t.is("FUNCTION") || t.is("PROCEDURE")) {
      bool isStatic = k > 0 && At(k - 1).is("STATIC");
      if (!At(k + 1).isName()) throw Ora(6550, std::to_string(t.pos + 1));
      methods.push_back({NameOf(At(k + 1)), isStatic});
    } else if (t.is("BEGIN")) {
      open.push_back("BEGIN");
    } else if ((t.is("IF") || t.is("LOOP") || t.is("CASE")) && !(k > 0 && At(k - 1).is("END"))) {
      open.push_back(t.up);
    } else if (t.is("END")) {
      const Token& next = At(k + 1);
      if (next.is("IF") || next.is("LOOP") || next.is("CASE")) {
        if (open.back() != next.up) throw Ora(6550, std::to_string(t.pos + 1));
        open.pop_back();
        ++k;
      } else {
        if (open.back() != "BEGIN" && open.back() != "BODY") throw Ora(6550, std::to_string(t.pos + 1));
        open.pop_back();
      }
    }
  }
  if (!open.empty()) throw Ora(6550, std::to_string(At(k).pos + 1));
  _i = k;
  return methods;
}

void Ddl::BindBody(const Catalog::TypeRecord& type, const std::vector<std::pair<std::string, bool>>& methods) {
  for (const auto& [m, isStatic] : methods)
    if (std::find(type.methods.begin(), type.methods.end(), m) == type.methods.end())
      throw OraError(6550, "ORA-06550: PLS-00539: subprogram '" + m +
                               "' is declared in an object type body and must be declared in the object type");
  for (const std::string& m : type.methods)
    if (std::none_of(methods.begin(), methods.end(), [&](const auto& p) { return p.first == m; }))
      throw OraError(6550, "ORA-06550: PLS-00538: subprogram or cursor '" + m +
                               "' is declared in an object type and must be defined in the object type body");
  // The methods run natively: only TIMESTAMP_WF with its D and S attributes is known.
  const std::vector<std::string> attrs{"D DATE", "S NUMBER(6)"};
  if (type.name != "TIMESTAMP_WF" || type.attributes != attrs) throw Ora(3001);
  for (const auto& [m, isStatic] : methods) {
    const TwfMethod* native = FindTwfMethod(m);
    if (!native || native->isStatic != isStatic) throw Ora(3001);
  }
}

void Ddl::CreateTypeBody(bool orReplace) {
  std::string owner, name;
  Target(owner, name);
  if (!Accept("AS")) Expect("IS", 905);
  std::vector<std::pair<std::string, bool>> methods = BodyMethods(_i);
  Finish(true);
  std::optional<Catalog::TypeRecord> type = _s.catalog().FindType(owner, name);
  if (!type) throw Ora(4043, name);
  if (!type->body.empty() && !orReplace) throw Ora(955);
  BindBody(*type, methods);
  type->body = _text.substr(At(0).pos);
  _s.catalog().SaveType(*type);
}

void Ddl::Drop() {
  const char* kind = nullptr;
  if (Accept("TABLE")) kind = "table";
  else if (Accept("VIEW")) kind = "view";
  else if (Accept("INDEX")) kind = "index";
  else if (Accept("TYPE")) kind = "type";
  else throw Ora(900);
  std::string owner, name;
  Target(owner, name);
  bool force = false;
  if (std::string(kind) == "table") {
    if (Accept("CASCADE")) Expect("CONSTRAINTS", 905);
    Accept("PURGE");
  } else if (std::string(kind) == "type") {
    force = Accept("FORCE");
  }
  Finish();
  if (std::string(kind) == "type") {
    if (!_s.catalog().FindType(owner, name)) throw Ora(4043, name);
    if (!force && HasTableDependents(owner, name)) throw Ora(2303);
    _s.catalog().DropType(owner, name);
    return;
  }
  if (!_s.ObjectExists(owner, name, kind)) throw Ora(std::string(kind) == "index" ? 1418 : 942);
  std::string upper = kind;
  std::transform(upper.begin(), upper.end(), upper.begin(), [](char c) { return static_cast<char>(std::toupper(c)); });
  _s.RunUserSql("DROP " + upper + " " + Qualified(owner, name), nullptr);
  _s.catalog().DropSegment(owner, name);
}

void Ddl::Truncate() {
  Expect("TABLE", 905);
  std::string owner, name;
  Target(owner, name);
  Finish();
  if (!_s.ObjectExists(owner, name, "table")) throw Ora(942);
  _s.RunUserSql("DELETE FROM " + Qualified(owner, name), nullptr);
}

}  // namespace

void RunDdl(Session& session, const std::vector<Token>& tokens, const std::string& text, Result& result) {
  Ddl(session, tokens, text, result).Run();
}

}  // namespace zeloci
