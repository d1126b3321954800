// Sample runtime databases made by mksample.sh.
#include "zeltestsample.hpp"

#include "zeltestenv.hpp"

namespace zeltest {

ZelProcessResult MakeSample(const std::filesystem::path& dir, const std::string& level, long rows,
                            const std::vector<std::string>& extra) {
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir.parent_path());
  // Test samples hash passwords with the fewest rounds accepted, so logons stay cheap.
  std::vector<std::string> args{"--level", level, "--rows", std::to_string(rows), "--dir", dir.string(),
                                "--bin", BinDir().string(), "--hash-rounds", "1000"};
  args.insert(args.end(), extra.begin(), extra.end());
  return ZelRunProcess((SourceDir() / "platform/sql/mksample.sh").string(), args);
}

}  // namespace zeltest
