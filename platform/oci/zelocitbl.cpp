// zelocitbl: DDL of tables, views and indexes.
#include "zelocitbl.hpp"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <iterator>

#include "zelocifmt.hpp"
#include "zelociidx.hpp"

namespace zeloci {

// Parses "(name [ASC|DESC], ...)" and rebuilds it with each name quoted and its order kept. For
// example, the tokens (a DESC, b) come out as "(" + Quote(a) + " DESC, " + Quote(b) + ")". Column
// REFERENCES, table keys, view column lists and indexes all use it.
std::string TableDdl::NameList() {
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
  // The separator goes before every item except the first, so a single name yields "(x)" with no
  // comma.
  for (size_t k = 0; k < cols.size(); ++k) out += (k ? ", " : "") + cols[k];
  return out + ")";
}

// Returns empty when there is no TABLESPACE clause, and callers then record USERS. A named
// tablespace must exist in the catalog, or Ora(959) is thrown with its name.
std::string TableDdl::OptionalTablespace() {
  if (!Accept("TABLESPACE")) return {};
  std::string ts = Name();
  if (!_s.catalog().TablespaceExists(ts)) throw Ora(959, ts);
  return ts;
}

bool TableDdl::HasDefault(size_t from) const {
  // Stops at the first comma or DEFAULT that ScanTopLevel reports from token from. The column has
  // a default only when that stop is DEFAULT, so a DEFAULT in a later column is never seen past
  // the comma.
  const size_t end = ScanTopLevel(_tr.tokens(), from, SIZE_MAX, [&](size_t k) { return At(k).is(",") || At(k).is("DEFAULT"); });
  return At(end).is("DEFAULT");
}

std::string TableDdl::ColumnDef(const std::string& owner) {
  // start is the token of the column name. It lets HasDefault look from the beginning of this
  // column, so a DEFAULT written after NOT NULL is still found.
  const size_t start = _i;
  AddedColumn added;
  added.name = Name();
  std::vector<std::string> checks;  // those of the type, after the declared constraints
  std::string def = Quote(added.name) + " " + ColumnType(owner, added.name, checks);
  def += ColumnConstraints(owner, start, added);
  // The type's checks go after the declared constraints as unnamed CHECK clauses.
  for (const std::string& c : checks) def += " CHECK (" + c + ")";
  // Only under ALTER TABLE ADD is the column kept, with its declared and type checks together.
  // Each entry of _added then has the same index as its definition in AlterTable's defs.
  if (_adding) {
    added.checks.insert(added.checks.end(), checks.begin(), checks.end());
    _added.push_back(std::move(added));
  }
  return def;
}

// With no "(" and required false, returns fallback, so CHAR with no length gives 1. A BYTE or CHAR
// qualifier is read and dropped: VARCHAR2(10 CHAR) gives 10.
int64_t TableDdl::TypeLength(bool required, int64_t fallback) {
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
}

std::string TableDdl::ColumnType(const std::string& owner, const std::string& column, std::vector<std::string>& checks) {
  // Each length check is a call function(column, n, literal of the quoted name) that the engine
  // evaluates as a CHECK on every value.
  auto lengthCheck = [&](const char* function, int64_t n) {
    checks.push_back(std::string(function) + "(" + Quote(column) + ", " + std::to_string(n) + ", " +
                     QuoteLiteral(QuoteIdentifier(column)) + ")");
  };
  std::string typeOwner, type;
  _tr.ObjectName(_i, typeOwner, type);
  // An owner-qualified name skips every built-in type and goes to the catalog lookup at the end.
  if (!typeOwner.empty()) {
    // Only an object type is named with its owner.
  } else if (type == "INTEGER" || type == "INT" || type == "SMALLINT") {
    return "INTEGER";
  } else if (type == "NUMBER" || type == "FLOAT" || type == "DECIMAL") {
    // Without "(" the type name passes unchanged. NUMBER(10,2) gives "NUMBER(10,2)" and
    // NUMBER(*,0) gives "NUMBER(*,0)".
    if (!Accept("(")) return type;
    std::string def = type + "(";
    if (At(_i).kind != Tok::Number && !At(_i).is("*")) throw Ora(902);
    def += At(_i++).up;
    if (Accept(",")) {
      if (At(_i).kind != Tok::Number && !At(_i).is("-")) throw Ora(902);
      // A negative scale arrives as a separate "-" token and is joined back, so NUMBER(5,-2) gives
      // "NUMBER(5,-2)".
      def += Accept("-") ? ",-" : ",";
      def += At(_i++).up;
    }
    Expect(")", 907);
    return def + ")";
  } else if (type == "CHAR" || type == "VARCHAR" || type == "VARCHAR2" || type == "RAW") {
    // Only CHAR may omit its length, which then defaults to 1; VARCHAR, VARCHAR2 and RAW require
    // one.
    int64_t n = TypeLength(type != "CHAR", 1);
    // The limit is 2000 for CHAR and RAW and 4000 for the VARCHAR types, so CHAR(0) and CHAR(2001)
    // both throw 902.
    if (n < 1 || n > (type == "CHAR" || type == "RAW" ? 2000 : 4000)) throw Ora(902);
    if (type == "RAW") {
      // Hex text in a column the engine never converts to a number ('0100' stays two bytes).
      lengthCheck("ZEL_CHECK_RAW", n);
      // RAW(16) gives "RAW BLOB(16)" with a ZEL_CHECK_RAW check on the length 16.
      return "RAW BLOB(" + std::to_string(n) + ")";
    }
    // VARCHAR2(30) gives "VARCHAR2(30)" with a ZEL_CHECK_LEN check; CHAR(3) also gets COLLATE
    // ZEL_BLANKPAD.
    lengthCheck("ZEL_CHECK_LEN", n);
    // CHAR compares with blank-padded semantics: 'T1' and 'T1 ' are one key.
    return type + "(" + std::to_string(n) + ")" + (type == "CHAR" ? " COLLATE ZEL_BLANKPAD" : "");
  } else if (type == "BLOB" || type == "CLOB") {
    return type;
  } else if (type == "LONG") {
    // LONG RAW is read as two tokens.
    return Accept("RAW") ? "LONG RAW" : "LONG";
  } else if (type == "DATE") {
    checks.push_back("ZEL_CHECK_DATE(" + Quote(column) + ")");
    return "DATE";
  }
  // Any other name must resolve in the catalog to TIMESTAMP_WF, under its own owner or else the
  // table's owner. Every other type, known or not, throws 902.
  std::optional<Catalog::TypeRecord> t = _s.catalog().FindType(typeOwner.empty() ? owner : typeOwner, type);
  if (!t || t->name != "TIMESTAMP_WF") throw Ora(902);
  checks.push_back("ZEL_CHECK_TWF(" + Quote(column) + ")");
  return "TIMESTAMP_WF";
}

// Accepts clauses in any order and any number of times. It returns at the first token that begins
// none of them, such as a comma, ")" or the end.
std::string TableDdl::ColumnConstraints(const std::string& owner, size_t start, AddedColumn& added) {
  const std::string& column = added.name;
  std::string def;
  while (true) {
    if (Accept("DEFAULT")) {
      // The default expression ends at the first top-level comma or keyword that can begin another
      // clause, so "DEFAULT 0 NOT NULL" takes only 0.
      const size_t end = ScanTopLevel(_tr.tokens(), _i, SIZE_MAX, [&](size_t k) {
        const Token& t = At(k);
        return t.is(",") || t.is("NOT") || t.is("NULL") || t.is("CONSTRAINT") || t.is("PRIMARY") || t.is("UNIQUE") ||
               t.is("CHECK") || t.is("REFERENCES");
      });
      // The parenthesised text is what AddColumns and AddColumn evaluate; without a DEFAULT, value
      // stays "NULL".
      added.value = "(" + _tr.ExprTo(_i, end) + ")";
      def += " DEFAULT " + added.value;
    } else if (Accept("CONSTRAINT")) {
      def += " CONSTRAINT " + Quote(Name());
    } else if (Accept("NOT")) {
      Expect("NULL", 905);
      // HasDefault scans the column from its name, so a DEFAULT after NOT NULL also counts.
      if (_adding && !HasDefault(start)) {
        // The engine adds no NOT NULL column without a default; Oracle does, to an empty table.
        _addsMandatory = true;
        added.checks.push_back(Quote(column) + " IS NOT NULL");
        // The constraint is named kAddedNotNull followed by the column name. Its expression is
        // also kept in added.checks.
        def += " CONSTRAINT " + QuoteIdentifier(kAddedNotNull + column) + " CHECK (" + added.checks.back() + ")";
      } else {
        def += " NOT NULL";
        // notNull is set only here. So AddColumns tests a NULL result only for columns declared
        // NOT NULL in this form.
        added.notNull = true;
      }
    } else if (Accept("NULL")) {
    } else if (Accept("PRIMARY")) {
      Expect("KEY", 905);
      def += " PRIMARY KEY";
    } else if (Accept("UNIQUE")) {
      def += " UNIQUE";
    } else if (Accept("CHECK")) {
      Expect("(", 906);
      // The expression is kept in added.checks as well, so ALTER TABLE ADD can test it against the
      // default value.
      added.checks.push_back(_tr.Expr(_i));
      def += " CHECK (" + added.checks.back() + ")";
      Expect(")", 907);
    } else if (Accept("REFERENCES")) {
      std::string o, n;
      _tr.ObjectName(_i, o, n);
      // A referenced table must be in the table's own schema; only its bare name is emitted.
      if (!o.empty() && o != owner) throw Ora(3001);
      def += " REFERENCES " + Quote(n);
      if (At(_i).is("(")) def += " " + NameList();
    } else {
      return def;
    }
  }
}

// Reads an optional CONSTRAINT name, then PRIMARY KEY, UNIQUE or CHECK. Any other token must begin
// FOREIGN KEY, or Expect throws 905.
std::string TableDdl::TableConstraint(const std::string& owner) {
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
  // The same schema rule applies as for a column's REFERENCES.
  if (!o.empty() && o != owner) throw Ora(3001);
  out += " REFERENCES " + Quote(n);
  if (At(_i).is("(")) out += " " + NameList();
  return out;
}

void TableDdl::CreateTable() {
  std::string owner, name;
  Target(owner, name);
  // A taken name fails before the rest of the statement is parsed.
  if (NameTaken(owner, name)) throw Ora(955);
  std::string sql = "CREATE TABLE " + Qualified(owner, name);
  std::string ts;
  // The AS query form reads no tablespace, so ts stays empty and the segment is recorded as USERS.
  if (Accept("AS")) {
    sql += " AS " + _tr.Query(_i);
  } else {
    Expect("(", 906);
    std::vector<std::string> items;
    do {
      // A token that can begin a table constraint selects TableConstraint; anything else is parsed
      // as a column.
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
  // All parsing is done before the first statement runs, so a parse error here creates nothing.
  Finish();
  _s.RunUserSql(sql, nullptr);
  _s.catalog().SetSegment(owner, name, "TABLE", ts.empty() ? "USERS" : ts);
}

void TableDdl::CreateView(bool orReplace) {
  std::string owner, name;
  Target(owner, name);
  std::string cols;
  if (At(_i).is("(")) cols = " " + NameList();
  Expect("AS", 905);
  // The token where the query begins. It bounds the index scan and is where the stored text is cut
  // from the statement.
  const size_t queryFrom = _i;
  std::string query;
  // A parenthesised query has its outer parentheses dropped.
  if (At(_i).is("(")) {
    ++_i;
    query = _tr.Query(_i);
    Expect(")", 907);
  } else {
    query = _tr.Query(_i);
  }
  // Only WITH READ ONLY is accepted, and it is not passed on to the engine view.
  if (Accept("WITH")) {
    if (Accept("READ")) Expect("ONLY", 905);
    else throw Ora(3001);
  }
  Finish();
  // An existing view is dropped only with OR REPLACE; any other object of that name throws 955.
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
  // LIMIT 0 runs the view with no rows, so the engine must resolve its tables and columns now.
  _s.RunUserSql("SELECT * FROM " + Qualified(owner, name) + " LIMIT 0", &probe);
  // _i is now at the end of the statement, so the scan covers the whole query.
  WishViewIndexes(owner, name, queryFrom, _i);
  // The query as written, up to the end of the statement.
  std::string text = _text.substr(At(queryFrom).pos);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.pop_back();
  // known is taken before SetViewText; when zel_view_texts did not exist then, the dictionary is
  // refreshed after commit.
  const bool known = CatalogHasTable(_s.db(), "zel_view_texts");
  _s.catalog().SetViewText(owner, name, text);
  if (!known) _s.AfterCommit([&session = _s] { session.RefreshDictionary(); });
}

void TableDdl::WishViewIndexes(const std::string& owner, const std::string& view, size_t from, size_t to) {
  // An unqualified table takes the session schema. A name that is not a table, for example a view,
  // is skipped.
  for (CorrelatedIndex index : CorrelatedIndexes(_tr.tokens(), from, to)) {
    if (index.owner.empty()) index.owner = _s.schema();
    if (!_s.ObjectExists(index.owner, index.table, "table")) continue;
    const auto known = [&](const std::string& c) {
      return sqlite3_table_column_metadata(_s.db(), EngineName(index.owner).c_str(), EngineName(index.table).c_str(),
                                           EngineName(c).c_str(), nullptr, nullptr, nullptr, nullptr,
                                           nullptr) == SQLITE_OK;
    };
    // A name that is no column of the table belongs to the outer query: nothing to index.
    // An index made before stays as it is.
    if (!std::all_of(index.columns.begin(), index.columns.end(), known) ||
        _s.EngineObjectExists(index.owner, index.Name(), "index"))
      continue;
    std::vector<std::string> covered;
    // Covered columns are filtered by the same test: unknown ones are dropped instead of skipping
    // the index.
    std::copy_if(index.covered.begin(), index.covered.end(), std::back_inserter(covered), known);
    // One index for the views of one key, holding what each of their subqueries tests.
    std::string columns;
    for (const std::string& c : index.columns) columns += (columns.empty() ? "" : ", ") + Quote(c);
    // The columns from CoverIndex follow the key columns in the index.
    for (const std::string& c : _s.catalog().CoverIndex(index.owner, index.Name(), covered)) columns += ", " + Quote(c);
    // Made by the first query that reads the view, not now: building it costs as much as the
    // migration's largest statement, and a view is created long before it is read.
    _s.catalog().WishIndex(owner, view,
                           {index.owner, index.Name(),
                            "CREATE INDEX IF NOT EXISTS " + Quote(index.owner) + "." + QuoteIdentifier(index.Name()) + " ON " +
                                Quote(index.table) + " (" + columns + ")"});
  }
}

void TableDdl::CreateIndex(bool unique) {
  std::string owner, name, towner, table;
  Target(owner, name);
  Expect("ON", 905);
  // An unqualified table name falls in the session schema, and the index must be in the same
  // schema as its table.
  _tr.ObjectName(_i, towner, table);
  if (towner.empty()) towner = _s.schema();
  if (towner != owner) throw Ora(3001);
  std::string cols = NameList();
  std::string ts = OptionalTablespace();
  Finish();
  // The checks run after Finish, so syntax errors are reported first.
  if (!_s.ObjectExists(owner, table, "table")) throw Ora(942);
  if (_s.ObjectExists(owner, name)) throw Ora(955);
  try {
    _s.RunUserSql(std::string("CREATE ") + (unique ? "UNIQUE " : "") + "INDEX " + Qualified(owner, name) + " ON " +
                      Quote(table) + " " + cols,
                  nullptr);
  } catch (const OraError& e) {
    // An engine error with code 1 is rethrown as 1452; any other code passes through unchanged.
    if (e.code() == 1) throw Ora(1452);
    throw;
  }
  _s.catalog().SetSegment(owner, name, "INDEX", ts.empty() ? "USERS" : ts);
}

void TableDdl::AddColumns(const std::string& owner, const std::string& name, const std::vector<std::string>& defs) {
  // The engine would test every check of every column on every row again; only the new
  // column's checks on its one value can fail.
  const auto holds = [&](const AddedColumn& c, const std::string& failed) {
    Result probe;
    probe.query = true;
    // For value "(5)" and check "X" > 0 this runs SELECT 1 FROM (SELECT (5) AS "X") WHERE NOT ("X"
    // > 0). No row comes back, so the check holds.
    _s.RunUserSql("SELECT 1 FROM (SELECT " + c.value + " AS " + Quote(c.name) + ") WHERE " + failed, &probe);
    return probe.rows.empty();
  };
  for (const AddedColumn& c : _added) {
    // A default that comes out NULL (TRIM(' ')) makes the column mandatory without a value.
    if (c.notNull && !holds(c, Quote(c.name) + " IS NULL")) throw Ora(1758);
    if (c.checks.empty()) continue;
    std::string failed;
    // The negated checks are ORed, so two checks give NOT (a) OR NOT (b), and any one failing
    // throws 2290.
    for (const std::string& check : c.checks) failed += (failed.empty() ? "NOT (" : " OR NOT (") + check + ")";
    if (!holds(c, failed)) throw Ora(2290);
  }
  // Nor does the engine read the rows at all: its test of them could find nothing new.
  for (size_t k = 0; k < defs.size(); ++k) AddColumn(owner, name, defs[k], _added[k], true);
}

void TableDdl::AddColumn(const std::string& owner, const std::string& name, const std::string& def,
                         const AddedColumn& column, bool hasRows) {
  const std::string alter = "ALTER TABLE " + Qualified(owner, name) + " ADD COLUMN ";
  try {
    // The second argument is true only for an empty table. Only the engine's 3001 leads to the
    // constant-default path.
    _s.RunAlterTable(alter + def, !hasRows);
    return;
  } catch (const OraError& e) {
    if (e.code() != 3001) throw;  // the engine's answer to a default that is not a constant
  }
  // Oracle gives the rows there are the default's value at the time of the ALTER: the
  // column goes in with that value as a constant, which the rows then store, and the
  // table's definition gets the expression back for the rows to come.
  Result now;
  now.query = true;
  // The default is evaluated once now, and its first row and column give the value.
  _s.RunUserSql("SELECT " + column.value, &now);
  const Value& v = now.rows.at(0).at(0);
  // An integer 42 gives "42", a real goes through NumberText, text becomes a quoted literal, and
  // any other type becomes "NULL".
  const std::string literal = v.type == Value::Integer ? std::to_string(v.i)
                              : v.type == Value::Real  ? NumberText(v.r)
                              : v.type == Value::Text  ? QuoteLiteral(v.s)
                                                       : std::string("NULL");
  const std::string expression = " DEFAULT " + column.value;
  // The exact " DEFAULT (expr)" text that ColumnConstraints wrote is located in def; if it is not
  // there, 3001 is thrown.
  const size_t at = def.find(expression);
  if (at == std::string::npos) throw Ora(3001);
  std::string constant = def;
  constant.replace(at, expression.size(), " DEFAULT (" + literal + ")");
  _s.RunAlterTable(alter + constant, !hasRows);
  // This runs only with rows: assigning the column to itself rewrites each row.
  if (hasRows) _s.RunUserSql("UPDATE " + Qualified(owner, name) + " SET " + Quote(column.name) + " = " + Quote(column.name), nullptr);
  // The stored definition gets the expression back in place of the constant.
  _s.ReplaceInTableDefinition(owner, name, constant, def);
}

void TableDdl::AlterTable() {
  std::string owner, name;
  Target(owner, name);
  if (!_s.ObjectExists(owner, name, "table")) throw Ora(942);
  if (Accept("ADD")) {
    // Set before ColumnDef so each column is recorded in _added.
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
    // Emptiness is tested after parsing. A NOT NULL column without a default is allowed only on an
    // empty table.
    const bool empty = _s.IsEmpty(owner, name);
    if (_addsMandatory && !empty) throw Ora(1758);
    if (empty) {
      // An empty table has no rows to test, so each column is added directly without the value
      // checks.
      for (size_t k = 0; k < defs.size(); ++k) AddColumn(owner, name, defs[k], _added[k], false);
    } else {
      AddColumns(owner, name, defs);
    }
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
        _s.RunAlterTable("ALTER TABLE " + Qualified(owner, name) + " DROP COLUMN " + Quote(c));
      } catch (const OraError& e) {
        // Engine code 600 on a drop becomes 904 naming the column.
        if (e.code() == 600) throw Ora(904, QuoteIdentifier(c));
        throw;
      }
    }
    return;
  }
  throw Ora(3001);
}

void TableDdl::Drop() {
  // The lowercase kind goes to ObjectExists; its uppercase form builds the DROP statement.
  const char* kind = nullptr;
  if (Accept("TABLE")) kind = "table";
  else if (Accept("VIEW")) kind = "view";
  else if (Accept("INDEX")) kind = "index";
  else throw Ora(900);
  std::string owner, name;
  Target(owner, name);
  if (std::string(kind) == "table") {
    // CASCADE CONSTRAINTS and PURGE are allowed only for a table, and they are read and ignored.
    if (Accept("CASCADE")) Expect("CONSTRAINTS", 905);
    Accept("PURGE");
  }
  Finish();
  // A missing index throws 1418; a missing table or view throws 942.
  if (!_s.ObjectExists(owner, name, kind)) throw Ora(std::string(kind) == "index" ? 1418 : 942);
  std::string upper = kind;
  std::transform(upper.begin(), upper.end(), upper.begin(), [](char c) { return static_cast<char>(std::toupper(c)); });
  _s.RunUserSql("DROP " + upper + " " + Qualified(owner, name), nullptr);
  _s.catalog().DropSegment(owner, name);
  if (upper == "VIEW") _s.catalog().DropViewText(owner, name);
}

void TableDdl::Truncate() {
  Expect("TABLE", 905);
  std::string owner, name;
  Target(owner, name);
  Finish();
  if (!_s.ObjectExists(owner, name, "table")) throw Ora(942);
  // TRUNCATE is run as an unconditional DELETE; no catalog record changes.
  _s.RunUserSql("DELETE FROM " + Qualified(owner, name), nullptr);
}

}  // namespace zeloci
