// zelsqlout: how the SQL command-line program prints what a query returns.
#ifndef ZELSQLOUT_HPP
#define ZELSQLOUT_HPP

#include <ostream>

#include "zelsqlses.hpp"

// A plain table: the column names, a line of dashes under each, then one line per
// row, every column as wide as its widest value; NULL prints as nothing.
void ZelSqlPrintTable(std::ostream& out, const ZelSqlResult& result);

// Rows only, one line per row, fields separated by a tab; for scripts.
void ZelSqlPrintTuples(std::ostream& out, const ZelSqlResult& result);

// DESCRIBE: the rows of COLUMN_NAME, NULLABLE, DATA_TYPE, DATA_LENGTH, DATA_PRECISION,
// DATA_SCALE as Oracle's command-line tool prints them (Name, Null?, Type).
void ZelSqlPrintDescription(std::ostream& out, const ZelSqlResult& columns);

// What a statement that is not a query did: "3 rows updated.", "Statement processed."
void ZelSqlPrintFeedback(std::ostream& out, const std::string& statement, const ZelSqlResult& result);

#endif
