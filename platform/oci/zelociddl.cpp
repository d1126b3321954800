// zelociddl: the DDL statements' shared parts and the choice of statement.
// Each statement runs inside Transaction::Ddl.
#include "zelociddl.hpp"

#include "zelociseq.hpp"
#include "zelocitbl.hpp"
#include "zelocityp.hpp"
#include "zelociusr.hpp"

namespace zeloci {

// With plsql set, one trailing ';' is skipped. A ';' still left (a second one, or any in plain
// SQL) raises 911, and any other leftover token raises 933, or for PL/SQL 6550 with the token's
// 1-based column. For example, "END;;" skips the first ';' and fails with 911 on the second.
void DdlStatement::Finish(bool plsql) {
  if (plsql && At(_i).is(";")) ++_i;
  if (At(_i).is(";")) throw Ora(911);
  if (At(_i).kind != Tok::End) throw Ora(plsql ? 6550 : 933, plsql ? std::to_string(At(_i).pos + 1) : "");
}

// An unqualified name gets the session's schema. The owner must be a known schema (1918 names it),
// and a schema other than the session's own needs DBA rights (1031).
void DdlStatement::Target(std::string& owner, std::string& name) {
  _tr.ObjectName(_i, owner, name);
  if (owner.empty()) owner = _s.schema();
  if (!_s.Names().isSchema(owner)) throw Ora(1918, owner);
  if (owner != _s.schema() && !_s.dba()) throw Ora(1031);
}

// Tables, views, types and sequences are checked as one namespace, so any of them blocks the name
// for the others.
bool DdlStatement::NameTaken(const std::string& owner, const std::string& name) {
  return _s.ObjectExists(owner, name, "table") || _s.ObjectExists(owner, name, "view") ||
         _s.catalog().FindType(owner, name).has_value() || FindSequence(_s.db(), owner, name).has_value();
}

void RunDdl(Session& session, const std::vector<Token>& tokens, const std::string& text, Result&) {
  // Token 0 is the verb, so the cursor starts on the word after it.
  size_t i = 1;
  auto accept = [&](const char* word) {
    if (!tokens[i].is(word)) return false;
    ++i;
    return true;
  };
  auto expect = [&](const char* word, int error) {
    if (!accept(word)) throw Ora(error);
  };
  // The lambda builds TableDdl at the current cursor, so it is called only after the words that
  // chose the statement have been accepted.
  auto tables = [&] { return TableDdl(session, tokens, text, i); };
  const Token& verb = tokens[0];
  if (verb.is("CREATE")) {
    bool orReplace = false;
    if (accept("OR")) {
      expect("REPLACE", 922);
      orReplace = true;
    }
    // OR REPLACE is honoured only for views and types. For the other kinds the word is still
    // consumed here, but its branch is not taken.
    if (accept("TABLE") && !orReplace) return tables().CreateTable();
    if (accept("FORCE") || accept("NOFORCE")) {
      expect("VIEW", 901);
      return tables().CreateView(orReplace);
    }
    if (accept("VIEW")) return tables().CreateView(orReplace);
    if (accept("UNIQUE") && !orReplace) {
      expect("INDEX", 901);
      return tables().CreateIndex(true);
    }
    if (accept("INDEX") && !orReplace) return tables().CreateIndex(false);
    if (accept("USER") && !orReplace) return UserDdl(session, tokens, text, i).CreateUser();
    if (accept("SEQUENCE") && !orReplace) return CreateSequenceStatement(session, tokens, text, i);
    if (accept("TABLESPACE") && !orReplace) return UserDdl(session, tokens, text, i).CreateTablespace();
    if (accept("TYPE")) {
      if (accept("BODY")) return TypeDdl(session, tokens, text, i).CreateTypeBody(orReplace);
      return TypeDdl(session, tokens, text, i).CreateType(orReplace);
    }
    throw Ora(901);
  }
  if (verb.is("ALTER")) {
    if (accept("TABLE")) return tables().AlterTable();
    if (accept("TYPE")) return TypeDdl(session, tokens, text, i).AlterType();
    if (accept("USER")) return UserDdl(session, tokens, text, i).AlterUser();
    if (accept("SEQUENCE")) return AlterSequenceStatement(session, tokens, text, i);
    throw Ora(900);
  }
  if (verb.is("GRANT")) return UserDdl(session, tokens, text, i).Grant();
  if (verb.is("TRUNCATE")) return tables().Truncate();
  // Every verb other than CREATE, ALTER, GRANT and TRUNCATE reaches here. Token 1 picks
  // tablespace, type or sequence, and anything else goes to the table family's Drop.
  if (accept("TABLESPACE")) return UserDdl(session, tokens, text, i).DropTablespace();
  if (accept("TYPE")) return TypeDdl(session, tokens, text, i).Drop();
  if (accept("SEQUENCE")) return DropSequenceStatement(session, tokens, text, i);
  return tables().Drop();
}

}  // namespace zeloci
