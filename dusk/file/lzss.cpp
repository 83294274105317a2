#include <cstdint>
#include <cstring>
#include <limits>

#include "dusk/file/file.h"

namespace dusk {

// The window is never kept apart from the output: window position q holds
// the latest output byte i with (4078 + i) mod 4096 == q, or its initial 0
// when no byte went there yet. So a reference to position p, met when out
// bytes are written, reads output byte out - d with
// d = (4078 + out - p) mod 4096 (4096 for 0: the position about to be
// overwritten), and a 0 byte where that index is negative. d stays the same
// for every byte of the reference; d smaller than the length makes a run.

std::int32_t LzssDecoder::Decode(const std::uint8_t* source, std::uint8_t* destination,
                                 std::uint32_t count) {
  // Without a length the stream is taken to hold whatever count needs.
  return Decode(source, std::numeric_limits<std::size_t>::max(), destination, count);
}

std::int32_t LzssDecoder::Decode(const std::uint8_t* source, std::size_t sourceSize,
                                 std::uint8_t* destination, std::uint32_t count) {
  if (count == 0) return 1;
  constexpr std::uint32_t kMask = kWindowSize - 1;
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
      destination[out++] = source[in++];
      if (out == count) return 0;
      continue;
    }
    if (sourceSize - in < 2) return 2;
    const std::uint32_t b1 = source[in];
    const std::uint32_t b2 = source[in + 1];
    in += 2;
    const std::uint32_t p = b1 | ((b2 & 0xF0u) << 4);
    std::uint32_t n = (b2 & 0x0Fu) + 3;
    // The output ends exactly at count, even inside a reference.
    if (n > count - out) n = count - out;
    std::uint32_t d = (kStartPosition + out - p) & kMask;
    if (d == 0) d = kWindowSize;
    std::uint8_t* to = destination + out;
    if (d >= kMaxMatch && d <= out && count - out >= kMaxMatch) {
      // Whole and apart from its source: one fixed-size copy. Bytes past n
      // are rewritten by what follows before anything reads them.
      std::memcpy(to, to - d, kMaxMatch);
    } else if (d <= out) {
      const std::uint8_t* from = to - d;
      if (d >= n) {
        std::memcpy(to, from, n);
      } else {
        for (std::uint32_t k = 0; k < n; ++k) to[k] = from[k];
      }
    } else {
      // Reaches back before the first output byte, into the zeroed window.
      for (std::uint32_t k = 0; k < n; ++k) {
        to[k] = out + k >= d ? destination[out + k - d] : 0;
      }
    }
    out += n;
    if (out == count) return 0;
  }
}

}  // namespace dusk
