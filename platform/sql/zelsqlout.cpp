// zelsqlout: printing results (see zelsqlout.hpp).
#include "zelsqlout.hpp"

#include <algorithm>
#include <cctype>

namespace {

// Width on a terminal: characters, not bytes (UTF-8 continuation bytes do not count).
size_t Width(const std::string& s) {
  // Counts every byte except UTF-8 continuation bytes (10xxxxxx), so "naïve", which is six bytes,
  // is 5 wide.
  return static_cast<size_t>(std::count_if(s.begin(), s.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

void PrintLine(std::ostream& out, const std::vector<std::string>& cells, const std::vector<size_t>& widths) {
  std::string line;
  for (size_t i = 0; i < cells.size(); ++i) {
    if (i > 0) line += ' ';
    line += cells[i];
    // The last cell gets no padding. Every other cell is padded to its column's width, which must
    // be at least the cell's own width.
    if (i + 1 < cells.size()) line.append(widths[i] - Width(cells[i]), ' ');
  }
  // Drops trailing blanks, such as those left by empty NULL cells at the end. For a line of only
  // blanks, npos + 1 wraps to 0, so the whole line is erased.
  line.erase(line.find_last_not_of(' ') + 1);
  out << line << '\n';
}

std::vector<std::string> Cells(const std::vector<std::optional<std::string>>& row) {
  std::vector<std::string> cells;
  for (const auto& v : row) cells.push_back(v.value_or(""));
  return cells;
}

const char* Plural(long n) { return n == 1 ? "row" : "rows"; }

}  // namespace

void ZelSqlPrintTable(std::ostream& out, const ZelSqlResult& result) {
  std::vector<size_t> widths;
  // Widths start at the heading widths and grow with non-NULL values: heading "ID" with values "7"
  // and "1234" gives 4. Cells beyond the column count are not measured.
  for (const auto& c : result.columns) widths.push_back(Width(c));
  for (const auto& row : result.rows)
    for (size_t i = 0; i < row.size() && i < widths.size(); ++i)
      if (row[i]) widths[i] = std::max(widths[i], Width(*row[i]));
  PrintLine(out, result.columns, widths);
  std::vector<std::string> dashes;
  // Each run of dashes is exactly as wide as its column, so the second line lines up under the
  // headings.
  for (size_t w : widths) dashes.emplace_back(w, '-');
  PrintLine(out, dashes, widths);
  for (const auto& row : result.rows) PrintLine(out, Cells(row), widths);
  long n = static_cast<long>(result.rows.size());
  // Printed after a blank line: "no rows selected." for 0, "1 row selected." for 1, "3 rows
  // selected." for 3.
  out << '\n' << (n == 0 ? "no" : std::to_string(n)) << ' ' << Plural(n) << " selected.\n";
}

void ZelSqlPrintTuples(std::ostream& out, const ZelSqlResult& result) {
  for (const auto& row : result.rows) {
    std::string line;
    for (size_t i = 0; i < row.size(); ++i) {
      if (i > 0) line += '\t';
      line += row[i].value_or("");
    }
    out << line << '\n';
  }
}

void ZelSqlPrintFeedback(std::ostream& out, const std::string& statement, const ZelSqlResult& result) {
  std::string word;
  // Takes the first run of letters, upper-cased, and skips anything before it: " (update t ..."
  // gives "UPDATE".
  for (char c : statement) {
    if (std::isalpha(static_cast<unsigned char>(c)))
      word += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    else if (!word.empty())
      break;
  }
  const char* verb = word == "INSERT" ? "inserted" : word == "UPDATE" ? "updated"
                   : word == "DELETE" ? "deleted" : nullptr;
  // Other statements, and any whose row count is -1 (unknown), print the generic text; an UPDATE
  // of 2 rows prints "2 rows updated.".
  if (verb && result.rowCount >= 0)
    out << result.rowCount << ' ' << Plural(result.rowCount) << ' ' << verb << ".\n";
  else
    out << "Statement processed.\n";
}

namespace {

std::string Padded(const std::string& text, size_t width) {
  // Never truncates: a name longer than the width pushes the rest of the line to the right.
  return text.size() >= width ? text : text + std::string(width - text.size(), ' ');
}

// NUMBER(p,s), NUMBER(38) for an integer, VARCHAR2(n), DATE, ...
std::string DescribedType(const std::vector<std::optional<std::string>>& row) {
  // Fields are read by position: 2 DATA_TYPE, 3 DATA_LENGTH, 4 DATA_PRECISION, 5 DATA_SCALE, so
  // each row needs at least six fields.
  const std::string type = row[2].value_or("");
  const auto text = [&](size_t i) { return row[i].value_or(""); };
  if (type == "NUMBER") {
    // Precision NULL with scale 0 prints NUMBER(38). Precision 10 with scale 2 prints
    // NUMBER(10,2); precision 10 with scale 0 prints NUMBER(10).
    if (!row[4] && text(5) == "0") return "NUMBER(38)";
    if (!row[4]) return "NUMBER";
    return "NUMBER(" + text(4) + (text(5).empty() || text(5) == "0" ? "" : "," + text(5)) + ")";
  }
  if (type == "VARCHAR2" || type == "CHAR" || type == "RAW") return type + "(" + text(3) + ")";
  return type;
}

}  // namespace

void ZelSqlPrintDescription(std::ostream& out, const ZelSqlResult& columns) {
  out << ' ' << Padded("Name", 41) << ' ' << Padded("Null?", 8) << " Type\n";
  out << ' ' << std::string(41, '-') << ' ' << std::string(8, '-') << ' ' << std::string(28, '-') << '\n';
  for (const auto& row : columns.rows) {
    const std::string name = row[0].value_or("");
    // Only NULLABLE "N" prints NOT NULL; any other value leaves the column blank.
    out << ' ' << Padded(name, 41) << ' ' << Padded(row[1].value_or("") == "N" ? "NOT NULL" : "", 8) << ' '
        << DescribedType(row) << '\n';
  }
}
