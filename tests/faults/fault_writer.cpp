// Writes COUNT bytes (a pattern of SEED) to TARGET with FileImage::Write, the
// write path of the library, for the fault-injection test: exit status 0 when
// the result says written, 1 with a message otherwise.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "dusk/file/file.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: fault_writer TARGET COUNT SEED\n");
    return 2;
  }
  const unsigned long count = std::strtoul(argv[2], nullptr, 10);
  const unsigned long seed = std::strtoul(argv[3], nullptr, 10);
  std::vector<std::uint8_t> bytes(count);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    bytes[i] = static_cast<std::uint8_t>(i * 7 + seed);
  }
  const std::int32_t result =
      dusk::FileImage::Write(argv[1], bytes.data(), static_cast<std::uint32_t>(bytes.size()));
  if (result == 0) return 0;
  std::fprintf(stderr, "dusk: %s: not written (%d)\n", argv[1], static_cast<int>(result));
  return 1;
}
