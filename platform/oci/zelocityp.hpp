// zelocityp: DDL of object types. A type body is accepted only when its methods
// have native implementations (zelocitwf).
#ifndef ZELOCITYP_HPP
#define ZELOCITYP_HPP

#include <utility>

#include "zelociddl.hpp"

namespace zeloci {

class TypeDdl : public DdlStatement {
 public:
  using DdlStatement::DdlStatement;

  void CreateType(bool orReplace);
  void AlterType();
  void CreateTypeBody(bool orReplace);
  void Drop();  // DROP TYPE

 private:
  // AS OBJECT (attributes, methods) [NOT] FINAL, into type.
  void ParseObjectSpec(Catalog::TypeRecord& type);
  // The methods a body defines (name, static) after checking its block structure.
  std::vector<std::pair<std::string, bool>> BodyMethods(size_t from);
  void BindBody(const Catalog::TypeRecord& type, const std::vector<std::pair<std::string, bool>>& methods);
};

}  // namespace zeloci

#endif
