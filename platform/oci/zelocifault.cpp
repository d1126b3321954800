// zelocifault: the fault seam for tests.
#include "zelocifault.hpp"

#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "zelocierr.hpp"

namespace zeloci {

namespace {

long g_statements = 0;

long Number(const char* text) {
  char* end = nullptr;
  long v = std::strtol(text, &end, 10);
  return end != text && v > 0 ? v : 0;
}

}  // namespace

void Fault::BeforeStatement() {
  ++g_statements;
  const char* setting = std::getenv("ZEL_OCI_FAULT_STATEMENT");
  if (!setting || !*setting) return;
  std::string s = setting;
  size_t colon = s.find(':');
  if (colon == std::string::npos) return;
  if (Number(s.substr(0, colon).c_str()) == g_statements) {
    long code = Number(s.substr(colon + 1).c_str());
    if (code > 0) throw Ora(static_cast<int>(code));
  }
}

void Fault::AfterStatement() {
  const char* setting = std::getenv("ZEL_OCI_FAULT_KILL");
  if (setting && *setting && Number(setting) == g_statements) kill(getpid(), SIGKILL);
}

void Fault::BeforeCommit() {
  const char* setting = std::getenv("ZEL_OCI_FAULT_COMMIT");
  if (!setting || !*setting) return;
  long code = Number(setting);
  if (code > 0) throw Ora(static_cast<int>(code));
}

}  // namespace zeloci
