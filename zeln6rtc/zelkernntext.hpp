// zelkernntext.hpp: reading a text from a kernel entry point that fills a buffer.
//
// The entry points return the text's length; a length not below the buffer's size asks
// for a second call with size length + 1.
#ifndef ZELKERNNTEXT_HPP
#define ZELKERNNTEXT_HPP

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

// fill(buffer, size) -> length. firstSize is the first buffer's size.
template <class Fill>
std::string ZelKernnText(Fill fill, int16_t firstSize) {
  std::vector<char> buffer(static_cast<size_t>(firstSize), '\0');
  int16_t length = fill(buffer.data(), firstSize);
  if (length >= firstSize && length < INT16_MAX) {
    const int16_t size = static_cast<int16_t>(length + 1);
    buffer.assign(static_cast<size_t>(size), '\0');
    length = fill(buffer.data(), size);
  }
  if (length <= 0) return std::string();
  // A text that still does not fit is cut at the buffer's end.
  const size_t used = std::min(static_cast<size_t>(length), buffer.size() - 1);
  return std::string(buffer.data(), used);
}

#endif
