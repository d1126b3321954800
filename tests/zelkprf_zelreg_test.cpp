// The zelreg administrator tool, run as a process; what it writes is read by the profile.
#include <gtest/gtest.h>

#include "zelkprf.hpp"
#include "zelkprftest.hpp"

namespace {

const char kConfigs[] = "Software\\Halvard\\Orvane\\3.2\\Configuration";
const char kProd[] = "HKLM\\Software\\Halvard\\Orvane\\3.2\\Configuration\\PROD";

class ZelregTest : public zeltest::RegistryTest {
 protected:
  ZelProcessResult Run(const std::vector<std::string>& args, const std::string& input = "") {
    ZelProcessOptions o;
    o.env["ZEL_REGISTRY_FILE"] = File().string();
    o.env["LC_ALL"] = "C.UTF-8";
    o.input = input;
    return zeltest::RunBin("zelreg", args, o);
  }
  void Ok(const std::vector<std::string>& args, const std::string& input = "") {
    auto r = Run(args, input);
    EXPECT_EQ(r.exitCode, 0) << args[0] << ": " << r.err;
  }
};

TEST_F(ZelregTest, WritesWhatTheProfileReads) {
  Ok({"set", kConfigs, "DefaultConfigurationID", "prod"});
  Ok({"set", kProd, "RTDatabaseAlias", "C:\\db \"main\""});
  Ok({"set-dword", kProd, "Retries", "42"});
  Ok({"set-dword", kProd, "Mask", "0xffffffff"});
  Ok({"set-multi", kProd, "Hosts", "alpha", "beta gamma"});
  Ok({"set-expand", kProd, "Home", "%HOME%\\\u00e9"});
  Ok({"set-password", kProd, "RTDatabasePassword"}, "s3cr\u00e9t\n");
  Ok({"set", kProd, "Scratch", "x"});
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
  EXPECT_EQ(list.out,
            "RTDatabaseAlias REG_SZ C:\\db \"main\"\n"
            "Retries REG_DWORD 42\n"
            "Mask REG_DWORD -1\n"
            "Hosts REG_MULTI_SZ alpha\\nbeta gamma\n"
            "Home REG_EXPAND_SZ %HOME%\\\u00e9\n"
            "RTDatabasePassword REG_SZ " + std::string(ZelProfile::HidePassword("s3cr\u00e9t")) + "\n");
  auto keys = Run({"list", kConfigs});
  EXPECT_EQ(keys.out, "[PROD]\nDefaultConfigurationID REG_SZ prod\n");
  auto get = Run({"get", kProd, "hosts"});
  EXPECT_EQ(get.out, "alpha\nbeta gamma\n");
}

TEST_F(ZelregTest, ReportsBadUsageAndFailures) {
  auto help = Run({"help"});
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_NE(help.out.find("set-password KEY NAME"), std::string::npos);

  const std::vector<std::vector<std::string>> usage = {
      {}, {"frobnicate"}, {"set", kProd, "A"}, {"set-dword", kProd, "A", "4294967296"},
      {"set-dword", kProd, "A", "12x"}, {"set-multi", kProd, "A", "a", ""},
  };
  for (const auto& args : usage) {
    auto r = Run(args);
    EXPECT_EQ(r.exitCode, 2) << (args.empty() ? "" : args[0]);
    EXPECT_NE(r.err.find("zelreg: "), std::string::npos);
  }
  EXPECT_FALSE(std::filesystem::exists(File())) << "bad usage wrote the registry";

  auto missing = Run({"get", kProd, "Nothing"});
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_NE(missing.err.find("no such key or value (code 2)"), std::string::npos) << missing.err;

  Write("[HKEY_LOCAL_MACHINE\\A]\n\"x\"=dword:zz\n");
  auto corrupt = Run({"set", kProd, "A", "b"});
  EXPECT_EQ(corrupt.exitCode, 1);
  EXPECT_NE(corrupt.err.find("malformed: line 4: "), std::string::npos) << corrupt.err;

  Write("");
  EXPECT_EQ(Run({"set-password", kProd, "P"}, "\n").exitCode, 1);   // empty password
}

TEST_F(ZelregTest, FileOptionNamesTheRegistry) {
  auto other = Tmp() / "other.reg";
  auto r = Run({"-f", other.string(), "set", kProd, "A", "b"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_FALSE(std::filesystem::exists(File()));
  EXPECT_NE(zeltest::ReadFile(other).find("\"A\"=\"b\""), std::string::npos);
}

}  // namespace
