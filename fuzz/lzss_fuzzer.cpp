// The bounded LZSS decoder on any stream and count, and the encoder's round
// trip on the same bytes.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "dusk/file/file.h"
#include "tests/support/lzss_reference.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  // Up to 1 MiB of output, from the first three bytes.
  const std::uint32_t count = data[0] | data[1] << 8 | (data[2] & 0x0Fu) << 16;
  const std::vector<std::uint8_t> stream(data + 3, data + size);  // exact size for ASan
  std::vector<std::uint8_t> out(count);
  dusk::LzssDecoder decoder;
  const std::int32_t result = decoder.Decode(stream.data(), stream.size(), out.data(), count);
  if (count == 0 && result != 1) __builtin_trap();
  if (count != 0 && result != 0 && result != 2) __builtin_trap();
  const std::vector<std::uint8_t> expected = dusk::testing::ReferenceLzssDecode(stream, count);
  if (count != 0 && (result == 0) != (expected.size() == count)) __builtin_trap();
  if (count != 0 && !std::equal(expected.begin(), expected.end(), out.begin())) __builtin_trap();
  if (result == 0) {
    // Enough source for the bounded form is enough for the unbounded one.
    std::vector<std::uint8_t> again(count);
    if (decoder.Decode(stream.data(), again.data(), count) != 0 || again != out) __builtin_trap();
  }

  std::vector<std::uint8_t> packed(dusk::LzssMaxEncodedSize(stream.size()));
  std::size_t packedSize = 0;
  if (!dusk::LzssEncode(stream.data(), stream.size(), packed.data(), packedSize)) return 0;
  if (packedSize > packed.size()) __builtin_trap();
  packed.resize(packedSize);
  std::vector<std::uint8_t> restored(stream.size());
  if (!stream.empty()) {
    if (decoder.Decode(packed.data(), packed.size(), restored.data(),
                       static_cast<std::uint32_t>(restored.size())) != 0 ||
        restored != stream) {
      __builtin_trap();
    }
  }
  return 0;
}
