// A registry file of the test's own, used by the profile and the registry store.
#ifndef ZELKPRFTEST_HPP
#define ZELKPRFTEST_HPP

#include <gtest/gtest.h>

#include <string>

#include "zelkprf.hpp"
#include "zelksys.hpp"
#include "zeltestenv.hpp"

namespace zeltest {

// The product's default root, as the file spells it.
inline const std::string kRootSection = "[HKEY_LOCAL_MACHINE\\Software\\Halvard\\Orvane\\3.2";

class RegistryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"ZEL_REGISTRY_ROOT", "ZEL_DEFAULT_CONFIGURATION", "ZEL_TEST_SETTING"}) {
      SetEnv(name, ZelString());
    }
    ZelProfile::ResetProcessState();
    UseFile(_tmp / "registry.reg");
  }
  void TearDown() override { ZelProfile::ResetProcessState(); }

  void UseFile(const std::filesystem::path& file) {
    _file = file;
    SetEnv("ZEL_REGISTRY_FILE", file.c_str());
  }
  // Writes a version 5.00 file with body below its header.
  void Write(const std::string& body) {
    WriteFile(_file, "Windows Registry Editor Version 5.00\r\n\r\n" + body);
  }
  const std::filesystem::path& File() const { return _file; }
  const TempDir& Tmp() const { return _tmp; }

 private:
  TempDir _tmp;
  std::filesystem::path _file;
};

}  // namespace zeltest

#endif
