// zelocityp: DDL of object types: CREATE [OR REPLACE] TYPE, ALTER TYPE, TYPE BODY, DROP TYPE.
#include "zelocityp.hpp"

#include <algorithm>
#include <cstdint>

#include "zelocitwf.hpp"

namespace zeloci {

// Reads from _i a comma-separated list in which each item is either a method declaration, kept
// only by its name in type.methods, or an attribute built from upper-cased tokens as "NAME
// TYPE[(n,...)]" in type.attributes. For example "D DATE, S NUMBER(6)" yields the attributes "D
// DATE" and "S NUMBER(6)". After the list, the statement text from its first token onward becomes
// type.declaration.
void TypeDdl::ParseObjectSpec(Catalog::TypeRecord& type) {
  if (!Accept("AS")) Expect("IS", 905);
  Expect("OBJECT", 905);
  Expect("(", 906);
  do {
    if (At(_i).is("STATIC") || At(_i).is("MEMBER") || At(_i).is("ORDER") || At(_i).is("MAP") ||
        At(_i).is("CONSTRUCTOR")) {
      // Skips the method's leading keywords, such as MEMBER or ORDER MEMBER, up to FUNCTION or
      // PROCEDURE. A token that is not a word, such as a parenthesis, is error 6550 at that
      // token's 1-based position.
      while (!At(_i).is("FUNCTION") && !At(_i).is("PROCEDURE")) {
        if (!At(_i).isWord()) throw Ora(6550, std::to_string(At(_i).pos + 1));
        ++_i;
      }
      // Steps over FUNCTION or PROCEDURE, so the name that follows is the one recorded.
      ++_i;
      type.methods.push_back(Name());
      // Skips the parameters and return clause to the next comma that ScanTopLevel reports, so
      // that the loop's Accept(",") starts the next item there.
      _i = ScanTopLevel(_tr.tokens(), _i, SIZE_MAX, [&](size_t k) { return At(k).is(","); });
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
  // A type that declares only methods is refused.
  if (type.attributes.empty()) throw Ora(6550, "0");
  // FINAL and NOT FINAL are parsed and not stored. NOT must be followed by FINAL.
  if (!Accept("NOT")) Accept("FINAL");
  else Expect("FINAL", 905);
  Finish(true);
  // Text before the first token is dropped. The rest is kept verbatim.
  const size_t start = At(0).pos;
  type.declaration = _text.substr(start);
}

// The spec is parsed in full before the catalog is consulted, so a syntax error wins over a name
// clash. A new type's record carries no body. AlterType, by contrast, keeps a body that still
// matches.
void TypeDdl::CreateType(bool orReplace) {
  std::string owner, name;
  Target(owner, name);
  Catalog::TypeRecord type;
  type.owner = owner;
  type.name = name;
  ParseObjectSpec(type);
  std::optional<Catalog::TypeRecord> old = _s.catalog().FindType(owner, name);
  if (old) {
    if (!orReplace) throw Ora(955);
    // An existing type may be replaced only while TypeInUse reports no users of it.
    if (_s.TypeInUse(owner, name)) throw Ora(2303);
  } else if (NameTaken(owner, name)) {
    throw Ora(955);
  }
  _s.catalog().SaveType(type);
}

void TypeDdl::AlterType() {
  std::string owner, name;
  Target(owner, name);
  std::optional<Catalog::TypeRecord> old = _s.catalog().FindType(owner, name);
  // COMPILE [BODY] only checks that the type exists. Nothing is saved.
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
  // As in CreateType, existence is checked only after parsing.
  if (!old) throw Ora(4043, name);
  // The body stays valid when it still defines exactly the new methods.
  if (!old->body.empty()) {
    try {
      // Re-lexes the stored body and starts a nested TypeDdl just after its BODY keyword. The
      // object name there is consumed but not compared with this type.
      std::vector<Token> bodyTokens = Lex(old->body);
      size_t k = 0;
      while (bodyTokens[k].kind != Tok::End && !bodyTokens[k].is("BODY")) ++k;
      TypeDdl body(_s, bodyTokens, old->body, k + 1);
      std::string o, n;
      body._tr.ObjectName(body._i, o, n);
      if (!body.Accept("AS")) body.Expect("IS", 905);
      // Any OraError from re-parsing or binding the old body leaves type.body empty. In that case
      // the type is saved without a body instead of the ALTER failing.
      body.BindBody(type, body.BodyMethods(body._i));
      type.body = old->body;
    } catch (const OraError&) {
      type.body.clear();
    }
  }
  _s.catalog().SaveType(type);
}

// Keeps a stack of open blocks that starts with BODY. BEGIN, IF, LOOP and CASE push. END IF, END
// LOOP and END CASE must match the top. A plain END closes a BEGIN or the BODY. Scanning stops
// when the stack empties, and _i is left after the closing END. For example, "BEGIN IF ... END IF;
// END; END;" pushes BEGIN and IF, then pops IF, BEGIN and BODY.
std::vector<std::pair<std::string, bool>> TypeDdl::BodyMethods(size_t from) {
  // Checks the block structure and collects the methods the body defines.
  std::vector<std::pair<std::string, bool>> methods;
  std::vector<std::string> open{"BODY"};
  size_t k = from;
  for (; At(k).kind != Tok::End && !open.empty(); ++k) {
    const Token& t = At(k);
    if (t.is("FUNCTION") || t.is("PROCEDURE")) {
      // A method counts as static when the token just before FUNCTION or PROCEDURE is STATIC.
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
        // A mismatched END, such as END LOOP closing an IF, is reported at the END's position.
        if (open.back() != next.up) throw Ora(6550, std::to_string(t.pos + 1));
        open.pop_back();
        ++k;
      } else {
        if (open.back() != "BEGIN" && open.back() != "BODY") throw Ora(6550, std::to_string(t.pos + 1));
        open.pop_back();
      }
    }
  }
  // Running out of tokens while blocks are still open is reported at the End token's position.
  if (!open.empty()) throw Ora(6550, std::to_string(At(k).pos + 1));
  _i = k;
  return methods;
}

// Names are compared exactly: every defined method must be declared, and every declared one must
// be defined. Beyond that, only a type named TIMESTAMP_WF passes, and its attributes must be
// exactly "D DATE" and then "S NUMBER(6)". Each method also needs a native implementation whose
// static flag matches the body's.
void TypeDdl::BindBody(const Catalog::TypeRecord& type, const std::vector<std::pair<std::string, bool>>& methods) {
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

// The body is parsed before the type is looked up. Replacing an existing body needs OR REPLACE.
// The text is stored from the statement's first token, so AlterType can later re-lex it from its
// BODY keyword.
void TypeDdl::CreateTypeBody(bool orReplace) {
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

void TypeDdl::Drop() {
  std::string owner, name;
  Target(owner, name);
  const bool force = Accept("FORCE");
  Finish();
  if (!_s.catalog().FindType(owner, name)) throw Ora(4043, name);
  // FORCE skips only the in-use check. A missing type is still an error.
  if (!force && _s.TypeInUse(owner, name)) throw Ora(2303);
  _s.catalog().DropType(owner, name);
}

}  // namespace zeloci
