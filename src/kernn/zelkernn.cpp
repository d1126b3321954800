// zelkernn: the runtime client's five entry points into the kernel (see zelkernn.h).
// No exception leaves them: the client is not C++ at this boundary.
#include "zelkernn.h"

#include <cstring>
#include <memory>
#include <string>

#include "zelkmodi.hpp"
#include "zelkprf.hpp"

namespace {

std::unique_ptr<ZelModuleImpl> g_pResource;   // the open message resource, if any

// Copies text into buffer as the length rule asks and returns its full length.
int16_t Deliver(const std::string& text, char* buffer, int16_t size) {
  const size_t length = text.size() > INT16_MAX ? INT16_MAX : text.size();
  if (buffer && size > 0) {
    const size_t copied = length < static_cast<size_t>(size) ? length : static_cast<size_t>(size) - 1;
    std::memcpy(buffer, text.data(), copied);
    buffer[copied] = '\0';
  }
  return static_cast<int16_t>(length);
}

}  // namespace

extern "C" int32_t ZelPrfCurrentConfig(const char* name) {
  if (!name || !*name) return 2;
  try {
    ZelProfile::CurrentConfig(ZelString(name));
    return 0;
  } catch (...) {
    return 1;
  }
}

extern "C" int16_t ZelPrfLanguage(char* buffer, int16_t size) {
  try {
    return Deliver(static_cast<const char*>(ZelProfile::Language()), buffer, size);
  } catch (...) {
    return Deliver("", buffer, size);
  }
}

extern "C" int32_t ZelResOpen(const char* baseName) {
  try {
    g_pResource.reset();
    if (!baseName) return 2;
    auto resource = std::make_unique<ZelModuleImpl>();
    const int rc = resource->Load(ZelString(baseName) + ZelProfile::Language());
    if (rc == 0) g_pResource = std::move(resource);
    return rc;
  } catch (...) {
    return 2;
  }
}

extern "C" void ZelResClose(void) { g_pResource.reset(); }

extern "C" int16_t ZelResMessage0(int32_t number, char* buffer, int16_t size) {
  std::string text;
  try {
    if (g_pResource) {
      static char scratch[INT16_MAX + 1];
      int error = 0;
      if (g_pResource->String(static_cast<ZelMsgNumber>(number), scratch, sizeof scratch, &error) > 0) text = scratch;
    }
  } catch (...) {
    text.clear();
  }
  return Deliver(text, buffer, size);
}
