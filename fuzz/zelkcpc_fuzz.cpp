// Random bytes through ZelConverter: no crash, no write past the target, and every
// failure one of the converter's own exceptions.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "zelkcpc.hpp"

namespace {

struct Pair {
  std::uint16_t source, target;
};

// Stateful EBCDIC both ways, the locale code pages, UCS-2, and ISO-2022 as a target.
constexpr Pair kPairs[] = {
    {1208, 930}, {930, 1208}, {1386, 939}, {939, 1386}, {943, 954}, {954, 1208},
    {1208, 1200}, {1200, 1208}, {819, 37}, {1208, 5054}, {5054, 1208}, {1208, 1208},
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const Pair& pair = kPairs[data[0] % (sizeof kPairs / sizeof kPairs[0])];
  const char* text = reinterpret_cast<const char*>(data + 2);
  const unsigned long length = size - 2;
  // The second byte picks the room: from nothing up to three bytes per input byte.
  const unsigned long room = 3 * length * data[1] / 255;
  std::vector<char> target(room + 8, '\x5A');
  try {
    ZelConverter converter(pair.source, pair.target);
    const unsigned long written = converter.Convert(text, length, target.data(), room);
    if (written > room) std::abort();
  } catch (const ZelConverter::InsufficientBufferSize&) {
  } catch (const ZelConverter::InvalidInputString& e) {
    if (e.Position() == 0 || e.Position() > length) std::abort();
  }
  for (std::size_t i = room; i < target.size(); ++i) {
    if (target[i] != '\x5A') std::abort();
  }
  return 0;
}
