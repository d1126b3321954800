// libzelkernn.so loaded as the runtime client loads it, each entry point called as the
// client calls it; and the client's catalog zeln6enu with the error-code table.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "zelkdll.hpp"
#include "zelkmodi.hpp"
#include "zelkprf.hpp"
#include "zelkprftest.hpp"
#include "zelksys.hpp"
#include "zelwfs.hpp"

namespace {

using CurrentConfigFn = int32_t (*)(const char*);
using LanguageFn = int16_t (*)(char*, int16_t);
using ResOpenFn = int32_t (*)(const char*);
using ResCloseFn = void (*)();
using ResMessageFn = int16_t (*)(int32_t, char*, int16_t);

// Fixture that writes a registry with a PROD configuration and the installation language "enu",
// then points NLSPATH at the build's binary folder. The library member is built with the fixture,
// so it is already loaded or failed when SetUp runs.
class ZelKernnTest : public zeltest::RegistryTest {
 protected:
  void SetUp() override {
    RegistryTest::SetUp();
    // The configuration key is written in upper case as PROD, while ConfigurationAndLanguage asks
    // for "prod" and expects 0, so the lookup must ignore case.
    Write(zeltest::kRootSection + "\\Configuration\\PROD]\r\n\"RTDatabase\"=\"X\"\r\n\r\n" + zeltest::kRootSection +
          "\\Installation]\r\n\"Language\"=\"enu\"\r\n");
    // The client finds its catalogs beside itself; this test lives elsewhere.
    SetEnv("NLSPATH", (zeltest::BinDir() / "%N.cat").c_str());
    // A failed load ends the test here with the loader's error text, before any symbol is looked
    // up.
    ASSERT_TRUE(_lib.Loaded()) << _lib.Error();
    for (void* f : {_lib.Symbol("ZelPrfCurrentConfig"), _lib.Symbol("ZelPrfLanguage"), _lib.Symbol("ZelResOpen"),
                    _lib.Symbol("ZelResClose"), _lib.Symbol("ZelResMessage0")})
      ASSERT_NE(f, nullptr);
    EXPECT_EQ(_lib.Symbol("_ZN10ZelProfile8LanguageEv"), nullptr);   // only the five are exported
  }
  void TearDown() override {
    // The resource is closed before the registry is torn down, so no open catalog carries over to
    // the next test. MissingCatalogGivesEmptyTextsNeverACrash has already closed it, so a second
    // close must be harmless.
    _lib.Function<ResCloseFn>("ZelResClose")();
    RegistryTest::TearDown();
  }

  // A message as the client reads it: a small buffer first, a second call when it is short.
  std::string Message(int32_t number, int16_t first = 8) {
    auto message = _lib.Function<ResMessageFn>("ZelResMessage0");
    // The '\x7f' fill leaves unwritten bytes non-zero, so c_str() stops only at a terminator the
    // library wrote.
    std::string buffer(first, '\x7f');
    const int16_t length = message(number, buffer.data(), first);
    if (length < first) return buffer.c_str();
    std::string whole(length + 1, '\x7f');
    EXPECT_EQ(message(number, whole.data(), static_cast<int16_t>(length + 1)), length);
    EXPECT_EQ(std::strlen(whole.c_str()), static_cast<size_t>(length));
    // The first call keeps first-1 characters plus a terminator: with the default of 8, the short
    // buffer holds the text's first seven characters.
    EXPECT_EQ(buffer.c_str(), whole.substr(0, first - 1)) << "the first call gives what fits";
    return whole.c_str();
  }

  ZelSharedLibrary _lib{(zeltest::BinDir() / "libzelkernn.so").string()};
};

TEST_F(ZelKernnTest, ConfigurationAndLanguage) {
  auto current = _lib.Function<CurrentConfigFn>("ZelPrfCurrentConfig");
  // 0 means the configuration was found, 1 means an unknown name, and 2 means an empty or null
  // name.
  EXPECT_EQ(current("prod"), 0);
  EXPECT_EQ(current("NOSUCH"), 1);
  EXPECT_EQ(current(""), 2);
  EXPECT_EQ(current(nullptr), 2);

  auto language = _lib.Function<LanguageFn>("ZelPrfLanguage");
  char buffer[255];
  // The count excludes the terminator.
  EXPECT_EQ(language(buffer, sizeof buffer), 3);
  EXPECT_STREQ(buffer, "enu");
  char small[3] = {'x', 'x', 'x'};
  // The text is cut to two characters and a terminator, but the full length 3 is still returned.
  EXPECT_EQ(language(small, 3), 3);   // not below the size: call again with 4
  EXPECT_STREQ(small, "en");
  // A null buffer of size 0 still reports the length, so a caller can size its buffer first.
  EXPECT_EQ(language(nullptr, 0), 3);
}

TEST_F(ZelKernnTest, MessagesOfTheOpenResourceWithTheSecondCallRule) {
  auto open = _lib.Function<ResOpenFn>("ZelResOpen");
  EXPECT_EQ(open("zeln6"), 0);
  // The same text is read through a buffer large enough for one call and then through one that
  // needs the second call.
  EXPECT_EQ(Message(57812, 4096), "Halvard Orvane Client");
  EXPECT_EQ(Message(57812, 8), "Halvard Orvane Client");
  EXPECT_EQ(Message(57805, 11), "Error-No : ");   // length 11, exactly the size
  // An empty text and an unknown number both return 0, which is below the size, so Message stops
  // after one call.
  EXPECT_EQ(Message(57814), "");                   // no text
  EXPECT_EQ(Message(99999), "");
}

TEST_F(ZelKernnTest, MissingCatalogGivesEmptyTextsNeverACrash) {
  auto open = _lib.Function<ResOpenFn>("ZelResOpen");
  // NLSPATH is redirected to an empty temporary folder so the catalog cannot be found.
  SetEnv("NLSPATH", (Tmp().path() / "%N.cat").c_str());
  EXPECT_EQ(open("zeln6"), 2);
  EXPECT_EQ(Message(57812), "");
  EXPECT_EQ(open(nullptr), 2);
  // After the close, a lookup still gives empty text instead of failing.
  _lib.Function<ResCloseFn>("ZelResClose")();
  EXPECT_EQ(Message(57812), "");
}

// The built catalog itself.
class Zeln6CatalogTest : public ::testing::Test {
 protected:
  // The catalog is loaded by full path without the ".cat" ending; 0 means loaded.
  void SetUp() override { ASSERT_EQ(_module.Load(ZelString((zeltest::BinDir() / "zeln6enu").c_str())), 0); }
  std::string Text(int32_t number) {
    char buffer[4096];
    int error = 0;
    // Only a return above zero counts as a text, so a missing number and an empty text both give
    // "".
    return _module.String(static_cast<ZelMsgNumber>(number), buffer, sizeof buffer, &error) > 0 ? buffer : "";
  }
  ZelModuleImpl _module;
};

TEST_F(Zeln6CatalogTest, ClientTableHasEveryTextAsListed) {
  const char* const texts[] = {
      "Error Message", "incomplete input", "Info", "Exit program", "Registry Info", "Error-No : ",
      "No window selected", "Unknown item", "You must get a database",
      "Do you want to exit the Halvard Orvane Client ?", "The last window-settings are invalid",
      "Program Execution Agent startup failed, rc = ", "Halvard Orvane Client", "Tree View", "",
      "Process Instances", "Work Items", "Process Templates", "Activity Instances", "No database available", "Yes",
      "No", "Database", "First name", "Last name", "Level", "Absent", "Page", "Printout of", "Description", "Status",
      "Activity type", "Name", "Process name", "Program", "Received", "Priority", "Category", "Parent", "Top-level",
      "Start date/time", "Logon", "Refresh Worklist", "Refresh ProcessInstancelist", "Loading ProcessInstanceList",
      "Loading Worklist", "Loading ProcessTemplatelist", "Refresh ProcessTemplateList",
      "Refresh ActivityInstanceList", "Loading ActivityInstanceList", "Starting Program Execution Agent",
      "Program Execution Agent successfully started", "Loading Monitor"};
  // The compile-time count ties the array to the loop bound: numbers 57800 through 57852.
  static_assert(sizeof texts / sizeof texts[0] == 53);
  for (int32_t i = 0; i < 53; ++i) EXPECT_EQ(Text(57800 + i), texts[i]) << 57800 + i;
}

TEST_F(Zeln6CatalogTest, EveryOtherNumberTheClientUsesHasAText) {
  std::vector<int32_t> numbers{7100, 4550, 4600, 4708, 5234, 5236, 5237, 5255, 5305, 5311, 5312};
  // Picks 57853, 57860 to 57890 without 57870, then 57893, 57896 and 57901.
  for (int32_t n = 57853; n <= 57901; ++n)
    if (n == 57853 || (n >= 57860 && n <= 57890 && n != 57870) || n == 57893 || n == 57896 || n == 57901)
      numbers.push_back(n);
  for (ZelWfsListKind kind : {ZelWfsListKind::WorkList, ZelWfsListKind::ProcessInstanceList,
                              ZelWfsListKind::ProcessTemplateList})
    for (const ZelWfsColumn& c : ZelWfsColumns(kind)) numbers.push_back(c.heading);
  for (int32_t n : numbers) EXPECT_NE(Text(n), "") << n;
  EXPECT_EQ(ZelWfsColumns(ZelWfsListKind::WorkList).size(), 13u);
  EXPECT_EQ(ZelWfsColumns(ZelWfsListKind::ProcessInstanceList).size(), 8u);
  EXPECT_EQ(ZelWfsColumns(ZelWfsListKind::ProcessTemplateList).size(), 6u);
}

TEST_F(Zeln6CatalogTest, ErrorCodeTableGivesEachRowItsText) {
  auto message = [this](int32_t n) { return Text(n); };
  struct Row {
    int32_t code;
    int32_t number;
  } rows[] = {{1, 4550},   {13, 4600},  {14, 4708},  {100, 5234}, {103, 5237}, {119, 5255},
              {122, 5312}, {124, 5305}, {130, 5311}};
  for (const Row& r : rows) {
    // For the listed codes the result is exactly the catalog text; "t1" and "t2" do not show up in
    // it.
    EXPECT_EQ(ZelWfsErrorText(r.code, "t1", "t2", message), Text(r.number)) << r.code;
    EXPECT_NE(Text(r.number), "") << r.number;
  }
  // Code 106 puts its second parameter into the text, while 118 uses its first.
  EXPECT_EQ(ZelWfsErrorText(106, "t1", "Claim7", message), "The object Claim7 does not exist (any more).");
  EXPECT_EQ(ZelWfsErrorText(118, "mode", "t2", message), "The value given for mode is not valid.");
  // Unlisted codes give "Error-No : ", the code, CRLF and message 5236: for 200, "Error-No :
  // 200\r\n" plus that text.
  for (int32_t other : {0, 200, -5, 111, 2})
    EXPECT_EQ(ZelWfsErrorText(other, "t1", "t2", message),
              "Error-No : " + std::to_string(other) + "\r\n" + Text(5236)) << other;
  // A missing catalog: the fixed parts alone.
  EXPECT_EQ(ZelWfsErrorText(200, "", "", [](int32_t) { return std::string(); }), "200\r\n");
}

}  // namespace
