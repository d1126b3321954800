// zelocitbl: DDL of tables, views and indexes: CREATE TABLE (columns, constraints,
// AS query), ALTER TABLE ADD / DROP COLUMN, CREATE VIEW, CREATE INDEX, DROP, TRUNCATE.
#ifndef ZELOCITBL_HPP
#define ZELOCITBL_HPP

#include "zelociddl.hpp"

namespace zeloci {

class TableDdl : public DdlStatement {
 public:
  using DdlStatement::DdlStatement;

  void CreateTable();
  void CreateView(bool orReplace);
  void CreateIndex(bool unique);
  void AlterTable();
  void Drop();  // TABLE, VIEW or INDEX
  void Truncate();

 private:
  // One column of CREATE TABLE or ALTER TABLE ... ADD as the engine declares it.
  std::string ColumnDef(const std::string& owner);
  // The (length) after a character type; fallback when there is none and none is required.
  int64_t TypeLength(bool required, int64_t fallback);
  // The engine's type for the column's Oracle type, with the checks that keep its values Oracle's.
  std::string ColumnType(const std::string& owner, const std::string& column, std::vector<std::string>& checks);
  // True when the column definition starting at token from has a DEFAULT.
  bool HasDefault(size_t from) const;
  std::string TableConstraint(const std::string& owner);
  // (col [ASC|DESC], ...)
  std::string NameList();
  std::string OptionalTablespace();
  // Records the indexes that the correlated subqueries of the view query tokens[from, to) need.
  void WishViewIndexes(const std::string& owner, const std::string& view, size_t from, size_t to);
  // Adds the columns of ALTER TABLE ... ADD to a table that has rows.
  void AddColumns(const std::string& owner, const std::string& name, const std::vector<std::string>& defs);

  // A column being added: every row the table has gets value, so its checks hold for
  // all of them exactly when they hold for value.
  struct AddedColumn {
    std::string name;
    std::string value = "NULL";
    std::vector<std::string> checks;
    bool notNull = false;  // declared NOT NULL (with a default)
  };
  // DEFAULT, NOT NULL, keys, checks and references after a column's type; the column's
  // definition began at token start.
  std::string ColumnConstraints(const std::string& owner, size_t start, AddedColumn& added);
  // ALTER TABLE ... ADD COLUMN def of one column; a default the engine cannot add (SYSDATE)
  // is computed once for the rows there are and kept for the rows to come.
  void AddColumn(const std::string& owner, const std::string& name, const std::string& def,
                 const AddedColumn& column, bool hasRows);

  bool _adding = false;         // ALTER TABLE ... ADD
  bool _addsMandatory = false;  // it adds a NOT NULL column without a default
  std::vector<AddedColumn> _added;
};

}  // namespace zeloci

#endif
