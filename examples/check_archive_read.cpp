// Checks archive_read's archive, read back with a decoder of its own against
// the packed folder's files, and the picture it loaded from the archive
// against the member's file.
#include <filesystem>
#include <map>

#include "check_pictures.h"

namespace {

using check::Bytes;
using check::Failure;

// The LZSS stream of compressed members: a 4096-byte window of zeros
// written from 4078 on, flag bytes read from the lowest bit (1 a literal, 0
// a 12-bit window position and a length of 3 to 18).
Bytes Decompressed(const std::uint8_t* in, std::size_t size, std::size_t count) {
  std::uint8_t window[4096] = {};
  std::uint32_t position = 4078;
  std::size_t at = 0;
  const auto next = [&] {
    if (at == size) throw Failure("a compressed member ends early");
    return in[at++];
  };
  Bytes out;
  const auto put = [&](std::uint8_t c) {
    out.push_back(c);
    window[position] = c;
    position = (position + 1) & 4095;
  };
  for (std::uint32_t flags = 0; out.size() < count;) {
    flags >>= 1;
    if ((flags & 0x100) == 0) flags = next() | 0xFF00u;
    if (flags & 1) {
      put(next());
      continue;
    }
    const std::uint32_t b1 = next();
    const std::uint32_t b2 = next();
    const std::uint32_t from = b1 | (b2 & 0xF0) << 4;
    for (std::uint32_t k = 0; k < (b2 & 0x0F) + 3 && out.size() < count; ++k) {
      put(window[(from + k) & 4095]);
    }
  }
  return out;
}

void Check(char** argv) {
  namespace fs = std::filesystem;
  const std::string folder = argv[1];
  const std::string output = argv[2];
  const std::string member = argv[3];

  std::map<std::string, Bytes> files;
  for (const auto& e : fs::directory_iterator(folder)) {
    if (e.is_regular_file())
      files[e.path().filename().string()] = check::ReadFile(e.path().string());
  }
  const Bytes archive = check::ReadFile(output + "/packed.dat");
  if (archive.size() < 12 || std::string(archive.begin(), archive.begin() + 8) != "kobupkEx") {
    throw Failure("packed.dat is not an extended archive");
  }
  const std::uint32_t count = check::Le32(archive, 8);
  if (count != files.size()) {
    throw Failure("packed.dat holds " + std::to_string(count) + " members, not " +
                  std::to_string(files.size()));
  }
  // The directory in name order, every file once, each member its file.
  std::string previous;
  std::uint32_t compressed = 0;
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::size_t entry = 12 + 44 * static_cast<std::size_t>(i);
    if (entry + 44 > archive.size()) throw Failure("the directory is cut short");
    const char* field = reinterpret_cast<const char*>(archive.data() + entry);
    const std::string name(field, std::find(field, field + 32, '\0'));
    const std::uint32_t offset = check::Le32(archive, entry + 32);
    const std::uint32_t size = check::Le32(archive, entry + 36);
    const std::uint32_t stored = check::Le32(archive, entry + 40);
    if (i > 0 && !(previous < name)) throw Failure("member " + name + " out of order");
    previous = name;
    const auto file = files.find(name);
    if (file == files.end()) throw Failure("member " + name + " is no file of " + folder);
    if (std::size_t{offset} + stored > archive.size()) throw Failure(name + " lies outside");
    const std::uint8_t* bytes = archive.data() + offset;
    const Bytes content =
        stored == size ? Bytes(bytes, bytes + size) : Decompressed(bytes, stored, size);
    compressed += stored != size;
    if (content != file->second) throw Failure("member " + name + " differs from its file");
  }
  if (compressed == 0) throw Failure("no member is compressed");

  const check::Picture picture = check::ReadBmp(folder + "/" + member);
  check::ExpectSameRgb(
      picture, check::ReadSavedBmp(output + "/archive_member.bmp", picture.width, picture.height),
      "archive_member.bmp");
}

}  // namespace

int main(int argc, char** argv) {
  return check::Run("check_archive_read", argc, argv, 3, "FOLDER OUTPUT_FOLDER MEMBER.bmp", Check);
}
