// Catching the kernel's contract checks in tests.
#ifndef ZELTESTCHECK_HPP
#define ZELTESTCHECK_HPP

#include <gtest/gtest.h>

#include <string>

#include "zelkexc.hpp"

namespace zeltest {

// The condition text of the ZelAssertionException that f raises ("" and a
// test failure when it raises none).
template <class F>
std::string ConditionOf(F&& f) {
  try {
    f();
  } catch (const ZelAssertionException& e) {
    return static_cast<const char*>(e.Condition());
  }
  ADD_FAILURE() << "no ZelAssertionException";
  return "";
}

// The condition's tail after the "*** ... failed in file(line): " prefix.
inline std::string CheckedText(const std::string& condition) {
  const auto at = condition.find("): ");
  return at == std::string::npos ? condition : condition.substr(at + 3);
}

}  // namespace zeltest

#endif
