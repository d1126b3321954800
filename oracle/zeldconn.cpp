// zeldconn: the embedded-SQL connection module.
#include "zeldconn.hpp"

#include <cstring>

#include "oci.h"
#include "zelktrc.hpp"
#include "zelzmdbx.hpp"

static_assert(sizeof(zeloci_sqlca) == sizeof(ZelSQLCA), "the runtime's SQLCA is the 136-byte area");

namespace {

constexpr unsigned long kDatabaseComponent = 0x8;

ZelSQLCA CopyOf(const zeloci_sqlca& runtime) {
  ZelSQLCA sqlca;
  std::memcpy(&sqlca, &runtime, sizeof sqlca);
  return sqlca;
}

}  // namespace

void commit() {
  zeloci_sqlca sqlca{};
  zeloci_commit_default(&sqlca);
  if (sqlca.sqlcode < 0) zeldbThrow(ZelSQLException(ZEL_ORIGIN("commit"), CopyOf(sqlca)), "THROW_SQL");
}

void rollback() {
  zeloci_sqlca sqlca{};
  zeloci_rollback_default(&sqlca);
  // Nobody acts on a failed rollback, but it must not vanish without a trace.
  if (sqlca.sqlcode < 0)
    ZEL_TRACE(1, 0x2, kDatabaseComponent, "rollback",
              "ROLLBACK failed: " << ZelSQLException(ZEL_ORIGIN("rollback"), CopyOf(sqlca)).FullText());
}
