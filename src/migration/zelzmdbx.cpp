// zelzmdbx: the database branch of the exception tree.
#include "zelzmdbx.hpp"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <initializer_list>
#include <ostream>
#include <string>

namespace {

constexpr unsigned long kDatabaseComponent = 0x8;

// At most max bytes from p, ending early at a NUL byte.
std::string Bounded(const char* p, std::size_t max) {
  const char* nul = static_cast<const char*>(std::memchr(p, '\0', max));
  return std::string(p, nul != nullptr ? static_cast<std::size_t>(nul - p) : max);
}

bool OneOf(std::int32_t code, std::initializer_list<std::int32_t> codes) {
  return std::find(codes.begin(), codes.end(), code) != codes.end();
}

}  // namespace

void ZelOracleOCIException::PrintOn(std::ostream& os) const { os << _szText << '\n'; }

ZelSQLException::ZelSQLException(const ZelOrigin& origin, const ZelSQLCA& sqlca)
    : ZelDBException(origin) {
  std::memcpy(&_sqlca, &sqlca, sizeof _sqlca);
}

ZelString ZelSQLException::MessageText() const {
  // The length field is the runtime's; it never reaches past the text field.
  const std::size_t textLength =
      std::min<std::size_t>(_sqlca.sqlerrm.sqlerrml, sizeof _sqlca.sqlerrm.sqlerrmc);
  return ZelString(Bounded(_sqlca.sqlerrm.sqlerrmc, textLength).c_str());
}

void ZelSQLException::PrintOn(std::ostream& os) const {
  const std::string text(static_cast<const char*>(MessageText()));
  const char* area = reinterpret_cast<const char*>(&_sqlca);
  os << "ZelSQLException, " << "Sqlcode=" << _sqlca.sqlcode << ", "
     << "Sqlerrmc=" << (text.empty() ? std::string("<null>") : text) << ", "
     << "Sqlerrp=" << Bounded(_sqlca.sqlerrp, sizeof _sqlca.sqlerrp) << ", ";
  for (int i = 0; i < 6; ++i) os << "Sqlerrd[" << i << "]=" << _sqlca.sqlerrd[i] << ", ";
  // The warning flags run on into the first bytes of the extension, as they always printed.
  os << "Sqlwarn=" << Bounded(area + offsetof(ZelSQLCA, sqlwarn), 11) << ", "
     << "Sqlext=" << Bounded(area + offsetof(ZelSQLCA, sqlext), 5) << '\n';
}

bool ZelSQLException::IsTransient() const {
  return OneOf(_sqlca.sqlcode,
               {-51, -54, -60, -1575, -1591, -2043, -2049, -2055, -2067, -4021, -12830});
}

bool ZelSQLException::IsLockConflict() const { return OneOf(_sqlca.sqlcode, {-60, -1591, -2049}); }

void zeldbTraceThrow(const ZelException& e, const char* tag) {
  zelkTraceThrow(e, 1, kDatabaseComponent, tag);
}
