// Every kind names the cause of a failed load: a picture whose pixels the
// memory cannot give is "no memory", one over the picture limit "too large",
// one cut short "damaged", through the decoder, LoadWithAlpha and
// ProbePicture alike.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "dusk/base/picture_size.h"
#include "dusk/image/codecs/kinds.h"
#include "dusk/image/codecs/picture.h"
#include "dusk/surface/surface.h"
#include "tests/support/no_memory_for_tests.h"
#include "tests/support/picture_test_encoders.h"
#include "tests/support/test_folder.h"

namespace dusk {
namespace {

using platform::testing::MemoryBudget;
using testing::Bytes;

// 256 KiB of pixels, and files of a few KiB: the budget holds the file and
// the decoders' small blocks, never the picture.
constexpr int kWidth = 1024, kHeight = 64;
// It lies below the 262144 bytes of pixels, so the picture cannot fit, and its half, 81920, bounds
// each test file; the uncompressed bitmap takes 66614.
constexpr std::size_t kBudget = 160 * 1024;

// Appends the low bytes of v, least significant first, as bitmap headers store them: PutLe(b,
// 1078, 4) adds 0x36, 0x04, 0, 0.
void PutLe(Bytes& b, std::uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// An 8-bit bitmap of a gray ramp.
Bytes Bmp8() {
  // The offset of the pixels: a file header of 14 bytes, an info header of 40 and 256 palette
  // entries of 4 make 1078.
  const std::uint32_t pixels = 14 + 40 + 256 * 4;
  Bytes b = {'B', 'M'};
  PutLe(b, pixels + kWidth * kHeight, 4);
  PutLe(b, 0, 4);
  PutLe(b, pixels, 4);
  for (std::uint32_t v : {40u, std::uint32_t(kWidth), std::uint32_t(kHeight)}) PutLe(b, v, 4);
  PutLe(b, 1, 2);
  PutLe(b, 8, 2);
  // Six zero fields end the info header: no compression, no stated image size or resolution, and 0
  // colours used, which stands for all 256 at 8 bits.
  for (int i = 0; i < 6; ++i) PutLe(b, 0, 4);
  for (std::uint32_t i = 0; i < 256; ++i) PutLe(b, i * 0x010101u, 4);
  // x / 4 runs from 0 to 255 across a row, and 1024 bytes are already a multiple of 4, so the rows
  // need no padding.
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) b.push_back(static_cast<std::uint8_t>(x / 4));
  return b;
}

Bytes Rgba() {
  Bytes rgba;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x)
      rgba.insert(rgba.end(),
                  {static_cast<std::uint8_t>(x / 4), static_cast<std::uint8_t>(y * 4), 0x40, 0xFF});
  return rgba;
}

Bytes Rgb(const Bytes& rgba) {
  Bytes rgb;
  for (std::size_t i = 0; i < rgba.size(); i += 4)
    rgb.insert(rgb.end(), {rgba[i], rgba[i + 1], rgba[i + 2]});
  return rgb;
}

Bytes Gif() {
  platform::testing::GifFrame frame;
  frame.width = kWidth;
  frame.height = kHeight;
  // x / 256 gives indices 0 to 3, one for each of the four table colours: black, red, green and
  // blue.
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) frame.indices.push_back(static_cast<std::uint8_t>(x / 256));
  return platform::testing::EncodeGif(kWidth, kHeight, {0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255},
                                      frame);
}

Bytes Webp() {
  std::vector<std::uint8_t> file;
  EXPECT_TRUE(platform::EncodeWebp(Rgba().data(), kWidth, kHeight, {}, file));
  return file;
}

// Restores the picture limit a case changed.
class LimitGuard {
 public:
  explicit LimitGuard(std::uint64_t pixels) { platform::SetPictureLimit(pixels); }
  ~LimitGuard() { platform::SetPictureLimit(saved_); }
  LimitGuard(const LimitGuard&) = delete;
  LimitGuard& operator=(const LimitGuard&) = delete;

 private:
  // Member initializers run before the constructor's body, so this holds the old limit by the time
  // the body sets the new one.
  std::uint64_t saved_ = platform::PictureLimit();
};

enum class Trouble { kMemory, kLimit, kCut };

TEST(LoadCausesTest, EachKindNamesLackOfMemoryTheLimitAndDamage) {
  const Bytes rgba = Rgba();
  struct Kind {
    const char* extension;
    Bytes file;
    PictureKind kind;
  };
  std::vector<Kind> kinds = {
      {"bmp", Bmp8(), PictureKind::kBmp},
      {"jpg", platform::testing::EncodeJpeg(Rgb(rgba), kWidth, kHeight, 90), PictureKind::kJpeg},
      {"png", platform::testing::EncodePng(rgba, kWidth, kHeight), PictureKind::kPng},
      {"gif", Gif(), PictureKind::kGif},
  };
  if (platform::HasWebpEncoder()) kinds.push_back({"webp", Webp(), PictureKind::kWebp});
  const struct {
    Trouble trouble;
    LoadFailure failure;
    codecs::DecodeCause cause;
  } troubles[] = {
      {Trouble::kMemory, LoadFailure::kNoMemory, codecs::DecodeCause::kNoMemory},
      {Trouble::kLimit, LoadFailure::kTooLarge, codecs::DecodeCause::kTooLarge},
      {Trouble::kCut, LoadFailure::kDamaged, codecs::DecodeCause::kDamaged},
  };
  const testing::ScratchFolder folder("load-causes");
  for (const Kind& k : kinds) {
    // A file near the budget's size could fail for its own bytes, and the case would no longer
    // show that the pixels are what does not fit.
    ASSERT_LT(k.file.size(), kBudget / 2) << k.extension;
    for (const auto& t : troubles) {
      SCOPED_TRACE(std::string(k.extension) + " " + std::string(LoadFailureName(t.failure)));
      // The first half keeps the start of the header, so the kind is still recognised and the loss
      // counts as damage.
      const Bytes file = t.trouble == Trouble::kCut
                             ? Bytes(k.file.begin(), k.file.begin() + k.file.size() / 2)
                             : k.file;
      const std::string name = (folder.path() / ("picture." + std::string(k.extension))).string();
      testing::WriteWholeFile(name, file);
      // 65535 is one pixel under the picture's 65536, the closest limit that refuses it. The other
      // cases set the current limit again, which changes nothing.
      const LimitGuard limit(t.trouble == Trouble::kLimit ? kWidth * kHeight - 1
                                                          : platform::PictureLimit());
      Surface s;
      std::int32_t loaded = 0;
      PictureInfo info;
      codecs::DecodeCause cause = codecs::DecodeCause::kDecoded;
      {
        // The budget covers the three loads alone: name and file are allocated before it, and it
        // ends before the checks, whose messages need memory if they fail.
        const MemoryBudget budget(t.trouble == Trouble::kMemory ? kBudget : std::size_t(-1));
        loaded = s.LoadWithAlpha(name);
        info = ProbePicture(name);
        static_cast<void>(platform::Picture::Decode(file.data(), file.size(), cause));
      }
      EXPECT_EQ(loaded, static_cast<std::int32_t>(t.failure));
      EXPECT_EQ(info.failure, t.failure);
      EXPECT_EQ(info.kind, k.kind);
      EXPECT_EQ(s.Width(), 0);
      // Bitmaps are read in place, not by the picture loader.
      if (k.kind != PictureKind::kBmp) {
        EXPECT_EQ(cause, t.cause);
      }
    }
  }
}

}  // namespace
}  // namespace dusk
