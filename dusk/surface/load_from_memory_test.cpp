// Loading from bytes in memory gives what loading a file of those bytes
// gives, for every kind and form of the test pictures, both with and
// without alpha, for damaged and cut bytes, for scrambled content and with
// and without a name: the result, the flags, the colour key and the pixels.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "dusk/file/file.h"
#include "dusk/surface/surface.h"
#include "tests/support/test_folder.h"

namespace dusk {
namespace {

namespace fs = std::filesystem;
using testing::Bytes;

// Everything a load leaves that a caller can see.
struct Loaded {
  std::int32_t result = -1;
  bool loaded = false, alpha = false;
  std::int32_t width = 0, height = 0;
  std::uint32_t key = 0;
  std::vector<Pixel32> pixels;

  bool operator==(const Loaded&) const = default;
};

void PrintTo(const Loaded& l, std::ostream* os) {
  *os << "result " << l.result << ", " << l.width << "x" << l.height << (l.loaded ? " loaded" : "")
      << (l.alpha ? " alpha" : "") << " key " << std::hex << l.key;
}

Loaded Snapshot(const Surface& s, std::int32_t result) {
  Loaded l;
  l.result = result;
  l.loaded = s.IsLoaded();
  l.alpha = s.HasAlpha();
  s.GetSize(l.width, l.height);
  l.key = s.GetImpl()->GetColorKey();
  for (std::int32_t y = 0; y < l.height; ++y) {
    const Pixel32* row = s.GetImpl()->RowTable()[y];
    l.pixels.insert(l.pixels.end(), row, row + l.width);
  }
  return l;
}

std::span<const std::byte> AsBytes(const Bytes& b) {
  return {reinterpret_cast<const std::byte*>(b.data()), b.size()};
}

// Both forms of load, from the file at path and from its bytes under the
// file's name (or name, when given): each pair must agree. A surface loaded
// before shows that a failed load empties it in both.
void ExpectSameAsFile(const fs::path& path, const std::string& name) {
  SCOPED_TRACE(path.string() + " as \"" + name + "\"");
  const Bytes file = testing::ReadWholeFile(path);
  Surface a, b, c, d;
  for (Surface* s : {&a, &b, &c, &d}) {
    ASSERT_EQ(s->Create(3, 3), 0);
    s->SetColorKey(1, 2, 3);
  }
  const Loaded byName = Snapshot(a, a.Load(path.string()));
  const Loaded fromMemory = Snapshot(b, b.LoadFromMemory(AsBytes(file), name));
  EXPECT_EQ(fromMemory, byName);
  const Loaded withAlpha = Snapshot(c, c.LoadWithAlpha(path.string()));
  const Loaded withAlphaFromMemory = Snapshot(d, d.LoadWithAlphaFromMemory(AsBytes(file), name));
  EXPECT_EQ(withAlphaFromMemory, withAlpha);
}

// The test pictures: the examples and the decoder's pictures, each kind and
// many bitmap forms among them.
std::vector<fs::path> Pictures() {
  const fs::path source(DUSK_SOURCE_DIR);
  std::vector<fs::path> out;
  for (const char* name : {"ball.png", "chelsea.png", "no_time_for_that_tiny.gif", "pal8.bmp",
                           "rgb24.bmp", "rocket.jpg"}) {
    out.push_back(source / "examples" / name);
  }
  for (const fs::path& folder :
       {source / "dusk/image/testdata/photos", source / "dusk/image/testdata/bmpsuite/g"}) {
    for (const auto& entry : fs::directory_iterator(folder)) out.push_back(entry.path());
  }
  return out;
}

// A kbi picture with alpha, raw and compressed, written by SaveKbi.
void WriteKbiFiles(const fs::path& folder) {
  Surface s;
  ASSERT_EQ(s.Create(9, 4), 0);
  for (std::int32_t y = 0; y < 4; ++y) {
    for (std::int32_t x = 0; x < 9; ++x) {
      s.GetImpl()->RowTable()[y][x] = static_cast<Pixel32>(0x01030507u * (x + 9 * y) + (x << 28));
    }
  }
  ASSERT_EQ(s.SaveKbi((folder / "raw.kbi").string()), 0);
  ASSERT_EQ(s.SaveKbi((folder / "lzss.kbi").string(), true), 0);
}

Bytes Scrambled(const Bytes& content) {
  Bytes out(kScrambleMarker, kScrambleMarker + kScrambleMarkerSize);
  for (std::uint8_t b : content) out.push_back(ScrambleByte(b));
  return out;
}

TEST(LoadFromMemoryTest, EveryTestPictureLoadsAsItsFile) {
  const std::vector<fs::path> pictures = Pictures();
  ASSERT_GT(pictures.size(), 20u);
  for (const fs::path& path : pictures) ExpectSameAsFile(path, path.filename().string());
}

TEST(LoadFromMemoryTest, KbiAndScrambledContentLoadAsTheirFiles) {
  const testing::ScratchFolder folder("memory-kbi");
  WriteKbiFiles(folder.path());
  for (const char* name : {"raw.kbi", "lzss.kbi"}) ExpectSameAsFile(folder.path() / name, name);
  // The name's extension is compared in lower case, as a file name's.
  fs::copy_file(folder.path() / "raw.kbi", folder.path() / "upper.KBI");
  ExpectSameAsFile(folder.path() / "upper.KBI", "upper.KBI");
  // Scrambled content is restored as a file's is.
  const fs::path png = fs::path(DUSK_SOURCE_DIR) / "examples" / "ball.png";
  testing::WriteWholeFile(folder.path() / "ball.png", Scrambled(testing::ReadWholeFile(png)));
  testing::WriteWholeFile(folder.path() / "scrambled.kbi",
                          Scrambled(testing::ReadWholeFile(folder.path() / "lzss.kbi")));
  for (const char* name : {"ball.png", "scrambled.kbi"}) {
    ExpectSameAsFile(folder.path() / name, name);
  }
  Surface s;
  EXPECT_EQ(s.LoadFromMemory(AsBytes(testing::ReadWholeFile(folder.path() / "ball.png"))), 0);
}

// Without a name, or with one that has no extension, the bytes take the
// picture route as a file without an extension does: kbi bytes are then
// not a picture.
TEST(LoadFromMemoryTest, ANameWithoutExtensionTakesThePictureRoute) {
  const testing::ScratchFolder folder("memory-names");
  WriteKbiFiles(folder.path());
  fs::copy_file(folder.path() / "raw.kbi", folder.path() / "kbi-bytes");
  fs::copy_file(fs::path(DUSK_SOURCE_DIR) / "examples" / "rocket.jpg", folder.path() / "photo");
  for (const char* file : {"kbi-bytes", "photo"}) {
    ExpectSameAsFile(folder.path() / file, "");
    ExpectSameAsFile(folder.path() / file, "folder.kbi/photo");  // only the last component counts
  }
  // Empty bytes are an empty file.
  testing::WriteWholeFile(folder.path() / "empty.png", Bytes{});
  ExpectSameAsFile(folder.path() / "empty.png", "empty.png");
  testing::WriteWholeFile(folder.path() / "empty.kbi", Bytes{});
  ExpectSameAsFile(folder.path() / "empty.kbi", "empty.kbi");
  Surface s;
  EXPECT_EQ(s.LoadWithAlphaFromMemory({}), static_cast<std::int32_t>(LoadFailure::kNotAPicture));
}

// Cut short and damaged bytes fail, or load, as the same file does: the
// same cause from LoadWithAlpha, the same code from Load.
TEST(LoadFromMemoryTest, CutAndDamagedBytesGiveTheFilesResults) {
  const testing::ScratchFolder folder("memory-damaged");
  WriteKbiFiles(folder.path());
  const fs::path source(DUSK_SOURCE_DIR);
  const fs::path originals[] = {
      source / "examples/ball.png",
      source / "examples/rocket.jpg",
      source / "examples/no_time_for_that_tiny.gif",
      source / "examples/rgb24.bmp",
      source / "dusk/image/testdata/bmpsuite/g/pal4rle.bmp",
      folder.path() / "raw.kbi",
      folder.path() / "lzss.kbi",
  };
  for (const fs::path& original : originals) {
    const Bytes whole = testing::ReadWholeFile(original);
    const std::size_t n = whole.size();
    std::vector<Bytes> damaged;
    for (std::size_t keep :
         {std::size_t{1}, std::size_t{8}, std::size_t{23}, std::size_t{30}, n / 2, n - 1}) {
      damaged.emplace_back(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(keep));
    }
    for (std::size_t at : {std::size_t{4}, std::size_t{12}, std::size_t{18}, n / 2, n - 2}) {
      Bytes b = whole;
      b[at] ^= 0x5A;
      damaged.push_back(b);
    }
    for (std::size_t i = 0; i < damaged.size(); ++i) {
      const std::string name = std::to_string(i) + "-" + original.filename().string();
      testing::WriteWholeFile(folder.path() / name, damaged[i]);
      ExpectSameAsFile(folder.path() / name, name);
    }
  }
}

}  // namespace
}  // namespace dusk
