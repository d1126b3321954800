// zelociqry: the clauses of a query: the select list and its headings, FROM and
// its joins, WHERE split into conditions, (+) outer joins placed, GROUP BY.
#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "zelocierr.hpp"
#include "zelocisql.hpp"

namespace zeloci {

namespace {

// Words that end a WHERE clause outside parentheses.
const std::set<std::string> kWhereEnds = {"GROUP", "HAVING", "ORDER", "UNION", "MINUS",
                                          "INTERSECT", "CONNECT", "START", "FOR"};

}  // namespace

std::string Translator::Heading(size_t from, size_t to) const {
  // A column, owner.table.column or * keeps the engine's name: the column's own.
  bool chain = true;
  for (size_t k = from; k < to; ++k) {
    const bool nameSlot = (k - from) % 2 == 0;
    if (nameSlot ? !(At(k).isName() || At(k).is("*")) || IsKeyword(At(k)) : !At(k).is(".")) chain = false;
  }
  if (to - from == 1 && (At(from).is("SYSDATE") || At(from).is("USER"))) chain = false;
  // seq.NEXTVAL and seq.CURRVAL are headed by the pseudocolumn.
  if (chain && to - from >= 3 && (At(to - 1).is("NEXTVAL") || At(to - 1).is("CURRVAL"))) return At(to - 1).up;
  if (chain && (to - from) % 2 == 1) return {};
  std::string heading;
  for (size_t k = from; k < to; ++k) {
    const Token& t = At(k);
    if (t.kind == Tok::Quoted) {
      heading += "\"" + t.up + "\"";
    } else if (t.kind == Tok::String) {
      // Oracle upper-cases the whole text, literals included.
      std::string literal = "'";
      for (char c : t.up) {
        literal += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (c == '\'') literal += '\'';
      }
      heading += literal + "'";
    } else {
      heading += t.up;
    }
  }
  return heading;
}

bool Translator::RefusesSequences(size_t i) const {
  static const std::set<std::string> kWords = {"UNION", "MINUS", "INTERSECT", "GROUP", "HAVING", "ORDER"};
  const size_t k = ScanTopLevel(_t, i, _t.size(), [&](size_t j) {
    return (At(j).isWord() && kWords.count(At(j).up)) ||
           ((At(j).is("DISTINCT") || At(j).is("UNIQUE")) && j > 0 && At(j - 1).is("SELECT"));
  });
  return k < _t.size() && !At(k).is(")") && At(k).kind != Tok::End;
}

std::string Translator::Query(size_t& i) {
  NoSequences refused(*this, RefusesSequences(i));
  auto member = [&](size_t& k) {
    if (At(k).is("(")) {
      ++k;
      std::string q = Query(k);
      Expect(k, ")", 907);
      return q;
    }
    if (At(k).is("WITH")) throw Ora(3001);
    return Select(k);
  };
  std::string out = member(i);
  while (true) {
    if (Accept(i, "UNION")) {
      out += Accept(i, "ALL") ? " UNION ALL " : " UNION ";
    } else if (Accept(i, "MINUS")) {
      out += " EXCEPT ";
    } else if (Accept(i, "INTERSECT")) {
      out += " INTERSECT ";
    } else {
      break;
    }
    out += member(i);
  }
  if (Accept(i, "ORDER")) {
    Expect(i, "BY", 924);
    std::vector<std::string> keys;
    do {
      std::string key = Expr(i);
      const bool descending = Accept(i, "DESC");
      if (descending) key += " DESC";
      else if (Accept(i, "ASC")) key += " ASC";
      // Oracle counts NULL as larger than any value: last going up, first going down.
      if (!Accept(i, "NULLS")) key += descending ? " NULLS FIRST" : " NULLS LAST";
      else if (Accept(i, "FIRST")) key += " NULLS FIRST";
      else if (Accept(i, "LAST")) key += " NULLS LAST";
      else throw Ora(933);
      keys.push_back(key);
    } while (Accept(i, ","));
    out += " ORDER BY " + JoinList(keys, ", ");
  }
  if (Accept(i, "FOR")) {
    Expect(i, "UPDATE", 933);
    _forUpdate = true;
    if (Accept(i, "OF")) {
      do {
        size_t k = i;
        std::string o, n;
        ObjectName(k, o, n);
        if (At(k).is(".")) {
          ++k;
          Name(k);
        }
        i = k;
      } while (Accept(i, ","));
    }
    if (Accept(i, "WAIT")) {
      if (At(i).kind != Tok::Number) throw Ora(933);
      _lockWaitMs = static_cast<int>(std::min(std::atof(At(i).up.c_str()), 1e6) * 1000);
      ++i;
    } else if (Accept(i, "NOWAIT")) {
      _lockWaitMs = 0;
    }
  }
  return out;
}

std::string Translator::Select(size_t& i) {
  Expect(i, "SELECT", 928);
  std::string out = "SELECT ";
  if (Accept(i, "DISTINCT") || Accept(i, "UNIQUE")) out += "DISTINCT ";
  else Accept(i, "ALL");
  std::string list = SelectList(i);
  if (!At(i).is("FROM")) throw Ora(923);
  ++i;
  bool ansi = false;
  _scopes.emplace_back();
  const std::vector<FromItem> from = FromClause(i, ansi);
  Where where;
  {
    NoSequences inWhere(*this);
    where = WhereClause(i, ansi);
  }
  if (list == "*" && !where.outerConds.empty()) {
    // The (+) tables move behind the others; * keeps the columns in FROM order.
    std::vector<std::string> all;
    for (const FromItem& f : from) all.push_back(f.alias.empty() ? "*" : Quote(f.alias) + ".*");
    if (std::find(all.begin(), all.end(), "*") == all.end()) list = JoinList(all, ", ");
  }
  out += list + " FROM " + JoinedFrom(from, where);
  if (!where.plain.empty()) out += " WHERE " + JoinList(where.plain, " AND ");
  out += GroupBy(i);
  _scopes.pop_back();
  // ROWNUM counts the rows as the WHERE clause passes them, before any ORDER BY.
  if (where.rowLimit >= 0) out = "SELECT * FROM (" + out + " LIMIT " + std::to_string(where.rowLimit) + ")";
  return out;
}

bool Translator::RowNumLimit(size_t from, size_t to, Where& where) const {
  // ROWNUM < n, ROWNUM <= n, ROWNUM = n, ROWNUM > n, ROWNUM >= n with a whole number n.
  if (to != from + 3 || !At(from).is("ROWNUM") || At(from + 2).kind != Tok::Number ||
      At(from + 2).up.find_first_not_of("0123456789") != std::string::npos)
    return false;
  const int64_t n = std::atoll(At(from + 2).up.c_str());
  int64_t limit = -1;  // -1: no limit
  const Token& op = At(from + 1);
  if (op.is("<")) limit = n > 0 ? n - 1 : 0;
  else if (op.is("<=")) limit = n;
  else if (op.is("=")) limit = n == 1 ? 1 : 0;      // the first row is 1: no other can be
  else if (op.is(">")) limit = n >= 1 ? 0 : -1;     // row 1 never passes, so no row does
  else if (op.is(">=")) limit = n > 1 ? 0 : -1;
  else return false;
  if (limit >= 0) where.rowLimit = where.rowLimit < 0 ? limit : std::min(where.rowLimit, limit);
  return true;
}

std::string Translator::SelectList(size_t& i) {
  std::vector<std::string> items;
  do {
    const size_t from = i;
    std::string item = Expr(i);
    if (Accept(i, "AS")) {
      // After AS any word is an alias, END included.
      if (!At(i).isName()) throw Ora(923);
      item += " AS " + Quote(NameOf(At(i++)));
    } else if (At(i).isName() && !IsKeyword(At(i))) {
      item += " AS " + Quote(Name(i));
    } else if (std::string heading = Heading(from, i); !heading.empty()) {
      item += " AS " + QuoteIdentifier(EngineName(heading));
    }
    items.push_back(item);
  } while (Accept(i, ","));
  return JoinList(items, ", ");
}

Translator::FromItem Translator::FromEntry(size_t& i) {
  FromItem item;
  if (At(i).is("(")) {
    ++i;
    NoSequences subquery(*this);
    item.text = "(" + Query(i) + ")";
    Expect(i, ")", 907);
  } else {
    std::string owner, name;
    ObjectName(i, owner, name);
    item.text = TableRef(owner, name);
    item.alias = name;
    _scopes.back().push_back({name, owner.empty() ? _ctx.schema : owner, name});
    // DUAL inline, so that a view in a schema may read it too.
    if (item.text == kSessionDual) item.text = "(SELECT 'X' AS \"DUMMY\")";
  }
  if (At(i).isName() && !IsKeyword(At(i))) {
    item.alias = Name(i);
    item.text += " " + Quote(item.alias);
    if (!_scopes.back().empty() && item.text[0] != '(') _scopes.back().back().alias = item.alias;
  } else if (item.text[0] == '(' && !item.alias.empty()) {
    item.text += " " + Quote(item.alias);
  }
  return item;
}

std::vector<Translator::FromItem> Translator::FromClause(size_t& i, bool& ansi) {
  std::vector<FromItem> from{FromEntry(i)};
  while (true) {
    std::string join;
    if (Accept(i, ",")) {
      join = ",";
    } else {
      std::string kind;
      if (Accept(i, "INNER")) kind = "INNER ";
      else if (Accept(i, "LEFT")) kind = "LEFT ";
      else if (Accept(i, "RIGHT")) kind = "RIGHT ";
      else if (Accept(i, "FULL")) kind = "FULL ";
      else if (Accept(i, "CROSS")) kind = "CROSS ";
      if (!kind.empty() && kind != "INNER " && kind != "CROSS ") {
        if (Accept(i, "OUTER")) kind += "OUTER ";
      }
      if (kind.empty() && !At(i).is("JOIN")) break;
      Expect(i, "JOIN", 905);
      join = kind + "JOIN";
      ansi = true;
    }
    FromItem item = FromEntry(i);
    item.join = join;
    if (join != "," && Accept(i, "ON")) {
      item.on = " ON " + Expr(i);
    } else if (join != "," && Accept(i, "USING")) {
      Expect(i, "(", 906);
      std::vector<std::string> cols;
      do cols.push_back(Quote(Name(i)));
      while (Accept(i, ","));
      Expect(i, ")", 907);
      item.on = " USING (" + JoinList(cols, ", ") + ")";
    }
    from.push_back(item);
  }
  return from;
}

Translator::Where Translator::WhereClause(size_t& i, bool ansi) {
  Where where;
  if (!Accept(i, "WHERE")) return where;
  const size_t end = ScanTopLevel(_t, i, _t.size(), [&](size_t k) {
    return At(k).is(";") || (At(k).kind == Tok::Word && kWhereEnds.count(At(k).up) != 0);
  });
  // Top-level conjuncts, so that (+) conditions can move into their joins.
  size_t begin = i;
  bool between = false;
  int cases = 0;  // AND inside CASE ... END belongs to a WHEN
  ScanTopLevel(_t, i, end, [&](size_t k) {
    if (At(k).is("CASE")) {
      ++cases;
    } else if (At(k).is("END")) {
      --cases;
    } else if (cases > 0) {
    } else if (At(k).is("BETWEEN")) {
      between = true;
    } else if (At(k).is("AND")) {
      if (between) {
        between = false;
      } else {
        Conjunct(begin, k, ansi, where);
        begin = k + 1;
      }
    }
    return false;
  });
  Conjunct(begin, end, ansi, where);
  i = end;
  return where;
}

void Translator::Conjunct(size_t from, size_t to, bool ansi, Where& where) {
  std::string alias;
  size_t k = from;
  if (RowNumLimit(from, to, where)) return;
  std::string cond = ExprRange(k, to, &alias, kTop);
  if (k != to || cond.empty()) throw Ora(k < to ? 933 : 936);
  if (alias.empty()) {
    where.plain.push_back(cond);
    // q1.c1 = q2.c2 exactly: both sides must be non-NULL for the row to pass.
    if (to == from + 7 && At(from).isName() && At(from + 1).is(".") && At(from + 2).isName() && At(from + 3).is("=") &&
        At(from + 4).isName() && At(from + 5).is(".") && At(from + 6).isName()) {
      where.nullRejected.insert(NameOf(At(from)));
      where.nullRejected.insert(NameOf(At(from + 4)));
    }
    NoteEquality(from, to, "", where);
    return;
  }
  if (ansi) throw Ora(25156);
  if (ScanTopLevel(_t, from, to, [&](size_t m) { return At(m).is("OR") || At(m).is("IN"); }) < to) throw Ora(1719);
  if (where.outerConds.find(alias) == where.outerConds.end()) where.outerOrder.push_back(alias);
  where.outerConds[alias].push_back(cond);
  NoteEquality(from, to, alias, where);
  for (size_t m = from; m + 1 < to; ++m)
    if (At(m).isName() && At(m + 1).is(".") && NameOf(At(m)) != alias) where.outerRefs[alias].insert(NameOf(At(m)));
}

void Translator::NoteEquality(size_t from, size_t to, const std::string& outer, Where& where) const {
  // q . c [(+)] = q . c [(+)]
  auto side = [&](size_t& k, std::string& alias, std::string& column) {
    if (!(k + 2 < to && At(k).isName() && At(k + 1).is(".") && At(k + 2).isName())) return false;
    alias = NameOf(At(k));
    column = NameOf(At(k + 2));
    k += 3;
    if (k + 2 < to && At(k).is("(") && At(k + 1).is("+") && At(k + 2).is(")")) k += 3;
    return true;
  };
  size_t k = from;
  Where::Equality e;
  std::string column2;
  e.outer = outer;
  if (!side(k, e.alias1, e.column) || k >= to || !At(k).is("=")) return;
  ++k;
  if (!side(k, e.alias2, column2) || k != to || column2 != e.column || e.alias1 == e.alias2) return;
  where.equalities.push_back(e);
}

void Translator::AddTransitiveEqualities(Where& where) {
  std::map<std::string, std::set<std::pair<std::string, std::string>>> linked;  // column -> alias pairs
  for (const Where::Equality& e : where.equalities) {
    if (!e.outer.empty() && where.outerConds.count(e.outer)) continue;  // still an outer join
    linked[e.column].insert(std::minmax(e.alias1, e.alias2));
  }
  for (auto& [column, pairs] : linked) {
    // Close the relation: every two aliases that one chain of equalities joins.
    bool grown = true;
    while (grown) {
      grown = false;
      const auto current = pairs;
      for (const auto& [a, b] : current)
        for (const auto& [c, d] : current) {
          std::string x, y;
          if (b == c && a != d) x = a, y = d;
          else if (a == c && b != d) x = b, y = d;
          else if (b == d && a != c) x = a, y = c;
          else continue;
          if (pairs.insert(std::minmax(x, y)).second) {
            where.plain.push_back(Quote(x) + "." + Quote(column) + " = " + Quote(y) + "." + Quote(column));
            grown = true;
          }
        }
    }
  }
}

std::string Translator::JoinedFrom(const std::vector<FromItem>& from, Where& where) const {
  std::string joined = OuterJoinedFrom(from, where);
  // An outer join that the WHERE clause makes inner is written as one: the engine keeps the
  // tables of a LEFT JOIN in their order, but may order inner ones by the indexes it has or
  // builds (a view joining two aggregates through a third table would otherwise pair every
  // row of the one with every row of the other).
  bool reduced = false;
  for (auto it = where.outerOrder.begin(); it != where.outerOrder.end();) {
    if (!where.nullRejected.count(*it)) {
      ++it;
      continue;
    }
    for (const std::string& c : where.outerConds[*it]) where.plain.push_back(c);
    where.outerConds.erase(*it);
    where.outerRefs.erase(*it);
    it = where.outerOrder.erase(it);
    reduced = true;
  }
  // The engine indexes an aggregate view's rows only for a condition that names it: A = C for
  // A = B and B = C lets it look one up from the other instead of pairing them all. Only
  // columns of the same name are related, as keys of one kind.
  AddTransitiveEqualities(where);
  return reduced ? OuterJoinedFrom(from, where) : joined;
}

std::string Translator::OuterJoinedFrom(const std::vector<FromItem>& from, const Where& where) const {
  if (where.outerConds.empty()) {
    std::string out = from[0].text;
    for (size_t k = 1; k < from.size(); ++k)
      out += (from[k].join == "," ? ", " : " " + from[k].join + " ") + from[k].text + from[k].on;
    return out;
  }
  // Inner tables first, then each outer-joined table once what its conditions name is placed.
  std::set<std::string> aliases, placed;
  for (const FromItem& it : from) aliases.insert(it.alias);
  for (const std::string& a : where.outerOrder)
    if (!aliases.count(a)) throw Ora(904, QuoteIdentifier(a));
  std::vector<std::string> parts;
  for (const FromItem& it : from) {
    if (where.outerConds.count(it.alias)) continue;
    parts.push_back((parts.empty() ? "" : ", ") + it.text);
    placed.insert(it.alias);
  }
  if (parts.empty()) throw Ora(1416);
  std::vector<std::string> pending = where.outerOrder;
  while (!pending.empty()) {
    auto ready = std::find_if(pending.begin(), pending.end(), [&](const std::string& a) {
      const auto refs = where.outerRefs.find(a);
      if (refs == where.outerRefs.end()) return true;
      for (const std::string& r : refs->second)
        if (aliases.count(r) && !placed.count(r)) return false;
      return true;
    });
    if (ready == pending.end()) throw Ora(1416);
    const FromItem& it = *std::find_if(from.begin(), from.end(), [&](const FromItem& x) { return x.alias == *ready; });
    parts.push_back(" LEFT JOIN " + it.text + " ON " + JoinList(where.outerConds.at(*ready), " AND "));
    placed.insert(*ready);
    pending.erase(ready);
  }
  return JoinList(parts, "");
}

std::string Translator::GroupBy(size_t& i) {
  std::string out;
  if (Accept(i, "GROUP")) {
    Expect(i, "BY", 924);
    std::vector<std::string> keys;
    do keys.push_back(Expr(i));
    while (Accept(i, ","));
    out += " GROUP BY " + JoinList(keys, ", ");
  }
  if (Accept(i, "HAVING")) out += " HAVING " + Expr(i);
  return out;
}

}  // namespace zeloci
