// The console and log message mirror of zelzm340.
#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <sstream>

#include "zelkmsg.hpp"
#include "zelmsgprobe.hpp"
#include "zeltestconsole.hpp"
#include "zelzmmsm.hpp"

namespace {

using zeltest::Console;

class Mirror : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    _dir = new zeltest::TempDir;
    setenv("ZEL_REGISTRY_FILE", zeltest::WriteLanguageRegistry(*_dir).c_str(), 1);
    unsetenv("ZEL_CONSOLE_CODEPAGE");
    _catalog = new ZelMessageCatalog("zeltst", 1, 1);  // beside this program
  }
  static void TearDownTestSuite() {
    delete _catalog;
    delete _dir;
  }
  static inline zeltest::TempDir* _dir = nullptr;
  static inline ZelMessageCatalog* _catalog = nullptr;

  std::ostringstream _log;
};

TEST_F(Mirror, EchoOffWritesToTheLogOnlyUntilSwitchedBackOn) {
  Console console;
  ZelMsgStreamMirror mirror(_catalog, &_log);
  EXPECT_TRUE(mirror._bEchoConsole);
  mirror._bEchoConsole = false;
  mirror.Message(4);
  mirror.NewLine();
  mirror._bEchoConsole = true;
  mirror.Message(3, "a", "b");
  mirror.DisplayMessage("literal");  // no line end of its own: the next text follows directly
  mirror.NewLine();
  EXPECT_EQ(console.Text(), "first a second bliteral\n");
  EXPECT_EQ(_log.str(), "no placeholders\nfirst a second bliteral\n");
}

TEST_F(Mirror, RemovesCarriageReturnsAndShowsNullAsText) {
  Console console;
  ZelMsgStreamMirror mirror(_catalog, &_log);
  EXPECT_EQ(std::string(mirror.Message(5)), "crlf line\nnext\n");
  mirror.DisplayMessage(ZelString());
  EXPECT_EQ(console.Text(), "crlf line\nnext\n<null>");
  EXPECT_EQ(_log.str(), "crlf line\nnext\n<null>");
}

TEST_F(Mirror, FlushesEachTextToTheLogFile) {
  zeltest::TempDir dir;
  std::ofstream log(dir / "zelzm340.log", std::ios::app);
  Console console;
  ZelMsgStreamMirror mirror(_catalog, &log);
  mirror.Message(7, "one");
  // Complete on disk while the stream is still open.
  EXPECT_EQ(zeltest::ReadFile(dir / "zelzm340.log"), "text: one\n");
  mirror.NewLine();
  EXPECT_EQ(zeltest::ReadFile(dir / "zelzm340.log"), "text: one\n\n");
}

// ---- Code pages, each in a fresh process (the code pages are process-wide)

TEST(MirrorCodePages, LogKeepsTheProcessCodePageConsoleGetsItsOwn) {
  // ISO-8859-1 process, UTF-8 console: "été".
  auto run = zeltest::RunProbe("zeltst", {"7=\xE9t\xE9"},
                               {{"LC_ALL", "en_US.ISO-8859-1"}, {"ZEL_CONSOLE_CODEPAGE", "1208"}});
  ASSERT_EQ(run.result.exitCode, 0) << run.result.out;
  EXPECT_EQ(run.log, "text: \xE9t\xE9\n");
  EXPECT_EQ(run.result.err, "text: \xC3\xA9t\xC3\xA9\n");
}

TEST(MirrorCodePages, Console932IsConvertedAs943) {
  // Hiragana "a" and the yen sign in UTF-8 become 0x82 0xA0 and 0x5C in 943; 942, which a
  // converter would take for 932, has no yen sign and substitutes it.
  auto run = zeltest::RunProbe("zeltst", {"7=\xE3\x81\x82\xC2\xA5"}, {{"ZEL_CONSOLE_CODEPAGE", "932"}});
  ASSERT_EQ(run.result.exitCode, 0) << run.result.out;
  EXPECT_EQ(run.result.err, "text: \x82\xA0\x5C\n");
  EXPECT_EQ(run.log, "text: \xE3\x81\x82\xC2\xA5\n");
}

TEST(MirrorCodePages, TextThatIsNoTextOfTheProcessCodePageIsShownAsItIs) {
  // A stray byte in a UTF-8 process: the message reaches console and log, and the run goes on.
  auto run = zeltest::RunProbe("zeltst", {"7=a\xFF" "b", "4"}, {{"ZEL_CONSOLE_CODEPAGE", "819"}});
  EXPECT_EQ(run.result.exitCode, 0) << run.result.err;
  EXPECT_EQ(run.result.err, "text: a\xFF" "b\nno placeholders");
  EXPECT_EQ(run.log, run.result.err);
}

TEST(MirrorCodePages, UnusableConsoleCodePageWarnsOnceThenWritesUnconverted) {
  const std::string nlspath = (zeltest::BinDir() / "%N.cat").string();
  auto run = zeltest::RunProbe("zelkm", {"30455", "30506=\xC3\xA9"},
                               {{"NLSPATH", nlspath}, {"ZEL_CONSOLE_CODEPAGE", "9999"}});
  ASSERT_EQ(run.result.exitCode, 0) << run.result.out;
  const std::string& console = run.result.err;
  std::string::size_type warning = console.find("ZEL24240W");
  ASSERT_NE(warning, std::string::npos) << console;
  EXPECT_EQ(console.find("ZEL24240W", warning + 1), std::string::npos) << "warned twice";
  EXPECT_NE(console.find("code page 1208 "), std::string::npos) << console;
  // The message that met the failure and the next one are still shown, unconverted.
  EXPECT_NE(console.find("ZEL30455E"), std::string::npos);
  EXPECT_NE(console.find("ZEL30506I Database name taken from the configuration profile: \xC3\xA9\n"), std::string::npos);
  EXPECT_EQ(run.log, console);
}

}  // namespace
