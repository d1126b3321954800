// The trace facility on real files. Settings and the trace file are process-wide and loaded
// once, so each case runs this program again as a child ("--child <scenario>") with its own
// environment and working directory, and then reads what the child left behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "zelkprf.hpp"
#include "zelktrc.hpp"
#include "zelktrcb.hpp"
#include "zeltestenv.hpp"

namespace fs = std::filesystem;

// ---------------------------------------------------------------- child side

namespace {

// Criteria with a byte that is no UTF-8: reading them as text fails in a UTF-8 locale.
const char* const kUnreadableCriteria = "1,FFFF,\xff" "0000001";

void PrintState() {
  // The parent compares this line character for character, so the masks are printed in lowercase
  // hex without padding.
  std::printf("level=%lu categories=%lx components=%lx file=%s\n", ZelTrace::Level(),
              ZelTrace::CategoryMask(), ZelTrace::ComponentMask(),
              static_cast<const char*>(ZelTrace::FileName()));
}

// Levels 0 to 12 of general records, then an error record of the utility's component.
void Probe() {
  // Levels 10 to 12 lie above any level the criteria in these tests select, so they show where the
  // level cut-off falls.
  for (unsigned long level = 0; level <= 12; ++level) {
    ZEL_TRACE(level, 0x40, 0x1, "Probe", "level " << level);
  }
  ZEL_TRACE(0, 0x2, 0x1000000, "Probe", "error record");
  PrintState();
}

// Writes without the IsOn test, so every record shows, whatever its level.
void Layout() {
  // Settings are loaded explicitly because these records go straight to Write instead of through
  // the ZEL_TRACE macro.
  ZelTrace::LoadSettings();
  ZelTrace::Write("src/zelkprf.cpp", 88, "ZelProfileImpl::Find", 3, 0x4, 0x8, "first");
  ZelTrace::Write("/abs/dir/x.cpp", 12345, "int Foo::Bar(int a, long b) const", 9, 0x1,
                  0x1000000, "second");
  ZelTrace::Write("a_much_longer_file_name.cpp", 7, "", 1, 0x400, 0x4000000, ZelString());
  // A 1000-character function name and a category and component of 0x3 (two bits each) test how
  // the layout handles overlong names and codes matching no single entry.
  ZelTrace::Write("y.cpp", 1, std::string(1000, 'f').c_str(), 1, 0x3, 0x3, "wide");
}

void Reload() {
  ZEL_TRACE(5, 0x40, 0x1, "Reload", "before");
  // Removing the criteria before the reload is the case under test; the parent expects the masks
  // from before to remain.
  unsetenv("ZEL_TRACE_CRITERIA");
  ZelTrace::LoadSettings();
  ZEL_TRACE(5, 0x40, 0x1, "Reload", "after");
  PrintState();
}

// count records of about size bytes each, numbered from 0.
void Flood(int count, int size) {
  // The zero-padded number "#%05d " lets the parent find where each file starts and check that no
  // record is lost across a rotation.
  const std::string padding(static_cast<std::size_t>(size), 'x');
  for (int i = 0; i < count; ++i) {
    char number[16];
    std::snprintf(number, sizeof number, "#%05d ", i);
    ZEL_TRACE(1, 0x40, 0x1, "Flood", number << padding);
  }
  PrintState();
}

void Scope() {
  {
    // The scope writes an entry record when created and an exit record when destroyed at the
    // closing brace, around the record written inside it.
    ZelTraceScope scope("src/zelkstr.cpp", 42, "ZelString::LengthChar()", 9, 0x1);
    ZEL_TRACE(9, 0x40, 0x1, "ZelString::LengthChar()", "inside");
  }
  PrintState();
}

// Destroyed after the trace facility's own statics: records written then must be dropped.
struct LateWriter {
  bool armed = false;
  ~LateWriter() {
    // Only the "exit" scenario arms the writer, so other runs of this program, and the parent, do
    // nothing in its destructor.
    if (!armed) return;
    // Printed to stderr because the parent looks for "late IsOn=0" there, which shows the facility
    // refuses records after its own statics are gone.
    std::fprintf(stderr, "late IsOn=%d\n", ZelTrace::IsOn(0, 0x40, 0x1) ? 1 : 0);
    ZEL_TRACE(0, 0x40, 0x1, "LateWriter", "after exit");
  }
} g_lateWriter;

void AtExit() {
  // Arming and one record before main returns; the record below in the destructor must not reach
  // the file.
  g_lateWriter.armed = true;
  ZEL_TRACE(0, 0x40, 0x1, "AtExit", "before exit");
  PrintState();
}

// Settings from the default configuration's profile, then from another one made current.
void Config() {
  ZEL_TRACE(3, 0x40, 0x1, "Config", "from the default configuration");
  PrintState();
  // The name is given in lowercase while the profile section is "TEST"; the second PrintState must
  // show TEST's settings without an explicit LoadSettings call.
  ZelProfile::CurrentConfig("test");
  ZEL_TRACE(9, 0x40, 0x1000000, "Config", "from configuration TEST");
  PrintState();
}

// A reload in the user's locale whose criteria are not text of it: the previous settings stay
// and records go on being written.
void BadReload() {
  // An empty locale name adopts the locale from the environment, which the parent sets to C.UTF-8,
  // so the criteria byte becomes invalid text.
  std::setlocale(LC_ALL, "");
  ZEL_TRACE(5, 0x40, 0x1, "BadReload", "before");
  setenv("ZEL_TRACE_CRITERIA", kUnreadableCriteria, 1);
  ZelTrace::LoadSettings();
  ZEL_TRACE(5, 0x40, 0x1, "BadReload", "after");
  PrintState();
}

int RunChild(const std::vector<std::string>& args) {
  // The first argument selects the scenario; "flood" also needs a count and a record size, and
  // at() throws if either is missing.
  const std::string& scenario = args.at(0);
  if (scenario == "probe") Probe();
  else if (scenario == "layout") Layout();
  else if (scenario == "reload") Reload();
  else if (scenario == "flood") Flood(std::stoi(args.at(1)), std::stoi(args.at(2)));
  else if (scenario == "scope") Scope();
  else if (scenario == "exit") AtExit();
  else if (scenario == "config") Config();
  else if (scenario == "badreload") BadReload();
  else if (scenario == "name") std::printf("%s\n", static_cast<const char*>(ZelTrace::FileName()));
  else return 2;
  // Any unknown scenario returns 2 instead; the parent expects exit code 0, so a misspelt scenario
  // fails the test.
  return 0;
}

// ---------------------------------------------------------------- parent side

const char* const kTraceVariables[] = {"ZEL_TRACE_CRITERIA", "ZEL_SHORT_TRACES",
                                       "ZEL_SPLIT_TRACES",   "ZEL_FLIP_FLOP_TRACES",
                                       "ZEL_TRACE_FILE",     "ZEL_TRACE_FILE_SIZE",
                                       "ZEL_DEFAULT_CONFIGURATION", "ZEL_REGISTRY_ROOT"};

class ZelTraceTest : public ::testing::Test {
 protected:
  // Runs a scenario in the scratch folder with exactly the given trace settings.
  ZelProcessResult Child(const std::vector<std::string>& args,
                         const std::map<std::string, std::string>& env = {}) {
    // Running in the scratch folder means relative trace file names are created inside _dir, where
    // Files and Lines look.
    ZelProcessOptions options;
    options.workDir = _dir.path().string();
    // Every trace variable is removed from the child so that the parent's own environment cannot
    // change the results.
    for (const char* name : kTraceVariables) options.unsetEnv.push_back(name);
    // The registry file path points into the fresh scratch folder where nothing is written, so no
    // profile supplies settings.
    options.env["ZEL_REGISTRY_FILE"] = (_dir / "no-registry.reg").string();
    options.env["TZ"] = "UTC0";
    for (const auto& [name, value] : env) options.env[name] = value;
    std::vector<std::string> argv = {"--child"};
    argv.insert(argv.end(), args.begin(), args.end());
    // The child is this same test program, re-entered through main's "--child" branch.
    ZelProcessResult r = ZelRunProcess(fs::canonical("/proc/self/exe").string(), argv, options);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return r;
  }

  std::vector<std::string> Files() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(_dir.path()))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  std::vector<std::string> Lines(const std::string& name) const {
    std::vector<std::string> lines;
    // Each line keeps its '\n' so that expected texts can end with it.
    const std::string text = zeltest::ReadFile(_dir / name);
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
      lines.push_back(text.substr(start, end - start + 1));
    // If the file does not end in '\n', a record was cut off, and start stops short of the end.
    EXPECT_EQ(start, text.size()) << "the file ends inside a record";
    return lines;
  }

  zeltest::TempDir _dir;
};

// The 26 characters of local time that begin every record ("9" stands for a digit).
bool StartsWithTime(const std::string& line) {
  // 26 characters long, so AfterTime can drop exactly that many; only the digit positions and
  // punctuation are checked, not the actual time.
  const std::string shape = "9999-99-99, 99:99:99.999, ";
  if (line.size() < shape.size()) return false;
  for (std::size_t i = 0; i < shape.size(); ++i) {
    const bool digit = line[i] >= '0' && line[i] <= '9';
    if (shape[i] == '9' ? !digit : line[i] != shape[i]) return false;
  }
  return true;
}

std::string AfterTime(const std::string& line) {
  EXPECT_TRUE(StartsWithTime(line)) << line;
  return line.substr(26);
}

std::string Ids(long pid) {
  char buffer[32];
  // The single-threaded child shows its process id in both fields, each padded to at least four
  // columns.
  std::snprintf(buffer, sizeof buffer, "(%4ld-%4ld), ", pid, pid);
  return buffer;
}

long ChildPid(const std::string& line) {
  const std::size_t open = line.find("zelktrc_test(");
  // Reads the number following the program name and "(", which is the first id field of the
  // record.
  return std::atol(line.c_str() + open + std::strlen("zelktrc_test("));
}

}  // namespace

TEST_F(ZelTraceTest, WithoutSettingsNothingIsWrittenAndNoFileCreated) {
  // With no criteria the level and both masks are 0, and nothing passes. The trace file is also
  // never created, so it must be opened only when a record is written.
  const ZelProcessResult r = Child({"probe"});
  EXPECT_EQ(r.out, "level=0 categories=0 components=0 file=zeltrc.log\n");
  EXPECT_TRUE(Files().empty());
}

TEST_F(ZelTraceTest, CriteriaSelectLevelsCategoriesAndComponents) {
  struct Case {
    const char* criteria;
    const char* state;
    std::vector<std::string> texts;
  };
  // "9,FFFF,FFFFFFFF" passes levels 0 to 9 and the error record, and drops levels 10 to 12. In the
  // second case the component mask 1 excludes the error record's 0x1000000. A category field must
  // have four hex digits. A level field of 11 digits and a mask of 9 digits are each ignored,
  // leaving their defaults of 0 while the valid field in between is kept.
  const Case cases[] = {
      {"9,FFFF,FFFFFFFF", "level=9 categories=ffff components=ffffffff",
       {"level 0", "level 1", "level 2", "level 3", "level 4", "level 5", "level 6", "level 7",
        "level 8", "level 9", "error record"}},
      // Blanks and empty fields are skipped; the utility's component is not selected.
      {" 2 ,, 0040 , 00000001 ", "level=2 categories=40 components=1",
       {"level 0", "level 1", "level 2"}},
      // A three-digit category field leaves the mask at its default.
      {"9,FFF,FFFFFFFF", "level=9 categories=0 components=ffffffff", {}},
      // Malformed fields: eleven digits, a nine-digit mask.
      {"12345678901,0002,123456789", "level=0 categories=2 components=0", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.criteria);
    const ZelProcessResult r = Child({"probe"}, {{"ZEL_TRACE_CRITERIA", c.criteria}});
    EXPECT_EQ(r.out, std::string(c.state) + " file=zeltrc.log\n");
    std::vector<std::string> texts;
    if (fs::exists(_dir / "zeltrc.log")) {
      for (const std::string& line : Lines("zeltrc.log"))
        texts.push_back(line.substr(line.rfind(", ") + 2, line.size() - line.rfind(", ") - 3));
      fs::remove(_dir / "zeltrc.log");
    }
    EXPECT_EQ(texts, c.texts);
  }
}

TEST_F(ZelTraceTest, RecordLayoutByteForByte) {
  const ZelProcessResult r = Child({"layout"}, {{"ZEL_TRACE_CRITERIA", "9,FFFF,FFFFFFFF"}});
  const std::vector<std::string> lines = Lines("zeltrc.log");
  ASSERT_EQ(lines.size(), 4u);
  const long pid = ChildPid(lines[0]);
  ASSERT_GT(pid, 0);
  // The file path is cut to its base name and right-aligned in 12 columns, the line number takes 5
  // columns, and the level has two digits. Category 0x4 and component 0x8 print as two-letter
  // codes.
  EXPECT_EQ(AfterTime(lines[0]), " zelkprf.cpp(   88) (03,SC,DB), zelktrc_test" + Ids(pid) +
                                     "ZelProfileImpl::Find, first\n");
  EXPECT_EQ(AfterTime(lines[1]), "       x.cpp(12345) (09,Fl,?\?), zelktrc_test" + Ids(pid) +
                                     "int Foo::Bar(), second\n");
  // A base name longer than 12 characters is not cut. An empty function name prints "n/a()", and a
  // null text prints "<null>".
  EXPECT_EQ(AfterTime(lines[2]), "a_much_longer_file_name.cpp(    7) (01,Da,Cf), zelktrc_test" +
                                     Ids(pid) + "n/a(), <null>\n");
  EXPECT_EQ(AfterTime(lines[3]), "       y.cpp(    1) (01,?\?,?\?), zelktrc_test" + Ids(pid) +
                                     "n/a(), wide\n");
}

TEST_F(ZelTraceTest, LevelGroupLeftOutAtLevelZeroAndForShortTraces) {
  // A criteria level of 0, or ZEL_SHORT_TRACES set, removes the "(level,category,component), "
  // group from every record.
  const std::map<std::string, std::string> settings[] = {
      {{"ZEL_TRACE_CRITERIA", "0,FFFF,FFFFFFFF"}},
      {{"ZEL_TRACE_CRITERIA", "5,FFFF,FFFFFFFF"}, {"ZEL_SHORT_TRACES", "1"}},
  };
  for (const auto& env : settings) {
    Child({"layout"}, env);
    const std::vector<std::string> lines = Lines("zeltrc.log");
    ASSERT_FALSE(lines.empty());
    const long pid = ChildPid(lines[0]);
    EXPECT_EQ(AfterTime(lines[0]),
              " zelkprf.cpp(   88) zelktrc_test" + Ids(pid) + "ZelProfileImpl::Find, first\n");
    fs::remove(_dir / "zeltrc.log");
  }
  // An empty value counts as absent.
  Child({"layout"}, {{"ZEL_TRACE_CRITERIA", "5,FFFF,FFFFFFFF"}, {"ZEL_SHORT_TRACES", ""}});
  EXPECT_NE(Lines("zeltrc.log").at(0).find("(03,SC,DB), "), std::string::npos);
}

TEST_F(ZelTraceTest, ReloadWithoutCriteriaKeepsThePreviousMasks) {
  const ZelProcessResult r = Child({"reload"}, {{"ZEL_TRACE_CRITERIA", "5,0040,00000001"}});
  // The unset criteria on reload left level 5 and both masks as they were, and both records were
  // written.
  EXPECT_EQ(r.out, "level=5 categories=40 components=1 file=zeltrc.log\n");
  const std::vector<std::string> lines = Lines("zeltrc.log");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[0].find(", before\n"), std::string::npos);
  EXPECT_NE(lines[1].find(", after\n"), std::string::npos);
}

TEST_F(ZelTraceTest, UnreadableCriteriaAreIgnoredWithANoteAndTracingGoesOn) {
  const ZelProcessResult r = Child({"badreload"}, {{"LC_ALL", "C.UTF-8"},
                                                   {"ZEL_TRACE_CRITERIA", "5,0040,00000001"}});
  EXPECT_EQ(r.out, "level=5 categories=40 components=1 file=zeltrc.log\n");
  const std::vector<std::string> lines = Lines("zeltrc.log");
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_NE(lines[0].find(", before\n"), std::string::npos);
  // The note gives the rejected value in hex and the exception type, and is written as a record of
  // its own between the two probes.
  EXPECT_NE(lines[1].find("ZelTrace::LoadSettings, ZEL_TRACE_CRITERIA ignored (hex: "
                          "312C464646462CFF30303030303031): ZelOSException"),
            std::string::npos)
      << lines[1];
  EXPECT_NE(lines[2].find(", after\n"), std::string::npos);
}

// The driver loads the settings before its first message: the run must not end there.
TEST_F(ZelTraceTest, Zelzm340RunsOnWithUnreadableCriteria) {
  ZelProcessOptions options;
  options.workDir = _dir.path().string();
  // The child process starts from a copy of this environment, so removing these variables keeps
  // settings and message catalogs from the parent's environment out of it.
  options.unsetEnv = {"ZEL_DEFAULT_CONFIGURATION", "ZEL_REGISTRY_ROOT", "NLSPATH"};
  options.env = {{"ZEL_REGISTRY_FILE", (_dir / "no-registry.reg").string()},
                 {"LC_ALL", "C.UTF-8"},
                 {"ZEL_TRACE_CRITERIA", kUnreadableCriteria}};
  const ZelProcessResult r = zeltest::RunBin("zelzm340", {"-h"}, options);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  // The help text on stderr shows the program got past loading the trace settings.
  EXPECT_NE(r.err.find("zelzm340 migrates"), std::string::npos) << r.err;
  const std::vector<std::string> lines = Lines("zeltrc.log");
  // The criteria were unreadable, so the level and masks stay at their nothing-written defaults;
  // the note about them is the only record.
  ASSERT_EQ(lines.size(), 1u) << "the settings stay at nothing-written";
  EXPECT_NE(lines[0].find("ZEL_TRACE_CRITERIA ignored (hex: 312C"), std::string::npos) << lines[0];
}

TEST_F(ZelTraceTest, ScopeWritesEntryAndExit) {
  Child({"scope"}, {{"ZEL_TRACE_CRITERIA", "9,0041,00000001"}});
  const std::vector<std::string> lines = Lines("zeltrc.log");
  ASSERT_EQ(lines.size(), 3u);
  // The criteria 0x41 include category 0x1, so the entry and exit records (category "Fl",
  // component "Kr") are written along with the "Gn" record inside.
  EXPECT_NE(lines[0].find(" zelkstr.cpp(   42) (09,Fl,Kr), "), std::string::npos);
  EXPECT_NE(lines[0].find("ZelString::LengthChar(),  >entry\n"), std::string::npos);
  EXPECT_NE(lines[1].find("(09,Gn,Kr), "), std::string::npos);
  EXPECT_NE(lines[2].find("ZelString::LengthChar(),  <exit\n"), std::string::npos);
  // Without the function-flow category neither record is written.
  fs::remove(_dir / "zeltrc.log");
  Child({"scope"}, {{"ZEL_TRACE_CRITERIA", "9,0040,00000001"}});
  EXPECT_EQ(Lines("zeltrc.log").size(), 1u);
}

TEST_F(ZelTraceTest, FileNameRules) {
  struct Case {
    std::map<std::string, std::string> env;
    std::string name;  // "<pid>" stands for the child's process id
  };
  // A name given in ZEL_TRACE_FILE gets ".log", and a trailing dot is not doubled. An empty value
  // counts as unset. Splitting replaces ".log" with the program name, flip-flop alone changes
  // nothing, and both together add the process id. An absolute path is used as given.
  const Case cases[] = {
      {{}, "zeltrc.log"},
      {{{"ZEL_TRACE_FILE", "orvane"}}, "orvane.log"},
      {{{"ZEL_TRACE_FILE", "orvane."}}, "orvane.log"},
      {{{"ZEL_TRACE_FILE", ""}}, "zeltrc.log"},
      {{{"ZEL_SPLIT_TRACES", "yes"}}, "zeltrc.zelktrc_test"},
      {{{"ZEL_FLIP_FLOP_TRACES", "yes"}}, "zeltrc.log"},
      {{{"ZEL_SPLIT_TRACES", "yes"}, {"ZEL_FLIP_FLOP_TRACES", "yes"}}, "zeltrc.zelktrc_test.<pid>"},
      {{{"ZEL_SPLIT_TRACES", "1"}, {"ZEL_TRACE_FILE", "/var/tmp/t"}}, "/var/tmp/t.zelktrc_test"},
  };
  for (const Case& c : cases) {
    std::map<std::string, std::string> env = c.env;
    // Level 0 with component 1 makes the probe's level 0 record pass, so the trace file is
    // actually created and can be checked.
    env["ZEL_TRACE_CRITERIA"] = "0,0040,00000001";
    const ZelProcessResult r = Child({"probe"}, env);
    std::string expected = c.name;
    if (const std::size_t at = expected.find("<pid>"); at != std::string::npos) {
      // The child wrote its level 0 record into that very file.
      const std::vector<std::string> files = Files();
      ASSERT_EQ(files.size(), 1u);
      const long pid = ChildPid(Lines(files[0]).at(0));
      expected.replace(at, 5, std::to_string(pid));
    }
    EXPECT_EQ(r.out.substr(r.out.find("file=") + 5), expected + "\n");
    // Files with an absolute path lie outside the scratch folder, so they are removed here instead
    // of by the cleanup below.
    if (expected[0] != '/') EXPECT_TRUE(fs::exists(_dir / expected)) << expected;
    else fs::remove(expected);
    for (const std::string& name : Files()) fs::remove(_dir / name);
  }
}

TEST_F(ZelTraceTest, FlipFlopRotatesOnceToBak) {
  const int kRecords = 600;
  // A size setting of 1 gives a limit of 1048576 bytes. Six hundred records of about 2000 bytes
  // exceed it once but not twice, so exactly one ".bak" must appear.
  const ZelProcessResult r =
      Child({"flood", std::to_string(kRecords), "2000"},
            {{"ZEL_TRACE_CRITERIA", "1,FFFF,FFFFFFFF"}, {"ZEL_SPLIT_TRACES", "1"},
             {"ZEL_FLIP_FLOP_TRACES", "1"}, {"ZEL_TRACE_FILE_SIZE", "1"}});
  const std::string name = r.out.substr(r.out.find("file=") + 5, std::string::npos);
  const std::string current = name.substr(0, name.size() - 1);
  EXPECT_EQ(Files(), (std::vector<std::string>{current, current + ".bak"}));

  const std::vector<std::string> old = Lines(current + ".bak");
  const std::vector<std::string> fresh = Lines(current);
  ASSERT_FALSE(old.empty());
  ASSERT_FALSE(fresh.empty());
  const std::size_t record = old[0].size();
  const std::uint64_t oldSize = fs::file_size(_dir / (current + ".bak"));
  // The .bak file is only just over the limit, by at most one record, so the switch happens on the
  // first record that crosses it.
  EXPECT_GT(oldSize, 1048576u);
  EXPECT_LE(oldSize, 1048576u + record);
  // Together the two files hold every record once: the new file starts with the record numbered
  // old.size().
  EXPECT_EQ(old.size() + fresh.size(), static_cast<std::size_t>(kRecords));
  EXPECT_NE(old.front().find("#00000 "), std::string::npos);
  char next[16];
  std::snprintf(next, sizeof next, "#%05zu ", old.size());
  EXPECT_NE(fresh.front().find(next), std::string::npos);
}

TEST_F(ZelTraceTest, MalformedSizeFallsBackToFiveMegabytes) {
  const ZelProcessResult r =
      Child({"flood", "600", "2000"},
            {{"ZEL_TRACE_CRITERIA", "1,FFFF,FFFFFFFF"}, {"ZEL_SPLIT_TRACES", "1"},
             {"ZEL_FLIP_FLOP_TRACES", "1"}, {"ZEL_TRACE_FILE_SIZE", "1MB"}});
  // "1MB" is not a plain number, so the limit falls back to five megabytes; about 1.2 MB of
  // records stays below it, and no ".bak" is made.
  EXPECT_EQ(Files().size(), 1u);
}

TEST_F(ZelTraceTest, MissingDirectoryLeavesTheProgramRunning) {
  const ZelProcessResult r =
      Child({"flood", "50", "10"}, {{"ZEL_TRACE_CRITERIA", "1,FFFF,FFFFFFFF"},
                                    {"ZEL_TRACE_FILE", (_dir / "missing" / "trc").string()}});
  // The child still reaches PrintState and reports level 1, so a trace file that cannot be opened
  // does not stop the program.
  EXPECT_NE(r.out.find("level=1 "), std::string::npos);
  EXPECT_TRUE(Files().empty());
}

TEST_F(ZelTraceTest, SettingsComeFromTheCurrentConfigurationUnlessTheEnvironmentHasThem) {
  const std::string root = "[HKEY_LOCAL_MACHINE\\Software\\Halvard\\Orvane\\3.2\\Configuration";
  // The profile sets PROD as the default configuration with level 3, and TEST with level 9 and its
  // own file name "testtrc".
  zeltest::WriteFile(_dir / "registry.reg",
                     "Windows Registry Editor Version 5.00\r\n\r\n" + root +
                         "]\r\n\"DefaultConfigurationID\"=\"PROD\"\r\n\r\n" + root +
                         "\\PROD]\r\n\"ZEL_TRACE_CRITERIA\"=\"3,0040,00000001\"\r\n\r\n" + root +
                         "\\TEST]\r\n\"ZEL_TRACE_CRITERIA\"=\"9,FFFF,FFFFFFFF\"\r\n"
                         "\"ZEL_TRACE_FILE\"=\"testtrc\"\r\n");
  const std::map<std::string, std::string> registry = {
      {"ZEL_REGISTRY_FILE", (_dir / "registry.reg").string()}};
  ZelProcessResult r = Child({"config"}, registry);
  EXPECT_EQ(r.out,
            "level=3 categories=40 components=1 file=zeltrc.log\n"
            "level=9 categories=ffff components=ffffffff file=testtrc.log\n");
  ASSERT_EQ(Lines("zeltrc.log").size(), 1u);
  EXPECT_NE(Lines("zeltrc.log")[0].find("(03,Gn,Kr), "), std::string::npos);
  ASSERT_EQ(Lines("testtrc.log").size(), 1u);
  EXPECT_NE(Lines("testtrc.log")[0].find("from configuration TEST"), std::string::npos);

  // The environment overrides the profile.
  fs::remove(_dir / "zeltrc.log");
  fs::remove(_dir / "testtrc.log");
  std::map<std::string, std::string> env = registry;
  env["ZEL_TRACE_CRITERIA"] = "1,0040,00000001";
  r = Child({"config"}, env);
  // The criteria from the environment win in both configurations, but TEST's ZEL_TRACE_FILE still
  // applies. Level 1 lets neither of the level 3 and 9 records through, so no file is created.
  EXPECT_EQ(r.out,
            "level=1 categories=40 components=1 file=zeltrc.log\n"
            "level=1 categories=40 components=1 file=testtrc.log\n");
  EXPECT_FALSE(fs::exists(_dir / "zeltrc.log"));
  EXPECT_FALSE(fs::exists(_dir / "testtrc.log"));
}

TEST_F(ZelTraceTest, NothingIsWrittenOnceTheProcessExits) {
  const ZelProcessResult r = Child({"exit"}, {{"ZEL_TRACE_CRITERIA", "1,FFFF,FFFFFFFF"}});
  EXPECT_NE(r.err.find("late IsOn=0"), std::string::npos) << r.err;
  const std::vector<std::string> lines = Lines("zeltrc.log");
  // Only the record written before main returned reaches the file; the destructor's record is
  // dropped.
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("before exit"), std::string::npos);
}

// The trace file alone: four failed opens, then silence until it is configured again.
TEST(ZelTraceFileTest, GivesUpAfterFourFailedOpensUntilReconfigured) {
  zeltest::TempDir dir;
  const std::string name = (dir / "later" / "trc.log").string();
  // The folder "later" does not exist yet, so each of these appends fails to open the file.
  ZelTraceFile::Configure(name, false, ZelTraceFile::kDefaultLimit);
  for (int i = 0; i < ZelTraceFile::kMaxFailedOpens; ++i) ZelTraceFile::Append("lost\n", 5);
  fs::create_directory(dir / "later");
  // The folder now exists, but after kMaxFailedOpens failures no further open is tried, so this
  // record is lost too.
  ZelTraceFile::Append("given up\n", 9);
  EXPECT_FALSE(fs::exists(name));
  // Configuring again resets the failure count, so the next append opens the file.
  ZelTraceFile::Configure(name, false, ZelTraceFile::kDefaultLimit);
  ZelTraceFile::Append("kept\n", 5);
  ZelTraceFile::Append("kept too\n", 9);
  ZelTraceFile::Close();
  EXPECT_EQ(zeltest::ReadFile(name), "kept\nkept too\n");
}

TEST(ZelTraceFileTest, ThreeFailuresStillLeaveTheFourthOpen) {
  zeltest::TempDir dir;
  const std::string name = (dir / "later" / "trc.log").string();
  ZelTraceFile::Configure(name, false, ZelTraceFile::kDefaultLimit);
  // One failure short of the limit, an open is still tried, and it succeeds once the folder
  // exists.
  for (int i = 0; i < ZelTraceFile::kMaxFailedOpens - 1; ++i) ZelTraceFile::Append("lost\n", 5);
  fs::create_directory(dir / "later");
  ZelTraceFile::Append("fourth\n", 7);
  ZelTraceFile::Close();
  EXPECT_EQ(zeltest::ReadFile(name), "fourth\n");
}

int main(int argc, char** argv) {
  // Child mode is checked before InitGoogleTest, so a child runs one scenario and exits without
  // running any tests.
  if (argc >= 3 && std::strcmp(argv[1], "--child") == 0)
    return RunChild(std::vector<std::string>(argv + 2, argv + argc));
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
