// zelocisql: translates Oracle queries, expressions and DML into the engine's SQL.
// Works on tokens, one clause at a time: names are resolved and quoted, Oracle
// functions and TIMESTAMP_WF methods are mapped, (+) outer joins become LEFT JOINs.
#ifndef ZELOCISQL_HPP
#define ZELOCISQL_HPP

#include <functional>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "zelocicat.hpp"
#include "zelociexp.hpp"
#include "zelocilex.hpp"

namespace zeloci {

// What the translator needs to know about the session.
struct NameContext {
  std::string schema;       // unqualified names belong to this schema
  bool anySchema = false;   // DBA and SYSDBA sessions may use every schema
  bool sysdba = false;      // the data dictionary views exist only here
  std::function<bool(const std::string&)> isSchema;
  std::function<bool(const std::string&, const std::string&)> hasObject;  // owner, name
  std::function<std::optional<Catalog::TypeRecord>(const std::string&, const std::string&)> findType;
  // The columns of a table (owner, name) in order, each with its declared engine type.
  std::function<std::vector<std::pair<std::string, std::string>>(const std::string&, const std::string&)> columns;
  // owner.name.NEXTVAL (next) or CURRVAL as engine SQL (owner empty when not given); throws 2289.
  std::function<std::string(const std::string&, const std::string&, bool)> sequence;
};

// The engine compares names without regard to ASCII case, Oracle exactly. An Oracle name
// without lower-case letters is the engine's name as it is; in any other, each lower-case
// letter follows a '"', which no Oracle name contains, so "t" and T never meet in the
// engine and upper-case names stay as every existing database stores them.
std::string EngineName(const std::string& oracleName);
// The Oracle name (or column heading) that EngineName made the engine name from.
std::string OracleName(const std::string& engineName);

// An Oracle name as the engine's quoted name, any '"' doubled; throws OraError 972 when
// longer than 30 bytes.
std::string Quote(const std::string& name);
// Any text as one quoted name of the engine, '"' doubled, of any length (column headings).
std::string QuoteIdentifier(const std::string& text);
// Text as a literal of the engine, '\'' doubled (an empty text stays empty, not NULL).
std::string QuoteLiteral(const std::string& text);

// SYS.DUAL as the engine names it in a session.
inline constexpr const char* kSessionDual = "temp.\"DUAL\"";

// A name as a token gives it: unquoted words upper-cased, quoted ones as written.
std::string NameOf(const Token& t);

// True for a word that is never a name in an expression.
bool IsKeyword(const Token& t);

// The parts with sep between them.
std::string JoinList(const std::vector<std::string>& parts, const std::string& sep);

class Translator {
 public:
  Translator(const std::vector<Token>& tokens, const NameContext& ctx) : _t(tokens), _ctx(ctx) {}

  // A whole query (with UNION / MINUS / INTERSECT and ORDER BY). Stops before ')' or the end.
  std::string Query(size_t& i);
  // One expression; stops at ',' (unless inside parentheses), ')' and clause keywords.
  std::string Expr(size_t& i);
  // One expression made of the tokens before end.
  std::string ExprTo(size_t& i, size_t end);
  // A table reference for reading or writing: "OWNER"."NAME". Throws 942.
  std::string TableRef(const std::string& owner, const std::string& name);
  // owner.name or name at i; owner is empty when not given.
  void ObjectName(size_t& i, std::string& owner, std::string& name);
  // INSERT, UPDATE, DELETE starting at i.
  std::string Dml(size_t& i);

  // After Dml of an UPDATE: a query of the updated rows as the statement makes them, each
  // column under its own name and the row's rowid as kUpdatedRowid, all from the rows as
  // they were before it (Oracle checks a unique key when the whole statement is done).
  std::string UpdatedRows() const;
  // No Oracle name becomes this engine name: in theirs a '"' stands only before a lower-case letter.
  static constexpr const char* kUpdatedRowid = "\"zel\"\"_rowid\"";

  bool forUpdate() const { return _forUpdate; }
  // How long FOR UPDATE waits for another writer: WAIT n, NOWAIT (0), or the lock wait (-1).
  int lockWaitMs() const { return _lockWaitMs; }
  const std::string& targetOwner() const { return _targetOwner; }
  const std::string& targetTable() const { return _targetTable; }

  // Token helpers shared with the DDL translation.
  const std::vector<Token>& tokens() const { return _t; }
  const Token& At(size_t i) const { return _t[i < _t.size() ? i : _t.size() - 1]; }
  void Expect(size_t& i, const char* word, int error) const;
  bool Accept(size_t& i, const char* word) const;
  std::string Name(size_t& i) const;  // one identifier; throws 904/936

 private:
  // One table or subquery of a FROM clause and how it joins those before it.
  struct FromItem {
    std::string text, alias, join, on;
  };
  // A WHERE clause: its plain conditions, and its (+) conditions by the alias they outer-join.
  struct Where {
    std::vector<std::string> plain;
    std::map<std::string, std::vector<std::string>> outerConds;
    std::map<std::string, std::set<std::string>> outerRefs;  // outer alias -> aliases it needs
    std::vector<std::string> outerOrder;                       // outer aliases as first named
    // Aliases a plain condition compares by = with a column of another: a row that an outer
    // join adds with NULLs there never passes it, so that outer join is an inner one.
    std::set<std::string> nullRejected;
    // Conditions alias1.column = alias2.column (the same column name), by the alias they
    // outer-join ("" for a plain one).
    struct Equality {
      std::string outer, alias1, alias2, column;
    };
    std::vector<Equality> equalities;
    int64_t rowLimit = -1;  // the rows a ROWNUM condition lets through; -1: no such condition
  };

  // The query clauses (zelociqry.cpp).
  std::string Select(size_t& i);
  std::string SelectList(size_t& i);
  std::vector<FromItem> FromClause(size_t& i, bool& ansi);
  FromItem FromEntry(size_t& i);
  Where WhereClause(size_t& i, bool ansi);
  void Conjunct(size_t from, size_t to, bool ansi, Where& where);
  // A conjunct ROWNUM <op> n: records the row limit it sets; false for any other.
  bool RowNumLimit(size_t from, size_t to, Where& where) const;
  // Records tokens [from, to) when they are q1.c = q2.c, each side perhaps with (+).
  void NoteEquality(size_t from, size_t to, const std::string& outer, Where& where) const;
  // alias1.c = alias3.c for alias1.c = alias2.c and alias2.c = alias3.c among the inner conditions.
  static void AddTransitiveEqualities(Where& where);
  // The FROM clause with each (+) table moved into a LEFT JOIN once the tables its conditions name are placed.
  std::string JoinedFrom(const std::vector<FromItem>& from, Where& where) const;
  // The FROM clause with each (+) table as a LEFT JOIN; validates them (ORA-01416, ORA-00904).
  std::string OuterJoinedFrom(const std::vector<FromItem>& from, const Where& where) const;
  std::string GroupBy(size_t& i);

  // Where an expression stops: at clause words and ',' (kTop), only at ')' (kParen), at ',' (kArg).
  enum Mode { kTop, kParen, kArg };
  std::string ExprRange(size_t& i, size_t end, std::string* outerAlias, int mode);
  std::string Chain(size_t& i, size_t end, std::string* outerAlias);
  // TRIM(...) from its '(': with LEADING, TRAILING, BOTH or FROM as ZEL_TRIM, else TRIM.
  std::string TrimCall(size_t& i, size_t end);
  std::string CallArgs(size_t& i, size_t end, const std::string& firstArg);
  // expr as it goes into a column of the declared type: numbers rounded and checked,
  // CHAR blank-padded, RAW as hex.
  static std::string Stored(const std::string& declared, const std::string& expr);
  bool StopsExpr(size_t i, int mode) const;
  // The tables a column reference may name: one scope per query level (its FROM tables,
  // or the table of an UPDATE or DELETE), innermost last.
  struct ScopeTable {
    std::string alias, owner, table;
  };
  std::vector<std::vector<ScopeTable>> _scopes;
  std::vector<std::string> _lastColumn;  // the column reference Chain translated last
  // True when the column reference [qualifier.]column names a numeric column of a table in scope.
  bool IsNumericColumn(const std::vector<std::string>& names) const;
  // Oracle converts text compared with a number column to a number: a literal that is
  // none is ORA-01722. Checks the comparisons (= <> < > <= >=, [NOT] IN, [NOT] BETWEEN)
  // among pieces; columns[k] is the column reference that piece k is, literals[k] the text
  // literals it is.
  void CheckNumberComparisons(const std::vector<Piece>& pieces, const std::vector<std::vector<std::string>>& columns,
                              const std::vector<std::vector<std::string>>& literals) const;
  std::vector<std::string> _textList;  // the text literals the last parenthesised list was made of
  // The column name Oracle gives the select item of tokens [from, to): the text as
  // written, upper-cased, without blanks. Empty for a plain column reference.
  std::string Heading(size_t from, size_t to) const;

  // Refuses NEXTVAL and CURRVAL (ORA-02287) while it lives, when on. Oracle allows them only
  // in the select list of a query without DISTINCT, GROUP BY, ORDER BY or set operators
  // that is no subquery, and in INSERT ... VALUES and UPDATE ... SET.
  class NoSequences {
   public:
    explicit NoSequences(Translator& t, bool on = true) : _count(t._noSequences), _on(on) { _count += _on; }
    ~NoSequences() { _count -= _on; }
    NoSequences(const NoSequences&) = delete;
    NoSequences& operator=(const NoSequences&) = delete;

   private:
    int& _count;
    int _on;
  };
  // True when the query at i has DISTINCT, GROUP BY, HAVING, ORDER BY or a set operator.
  bool RefusesSequences(size_t i) const;

  const std::vector<Token>& _t;
  NameContext _ctx;
  int _noSequences = 0;
  size_t _lastArgCount = 0;
  bool _forUpdate = false;
  int _lockWaitMs = -1;
  std::string _targetOwner, _targetTable;
  // The parts of an UPDATE: its table (with alias), its SET values by column, its condition.
  struct UpdateParts {
    std::string from, where;
    std::map<std::string, std::string> sets;
  } _update;
};

}  // namespace zeloci

#endif
