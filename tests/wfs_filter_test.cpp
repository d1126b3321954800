// The list filter and sort-order grammar on hand-made records of a work list's columns.
#include <gtest/gtest.h>

#include "zelwfsflt.hpp"
#include "zelwfsimpl.hpp"

namespace {

// Record values are indexed by position in this vector, so records and filters must both use it.
const std::vector<ZelWfsColumnDef>& Columns() { return ZelWfsColumnDefs(ZelWfsListKind::WorkList); }

// A work-list record: name, state code, priority, received date, owner; other columns null.
ZelWfsRecord Record(const std::string& id, const std::string& name, int state, int priority,
                    const std::string& received, const std::string& owner) {
  // One default value per column; columns never set stay null, which is how RECEIVED IS NULL comes
  // to match record 3.
  ZelWfsRecord r{id, std::vector<ZelWfsValue>(Columns().size())};
  // Stores a present value in the column whose key equals key. Text columns get number 0, and
  // STATE and PRIORITY carry both forms. A key naming no column sets nothing.
  auto set = [&](const char* key, const std::string& text, double number) {
    for (size_t i = 0; i < Columns().size(); ++i)
      if (std::string(Columns()[i].key) == key) r.values[i] = {false, text, number};
  };
  set("NAME", name, 0);
  set("STATE", std::to_string(state), state);
  set("PRIORITY", std::to_string(priority), priority);
  // An empty received leaves RECEIVED null instead of storing empty text.
  if (!received.empty()) set("RECEIVED", received, 0);
  set("OWNER", owner, 0);
  return r;
}

// Built once per process; Sorted works on a copy, so this order never changes.
const std::vector<ZelWfsRecord>& Records() {
  static const std::vector<ZelWfsRecord> records{
      Record("1", "Check", 1, 5, "2003-06-02 10:00:00", "ANNA"),
      Record("2", "Sign", 2, 9, "2003-06-01 08:00:00", "BEN"),
      Record("3", "O'Neil", 5, 1, "", "CARL"),
      Record("4", "check", 3, 5, "2003-06-03 00:00:00", "ANNA"),
  };
  return records;
}

// Returns the ids of matching records joined in Records() order. ANNA is the current user and ANNA
// and CARL form the team, so "OWNER = CURRENT_USER" picks records 1 and 4 and gives "14".
std::string Matching(const std::string& filter) {
  const ZelWfsFilterContext context{"ANNA", {"ANNA", "CARL"}};
  const ZelWfsFilter f(filter, Columns(), context);
  std::string ids;
  for (const ZelWfsRecord& r : Records())
    if (f.Matches(r)) ids += r.id;
  return ids;
}

TEST(WfsFilter, ConditionsSelectTheRowsAUserWouldExpect) {
  struct Case {
    const char* filter;
    const char* ids;
  } cases[] = {
      {"", "1234"},
      {"STATE IN (READY, RUNNING)", "12"},
      {"state in (ready, 2)", "12"},
      {"STATE NOT IN (READY, RUNNING)", "34"},
      {"NOT STATE = SUSPENDED", "124"},
      {"PRIORITY >= 5 AND PRIORITY < 9", "14"},
      {"PRIORITY <> 5", "23"},
      {"PRIORITY != 5 OR NAME = Check", "123"},
      {"NAME = Check", "1"},                            // text compares exactly
      {"NAME = 'O''Neil'", "3"},
      {"OWNER = CURRENT_USER", "14"},
      {"OWNER IN TEAM", "134"},
      {"OWNER IN TEAM AND NOT (STATE = FINISHED OR PRIORITY < 2)", "1"},
      {"RECEIVED < '2003-06-02'", "2"},
      {"RECEIVED >= 2003-06-02", "14"},
      {"RECEIVED IS NULL", "3"},
      {"RECEIVED IS NOT NULL AND RECEIVED < '2003-06-02 10:00:01'", "12"},
      {"NOT RECEIVED > '2003-06-01'", "3"},             // a missing value fails every comparison
  };
  // The filter text goes into each failure message, so a failing case names itself.
  for (const Case& c : cases) {
    EXPECT_EQ(Matching(c.filter), c.ids) << c.filter;
  }
}

// A case passes only if ZelWfsGrammarError is thrown and its message contains the fragment.
// Positions count from 1: in "PRIORITY >> 5" the second '>' is character 11.
TEST(WfsFilter, MalformedFiltersAreRefusedWithThePlace) {
  struct Case {
    const char* filter;
    const char* message;
  } cases[] = {
      {"PRIORITY >> 5", "position 11: a value for PRIORITY expected"},
      {"COLOUR = red", "position 1: 'COLOUR' is not a column"},
      {"STATE = SLEEPING", "'SLEEPING' is not a state"},
      {"PRIORITY = high", "'high' is not a number"},
      {"RECEIVED = '2003-6-1'", "is not a date"},
      {"NAME = 'open", "the quoted text is not closed"},
      {"(STATE = READY", "')' expected"},
      {"STATE = READY)", "unexpected ')'"},
      {"STATE = READY AND", "a condition is missing"},
      {"PRIORITY IN TEAM", "IN TEAM needs a column of user ids"},
      {"PRIORITY = CURRENT_USER", "CURRENT_USER compares with user ids only"},
      {"NAME IS EMPTY", "NULL expected"},
      {"NAME ; DROP", "unexpected character ';'"},
  };
  // Other exception types escape the catch and fail the whole test.
  for (const Case& c : cases) {
    try {
      Matching(c.filter);
      ADD_FAILURE() << "accepted: " << c.filter;
    } catch (const ZelWfsGrammarError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.filter << ": " << e.what();
    }
  }
}

// Sorts a copy and returns the ids in their new order.
std::string Sorted(const std::string& order) {
  std::vector<ZelWfsRecord> records = Records();
  ZelWfsSortOrder(order, Columns()).Sort(records);
  std::string ids;
  for (const ZelWfsRecord& r : records) ids += r.id;
  return ids;
}

TEST(WfsSortOrder, SortsByEachCriterionInTurn) {
  EXPECT_EQ(Sorted(""), "1234");
  // Priority 9 (record 2) comes first, then the two 5s in their original order 1, 4, then priority
  // 1 (record 3).
  EXPECT_EQ(Sorted("PRIORITY DESC"), "2143");            // ties keep their order
  // Within priority 5, record 4 (received 06-03) now precedes record 1 (06-02).
  EXPECT_EQ(Sorted("priority desc, received desc"), "2413");
  // 06-01 (2), 06-02 (1), 06-03 (4), and record 3 has no date.
  EXPECT_EQ(Sorted("RECEIVED"), "2143");                 // missing values last
  // Missing values stay last in descending order too, so record 3 does not move to the front.
  EXPECT_EQ(Sorted("RECEIVED DESC"), "4123");
  EXPECT_EQ(Sorted("STATE DESC"), "3421");
  // "Check", "O'Neil", "Sign", "check": capital letters sort before lower case.
  EXPECT_EQ(Sorted("NAME ASC"), "1324");                 // byte order: upper case first
  // Unknown directions or columns, stray commas and a repeated direction must all be refused.
  for (const char* bad : {"PRIORITY UP", "NOSUCH", "PRIORITY,", ", PRIORITY", "PRIORITY DESC DESC"})
    EXPECT_THROW(Sorted(bad), ZelWfsGrammarError) << bad;
}

}  // namespace
