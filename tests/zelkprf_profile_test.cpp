// The configuration profile read from real registry files.
#include <gtest/gtest.h>

#include "zelkexc.hpp"
#include "zelkprf.hpp"
#include "zelkprfimpl.hpp"
#include "zelkprftest.hpp"
#include "zelksys.hpp"
#include "zelktrc.hpp"

namespace {

using zeltest::kRootSection;

// Tests share the registry file of zeltest::RegistryTest; kRootSection begins a section header
// that each test completes with a subpath and a closing bracket.
class ProfileTest : public zeltest::RegistryTest {};

TEST_F(ProfileTest, RootIsTheProductKeyOrTheEnvironmentsAndIsComputedOnce) {
  // GetKey prefixes its argument with the registry root, which is computed on the first call and
  // then kept for the process.
  EXPECT_EQ(ZelProfileImpl::GetKey("\\Configuration"),
            ZelString("Software\\Halvard\\Orvane\\3.2\\Configuration"));
  SetEnv("ZEL_REGISTRY_ROOT", "Elsewhere\\Root");
  // The root was already computed above, so the new ZEL_REGISTRY_ROOT is not seen yet.
  EXPECT_EQ(ZelProfileImpl::GetKey("\\X"), ZelString("Software\\Halvard\\Orvane\\3.2\\X"));

  ZelProfile::ResetProcessState();
  // After ResetProcessState the root is computed again and now comes from the environment.
  EXPECT_EQ(ZelProfileImpl::GetKey("\\X"), ZelString("Elsewhere\\Root\\X"));

  ZelProfile::ResetProcessState();
  SetEnv("ZEL_REGISTRY_ROOT", "");
  // An empty ZEL_REGISTRY_ROOT counts as unset and the built-in root is used.
  EXPECT_EQ(ZelProfileImpl::GetKey("\\X"), ZelString("Software\\Halvard\\Orvane\\3.2\\X"));
}

TEST_F(ProfileTest, ProfileUnderAnotherRootIsRead) {
  // The same configuration is written under two roots; only the one named by ZEL_REGISTRY_ROOT is
  // read, and the lower-case name t1 still finds key T1.
  Write("[HKEY_LOCAL_MACHINE\\Test\\Root\\Configuration\\T1]\n\"RTDatabase\"=\"testdb\"\n" +
        kRootSection + "\\Configuration\\T1]\n\"RTDatabase\"=\"proddb\"\n");
  SetEnv("ZEL_REGISTRY_ROOT", "Test\\Root");
  EXPECT_EQ(ZelProfile("t1").Get("RTDatabase"), ZelString("testdb"));
}

TEST_F(ProfileTest, ValuesReadAsText) {
  Write(kRootSection + "\\Configuration\\PROD]\n"
        "\"Sz\"=\"plain text\"\n"
        "\"Dword\"=dword:0000002a\n"
        "\"Negative\"=dword:ffffffff\n"
        "\"Multi\"=hex(7):61,00,6c,00,70,00,68,00,61,00,00,00,62,00,\\\n"
        "  65,00,74,00,61,00,00,00,00,00\n"
        "\"Expand\"=hex(2):25,00,50,00,41,00,54,00,48,00,25,00,00,00\n"
        "\"Empty\"=\"\"\n"
        "\"EmptyBinary\"=hex:\n"
        "\"Binary\"=hex:61,62,00,63\n"
        "@=\"default\"\n");
  // Each value type reads back as text: a dword as signed decimal, so ffffffff gives -1, a
  // multi-string as its parts joined by newlines, an expandable string without expansion, and
  // binary data up to its first NUL, so 61,62,00,63 gives ab. Names match in any case, and a
  // missing value gives a null string.
  ZelProfile prf("PROD");
  const std::pair<const char*, ZelString> cases[] = {
      {"Sz", "plain text"},    {"sZ", "plain text"},   {"Dword", "42"},
      {"Negative", "-1"},      {"Multi", "alpha\nbeta"}, {"Expand", "%PATH%"},
      {"Empty", ""},           {"EmptyBinary", ""},    {"Binary", "ab"},
      {"Missing", ZelString()},
  };
  for (const auto& [name, expected] : cases) {
    ZelString value = prf.Get(name);
    EXPECT_EQ(value, expected) << name << " read as " << value;
  }
  // An empty value is an empty string, not null, which tells it apart from Missing.
  EXPECT_FALSE(prf.Get("Empty").IsNull());
}

TEST_F(ProfileTest, Regedit4StringsAreCodePageBytes) {
  zeltest::WriteFile(File(), "REGEDIT4\n\n" + kRootSection +
                                 "\\Configuration\\PROD]\n\"Multi\"=hex(7):61,00,62,00,00\n");
  // Under a REGEDIT4 header hex(7) bytes are taken as code page bytes rather than UTF-16, so each
  // 00 ends one string: a, then b.
  EXPECT_EQ(ZelProfile("PROD").Get("Multi"), ZelString("a\nb"));
}

TEST_F(ProfileTest, MissingConfigurationReadsNull) {
  Write(kRootSection + "\\Configuration\\PROD]\n\"X\"=\"1\"\n");
  ZelProfile prf("TEST");
  // The configuration TEST does not exist; Get on it yields null and nothing throws.
  EXPECT_TRUE(prf.Get("X").IsNull());
}

TEST_F(ProfileTest, KeysComeInReverseEnumerationOrder) {
  // Three configurations, a sibling key Empty outside Configuration, and two values on
  // Configuration itself.
  Write(kRootSection + "\\Configuration\\A]\n" + kRootSection + "\\Configuration\\B]\n" +
        kRootSection + "\\Configuration\\C]\n" + kRootSection + "\\Empty]\n" + kRootSection +
        "\\Configuration]\n\"V1\"=\"x\"\n\"V2\"=dword:1\n");
  // ConfigurationList names only the subkeys of Configuration, the last enumerated first: C, B, A.
  EXPECT_EQ(ZelProfile::ConfigurationList(), ZelString("C\nB\nA"));
  ZelProfileImpl list;
  list.OpenConfigurationList(false);
  // With false, Keys lists the values of the key instead of its subkeys, also in reverse order.
  EXPECT_EQ(ZelProfileImpl::Keys(list.Key(), false), ZelString("V2\nV1"));
  ZelHKey empty =
      ZelProfileImpl::OpenKey(ZEL_HKEY_LOCAL_MACHINE, ZelProfileImpl::GetKey("\\Empty"), false);
  ASSERT_NE(empty, 0u);
  // A key with neither subkeys nor values gives null for both kinds of list.
  EXPECT_TRUE(ZelProfileImpl::Keys(empty, true).IsNull());
  EXPECT_TRUE(ZelProfileImpl::Keys(empty, false).IsNull());
  ZelRegCloseKey(empty);
  EXPECT_TRUE(ZelProfileImpl::Keys(0, true).IsNull());   // a key that did not open
}

TEST_F(ProfileTest, CurrentConfigurationIsFoundInAnyCaseAndKeptInUpperCase) {
  Write(kRootSection + "\\Configuration]\n\"DefaultConfigurationID\"=\"prod\"\n" +
        kRootSection + "\\Configuration\\PROD]\n" + kRootSection + "\\Configuration\\Test]\n" +
        kRootSection + "\\Configuration\\QA]\n");
  // The stored default id prod is matched against key PROD and returned in upper case.
  EXPECT_EQ(ZelProfile::CurrentConfig(), ZelString("PROD"));

  ZelProfile::CurrentConfig("qa");
  EXPECT_EQ(ZelProfile::CurrentConfig(), ZelString("QA"));

  // "Test" is not an upper-case key name, so no identifier ever matches it.
  for (const char* id : {"test", "Test", "TEST"}) {
    try {
      ZelProfile::CurrentConfig(id);
      ADD_FAILURE() << id << " was accepted";
    } catch (const ZelNoSuchConfigException& e) {
      // The exception carries the identifier as the caller gave it and the function that raised
      // it.
      EXPECT_EQ(e.ConfigID(), ZelString(id));
      EXPECT_EQ(e.Origin().Function(), ZelString("ZelProfile::CurrentConfig"));
    }
  }
  EXPECT_EQ(ZelProfile::CurrentConfig(), ZelString("QA"));   // unchanged by the failures
}

TEST_F(ProfileTest, EnvironmentChoosesTheDefaultConfiguration) {
  Write(kRootSection + "\\Configuration]\n\"DefaultConfigurationID\"=\"PROD\"\n" +
        kRootSection + "\\Configuration\\PROD]\n" + kRootSection + "\\Configuration\\QA]\n");
  SetEnv("ZEL_DEFAULT_CONFIGURATION", "qa");
  // ZEL_DEFAULT_CONFIGURATION wins over DefaultConfigurationID in the registry and is upper-cased
  // the same way.
  EXPECT_EQ(ZelProfile::CurrentConfig(), ZelString("QA"));
}

TEST_F(ProfileTest, NoDefaultConfigurationFailsAndSettingIsNull) {
  Write(kRootSection + "\\Configuration\\PROD]\n\"ZEL_TEST_SETTING\"=\"x\"\n");
  // Without DefaultConfigurationID, CurrentConfig throws, while Setting swallows that and gives
  // null, yet still reads the environment.
  EXPECT_THROW(ZelProfile::CurrentConfig(), ZelNoDefaultConfigException);
  EXPECT_TRUE(ZelProfile::Setting("ZEL_TEST_SETTING").IsNull());
  SetEnv("ZEL_TEST_SETTING", "from env");
  EXPECT_EQ(ZelProfile::Setting("ZEL_TEST_SETTING"), ZelString("from env"));
}

TEST_F(ProfileTest, SettingPrefersTheEnvironmentAndTreatsEmptyAsAbsent) {
  Write(kRootSection + "\\Configuration]\n\"DefaultConfigurationID\"=\"PROD\"\n" +
        kRootSection + "\\Configuration\\PROD]\n\"ZEL_TEST_SETTING\"=\"profile\"\n"
        "\"Blank\"=\"\"\n");
  EXPECT_EQ(ZelProfile::Setting("ZEL_TEST_SETTING"), ZelString("profile"));
  SetEnv("ZEL_TEST_SETTING", "env");
  // The environment is consulted before the profile.
  EXPECT_EQ(ZelProfile::Setting("ZEL_TEST_SETTING"), ZelString("env"));
  SetEnv("ZEL_TEST_SETTING", "");
  // An empty environment value gives null; the profile value is not used as a fallback.
  EXPECT_TRUE(ZelProfile::Setting("ZEL_TEST_SETTING").IsNull());
  // An empty profile value is null to Setting, unlike Get, which returns it as an empty string.
  EXPECT_TRUE(ZelProfile::Setting("Blank").IsNull());
  EXPECT_TRUE(ZelProfile::Setting("Has Blank").IsNull());   // precondition failure caught
}

TEST_F(ProfileTest, PasswordValuesAreUnscrambled) {
  // HidePassword scrambles the text; Get unscrambles values whose names end in Password, whatever
  // the case of the scrambled text, and gives null when the text cannot be unscrambled, such as
  // XYZ1 or the three-character ABC.
  ZelString hidden = ZelProfile::HidePassword("tiger#7");
  Write(kRootSection + "\\Configuration\\PROD]\n"
        "\"DBPassword\"=\"" + std::string(hidden) + "\"\n"
        "\"RTDatabasePassword\"=\"" + std::string(ZelString(hidden).MakeLower()) + "\"\n"
        "\"BadPassword\"=\"XYZ1\"\n"
        "\"OddPassword\"=\"ABC\"\n"
        "\"Hidden\"=\"" + std::string(hidden) + "\"\n");
  ZelProfile prf("PROD");
  EXPECT_EQ(prf.Get("DBPassword"), ZelString("tiger#7"));
  EXPECT_EQ(prf.Get("RTDatabasePassword"), ZelString("tiger#7"));
  EXPECT_TRUE(prf.Get("BadPassword").IsNull());
  EXPECT_TRUE(prf.Get("OddPassword").IsNull());
  EXPECT_TRUE(prf.Get("MissingPassword").IsNull());
  // Other names come back scrambled unless Get is asked to unscramble with true.
  EXPECT_EQ(prf.Get("Hidden"), hidden);
  EXPECT_EQ(prf.Get("Hidden", true), ZelString("tiger#7"));
}

TEST_F(ProfileTest, PreconditionsOfOpenAndGet) {
  Write(kRootSection + "\\Configuration\\PROD]\n");
  // A default-constructed profile has no key open, so Get fails its precondition.
  ZelProfile closed;
  EXPECT_THROW(closed.Get("X"), ZelAssertionException);
  EXPECT_THROW(closed.Open(""), ZelAssertionException);
  ZelProfile prf("PROD");
  EXPECT_THROW(prf.Open("PROD"), ZelAssertionException);   // one key per profile
  EXPECT_THROW(prf.Get("A B"), ZelAssertionException);
  // A null name and an empty configuration id fail preconditions with ZelAssertionException, as a
  // name with a blank does.
  EXPECT_THROW(prf.Get(ZelString()), ZelAssertionException);
  EXPECT_THROW(ZelProfile::CurrentConfig(""), ZelAssertionException);
}

TEST_F(ProfileTest, LanguageDefaultsToEnuAndMustHaveThreeBytes) {
  Write(kRootSection + "\\Configuration\\PROD]\n");
  // With no Installation key or Language value, the default enu is returned.
  EXPECT_EQ(ZelProfile::Language(), ZelString("enu"));
  Write(kRootSection + "\\Installation]\n\"Language\"=\"deu\"\n");
  EXPECT_EQ(ZelProfile::Language(), ZelString("deu"));
  // A language must be exactly three bytes; seven bytes raise ZelOSException naming the Profile
  // Find Language service.
  Write(kRootSection + "\\Installation]\n\"Language\"=\"english\"\n");
  try {
    ZelProfile::Language();
    ADD_FAILURE() << "a language of 7 bytes was accepted";
  } catch (const ZelOSException& e) {
    EXPECT_EQ(e.ServiceName(), ZelString("Profile Find Language"));
    EXPECT_EQ(e.Origin().Function(), ZelString("ZelProfile::Language"));
  }
}

TEST_F(ProfileTest, MalformedFileFailsWith1015) {
  Write(kRootSection + "\\Configuration\\PROD]\n\"A\"=\"ok\"\n\"B\"=dword:xyz\n");
  try {
    // The lower-case name is opened as PROD; the parse fails when the key is opened, before any
    // value is read.
    ZelProfile prf("prod");
    ADD_FAILURE() << "a malformed registry was read";
  } catch (const ZelOSException& e) {
    EXPECT_EQ(e.ReturnCode(), 1015);
    EXPECT_EQ(e.ReasonCode(), 0);
    // The key, then the file and the line of the fault.
    EXPECT_EQ(e.ServiceName(),
              ZelString("RegOpenKeyEx(Software\\Halvard\\Orvane\\3.2\\Configuration\\PROD; registry file '") +
                  File().c_str() + "' is corrupt: line 5: dword: needs 1 to 8 hex digits)");
    // FullText joins the exception type, the service, both codes and the origin file, line and
    // function in this order.
    ZelString expected = ZelString("ZelOSException, ServiceName=") + e.ServiceName() +
                         ", ReturnCode=1015, ReasonCode=0, Origin=File=" + e.Origin().File() +
                         ", Line=" + ZelString::FromNumber(e.Origin().Line()) +
                         ", Function=ZelProfileImpl::OpenKey";
    EXPECT_EQ(e.FullText(), expected);
  }
  // The failed parse leaves no readable configuration; Setting gives null rather than throwing.
  EXPECT_TRUE(ZelProfile::Setting("A").IsNull());   // a broken registry is no configuration
}

TEST_F(ProfileTest, UnreadableFileFailsWith5) {
  UseFile(Tmp().path());   // a folder: opens, but cannot be read
  try {
    ZelProfile::ConfigurationList();
    ADD_FAILURE() << "an unreadable registry was read";
  } catch (const ZelOSException& e) {
    // Return code 5 comes with the system's text for the read failure inside the service name.
    EXPECT_EQ(e.ReturnCode(), 5);
    EXPECT_EQ(e.ServiceName(), ZelString("RegOpenKeyEx(Software\\Halvard\\Orvane\\3.2\\Configuration; registry file '") +
                                   Tmp().path().c_str() + "' cannot be read: Is a directory)");
  }
}

TEST_F(ProfileTest, MissingFileIsAnEmptyRegistry) {
  UseFile(Tmp() / "absent.reg");
  // An absent file is not an error: there are no configurations and no default.
  EXPECT_TRUE(ZelProfile::ConfigurationList().IsNull());
  EXPECT_THROW(ZelProfile::CurrentConfig(), ZelNoDefaultConfigException);
}

TEST_F(ProfileTest, CreateModeMakesTheConfigurationKey) {
  Write(kRootSection + "\\Configuration]\n\"DefaultConfigurationID\"=\"NEW\"\n");
  { ZelProfile prf("new", true); }
  EXPECT_EQ(ZelProfile::ConfigurationList(), ZelString("NEW"));
  EXPECT_EQ(ZelProfile::CurrentConfig(), ZelString("NEW"));
  EXPECT_NE(zeltest::ReadFile(File()).find("Configuration\\NEW]"), std::string::npos);
}

TEST(ZelSys, SetEnvSetsReplacesAndRemoves) {
  SetEnv("ZEL_TEST_VAR", "one");
  EXPECT_EQ(GetEnv("ZEL_TEST_VAR"), ZelString("one"));
  // SetEnv with the same text leaves the variable as it is, a null value removes it, and a null
  // name fails the precondition of both functions.
  SetEnv("ZEL_TEST_VAR", "one");   // same text again: nothing changes
  EXPECT_EQ(GetEnv("ZEL_TEST_VAR"), ZelString("one"));
  SetEnv("ZEL_TEST_VAR", "two");
  EXPECT_EQ(GetEnv("ZEL_TEST_VAR"), ZelString("two"));
  SetEnv("ZEL_TEST_VAR", ZelString());
  EXPECT_TRUE(GetEnv("ZEL_TEST_VAR").IsNull());
  EXPECT_THROW(GetEnv(ZelString()), ZelAssertionException);
  EXPECT_THROW(SetEnv(ZelString(), "x"), ZelAssertionException);
}

}  // namespace

namespace {

// Trace settings come from the current configuration's profile; every test leaves them off.
class ProfileTraceTest : public ProfileTest {
 protected:
  void TearDown() override {
    // Loading criteria that switch tracing off must happen while the variables are still set,
    // since LoadSettings reads them from the environment; only then are they removed.
    SetEnv("ZEL_TRACE_CRITERIA", "0,0000,00000000");
    ZelTrace::LoadSettings();
    SetEnv("ZEL_TRACE_CRITERIA", ZelString());
    SetEnv("ZEL_TRACE_FILE", ZelString());
    ProfileTest::TearDown();
  }
  // The trace file is given as a base name; the text is read from that base plus .log.
  std::string TraceBase() const { return (Tmp() / "trc").string(); }
  std::string TraceText() const { return zeltest::ReadFile(Tmp() / "trc.log"); }
};

TEST_F(ProfileTraceTest, SettingTheConfigurationReloadsTheTraceSettings) {
  Write(kRootSection + "\\Configuration\\PROD]\n\"ZEL_TRACE_CRITERIA\"=\"9,FFFF,00000001\"\n"
        "\"ZEL_TRACE_FILE\"=\"" + TraceBase() + "\"\n" +
        kRootSection + "\\Configuration\\QA]\n\"ZEL_TRACE_CRITERIA\"=\"0,0000,00000000\"\n");
  // Choosing PROD reloads the trace settings from its profile, which turns tracing on; QA's
  // settings turn it off again below.
  ZelProfile::CurrentConfig("prod");
  EXPECT_TRUE(ZelTrace::IsOn(9, 0x40, 0x1));
  // Language falls back to enu and says so in the trace.
  EXPECT_EQ(ZelProfile::Language(), ZelString("enu"));
  EXPECT_NE(TraceText().find("No Language info found in installation profile! Setting default (enu)."),
            std::string::npos);
  ZelProfile::CurrentConfig("QA");
  EXPECT_FALSE(ZelTrace::IsOn(9, 0x40, 0x1));
}

TEST_F(ProfileTraceTest, TraceNamesTheRootAndTheMalformedLine) {
  SetEnv("ZEL_TRACE_CRITERIA", "9,FFFF,00000001");
  SetEnv("ZEL_TRACE_FILE", TraceBase().c_str());
  ZelTrace::LoadSettings();
  ZelProfile::ResetProcessState();   // the root was computed while the settings loaded
  Write(kRootSection + "\\Configuration\\PROD]\n\"A\"=\"ok\"\n\"B\"=hex:zz\n");
  EXPECT_THROW(ZelProfile("PROD"), ZelOSException);
  const std::string trace = TraceText();
  EXPECT_NE(trace.find("Registry key used: Software\\Halvard\\Orvane\\3.2"), std::string::npos)
      << trace;
  // The trace names the file and the line of the bad hex byte.
  EXPECT_NE(trace.find("registry.reg' is corrupt: line 5: bad hex byte"), std::string::npos)
      << trace;
  EXPECT_NE(trace.find("THROW_INT, ZelOSException, ServiceName=RegOpenKeyEx("), std::string::npos)
      << trace;

  Write(kRootSection + "\\Configuration\\PROD]\n");
  EXPECT_TRUE(ZelProfile("PROD").Get("Missing").IsNull());
  // A missing value is traced with return code 2 while Get still gives null.
  EXPECT_NE(TraceText().find("RegQueryValueEx() , RetCode = 2 , ReasonCode = 0 , key = 'Missing'"),
            std::string::npos);
}

}  // namespace
