// The child-process runner that other tests rely on to drive the built programs.
#include <gtest/gtest.h>

#include "zeltestenv.hpp"

TEST(ZelRunProcess, CollectsOutputExitCodeAndEnvironment) {
  ZelProcessOptions opts;
  opts.env["ZEL_PROBE"] = "42";
  opts.input = "from stdin";
  auto r = ZelRunProcess("/bin/sh", {"-c", "cat; echo \" $ZEL_PROBE\"; echo oops >&2; exit 7"}, opts);
  EXPECT_EQ(r.exitCode, 7);
  EXPECT_EQ(r.out, "from stdin 42\n");
  EXPECT_EQ(r.err, "oops\n");
}

TEST(ZelRunProcess, ReportsSignalAndStartFailure) {
  auto r = ZelRunProcess("/bin/sh", {"-c", "kill -SEGV $$"});
  EXPECT_EQ(r.exitCode, -1);
  EXPECT_EQ(r.signal, 11);
  EXPECT_THROW(ZelRunProcess("/nonexistent/program", {}), std::runtime_error);
}
