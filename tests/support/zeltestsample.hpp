// Sample runtime databases made by platform/sql/mksample.sh, for the tests and benchmarks.
#ifndef ZELTESTSAMPLE_HPP
#define ZELTESTSAMPLE_HPP

#include <filesystem>
#include <string>
#include <vector>

#include "zelkproc.hpp"

namespace zeltest {

// The schema owner and password of a sample unless mksample.sh is told otherwise.
inline constexpr const char* kSampleOwner = "OMBRA";
inline constexpr const char* kSamplePassword = "ombra";

// Replaces dir by a sample at level ("330" or "332") with rows generated rows; extra
// arguments go to mksample.sh as well (e.g. "--owner", "RT").
ZelProcessResult MakeSample(const std::filesystem::path& dir, const std::string& level, long rows,
                            const std::vector<std::string>& extra = {});

}  // namespace zeltest

#endif
