// zelocierr: Oracle error numbers and texts of the stand-in database.
#include "zelocierr.hpp"

#include <functional>

#include <cstdio>

namespace zeloci {

namespace {

// One entry pairs an error number with its message text.
struct ErrorText {
  int code;
  const char* text;  // "%s" marks where the argument goes
};

// The table is searched in order and the first match wins, so entries need not be sorted. Each
// text has at most one "%s", and 4015's text is the argument alone.
const ErrorText kTexts[] = {
    {1, "unique constraint (%s) violated"},
    {54, "resource busy and acquire with NOWAIT specified or timeout expired"},
    {60, "deadlock detected while waiting for resource"},
    {600, "internal error code, arguments: [%s]"},
    {900, "invalid SQL statement"},
    {901, "invalid CREATE command"},
    {902, "invalid datatype"},
    {904, "%s: invalid identifier"},
    {905, "missing keyword"},
    {906, "missing left parenthesis"},
    {907, "missing right parenthesis"},
    {909, "invalid number of arguments"},
    {911, "invalid character"},
    {917, "missing comma"},
    {918, "column ambiguously defined"},
    {913, "too many values"},
    {922, "missing or invalid option"},
    {924, "missing BY keyword"},
    {927, "missing equal sign"},
    {928, "missing SELECT keyword"},
    {923, "FROM keyword not found where expected"},
    {925, "missing INTO keyword"},
    {926, "missing VALUES keyword"},
    {932, "inconsistent datatypes"},
    {934, "group function is not allowed here"},
    {933, "SQL command not properly ended"},
    {936, "missing expression"},
    {942, "table or view does not exist"},
    {947, "not enough values"},
    {955, "name is already used by an existing object"},
    {959, "tablespace '%s' does not exist"},
    {972, "identifier is too long"},
    {971, "missing SET keyword"},
    {975, "date + date not allowed"},
    {990, "missing or invalid privilege"},
    {1002, "fetch out of sequence"},
    {1007, "variable not in select list"},
    {1008, "not all variables bound"},
    {1012, "not logged on"},
    {1017, "invalid username/password; logon denied"},
    {1031, "insufficient privileges"},
    {1114, "IO error writing block to file (%s)"},
    {1115, "IO error reading block from file (%s)"},
    {1400, "cannot insert NULL into (%s)"},
    {1403, "no data found"},
    {1405, "fetched column value is NULL"},
    {1406, "fetched column value was truncated"},
    {1407, "cannot update (%s) to NULL"},
    {1416, "two tables cannot be outer-joined to each other"},
    {1418, "specified index does not exist"},
    {1426, "numeric overflow"},
    {1430, "column being added already exists in table"},
    {1452, "cannot CREATE UNIQUE INDEX; duplicate keys found"},
    {1455, "converting column overflows integer datatype"},
    {1468, "a predicate may reference only one outer-joined table"},
    {1438, "value larger than specified precision allowed for this column"},
    {1465, "invalid hex number"},
    {1476, "divisor is equal to zero"},
    {1481, "invalid number format model"},
    {1501, "CREATE DATABASE failed"},
    {1543, "tablespace '%s' already exists"},
    {1555, "snapshot too old: rollback segment number  with name \"\" too small"},
    {1578, "ORACLE data block corrupted (%s)"},
    {1653, "unable to extend table"},
    {1719, "outer join operator (+) not allowed in operand of OR or IN"},
    {1722, "invalid number"},
    {1740, "missing double quote in identifier"},
    {1741, "illegal zero-length identifier"},
    {1756, "quoted string not properly terminated"},
    {1758, "table must be empty to add mandatory (NOT NULL) column"},
    {1830, "date format picture ends before converting entire input string"},
    {1821, "date format not recognized"},
    {1839, "date not valid for month specified"},
    {1840, "input value not long enough for date format"},
    {1841, "(full) year must be between -4713 and +9999, and not be 0"},
    {1428, "argument '%s' is out of range"},
    {1898, "too many precision specifiers"},
    {30001, "trim set should have only one character"},
    {1843, "not a valid month"},
    {1847, "day of month must be between 1 and last day of month"},
    {1850, "hour must be between 0 and 23"},
    {1851, "minutes must be between 0 and 59"},
    {1852, "seconds must be between 0 and 59"},
    {1858, "a non-numeric character was found where a numeric was expected"},
    {1861, "literal does not match format string"},
    {1917, "user or role '%s' does not exist"},
    {1918, "user '%s' does not exist"},
    {1920, "user name '%s' conflicts with another user or role name"},
    {1935, "missing user or role name"},
    {1549, "tablespace not empty, use INCLUDING CONTENTS option"},
    {2283, "cannot alter starting sequence number"},
    {2286, "no options specified for ALTER SEQUENCE"},
    {2287, "sequence number not allowed here"},
    {2289, "sequence does not exist"},
    {2290, "check constraint violated"},
    {2291, "integrity constraint violated - parent key not found"},
    {2292, "integrity constraint violated - child record found"},
    {2303, "cannot drop or replace a type with type or table dependents"},
    {2264, "name already used by an existing constraint"},
    {3001, "unimplemented feature"},
    {3115, "unsupported network datatype or representation"},
    {3113, "end-of-file on communication channel"},
    {3114, "not connected to ORACLE"},
    {4002, "INCREMENT must be a non-zero integer"},
    {4004, "MINVALUE must be less than MAXVALUE"},
    {4006, "START WITH cannot be less than MINVALUE"},
    {4007, "MINVALUE cannot be made to exceed the current value"},
    {4008, "START WITH cannot be more than MAXVALUE"},
    {4009, "MAXVALUE cannot be made to be less than the current value"},
    {4010, "the number of values to CACHE must be greater than 1"},
    {4013, "number to CACHE must be less than one cycle"},
    {4015, "%s"},
    {4043, "object %s does not exist"},
    {4067, "not executed, type body \"%s\" does not exist"},
    {6550, "line 1, column %s"},
    {8002, "sequence %s.CURRVAL is not yet defined in this session"},
    {8004, "sequence %s and cannot be instantiated"},
    {12154, "TNS:could not resolve the connect identifier specified"},
    {12899, "value too large for column %s"},
    {24309, "already connected to a server"},
    {24315, "illegal attribute type"},
    {24333, "zero iteration count"},
    {24334, "no descriptor for this position"},
    {24337, "statement handle not prepared"},
    {24338, "statement handle not executed"},
    {24345, "A Truncation or null fetch error occurred"},
    {25156, "old style outer join (+) cannot be used with ANSI joins"},
};

}  // namespace

std::string OraMessage(int code, const std::string& arg) {
  // A number missing from the table still yields a message, with the text "unknown error".
  const char* pattern = "unknown error";
  for (const ErrorText& e : kTexts) {
    if (e.code == code) {
      pattern = e.text;
      break;
    }
  }
  char number[16];
  // The number is zero-padded to five digits: 942 becomes "ORA-00942: " and 12899 stays
  // "ORA-12899: ".
  std::snprintf(number, sizeof number, "ORA-%05d: ", code);
  std::string text = number;
  std::string body = pattern;
  size_t at = body.find("%s");
  // Only the first "%s" is replaced, and an argument given for a text without one is dropped.
  // Ora(904, "X") gives "ORA-00904: X: invalid identifier".
  if (at != std::string::npos) body.replace(at, 2, arg);
  return text + body;
}

// The returned error carries the number for code() and the finished text for what().
OraError Ora(int code, const std::string& arg) { return OraError(code, OraMessage(code, arg)); }

OraError NoDatabase(const std::string& dir) {
  // The standard 12154 text comes first, with the directory that was searched appended in
  // parentheses.
  return OraError(12154, OraMessage(12154) + " (no database in " + dir + ")");
}

void NamingFile(const std::string& file, const std::function<void()>& body) {
  try {
    body();
  } catch (const OraError& e) {
    // Only the three file errors are rewritten. Every other error, and every exception that is not
    // an OraError, leaves through the bare throw unchanged.
    if (e.code() != 1114 && e.code() != 1115 && e.code() != 1578) throw;
    // The new error keeps its number, and its text is the old one followed by ", file " and the
    // file's name.
    throw OraError(e.code(), std::string(e.what()) + ", file " + file);
  }
}

}  // namespace zeloci
