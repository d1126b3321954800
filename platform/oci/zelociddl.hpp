// zelociddl: what every DDL statement shares: the token cursor, the target object
// and its schema, the privilege checks. The statements themselves are grouped by
// concern: tables, views and indexes (zelocitbl), users, grants and tablespaces
// (zelociusr), object types (zelocityp). RunDdl (zelocises.hpp) picks one.
#ifndef ZELOCIDDL_HPP
#define ZELOCIDDL_HPP

#include <string>
#include <vector>

#include "zelocierr.hpp"
#include "zelocises.hpp"

namespace zeloci {

class DdlStatement {
 public:
  // Translation starts at token i, after the words that chose the statement.
  DdlStatement(Session& s, const std::vector<Token>& tokens, const std::string& text, size_t i)
      : _s(s), _text(text), _tr(tokens, s.Names()), _i(i) {}

 protected:
  const Token& At(size_t i) const { return _tr.At(i); }
  bool Accept(const char* w) { return _tr.Accept(_i, w); }
  void Expect(const char* w, int error) { _tr.Expect(_i, w, error); }
  std::string Name() { return _tr.Name(_i); }
  // The statement must end here (a PL/SQL one may end with ';').
  void Finish(bool plsql = false);
  // owner.name for an object to create or change in a schema.
  void Target(std::string& owner, std::string& name);
  static std::string Qualified(const std::string& owner, const std::string& name) {
    return Quote(owner) + "." + Quote(name);
  }
  // True when a table, view, type or sequence of that name exists in the schema.
  bool NameTaken(const std::string& owner, const std::string& name);
  void RequireDba() {
    if (!_s.dba()) throw Ora(1031);
  }

  Session& _s;
  const std::string& _text;
  Translator _tr;
  size_t _i;
};

}  // namespace zeloci

#endif
