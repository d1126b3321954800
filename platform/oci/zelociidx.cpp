// zelociidx: indexes the stand-in keeps for views.
#include "zelociidx.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <set>

#include "zelocisql.hpp"

namespace zeloci {

namespace {

// A column reference: [qualifier .] column.
struct ColumnRef {
  std::string qualifier, column;
};

// Reads a column reference of exactly the tokens [k, stop); false when it is anything else.
bool ReadColumn(const std::vector<Token>& t, size_t k, size_t stop, ColumnRef& out) {
  if (stop == k + 1 && t[k].isName()) {
    out = {{}, t[k].up};
    return true;
  }
  if (stop == k + 3 && t[k].isName() && t[k + 1].is(".") && t[k + 2].isName()) {
    out = {t[k].up, t[k + 2].up};
    return true;
  }
  return false;
}

bool IsComparison(const Token& t) { return t.is("=") || t.is("<") || t.is(">") || t.is("<=") || t.is(">="); }

// The columns that tokens [from, to) name, qualified or not: names that are no keyword,
// no function called and no qualifier.
std::vector<ColumnRef> NamedColumns(const std::vector<Token>& t, size_t from, size_t to) {
  std::vector<ColumnRef> out;
  for (size_t k = from; k < to; ++k) {
    if (!t[k].isName() || IsKeyword(t[k]) || t[k + 1].is("(") || t[k + 1].is(".")) continue;
    const bool qualified = k >= from + 2 && t[k - 1].is(".") && t[k - 2].isName();
    out.push_back({qualified ? t[k - 2].up : std::string(), t[k].up});
  }
  return out;
}

// The subquery tokens [open, close) after "EXISTS (": SELECT ... FROM [owner.]table [alias] WHERE ...
void FromSubquery(const std::vector<Token>& t, size_t open, size_t close, std::vector<CorrelatedIndex>& out) {
  const size_t from = ScanTopLevel(t, open, close, [&](size_t k) { return t[k].is("FROM"); });
  if (from >= close) return;
  size_t k = from + 1;
  CorrelatedIndex index;
  if (!t[k].isName()) return;
  index.table = t[k++].up;
  if (t[k].is(".") && t[k + 1].isName()) {
    index.owner = index.table;
    index.table = t[k + 1].up;
    k += 2;
  }
  std::string alias = index.table;
  if (t[k].isName() && !t[k].is("WHERE")) alias = t[k++].up;
  if (!t[k].is("WHERE")) return;  // one table only
  const auto inner = [&](const ColumnRef& c) { return c.qualifier.empty() || c.qualifier == alias; };
  std::vector<std::string> equal;
  std::string range;
  std::set<std::string> tested;  // inner columns of the other conditions
  size_t b = k + 1;
  while (b < close) {
    const size_t e = ScanTopLevel(t, b, close, [&](size_t j) { return t[j].is("AND") || t[j].is("GROUP") || t[j].is("ORDER"); });
    const size_t op = ScanTopLevel(t, b, e, [&](size_t j) { return IsComparison(t[j]); });
    ColumnRef left, right;
    if (op < e && ReadColumn(t, b, op, left) && ReadColumn(t, op + 1, e, right) && inner(left) != inner(right)) {
      const std::string& column = inner(left) ? left.column : right.column;
      if (t[op].is("=")) {
        if (std::find(equal.begin(), equal.end(), column) == equal.end()) equal.push_back(column);
      } else if (range.empty()) {
        range = column;
      }
    } else {
      for (const ColumnRef& c : NamedColumns(t, b, e))
        if (inner(c)) tested.insert(c.column);
    }
    if (e >= close || !t[e].is("AND")) break;
    b = e + 1;
  }
  if (equal.empty()) return;
  index.columns = equal;
  if (!range.empty() && std::find(equal.begin(), equal.end(), range) == equal.end()) index.columns.push_back(range);
  for (const std::string& c : tested)
    if (std::find(index.columns.begin(), index.columns.end(), c) == index.columns.end()) index.covered.push_back(c);
  out.push_back(index);
}

}  // namespace

std::string CorrelatedIndex::Name() const {
  // Table and columns hashed (FNV-1a), so that the name stays within 30 bytes.
  std::string key = table;
  for (const std::string& c : columns) key += "\n" + c;
  uint64_t h = 14695981039346656037ull;
  for (unsigned char ch : key) h = (h ^ ch) * 1099511628211ull;
  char name[32];
  std::snprintf(name, sizeof name, "zel_ix_%016llx", static_cast<unsigned long long>(h));
  return name;
}

std::vector<CorrelatedIndex> CorrelatedIndexes(const std::vector<Token>& t, size_t from, size_t end) {
  std::vector<CorrelatedIndex> out;
  for (size_t k = from; k + 1 < end && t[k].kind != Tok::End; ++k) {
    if (!t[k].is("EXISTS") || !t[k + 1].is("(")) continue;
    const size_t open = k + 2;
    // The closing parenthesis of the subquery: the first ')' that closes a level opened before it.
    const size_t close = ScanTopLevel(t, open, end, [](size_t) { return false; });
    FromSubquery(t, open, close, out);
  }
  return out;
}

}  // namespace zeloci
