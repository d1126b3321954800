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
long g_prepares = 0;

long Number(const char* text) {
  char* end = nullptr;
  long v = std::strtol(text, &end, 10);
  return end != text && v > 0 ? v : 0;
}

// The error number of a "N:ORA" setting of variable when count is N, else 0.
int NthError(const char* variable, long count) {
  const char* setting = std::getenv(variable);
  if (!setting || !*setting) return 0;
  std::string s = setting;
  size_t colon = s.find(':');
  if (colon == std::string::npos || Number(s.substr(0, colon).c_str()) != count) return 0;
  return static_cast<int>(Number(s.substr(colon + 1).c_str()));
}

// The error number of an "ORA" setting of variable, else 0.
int Error(const char* variable) {
  const char* setting = std::getenv(variable);
  return setting && *setting ? static_cast<int>(Number(setting)) : 0;
}

}  // namespace

void Fault::BeforeStatement() {
  if (const int code = NthError("ZEL_OCI_FAULT_STATEMENT", ++g_statements)) throw Ora(code);
}

int Fault::PrepareError() { return NthError("ZEL_OCI_FAULT_PREPARE", ++g_prepares); }

void Fault::BeforeSessionEnd() {
  if (const int code = Error("ZEL_OCI_FAULT_SESSION_END")) throw Ora(code);
}

void Fault::AfterStatement() {
  const char* setting = std::getenv("ZEL_OCI_FAULT_KILL");
  if (setting && *setting && Number(setting) == g_statements) kill(getpid(), SIGKILL);
}

void Fault::BeforeCommit() {
  if (const int code = Error("ZEL_OCI_FAULT_COMMIT")) throw Ora(code);
}

}  // namespace zeloci
