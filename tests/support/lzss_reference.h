// The LZSS decoding rule written out step by step with its own 4096-byte
// window, for tests and fuzz targets to hold the decoder against.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace dusk::testing {

// Decodes up to count bytes from stream; stops early when the stream ends.
inline std::vector<std::uint8_t> ReferenceLzssDecode(const std::vector<std::uint8_t>& stream,
                                                     std::uint32_t count) {
  std::vector<std::uint8_t> out;
  std::uint8_t window[4096] = {};
  std::uint32_t r = 4078;
  std::uint32_t flags = 0;
  std::size_t in = 0;
  auto put = [&](std::uint8_t c) {
    out.push_back(c);
    window[r] = c;
    r = (r + 1) & 4095;
  };
  while (out.size() < count) {
    flags >>= 1;
    if ((flags & 0x100) == 0) {
      if (in >= stream.size()) break;
      flags = stream[in++] | 0xFF00u;
    }
    if (flags & 1) {
      if (in >= stream.size()) break;
      put(stream[in++]);
    } else {
      if (in + 2 > stream.size()) break;
      std::uint32_t p = stream[in] | ((stream[in + 1] & 0xF0u) << 4);
      std::uint32_t n = (stream[in + 1] & 0x0Fu) + 3;
      in += 2;
      for (std::uint32_t k = 0; k < n && out.size() < count; ++k) put(window[(p + k) & 4095]);
    }
  }
  return out;
}

}  // namespace dusk::testing
