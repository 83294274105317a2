// The floor of the batch job, for bench/batch_throughput.sh: run in a folder,
// it decodes every picture of back.lst alone (Surface::Load) and writes the
// three output files' bytes (a 640 x 480 24-bit bitmap each) with plain write
// calls, one name after the other on one thread. What the batch tool does on
// top of this (the canvas, the gray tint, the bitmap rows) is its own cost.
// `batch_floor decode` decodes alone and writes nothing (the floor of
// bench/fit_throughput.sh).
#include <fstream>
#include <string>
#include <vector>

#include "dusk/platform/machine.h"
#include "dusk/surface/surface.h"

namespace {

constexpr std::uint32_t kFileSize = 54 + 640 * 480 * 3;
const char* const kSuffixes[] = {"_昼.bmp", "_夕.bmp", "_夜.bmp"};

void Put32(std::vector<unsigned char>& bytes, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<unsigned char>(v >> (8 * i));
}

// The header the batch tool writes, then black rows.
std::vector<unsigned char> FileBytes() {
  std::vector<unsigned char> bytes(kFileSize, 0);
  bytes[0] = 'B';
  bytes[1] = 'M';
  Put32(bytes, 2, kFileSize);
  Put32(bytes, 10, 54);
  Put32(bytes, 14, 40);
  Put32(bytes, 18, 640);
  Put32(bytes, 22, 480);
  bytes[26] = 1;
  bytes[28] = 24;
  Put32(bytes, 38, 3780);
  Put32(bytes, 42, 3780);
  return bytes;
}

// One open, one write of the whole buffer, one close.
void WriteFile(const std::string& name, const std::vector<unsigned char>& bytes) {
  std::ofstream file(name, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

int main(int argc, char** argv) {
  const bool write = !(argc == 2 && std::string(argv[1]) == "decode");
  // The batch tool's own memory settings, so that only its extra work differs.
  dusk::platform::KeepFreedMemoryForReuse();
  std::ifstream list("back.lst", std::ios::binary);
  const std::vector<unsigned char> bytes = FileBytes();
  std::string name;
  // The benchmark's names hold no space, so the stream's own splitting serves.
  while (list >> name) {
    dusk::Surface picture;
    // As in the batch tool, a picture that does not load still gets its files.
    static_cast<void>(picture.Load(name, false));
    if (!write) continue;
    const std::string stem = name.substr(0, name.find('.'));
    for (const char* suffix : kSuffixes) WriteFile(stem + suffix, bytes);
  }
  return 0;
}
