// A sample runtime database for the workflow service's tests: a mksample.sh sample with a
// few hand-made rows whose lists have known answers.
#ifndef ZELTESTWFS_HPP
#define ZELTESTWFS_HPP

#include <filesystem>
#include <string>
#include <vector>

namespace zeltest {

// The password of the sample persons (USER0..USER9, USER9 absent) and of the hand-made
// persons TESTA, TESTB (team T1) and TESTC (team T2).
inline constexpr const char* kPersonPassword = "orvane";
// The configuration WfsRegistryText names.
inline constexpr const char* kWfsConfig = "RTWFS";

// Makes the sample <parent>/sample at level ("330" or "332"), with the hand-made rows,
// and returns its directory. Each test process gives a parent of its own (a TempDir):
// ctest runs tests side by side.
std::filesystem::path WfsSample(const std::filesystem::path& parent, const std::string& level = "330");

// A registry file whose default configuration kWfsConfig names database dir, owner OMBRA.
std::string WfsRegistryText(const std::filesystem::path& dir);

// For the benchmarks: WfsSample(parent) with further rows and a further person (whose
// password becomes kPersonPassword), made the current configuration through a registry
// file in parent. Returns the sample's directory.
std::filesystem::path UseWfsSampleWith(const std::filesystem::path& parent, const std::vector<const char*>& rows,
                                       const std::string& person);

}  // namespace zeltest

#endif
