// zelociusr: DDL of users, privileges and tablespaces: CREATE / ALTER USER, GRANT,
// CREATE / DROP TABLESPACE.
#ifndef ZELOCIUSR_HPP
#define ZELOCIUSR_HPP

#include <cstdint>

#include "zelociddl.hpp"

namespace zeloci {

class UserDdl : public DdlStatement {
 public:
  using DdlStatement::DdlStatement;

  void CreateUser();
  void AlterUser();
  void Grant();
  void CreateTablespace();
  void DropTablespace();

 private:
  // n, nK, nM or nG in bytes.
  int64_t Size();
  // The password after IDENTIFIED BY (error when IDENTIFIED is missing); an unquoted one keeps its case.
  std::string IdentifiedBy(int error);
};

}  // namespace zeloci

#endif
