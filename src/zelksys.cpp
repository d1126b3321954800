#include "zelksys.hpp"

#include <cstdlib>
#include <map>
#include <string>

#include "zelkdbg.hpp"
#include "zelksysi.hpp"
#include "zelktrc.hpp"

namespace {

// The last text set for each name. The environment points into these texts, so each
// stays alive until a new text for its name has replaced it there.
std::map<std::string, ZelString>& EnvTable() {
  static auto* table = new std::map<std::string, ZelString>;   // outlives every static user
  return *table;
}

}  // namespace

ZelString GetEnv(const ZelString& env) {
  ZEL_REQUIRE(!env.IsNull());
  return ZelString(std::getenv(env));
}

void SetEnv(const ZelString& env, const ZelString& value) {
  ZEL_REQUIRE(!env.IsNull());
  const ZelString text = value.IsNull() ? ZelString(static_cast<const char*>(env))
                                        : env + "=" + value;
  auto& table = EnvTable();
  const std::string name(env);
  auto it = table.find(name);
  if (it != table.end() && it->second == text) return;
  if (int rc = ZelSysPutEnv(const_cast<char*>(static_cast<const char*>(text)))) {
    ZEL_TRACE_FAILED_CALL(3, 0x1, "SetEnv", "_putenv", rc, text);
    return;
  }
  table[name] = text;
}
