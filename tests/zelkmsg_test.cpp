// Message catalogs: placeholder filling, module lookup, the real catalog's texts.
#include <gtest/gtest.h>

#include <cctype>
#include <clocale>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>

#include "zelkexc.hpp"
#include "zelkmodi.hpp"
#include "zelkmsg.hpp"
#include "zelmsgprobe.hpp"
#include "zeltestenv.hpp"

namespace {

// The first catalog of the process decides the module: the test texts ("zeltst",
// found beside this program) are opened before any test runs.
class FirstCatalog : public ::testing::Environment {
 public:
  void SetUp() override {
    _dir = std::make_unique<zeltest::TempDir>();
    setenv("ZEL_REGISTRY_FILE", zeltest::WriteLanguageRegistry(*_dir).c_str(), 1);
    unsetenv("NLSPATH");
    catalog = std::make_unique<ZelMessageCatalog>("zeltst", 1, 1);
  }
  void TearDown() override { catalog.reset(); }
  static inline std::unique_ptr<ZelMessageCatalog> catalog;

 private:
  std::unique_ptr<zeltest::TempDir> _dir;
};
const auto* const kFirstCatalog = ::testing::AddGlobalTestEnvironment(new FirstCatalog);

const ZelString N;  // a missing parameter

std::string Text(const ZelString& s) { return s.IsNull() ? "<null>" : std::string(s); }

TEST(ZelMessageCatalog, NumberZeroIsEmptyTextNotNotFound) {
  ZelString text = FirstCatalog::catalog->LoadMessage(0);
  ASSERT_FALSE(text.IsNull());
  EXPECT_EQ(Text(text), "");
  EXPECT_EQ(Text(FirstCatalog::catalog->MessageWithParms(0, "x")), "");
}

TEST(ZelMessageCatalog, FillsPlaceholders) {
  struct Case {
    ZelMsgNumber number;
    ZelString p[7];
    std::string expected;
  };
  const std::string p3kept = "one a two %2$s three %3$s\n";
  const Case cases[] = {
      // Placeholders above the highest parameter stay; missing ones below it become empty.
      {1, {"a"}, p3kept},
      {1, {"a", N, "c"}, "one a two  three c\n"},
      {2, {"x"}, "x and again x"},
      // Ascending order over the whole text: p1 brings "%2$s", which p2 then fills.
      {3, {"%2$s!", "B"}, "first B! second B"},
      {4, {"superfluous"}, "no placeholders"},
      {8, {N, N, N, N, N, N, "z"}, "seven z"},
      {999, {"a", N, "c"}, "ZEL00820E Message string not found.\n(999, $1='a', $3='c').\n"},
      {30401, {}, "ZEL00820E Message string not found.\n(30401).\n"},
  };
  for (const Case& c : cases) {
    ZelString text = FirstCatalog::catalog->MessageWithParms(c.number, c.p[0], c.p[1], c.p[2],
                                                             c.p[3], c.p[4], c.p[5], c.p[6]);
    EXPECT_EQ(Text(text), c.expected) << "message " << c.number;
  }
}

// Double-byte parameters are filled in whole, in the text and in a parameter that brings a
// placeholder. Bytes that are no text of the locale reach the message as they are, and the
// placeholders after them are still filled.
TEST(ZelMessageCatalog, FillsDoubleByteTextCharacterByCharacter) {
  ASSERT_NE(std::setlocale(LC_ALL, "zh_CN.GBK"), nullptr) << "locale not generated";
  const char* const middle = "\xd6\xd0";      // one GBK character
  const char* const trailAt = "\x81\x40";     // its second byte is "@"
  struct Case {
    ZelMsgNumber number;
    ZelString p[3];
    std::string expected;
  };
  const Case cases[] = {
      {1, {middle, N, trailAt}, std::string("one ") + middle + " two  three " + trailAt + "\n"},
      {3, {ZelString(middle) + "%2$s", trailAt}, std::string("first ") + middle + trailAt +
                                                    " second " + trailAt},
      // A lead byte without its second byte, then one whose second byte is no trail byte.
      {3, {"a\xd6%2$s", "\x81\x20"}, "first a\xd6\x81\x20 second \x81\x20"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Text(FirstCatalog::catalog->MessageWithParms(c.number, c.p[0], c.p[1], c.p[2])),
              c.expected)
        << "message " << c.number;
  }
  std::setlocale(LC_ALL, "C");
}

TEST(ZelMessageCatalog, CutsLongTextsTo1024Characters) {
  std::string longParm(3000, 'a');
  ZelString text = FirstCatalog::catalog->MessageWithParms(6, longParm.c_str());
  EXPECT_EQ(text.Length(), 1024u);
  // The not-found text is never cut.
  EXPECT_GT(FirstCatalog::catalog->MessageWithParms(999, longParm.c_str()).Length(), 3000u);
}

TEST(ZelMessageCatalog, LaterCatalogsReadTheFirstModule) {
  ZelMessageCatalog kernel("zelkm", 1, 1);  // would be "zelbrenu" if it came first
  EXPECT_EQ(Text(kernel.LoadMessage(4)), "no placeholders");
  EXPECT_TRUE(kernel.LoadMessage(30401).IsNull());
}

TEST(ZelMessageCatalog, StrictCatalogRefusesAMissingParameter) {
  ZelMessageCatalog strict("zeltst", 0, 1);
  EXPECT_THROW(strict.MessageWithParms(1, "a", N, "c"), ZelAssertionException);
  EXPECT_EQ(Text(strict.MessageWithParms(1, "a")), "one a two %2$s three %3$s\n");
}

TEST(ZelMessageTarget, WithoutSourceShowsTheNotFoundText) {
  std::ostringstream out, log;
  ZelMsgStreamOut target(nullptr, &out, &log);
  EXPECT_EQ(Text(target.Message(30401, "p")), "ZEL00820E Message string not found.\n(30401, $1='p').\n");
  EXPECT_EQ(out.str(), "ZEL00820E Message string not found.\n(30401, $1='p').\n");
}

TEST(ZelMsgStreamOut, WritesConsoleAndTimestampedLogAndReplacesMissingStreams) {
  std::ostringstream out, log;
  ZelMsgStreamOut target(FirstCatalog::catalog.get(), &out, &log);
  target.Message(5);
  EXPECT_EQ(out.str(), "crlf line\nnext\n");
  // "<local date> <local time> <text>"
  const std::string text = "crlf line\nnext\n";
  ASSERT_GT(log.str().size(), text.size() + 4) << log.str();
  EXPECT_EQ(log.str().substr(log.str().size() - text.size() - 1), " " + text);
  EXPECT_NE(log.str().find(' '), log.str().size() - text.size() - 1) << "no blank inside the time";

  std::ofstream failed;  // never opened: failed state
  failed.setstate(std::ios::failbit);
  ZelMsgStreamOut nulLog(FirstCatalog::catalog.get(), &out, &failed);
  nulLog.Message(4);
  EXPECT_EQ(out.str(), "crlf line\nnext\nno placeholders");
}

// ---- Module lookup

TEST(ZelModuleImpl, FindsBesideTheExecutableBeforeNlspath) {
  zeltest::TempDir dir;
  // Another "zeltstenu" along NLSPATH: the one beside this program wins.
  std::filesystem::copy_file(zeltest::BinDir() / "zelbrenu.cat", dir / "zeltstenu.cat");
  setenv("NLSPATH", (dir.path().string() + "/%N.cat").c_str(), 1);
  ZelModuleImpl module;
  EXPECT_EQ(module.Load("zeltstenu"), 0);
  unsetenv("NLSPATH");
  EXPECT_EQ(std::filesystem::path(Text(module.Path())).parent_path(),
            zeltest::BuildDir() / "tests");
  char buffer[64];
  int error = -1;
  EXPECT_EQ(module.String(4, buffer, sizeof buffer, &error), 15);
  EXPECT_STREQ(buffer, "no placeholders");
  EXPECT_EQ(error, 0);
  EXPECT_EQ(module.String(4, buffer, 6, &error), 5);  // cut to the buffer
  EXPECT_STREQ(buffer, "no pl");
  EXPECT_EQ(module.String(777, buffer, sizeof buffer, &error), 0);
  EXPECT_NE(error, 0);
  EXPECT_STREQ(buffer, "");
}

TEST(ZelModuleImpl, FollowsNlspathPatternsIncludingTheWindowsForm) {
  zeltest::TempDir dir;
  std::filesystem::copy_file(zeltest::BuildDir() / "tests" / "zeltstenu.cat", dir / "zelnlsenu.cat");
  const std::string patterns[] = {
      "/nonexistent/%N.cat:" + dir.path().string() + "/%N.cat",
      // The driver's prefix as written on Windows: ';' separates, '\' is a folder, ".cat" is implied.
      ".\\%N;" + dir.path().string() + "\\%N",
  };
  for (const std::string& nlspath : patterns) {
    setenv("NLSPATH", nlspath.c_str(), 1);
    ZelModuleImpl module;
    EXPECT_EQ(module.Load("zelnlsenu"), 0) << nlspath;
    EXPECT_EQ(Text(module.Path()), (dir / "zelnlsenu.cat").string());
  }
  unsetenv("NLSPATH");
  ZelModuleImpl missing;
  EXPECT_EQ(missing.Load("zelnlsenu"), 2);
  EXPECT_FALSE(missing.IsLoaded());
}

// ---- A fresh process: the first Open decides

TEST(ZelMessageCatalogProcess, MissingModuleThrowsLoadLibraryWithTheSystemCode) {
  auto run = zeltest::RunProbe("zelnone", {"30401"});
  EXPECT_EQ(run.result.exitCode, 3);
  EXPECT_EQ(run.result.out.rfind("ZelOSException LoadLibrary(zelnoneenu.cat not found in: ", 0), 0u)
      << run.result.out;
  EXPECT_NE(run.result.out.find(") 2\n"), std::string::npos) << run.result.out;
}

TEST(ZelMessageCatalogProcess, KernelCatalogReadsZelbrPlusTheLanguage) {
  const std::string nlspath = (zeltest::BinDir() / "%N.cat").string();
  // Found through NLSPATH (the probe's own folder has no zelbrenu.cat).
  auto run = zeltest::RunProbe("zelkm", {"30401"}, {{"NLSPATH", nlspath}});
  EXPECT_EQ(run.result.exitCode, 0) << run.result.out << run.result.err;
  EXPECT_EQ(run.result.err.rfind("ZEL30401E ", 0), 0u) << run.result.err;
  EXPECT_EQ(run.log, run.result.err);

  // Another installation language names another module, which does not exist.
  zeltest::TempDir dir;
  auto german = zeltest::RunProbe(
      "zelkm", {"30401"},
      {{"NLSPATH", nlspath}, {"ZEL_REGISTRY_FILE", zeltest::WriteLanguageRegistry(dir, "deu").string()}});
  EXPECT_EQ(german.result.out.rfind("ZelOSException LoadLibrary(zelbrdeu.cat not found in: ", 0), 0u)
      << german.result.out;
}

TEST(ZelMessageCatalogProcess, FindsTheCatalogBesideTheExecutable) {
  zeltest::TempDir dir;
  std::filesystem::copy_file(zeltest::BuildDir() / "tests" / "zelkmsgprobe", dir / "zelkmsgprobe");
  std::filesystem::copy_file(zeltest::BinDir() / "zelbrenu.cat", dir / "zelbrenu.cat");
  auto run = zeltest::RunProbe("zelkm", {"30455"}, {}, dir / "zelkmsgprobe");
  EXPECT_EQ(run.result.exitCode, 0) << run.result.out;
  EXPECT_EQ(run.result.err.rfind("ZEL30455E ", 0), 0u) << run.result.err;
}

// ---- The utility's catalog

struct Documented {
  ZelMsgNumber number;
  int count;
};

// Every message number of docs/messages.md with its parameter count.
std::vector<Documented> DocumentedMessages() {
  std::vector<Documented> list;
  std::ifstream doc(zeltest::SourceDir() / "docs" / "messages.md");
  // "| 30418 | 4 | ..."
  std::string line;
  while (std::getline(doc, line)) {
    if (line.size() < 14 || line.compare(0, 2, "| ") != 0 || line.compare(7, 3, " | ") != 0 ||
        line.compare(11, 2, " |") != 0 || !std::isdigit(static_cast<unsigned char>(line[10])) ||
        line.find_first_not_of("0123456789", 2) != 7) {
      continue;
    }
    list.push_back({std::stoul(line.substr(2, 5)), line[10] - '0'});
  }
  return list;
}

TEST(ZelbrenuCatalog, HasATextForEveryDocumentedNumberWithItsParameters) {
  ZelModuleImpl module;
  ASSERT_EQ(module.Load((zeltest::BinDir() / "zelbrenu").c_str()), 0);
  auto documented = DocumentedMessages();
  ASSERT_GE(documented.size(), 45u);
  std::set<ZelMsgNumber> seen;
  for (const Documented& d : documented) {
    EXPECT_TRUE(seen.insert(d.number).second) << d.number << " listed twice";
    char buffer[2048];
    int error = 0;
    int length = module.String(d.number, buffer, sizeof buffer, &error);
    ASSERT_GT(length, 0) << "no text for " << d.number;
    EXPECT_LT(length, 1024) << d.number;
    std::string text(buffer);
    for (int n = 1; n <= 7; ++n) {
      bool present = text.find("%" + std::to_string(n) + "$s") != std::string::npos;
      // 30418 leaves out its third parameter, the start of the first.
      bool expected = n <= d.count && !(d.number == 30418 && n == 3);
      EXPECT_EQ(present, expected) << d.number << " and %" << n << "$s";
    }
    EXPECT_EQ(text.find('\\'), std::string::npos) << d.number << " keeps an escape";
  }
  // Texts that stand on their own carry their number.
  for (ZelMsgNumber n : {24240ul, 24170ul, 30418ul, 33064ul, 30460ul}) {
    char buffer[1024];
    int error = 0;
    module.String(n, buffer, sizeof buffer, &error);
    EXPECT_EQ(std::string(buffer).rfind("ZEL" + std::to_string(n), 0), 0u) << buffer;
  }
}

TEST(ZelbrenuCatalog, UsageTextNamesEveryOption) {
  ZelModuleImpl module;
  ASSERT_EQ(module.Load((zeltest::BinDir() / "zelbrenu").c_str()), 0);
  std::string usage;
  for (ZelMsgNumber n : {30468, 30420, 30466, 30421, 30422, 30426}) {
    char buffer[1024];
    int error = 0;
    module.String(n, buffer, sizeof buffer, &error);
    usage += buffer;
  }
  usage += "    -f  enable requested action for a Service Pack \n";  // the driver's literal line
  for (ZelMsgNumber n : {30423, 30424, 30425}) {
    char buffer[1024];
    int error = 0;
    module.String(n, buffer, sizeof buffer, &error);
    usage += buffer;
  }
  for (char option : std::string("cdefhilnptuy")) {
    EXPECT_NE(usage.find(std::string("\n    -") + option + ' '), std::string::npos) << option;
  }
  EXPECT_NE(usage.find("\n    @file "), std::string::npos);
  std::istringstream lines(usage);
  std::string line;
  while (std::getline(lines, line)) EXPECT_LE(line.size(), 80u) << line;
}

TEST(ZelbrenuCatalog, DiagnosticMessageShowsTheDatabaseTextAndTheStatement) {
  const std::string nlspath = (zeltest::BinDir() / "%N.cat").string();
  auto run = zeltest::RunProbe(
      "zelkm", {"30418=ORA-00942: table or view does not exist=942=ORA-00942=SELECT X FROM T"},
      {{"NLSPATH", nlspath}});
  EXPECT_EQ(run.result.err.rfind("ZEL30418E ", 0), 0u) << run.result.err;
  EXPECT_NE(run.result.err.find("(error number 942)"), std::string::npos) << run.result.err;
  EXPECT_NE(run.result.err.find("\nORA-00942: table or view does not exist\nLast SQL statement, if any: "
                                "SELECT X FROM T\n"),
            std::string::npos)
      << run.result.err;
}

}  // namespace
