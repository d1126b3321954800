// zelwfsflt: the filter and sort-order grammar of lists, applied to fetched rows.
//
//   filter     := or
//   or         := and { OR and }
//   and        := not { AND not }
//   not        := NOT not | '(' or ')' | condition
//   condition  := COLUMN op literal
//               | COLUMN [NOT] IN '(' literal { ',' literal } ')'
//               | COLUMN IN TEAM                 (the logged-on person's team)
//               | COLUMN IS [NOT] NULL
//   op         := '=' | '<>' | '!=' | '<' | '<=' | '>' | '>='
//   literal    := 'quoted text' ('' is a quote) | number | word | CURRENT_USER
//   sort order := COLUMN [ASC | DESC] { ',' COLUMN [ASC | DESC] }
//
// Keywords and column names are case-insensitive. A word is text, except in a STATE
// column, where it names a state (READY, RUNNING, ...). CURRENT_USER is the logged-on
// person's user id. Dates are 'YYYY-MM-DD' or 'YYYY-MM-DD HH:MM:SS'. A condition on a
// missing value is false; only IS NULL is true for it.
#ifndef ZELWFSFLT_HPP
#define ZELWFSFLT_HPP

#include <cstdint>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

enum class ZelWfsType { Text, Number, Date, State };

// Names of the state codes of one kind of object.
struct ZelWfsStateName {
  int32_t code;
  const char* name;
};
using ZelWfsStates = std::vector<ZelWfsStateName>;

struct ZelWfsColumnDef {
  const char* key;
  int32_t heading;
  ZelWfsType type;
  const ZelWfsStates* states;   // State columns only
};

// One value of a row: null, or text (Text, Date as "YYYY-MM-DD HH:MM:SS") or a number
// (Number, State).
struct ZelWfsValue {
  bool null = true;
  std::string text;
  double number = 0;
};

struct ZelWfsRecord {
  std::string id;
  std::vector<ZelWfsValue> values;   // one per column
};

// What a filter refers to beyond the row.
struct ZelWfsFilterContext {
  std::string currentUser;
  std::set<std::string> team;   // user ids of the logged-on person's team (empty: none)
};

// A malformed filter or sort order; what() tells where and why.
class ZelWfsGrammarError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class ZelWfsFilter {
 public:
  struct Node;
  // Parses text (empty: every row matches); throws ZelWfsGrammarError.
  ZelWfsFilter(const std::string& text, const std::vector<ZelWfsColumnDef>& columns,
               const ZelWfsFilterContext& context);
  ~ZelWfsFilter();
  bool Matches(const ZelWfsRecord& record) const;

 private:
  std::shared_ptr<const Node> _pRoot;   // null: no filter
  ZelWfsFilterContext _context;
};

class ZelWfsSortOrder {
 public:
  // Parses text (empty: keep the rows' order); throws ZelWfsGrammarError.
  ZelWfsSortOrder(const std::string& text, const std::vector<ZelWfsColumnDef>& columns);
  // Sorts by the criteria; ties keep their order.
  void Sort(std::vector<ZelWfsRecord>& records) const;

 private:
  struct Key {
    size_t column;
    bool descending;
    ZelWfsType type;
  };
  std::vector<Key> _keys;
};

// The state name of code in states; "" when none.
std::string ZelWfsStateText(const ZelWfsStates& states, int32_t code);

#endif
