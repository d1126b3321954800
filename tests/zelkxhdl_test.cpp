// The crash report: a child program crashes and the report it leaves in the trace file
// is read back line by line.
#include <csignal>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "posix/zelkxhdl.hpp"
#include "zelksys.hpp"
#include "zelktrc.hpp"
#include "zeltestenv.hpp"
#include "zeltestregex.hpp"

namespace {

// Splits the text at newlines with getline, so a closing newline adds no empty entry, and a last
// line without one still counts: "a\nb\n" gives two lines.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Describes one crash the child is made to do: the argument it gets, the signal it must die of,
// the text after "Exception code: ", and the least number of stack lines naming the program.
struct CrashCase {
  const char* how;
  int signal;
  const char* codeLine;
  int minOwnFrames;  // frames walked in the program itself (libc keeps no frame pointers)
};

// Lets gtest name a case by its argument alone, such as "segv", in failure output.
void PrintTo(const CrashCase& c, std::ostream* os) { *os << c.how; }

class CrashReportTest : public ::testing::TestWithParam<CrashCase> {};

TEST_P(CrashReportTest, ChildLeavesOneReportInTheTraceFile) {
  const CrashCase& c = GetParam();
  zeltest::TempDir dir;
  // The report is appended: what the trace file held before stays.
  zeltest::WriteFile(dir / "zeltrc.log", "earlier record\n");

  ZelProcessOptions options;
  options.workDir = dir.path().string();
  // The child runs with the temporary folder as its working directory, so its trace file is the
  // zeltrc.log written there.
  ZelProcessResult result = zeltest::RunBin("zelkxhdl_crash", {c.how}, options);
  EXPECT_EQ(result.signal, c.signal) << result.err;

  const std::vector<std::string> lines = Lines(zeltest::ReadFile(dir / "zeltrc.log"));
  // This is an ASSERT rather than an EXPECT because the checks below index lines by fixed
  // position.
  ASSERT_GE(lines.size(), 15u) << zeltest::ReadFile(dir / "zeltrc.log");
  std::size_t i = 0;
  EXPECT_EQ(lines[i++], "earlier record");
  EXPECT_EQ(lines[i++], "------------------- Exception occurred--------------------------------");
  // The line holds the program name, two numbers in parentheses and a timestamp with six
  // fractional digits.
  EXPECT_TRUE(std::regex_match(lines[i++], std::regex(
      R"(Process/Thread: zelkxhdl_crash \( [0-9]+ / [0-9]+ \) on )"
      R"(20[0-9]{2}-[01][0-9]-[0-3][0-9] [0-2][0-9]:[0-5][0-9]:[0-5][0-9]\.[0-9]{6})")))
      << lines[i - 1];
  EXPECT_EQ(lines[i++], std::string("Exception code: ") + c.codeLine);
  // Matches one 64-bit value in lowercase hex; in the fault line below, the abort case passes
  // whatever the line holds.
  const std::string hex16 = "[0-9a-f]{16}";
  // The fault lies in the program's own code: its module and section are named.
  EXPECT_TRUE(std::regex_match(lines[i++], std::regex(
      "Fault address:  0x" + hex16 + " 0x[0-9a-f]{2}:0x[0-9a-f]{8} /.*zelkxhdl_crash")) ||
      std::string(c.how) == "abort") << lines[i - 1];
  EXPECT_EQ(lines[i++], "");
  EXPECT_EQ(lines[i++], "Registers:");
  // Each string is one register row with placeholders for hex digits, which are expanded below.
  const char* regs[] = {"RAX: 0x%   CS: 0x%%   RIP: 0x%   FLG: 0x%%%",
                        "RBX: 0x%   SS: 0x%%   RSP: 0x%   RBP: 0x%",
                        "RCX: 0x%   DS: 0x%%   RSI: 0x%   FS: 0x%%",
                        "RDX: 0x%   ES: 0x%%   RDI: 0x%   GS: 0x%%",
                        "R8:  0x%   R9:  0x%   R10: 0x%   R11: 0x%",
                        "R12: 0x%   R13: 0x%   R14: 0x%   R15: 0x%"};
  // The order of replacement matters: "%%%" first, then "%%", then "%", or the longer marks would
  // be eaten as single ones; "FLG: 0x%%%" becomes "FLG: 0x[0-9a-f]{8}".
  for (std::string pattern : regs) {
    // % stands for 16 hex digits, %% for 4, %%% for 8.
    pattern = std::regex_replace(pattern, std::regex("%%%"), "[0-9a-f]{8}");
    pattern = std::regex_replace(pattern, std::regex("%%"), "[0-9a-f]{4}");
    pattern = std::regex_replace(pattern, std::regex("%"), hex16);
    EXPECT_TRUE(std::regex_match(lines[i], std::regex(pattern))) << lines[i] << " vs " << pattern;
    ++i;
  }
  EXPECT_EQ(lines[i++], "");
  EXPECT_EQ(lines[i++], "Call stack:");
  EXPECT_EQ(lines[i++], " Address   Frame   Logical addr Module");
  // A stack line has address and frame as 16 hex digits each; the segment:offset and module path
  // are optional, so frames outside any known module still match.
  const std::regex frame(hex16 + " " + hex16 + "( [0-9a-f]{4}:[0-9a-f]{8} /.*)?");
  int ownFrames = 0;
  std::size_t frames = 0;
  // The walk stops at the first line that is not a frame, which must then be the end banner.
  for (; i < lines.size() && std::regex_match(lines[i], frame); ++i, ++frames) {
    // Only frames whose line names the program file count; frames in libc do not.
    if (lines[i].find("zelkxhdl_crash") != std::string::npos) ++ownFrames;
  }
  // Crash, Inner and Outer are walked through along the frame pointers.
  EXPECT_GE(ownFrames, c.minOwnFrames);
  EXPECT_GE(frames, 1u);
  // A report cut off right after its frames fails here instead of reading past the end.
  ASSERT_LT(i, lines.size());
  EXPECT_EQ(lines[i++], "------------------- End of Exception --------------------------------");
  // Nothing may follow the end banner, so a second report appended to the file fails here.
  EXPECT_EQ(i, lines.size()) << "written once";
}

// The stack case asks for 100 frames of its own since each recursion adds one; abort asks for
// none; the last argument names each instance after its case, such as "segv".
INSTANTIATE_TEST_SUITE_P(
    Signals, CrashReportTest,
    ::testing::Values(CrashCase{"segv", SIGSEGV, "0xc0000005 ACCESS_VIOLATION", 3},
                      CrashCase{"fpe", SIGFPE, "0xc0000094 INT_DIVIDE_BY_ZERO", 3},
                      CrashCase{"abort", SIGABRT, "0x40000015 FATAL_APP_EXIT", 0},
                      CrashCase{"stack", SIGSEGV, "0xc00000fd STACK_OVERFLOW", 100}),
    [](const ::testing::TestParamInfo<CrashCase>& info) { return std::string(info.param.how); });

// Passing a null new action only reads the current SIGSEGV handling; SA_SIGINFO shows a handler
// that takes the signal info.
TEST(CrashReport, InstalledInEveryProgramOfTheKernel) {
  // This test program never calls into the handler's module either.
  EXPECT_TRUE(ZelCrashReport::IsInstalled());
  struct sigaction current {};
  ASSERT_EQ(sigaction(SIGSEGV, nullptr, &current), 0);
  EXPECT_NE(current.sa_flags & SA_SIGINFO, 0);
}

TEST(CrashReport, SignalsMapToTheNearestCode) {
  struct Case {
    int signal;
    int code;          // si_code
    bool stackFault;
    std::uint32_t expectedCode;
    const char* expectedName;
  };
  // The signals a test cannot cause for real (the crashes above show SEGV, FPE and ABRT).
  const Case cases[] = {
      {SIGBUS, BUS_ADRALN, false, 0x80000002, "DATATYPE_MISALIGNMENT"},
      {SIGBUS, BUS_ADRERR, false, 0xC0000006, "IN_PAGE_ERROR"},
      {SIGILL, ILL_ILLOPC, false, 0xC000001D, "ILLEGAL_INSTRUCTION"},
      {SIGILL, ILL_PRVOPC, false, 0xC0000096, "PRIV_INSTRUCTION"},
      {SIGFPE, FPE_FLTDIV, false, 0xC000008E, "FLT_DIVIDE_BY_ZERO"},
      {SIGFPE, FPE_INTOVF, false, 0xC0000095, "INT_OVERFLOW"},
      {SIGFPE, FPE_FLTINV, false, 0xC0000090, "FLT_INVALID_OPERATION"},
      {SIGTRAP, 0, false, 0xC0000025, "NONCONTINUABLE_EXCEPTION"},
  };
  for (const Case& c : cases) {
    // CodeFor chooses the code from the signal, its si_code and whether the fault hit the stack.
    const ZelCrashReport::Code code = ZelCrashReport::CodeFor(c.signal, c.code, c.stackFault);
    EXPECT_EQ(code.code, c.expectedCode) << c.expectedName;
    EXPECT_STREQ(code.name, c.expectedName) << "signal " << c.signal << ", si_code " << c.code;
  }
}

TEST(CrashReport, FollowsTheTraceFileWhenSettingsLoad) {
  // After LoadSettings the report file follows ZEL_TRACE_FILE with ".log" appended; clearing it
  // brings back "zeltrc.log" for the tests that follow.
  SetEnv("ZEL_TRACE_FILE", "crashfollow");
  ZelTrace::LoadSettings();
  EXPECT_STREQ(ZelCrashReport::FileName(), "crashfollow.log");
  SetEnv("ZEL_TRACE_FILE", "");
  ZelTrace::LoadSettings();
  EXPECT_STREQ(ZelCrashReport::FileName(), "zeltrc.log");
}

}  // namespace
