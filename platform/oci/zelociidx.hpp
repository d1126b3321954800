// zelociidx: indexes the stand-in keeps for views.
//
// Oracle answers a view's correlated [NOT] EXISTS with a hash join in time linear in the
// rows; the engine runs the subquery once per outer row, and without an index each run
// scans the whole table. For every such subquery over one table, the columns it ties to
// the outer query by = (then the first tied by < > <= >=) are what an index needs; the
// columns its other conditions test, kept in the index too, spare it the table's rows.
#ifndef ZELOCIIDX_HPP
#define ZELOCIIDX_HPP

#include <string>
#include <vector>

#include "zelocilex.hpp"

namespace zeloci {

struct CorrelatedIndex {
  std::string owner;  // empty: the schema of the statement
  std::string table;
  std::vector<std::string> columns;  // the key: the correlated columns
  std::vector<std::string> covered;  // the other columns the subquery tests, sorted

  // The name the stand-in gives the index: zel_ix_ and 16 hex digits of the table and the
  // key, lower case as no unquoted Oracle name is. Subqueries of one key share an index.
  std::string Name() const;
};

// The indexes the [NOT] EXISTS subqueries of tokens[from, end) would use.
std::vector<CorrelatedIndex> CorrelatedIndexes(const std::vector<Token>& tokens, size_t from, size_t end);

}  // namespace zeloci

#endif
