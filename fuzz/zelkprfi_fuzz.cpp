// The registry file parser on arbitrary bytes: never crashes, never reads past the text,
// and whatever it accepts it writes back in a form that parses to the same registry.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "zelkregf.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // A private copy, so that reading one byte past the input is caught.
  std::string text(reinterpret_cast<const char*>(data), size);
  ZelRegistryFile file;
  ZelRegParseError error;
  if (!file.Parse(std::string_view(text.data(), text.size()), &error)) {
    if (error.line == 0 || error.reason.empty()) std::abort();
    return 0;
  }
  const std::string once = file.Format();
  ZelRegistryFile again;
  if (!again.Parse(once, &error) || again.Format() != once) std::abort();
  for (const auto& root : file.Top().subkeys) {
    for (const auto& v : root->values) (void)v.Bytes();
  }
  return 0;
}
