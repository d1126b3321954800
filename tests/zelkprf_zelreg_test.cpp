// The zelreg administrator tool, run as a process; what it writes is read by the profile.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "zelkprf.hpp"
#include "zelkprftest.hpp"

namespace {

// The path without a root; kProd below starts with HKLM, and zelreg accepts both.
const char kConfigs[] = "Software\\Halvard\\Orvane\\3.2\\Configuration";
const char kProd[] = "HKLM\\Software\\Halvard\\Orvane\\3.2\\Configuration\\PROD";

class ZelregTest : public zeltest::RegistryTest {
 protected:
  // Runs the zelreg binary against this test's registry file, in a UTF-8 locale so that é in
  // arguments and input reaches it intact.
  ZelProcessResult Run(const std::vector<std::string>& args, const std::string& input = "") {
    ZelProcessOptions o;
    o.env["ZEL_REGISTRY_FILE"] = File().string();
    o.env["LC_ALL"] = "C.UTF-8";
    o.input = input;
    return zeltest::RunBin("zelreg", args, o);
  }
  // Expects success and shows the tool's error output when it fails.
  void Ok(const std::vector<std::string>& args, const std::string& input = "") {
    auto r = Run(args, input);
    EXPECT_EQ(r.exitCode, 0) << args[0] << ": " << r.err;
  }
};

TEST_F(ZelregTest, WritesWhatTheProfileReads) {
  // The id is stored as given, in lower case; the profile reports it as PROD.
  Ok({"set", kConfigs, "DefaultConfigurationID", "prod"});
  Ok({"set", kProd, "RTDatabaseAlias", "C:\\db \"main\""});
  Ok({"set-dword", kProd, "Retries", "42"});
  // A hex dword is accepted and reads back as -1 through the profile.
  Ok({"set-dword", kProd, "Mask", "0xffffffff"});
  Ok({"set-multi", kProd, "Hosts", "alpha", "beta gamma"});
  Ok({"set-expand", kProd, "Home", "%HOME%\\\u00e9"});
  // The password comes from standard input, not a terminal; the newline is dropped and the file
  // holds the HidePassword form.
  Ok({"set-password", kProd, "RTDatabasePassword"}, "s3cr\u00e9t\n");
  Ok({"set", kProd, "Scratch", "x"});
  // Deletion finds Scratch although the case differs.
  Ok({"delete", kProd, "scratch"});

  ZelProfile prf(ZelProfile::CurrentConfig());
  EXPECT_EQ(ZelProfile::CurrentConfig(), ZelString("PROD"));
  EXPECT_EQ(prf.Get("RTDatabaseAlias"), ZelString("C:\\db \"main\""));
  EXPECT_EQ(prf.Get("Retries"), ZelString("42"));
  EXPECT_EQ(prf.Get("Mask"), ZelString("-1"));
  EXPECT_EQ(prf.Get("Hosts"), ZelString("alpha\nbeta gamma"));
  EXPECT_EQ(prf.Get("RTDatabasePassword"), ZelString("s3cr\u00e9t"));
  EXPECT_TRUE(prf.Get("Scratch").IsNull());
  // The password is not in the file as plain text.
  std::string file = zeltest::ReadFile(File());
  EXPECT_EQ(file.find("s3cr"), std::string::npos);
  EXPECT_NE(file.find("\"RTDatabasePassword\"=\"" +
                      std::string(ZelProfile::HidePassword("s3cr\u00e9t")) + "\""),
            std::string::npos)
      << file;

  auto list = Run({"list", kProd});
  EXPECT_EQ(list.exitCode, 0);
  // list prints name, type and value per line in file order; the multi-string line break shows as
  // \n and the password stays scrambled.
  EXPECT_EQ(list.out,
            "RTDatabaseAlias REG_SZ C:\\db \"main\"\n"
            "Retries REG_DWORD 42\n"
            "Mask REG_DWORD -1\n"
            "Hosts REG_MULTI_SZ alpha\\nbeta gamma\n"
            "Home REG_EXPAND_SZ %HOME%\\\u00e9\n"
            "RTDatabasePassword REG_SZ " + std::string(ZelProfile::HidePassword("s3cr\u00e9t")) + "\n");
  auto keys = Run({"list", kConfigs});
  // Subkeys come first in brackets, then the values.
  EXPECT_EQ(keys.out, "[PROD]\nDefaultConfigurationID REG_SZ prod\n");
  auto get = Run({"get", kProd, "hosts"});
  EXPECT_EQ(get.out, "alpha\nbeta gamma\n");
}

TEST_F(ZelregTest, ReportsBadUsageAndFailures) {
  auto help = Run({"help"});
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_NE(help.out.find("set-password KEY NAME"), std::string::npos);

  // Usage errors exit with 2: no command, an unknown one, a missing value, a dword above 32 bits,
  // trailing text after a number, and an empty multi-string part.
  const std::vector<std::vector<std::string>> usage = {
      {}, {"frobnicate"}, {"set", kProd, "A"}, {"set-dword", kProd, "A", "4294967296"},
      {"set-dword", kProd, "A", "12x"}, {"set-multi", kProd, "A", "a", ""},
  };
  for (const auto& args : usage) {
    auto r = Run(args);
    EXPECT_EQ(r.exitCode, 2) << (args.empty() ? "" : args[0]);
    EXPECT_NE(r.err.find("zelreg: "), std::string::npos);
  }
  // None of them may create the registry file.
  EXPECT_FALSE(std::filesystem::exists(File())) << "bad usage wrote the registry";

  auto missing = Run({"get", kProd, "Nothing"});
  // Runtime failures exit with 1 and name the return code.
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_NE(missing.err.find("no such key or value (code 2)"), std::string::npos) << missing.err;

  Write("[HKEY_LOCAL_MACHINE\\A]\n\"x\"=dword:zz\n");
  auto corrupt = Run({"set", kProd, "A", "b"});
  EXPECT_EQ(corrupt.exitCode, 1);
  // The parse error names the line of the bad dword in the written file.
  EXPECT_NE(corrupt.err.find("malformed: line 4: "), std::string::npos) << corrupt.err;

  Write("");
  // An empty password is refused.
  EXPECT_EQ(Run({"set-password", kProd, "P"}, "\n").exitCode, 1);   // empty password
}

TEST_F(ZelregTest, FileOptionNamesTheRegistry) {
  auto other = Tmp() / "other.reg";
  // -f before the command overrides ZEL_REGISTRY_FILE.
  auto r = Run({"-f", other.string(), "set", kProd, "A", "b"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_FALSE(std::filesystem::exists(File()));
  EXPECT_NE(zeltest::ReadFile(other).find("\"A\"=\"b\""), std::string::npos);
}

TEST_F(ZelregTest, ListWithoutKeyShowsTheTop) {
  Ok({"set", kConfigs, "DefaultConfigurationID", "prod"});
  Ok({"set", "HKLM\\System\\Other", "A", "b"});
  auto top = Run({"list"});
  EXPECT_EQ(top.exitCode, 0) << top.err;
  // Without a key, list shows the subkeys under HKLM, one per line.
  EXPECT_EQ(top.out, "[Software]\n[System]\n");
}

// A file zelreg creates is for owner and group only; one that exists keeps its mode and
// its owner across the rewrite (rename of a new file would otherwise take ours).
TEST_F(ZelregTest, FileModeAndOwner) {
  Ok({"set", kProd, "A", "b"});
  struct stat st {};
  ASSERT_EQ(::stat(File().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);

  ASSERT_EQ(::chmod(File().c_str(), 0604), 0);
  // Only root can hand the file to another owner, so ownership is checked only then.
  const bool root = ::geteuid() == 0;
  if (root) {
    ASSERT_EQ(::chown(File().c_str(), 4321, 4322), 0);
  }
  Ok({"set", kProd, "A", "c"});
  ASSERT_EQ(::stat(File().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0604u);
  if (root) {
    EXPECT_EQ(st.st_uid, 4321u);
    EXPECT_EQ(st.st_gid, 4322u);
  }
}

// At a terminal the password is asked for twice and never echoed; `script` gives the
// program a real terminal. The input comes late so that it is not typed ahead (a
// terminal echoes typed-ahead text before any program can switch echo off).
TEST_F(ZelregTest, SetPasswordAtATerminalAsksTwiceWithoutEcho) {
  // Without script(1) there is no terminal to test with.
  if (::access("/usr/bin/script", X_OK) != 0) GTEST_SKIP() << "no script(1)";
  auto atTerminal = [&](const std::string& first, const std::string& second) {
    std::string command = "'" + (zeltest::BinDir() / "zelreg").string() + "' set-password '" +
                          std::string(kProd) + "' RTDatabasePassword";
    ZelProcessOptions o;
    o.env["ZEL_REGISTRY_FILE"] = File().string();
    o.env["LC_ALL"] = "C.UTF-8";
    return ZelRunProcess("/bin/sh",
                         {"-c", "(sleep 1; printf '%s\\n%s\\n' \"$0\" \"$1\") | script -qec \"$2\" /dev/null",
                          first, second, command},
                         o);
  };
  auto r = atTerminal("geheim7", "geheim7");
  EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
  const std::size_t prompt = r.out.find("Password: ");
  ASSERT_NE(prompt, std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Password again: "), std::string::npos) << r.out;
  // No password text may appear after the first prompt.
  EXPECT_EQ(r.out.find("geheim7", prompt), std::string::npos) << "echoed: " << r.out;
  // Resets the cached root and points this process at the child's file before reading it.
  ZelProfile::ResetProcessState();
  SetEnv("ZEL_REGISTRY_FILE", File().c_str());
  EXPECT_EQ(ZelProfile("PROD").Get("RTDatabasePassword"), ZelString("geheim7"));

  auto differ = atTerminal("one", "two");
  EXPECT_NE(differ.exitCode, 0);
  // Different entries fail, and the stored password stays the earlier one.
  EXPECT_NE(differ.out.find("the two passwords differ"), std::string::npos) << differ.out;
  ZelProfile::ResetProcessState();
  SetEnv("ZEL_REGISTRY_FILE", File().c_str());
  EXPECT_EQ(ZelProfile("PROD").Get("RTDatabasePassword"), ZelString("geheim7"));
}

// UTF-16LE with a byte-order mark and CRLF line ends, as the registry editor of Windows
// exports version 5.00: read as it comes, and written back the same way.
std::string Utf16le(const std::string& utf8) {
  // Decodes one-, two- and three-byte UTF-8 sequences and writes each code point as two
  // little-endian bytes after the BOM; é, C3 A9, gives cp = (0x03 << 6) | 0x29 = 0xE9, so E9 00.
  std::string out = "\xFF\xFE";
  for (std::size_t i = 0; i < utf8.size();) {
    auto c = static_cast<unsigned char>(utf8[i]);
    unsigned cp = c;
    int extra = c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    cp = extra == 2 ? c & 0x0F : extra == 1 ? c & 0x1F : c;
    for (int k = 1; k <= extra; ++k) cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    i += 1 + extra;
    out.push_back(static_cast<char>(cp & 0xFF));
    out.push_back(static_cast<char>(cp >> 8));
  }
  return out;
}

const char kWindowsExport[] =
    "Windows Registry Editor Version 5.00\r\n"
    "\r\n"
    "; exported from PRODSRV\r\n"
    "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Halvard\\Orvane\\3.2\\Configuration]\r\n"
    "@=\"configurations\"\r\n"
    "\"DefaultConfigurationID\"=\"PROD\"\r\n"
    "\r\n"
    "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Halvard\\Orvane\\3.2\\Configuration\\PROD]\r\n"
    "\"RTDatabaseAlias\"=\"RT\\\\main\"\r\n"
    "\"Owner\"=\"Andr\u00e9\"\r\n"
    "\"Retries\"=dword:0000002a\r\n"
    "\"Hosts\"=hex(7):61,00,6c,00,70,00,68,00,61,00,00,00,62,00,65,00,74,00,61,00,00,\\\r\n"
    "  00,00,00\r\n"
    "\"Blob\"=hex:01,02,03,04,05,06,07,08,09,0a,0b,0c,0d,0e,0f,10,11,12,13,14,15,16,\\\r\n"
    "  17,18,19,1a\r\n";

TEST_F(ZelregTest, Utf16FilesAsWindowsExportsThem) {
  zeltest::WriteFile(File(), Utf16le(kWindowsExport));

  // A character the process code page cannot hold is refused with its line, not turned
  // into '?' (a rewrite would then change the value).
  ZelProcessOptions ascii;
  ascii.env["ZEL_REGISTRY_FILE"] = File().string();
  // The C locale cannot hold é, so reading the file fails at the Owner line.
  ascii.env["LC_ALL"] = "C";
  auto refused = zeltest::RunBin("zelreg", {"get", kProd, "Owner"}, ascii);
  EXPECT_EQ(refused.exitCode, 1);
  EXPECT_NE(refused.err.find("line 10: a character that the process code page cannot hold"),
            std::string::npos) << refused.err;

  auto get = [&](const char* name) { return Run({"get", kProd, name}).out; };
  EXPECT_EQ(get("RTDatabaseAlias"), "RT\\main\n");
  EXPECT_EQ(get("Owner"), "Andr\u00e9\n");
  EXPECT_EQ(get("Retries"), "42\n");
  EXPECT_EQ(get("Hosts"), "alpha\nbeta\n");
  // @ names the default value of a key.
  EXPECT_EQ(Run({"get", kConfigs, "@"}).out, "configurations\n");

  // Rewriting the file must keep the byte-order mark, UTF-16 and CRLF, and leave Owner as it was.
  Ok({"set", kProd, "RTDatabaseUserID", "ombra"});
  const std::string written = zeltest::ReadFile(File());
  ASSERT_GE(written.size(), 2u);
  EXPECT_EQ(written.substr(0, 2), "\xFF\xFE") << "the rewrite lost the encoding";
  EXPECT_NE(written.find(Utf16le("\"RTDatabaseUserID\"=\"ombra\"\r\n").substr(2)), std::string::npos);
  EXPECT_NE(written.find(Utf16le("\"Owner\"=\"Andr\u00e9\"\r\n").substr(2)), std::string::npos);
  auto list = Run({"list", kProd});
  // Binary data is listed as upper-case hex digits without separators.
  EXPECT_NE(list.out.find("Blob REG_BINARY 0102030405060708090A0B0C0D0E0F10111213141516171819"),
            std::string::npos) << list.out;
  // The multi-string still reads the same after the rewrite.
  EXPECT_EQ(get("Hosts"), "alpha\nbeta\n");

}

}  // namespace
