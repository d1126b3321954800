// The command-line parser of zelzm340, with the driver's own option string.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "zelzmopt.hpp"
#include "zeltestenv.hpp"

namespace {

constexpr const char* kOptions = "cCdDfFhHiIlLn:N:u:U:p:P:y:Y:eE.tT.";

// Every result of NextOption up to the end, as "c", "n=MYDB", "?" and "end", blank-separated.
std::string Parse(std::vector<std::string> args, int* indexAtEnd = nullptr) {
  args.insert(args.begin(), "zelzm340");
  std::vector<const char*> argv;
  for (const std::string& a : args) argv.push_back(a.c_str());
  argv.push_back(nullptr);
  ZelOptionParser parser(static_cast<int>(args.size()), argv.data(), kOptions);
  std::string out;
  for (int guard = 0; guard < 100; ++guard) {
    const int c = parser.NextOption();
    if (!out.empty()) out += " ";
    if (c == ZelOptionParser::kEnd) {
      if (indexAtEnd != nullptr) *indexAtEnd = parser.Index();
      return out + "end";
    }
    out += static_cast<char>(c);
    if (!parser.OptArg().IsNull()) out += "=" + std::string(parser.OptArg());
  }
  return out + " (no end)";
}

struct Case {
  std::vector<std::string> args;
  const char* expected;
};

TEST(ZelOptionParser, ArgumentFormsLettersAndEnds) {
  const Case cases[] = {
      // The four forms of an argument, after "-" and after "/".
      {{"-nMYDB"}, "n=MYDB end"},
      {{"-n:MYDB"}, "n=MYDB end"},
      {{"-n=MYDB"}, "n=MYDB end"},
      {{"-n", "MYDB"}, "n=MYDB end"},
      {{"/N", "MYDB", "/d"}, "N=MYDB d end"},
      {{"-n", "   MYDB"}, "n=MYDB end"},
      // Letters in either case, grouped or not, after either prefix.
      {{"/d", "-D"}, "d D end"},
      {{"-dc", "/Ei"}, "d c E i end"},
      // A required argument missing: at the end, or before the next option.
      {{"-n"}, "? end"},
      {{"-n", "-d"}, "? d end"},
      {{"-n", "/d"}, "? d end"},
      {{"-u", ""}, "? end"},
      // Characters that are no options; "." is one of the option string's own.
      {{"-x"}, "? end"},
      {{"-dxc"}, "d ? end"},
      {{"/"}, "? end"},
      {{"-:"}, "? end"},
      {{"-."}, ". end"},
      // The end of the options.
      {{}, "end"},
      {{"MYDB", "-d"}, "end"},
      {{"-d", "-", "-c"}, "d end"},
      {{"-d", "--c"}, "d end"},
      {{"-h", "-x"}, "h ? end"},
  };
  for (const Case& c : cases) {
    std::string joined;
    for (const std::string& a : c.args) joined += "[" + a + "]";
    EXPECT_EQ(Parse(c.args), c.expected) << joined;
  }
}

TEST(ZelOptionParser, TheArgumentThatEndsTheOptionsIsKept) {
  int index = 0;
  EXPECT_EQ(Parse({"-d", "rest", "-c"}, &index), "d end");
  EXPECT_EQ(index, 2);
  EXPECT_EQ(Parse({"rest"}, &index), "end");
  EXPECT_EQ(index, 1);
}

TEST(ZelOptionParser, ResponseFileLinesAreArguments) {
  zeltest::TempDir dir;
  const std::string file = (dir / "args.rsp").string();
  // Empty lines are skipped, blanks stripped; a carriage return before a line feed is a blank.
  zeltest::WriteFile(file, "-d\n\n   -c   \n");
  EXPECT_EQ(Parse({"@" + file}), "d c end");
  zeltest::WriteFile(file, "-d\r\n\r\n  -c \r\n-n\r\n  MYDB\r");
  EXPECT_EQ(Parse({"@" + file}), "d c n=MYDB end");
  // After the file, argv again; a line that is no option ends the options there.
  zeltest::WriteFile(file, "-nMYDB\n");
  EXPECT_EQ(Parse({"@" + file, "-i"}), "n=MYDB i end");
  zeltest::WriteFile(file, "-d\nrest\n-c\n");
  EXPECT_EQ(Parse({"@" + file, "-i"}), "d end");
  // An option's argument may be the first line of the file after it... and files nest.
  const std::string inner = (dir / "inner.rsp").string();
  zeltest::WriteFile(inner, "-c\n");
  zeltest::WriteFile(file, "-d\n@" + inner + "\n-i\n");
  EXPECT_EQ(Parse({"@" + file, "-f"}), "d c i f end");
  // An empty file gives no arguments.
  zeltest::WriteFile(file, "");
  EXPECT_EQ(Parse({"@" + file, "-d"}), "d end");
}

TEST(ZelOptionParser, UnreadableResponseFileIsAnInvalidOption) {
  zeltest::TempDir dir;
  const std::string missing = (dir / "missing.rsp").string();
  EXPECT_EQ(Parse({"@" + missing, "-d"}), "?=" + missing + " d end");
  EXPECT_EQ(Parse({"@", "-d"}), "? d end");
  EXPECT_EQ(Parse({"@" + dir.path().string()}), "?=" + dir.path().string() + " end");
  // A file that names itself ends, invalid, instead of running forever.
  const std::string self = (dir / "self.rsp").string();
  zeltest::WriteFile(self, "-d\n@" + self + "\n");
  const std::string result = Parse({"@" + self});
  EXPECT_NE(result.find("?="), std::string::npos) << result;
  EXPECT_EQ(result.substr(result.size() - 3), "end");
}

}  // namespace
