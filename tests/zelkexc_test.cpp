// Exceptions and contract checks: texts, origins, the message buffer.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "zelkdbg.hpp"
#include "zelkexc.hpp"
#include "zelkstr.hpp"
#include "zeltestcheck.hpp"

namespace {

// Null becomes "<null>" so expectations can tell a null string from an empty one.
std::string S(const ZelString& s) { return s.IsNull() ? "<null>" : std::string(s); }

}  // namespace

TEST(ZelException, FullTextOfAnOSException) {
  const ZelString path("Software\\Halvard\\Orvane\\3.2");
  const ZelOSException e(ZelOrigin("src/posix/zelkprfi.cpp", 120, "ZelProfileImpl::OpenKey"),
                         ZelString("RegOpenKeyEx(") + path + ")", 5, 0);
  // FullText is Text followed by ", Origin=File=…, Line=…, Function=…"; Text stops before the
  // origin.
  EXPECT_EQ(S(e.FullText()),
            "ZelOSException, ServiceName=RegOpenKeyEx(Software\\Halvard\\Orvane\\3.2), "
            "ReturnCode=5, ReasonCode=0, Origin=File=src/posix/zelkprfi.cpp, Line=120, "
            "Function=ZelProfileImpl::OpenKey");
  EXPECT_EQ(S(e.Text()),
            "ZelOSException, ServiceName=RegOpenKeyEx(Software\\Halvard\\Orvane\\3.2), "
            "ReturnCode=5, ReasonCode=0");
  // An OS exception with return code 5 and reason 0 is not transient.
  EXPECT_FALSE(e.IsTransient());
}

TEST(ZelException, TextsOfTheKernelExceptions) {
  // A negative line is printed as given, "Line=-3".
  const ZelOrigin origin("f.cpp", -3, "F");
  struct Case {
    std::function<ZelString()> fullText;
    const char* expected;
  };
  // Each exception is built inside its lambda when the loop calls it. Each kind lists its own
  // field before Origin. A null ZelString prints "<null>", and a default ZelOrigin prints File and
  // Function as "<null>" and Line as 0.
  const Case cases[] = {
      {[&] { return ZelNoDefaultConfigException(origin).FullText(); },
       "ZelNoDefaultConfigException, Origin=File=f.cpp, Line=-3, Function=F"},
      {[&] { return ZelNoSuchConfigException(origin, "CFG9").FullText(); },
       "ZelNoSuchConfigException, ConfigID=CFG9, Origin=File=f.cpp, Line=-3, Function=F"},
      {[&] { return ZelNoSuchConfigException(ZelOrigin(), ZelString()).FullText(); },
       "ZelNoSuchConfigException, ConfigID=<null>, Origin=File=<null>, Line=0, Function=<null>"},
      {[&] { return ZelAssertionException(origin, "x").FullText(); },
       "ZelAssertionException, Condition=x, Origin=File=f.cpp, Line=-3, Function=F"},
      {[&] { return ZelOSException(origin, ZelString(), -1, 7).FullText(); },
       "ZelOSException, ServiceName=<null>, ReturnCode=-1, ReasonCode=7, Origin=File=f.cpp, "
       "Line=-3, Function=F"},
  };
  for (const Case& c : cases) EXPECT_EQ(S(c.fullText()), c.expected);
}

TEST(ZelException, ThrowRaisesACopyOfTheDerivedType) {
  // This holds the line of the next statement, where ZEL_ORIGIN records the origin.
  const long line = __LINE__ + 1;
  const ZelOSException original(ZEL_ORIGIN("Here::There"), "svc", 2, 3);
  try {
    // What is caught has the derived type but another address than original, so zelkThrow throws a
    // copy.
    zelkThrow(original);
    FAIL() << "nothing thrown";
  } catch (const ZelIntException& e) {
    const auto* os = dynamic_cast<const ZelOSException*>(&e);
    ASSERT_NE(os, nullptr);
    EXPECT_NE(os, &original);
    EXPECT_EQ(S(os->ServiceName()), "svc");
    EXPECT_EQ(os->Origin().Line(), line);
    // ZEL_ORIGIN records the file as the path "tests/zelkexc_test.cpp".
    EXPECT_EQ(S(os->Origin().File()), "tests/zelkexc_test.cpp");
    EXPECT_EQ(S(os->Origin().Function()), "Here::There");
  }
}

TEST(ZelContractCheck, MessageFormatsAndOrigin) {
  struct Case {
    void (*check)(const char*, const char*, long);
    const char* function;
    const char* expected;
  };
  const Case cases[] = {
      {zelkRequire, "zelkRequire", "*** Pre-condition failed in a.cpp(12): hkey != 0"},
      {zelkEnsure, "zelkEnsure", "*** Post-condition failed in a.cpp(12): hkey != 0"},
      {zelkInvariant, "zelkInvariant", "*** Invariant failed in a.cpp(12): hkey != 0"},
      {zelkAssert, "zelkAssert", "*** Assertion failed in a.cpp(12): hkey != 0"},
  };
  for (const Case& c : cases) {
    try {
      // The arguments are the condition text, the file and the line, in that order.
      c.check("hkey != 0", "a.cpp", 12);
      ADD_FAILURE() << c.function << " returned";
    } catch (const ZelAssertionException& e) {
      EXPECT_EQ(S(e.Condition()), c.expected);
      // The origin is the checking function, not the failing site.
      EXPECT_EQ(S(e.Origin().Function()), c.function);
      EXPECT_EQ(S(e.Origin().File()), "src/zelkdbg.cpp");
    }
  }
}

TEST(ZelContractCheck, MacrosPassTheConditionSource) {
  const int hkey = 0;
  const long line = __LINE__ + 1;
  // The macro passes the condition as written, this file's path and the line of its own statement.
  const std::string condition = zeltest::ConditionOf([&] { ZEL_REQUIRE(hkey != 0); });
  EXPECT_EQ(condition, "*** Pre-condition failed in tests/zelkexc_test.cpp(" + std::to_string(line) +
                           "): hkey != 0");
  // With ZEL_ASSERT_TEXT, the checked text is the given "shown", not the source "false".
  EXPECT_EQ(zeltest::CheckedText(zeltest::ConditionOf([] { ZEL_ASSERT_TEXT(false, "shown"); })),
            "shown");
  ZEL_REQUIRE(hkey == 0);  // a true condition returns
}

TEST(ZelContractCheck, NullStringPreconditionNamesTheStringModule) {
  try {
    // Length on a null string fails a precondition inside the string module.
    ZelString().Length();
    FAIL() << "no exception";
  } catch (const ZelAssertionException& e) {
    // "*** Pre-condition failed in src/zelkstr.cpp(<line>): !IsNull()"
    const std::string condition = S(e.Condition());
    const std::string head = "*** Pre-condition failed in src/zelkstr.cpp(";
    const std::string tail = "): !IsNull()";
    // The line inside the string module is not fixed, so only the head and tail are compared. This
    // size check makes sure at least one character lies between them, and that middle must be
    // digits only.
    ASSERT_GT(condition.size(), head.size() + tail.size()) << condition;
    EXPECT_EQ(condition.substr(0, head.size()), head);
    EXPECT_EQ(condition.substr(condition.size() - tail.size()), tail);
    const std::string line = condition.substr(head.size(), condition.size() - head.size() - tail.size());
    EXPECT_EQ(line.find_first_not_of("0123456789"), std::string::npos) << line;
    EXPECT_EQ(S(e.Origin().Function()), "zelkRequire");
    // rfind at position 0 tests for a prefix.
    EXPECT_EQ(S(e.FullText()).rfind("ZelAssertionException, Condition=*** Pre-condition", 0), 0u);
  }
}

TEST(ZelContractCheck, LongMessagesAreCutAt719Characters) {
  const std::string longCondition(1000, 'c');
  const std::string condition =
      zeltest::ConditionOf([&] { zelkAssert(longCondition.c_str(), "f.cpp", 1); });
  // The prefix "*** Assertion failed in f.cpp(1): " takes 34 characters, so 685 of the 1000 'c'
  // characters remain.
  EXPECT_EQ(condition.size(), 719u);
  EXPECT_EQ(condition.rfind("*** Assertion failed in f.cpp(1): ccc", 0), 0u);
}
