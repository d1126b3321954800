// zelktrcb: the trace file. Appends whole records with one write each, gives up after
// four failed opens, and with flip-flop rotates the file to ".bak" past its size limit.
#ifndef ZELKTRCB_HPP
#define ZELKTRCB_HPP

#include <cstddef>
#include <cstdint>
#include <string>

class ZelTraceFile {
 public:
  static constexpr int kMaxFailedOpens = 4;
  static constexpr std::uint64_t kDefaultLimit = 5ULL * 1048576;

  // Closes the file and takes a new name and rotation rule; failed opens are forgotten.
  static void Configure(const std::string& name, bool flipFlop, std::uint64_t limit);
  static void Close();
  static void Append(const char* line, std::size_t length);

  static const std::string& Name();
  static bool FlipFlop();
  static std::uint64_t Limit();

 private:
  static void Rotate();
};

#endif
