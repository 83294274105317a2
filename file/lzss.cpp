#include <cstdint>
#include <cstring>
#include <limits>

#include "file/file.h"

namespace dusk {

std::int32_t LzssDecoder::Decode(const std::uint8_t* source, std::uint8_t* destination,
                                 std::uint32_t count) {
  // Without a length the stream is taken to hold whatever count needs.
  return Decode(source, std::numeric_limits<std::size_t>::max(), destination, count);
}

std::int32_t LzssDecoder::Decode(const std::uint8_t* source, std::size_t sourceSize,
                                 std::uint8_t* destination, std::uint32_t count) {
  if (count == 0) return 1;
  constexpr std::uint32_t kMask = kWindowSize - 1;
  std::memset(window_, 0, sizeof window_);
  std::uint32_t r = kStartPosition;
  std::uint32_t flags = 0;
  std::size_t in = 0;
  std::uint32_t out = 0;
  for (;;) {
    flags >>= 1;
    if ((flags & 0x100) == 0) {
      if (in >= sourceSize) return 2;
      flags = source[in++] | 0xFF00u;
    }
    if (flags & 1) {
      if (in >= sourceSize) return 2;
      std::uint8_t c = source[in++];
      destination[out++] = c;
      if (out == count) return 0;
      window_[r] = c;
      r = (r + 1) & kMask;
    } else {
      if (sourceSize - in < 2) return 2;
      std::uint32_t b1 = source[in];
      std::uint32_t b2 = source[in + 1];
      in += 2;
      std::uint32_t p = b1 | ((b2 & 0xF0u) << 4);
      std::uint32_t n = (b2 & 0x0Fu) + 3;
      // The output ends exactly at count, even inside a reference.
      if (n > count - out) n = count - out;
      // Byte by byte: a reference may cover the bytes it is producing.
      for (std::uint32_t k = 0; k < n; ++k) {
        std::uint8_t c = window_[(p + k) & kMask];
        destination[out++] = c;
        window_[r] = c;
        r = (r + 1) & kMask;
      }
      if (out == count) return 0;
    }
  }
}

}  // namespace dusk
