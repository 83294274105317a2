// CMYK and YCCK JPEG files made here by libjpeg's encoder, read through every
// route of the JPEG kind (the picture loader, Load straight into the surface,
// the region decoder) against a reference: libjpeg's own decode of the
// same file to inks, made light by the rule written out below.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "dusk/base/picture_size.h"
#include "dusk/image/codecs/kinds.h"
#include "dusk/image/codecs/picture.h"
#include "dusk/surface/picture_info.h"
#include "dusk/surface/surface.h"
#include "tests/support/no_memory_for_tests.h"
#include "tests/support/picture_forms.h"
#include "tests/support/picture_test_encoders.h"
#include "tests/support/test_folder.h"

namespace dusk {
namespace {

using platform::testing::JpegInks;
using Bytes = std::vector<std::uint8_t>;

const testing::ScratchFolder folder("jpeg-inks");

std::string Write(const std::string& name, const Bytes& bytes) {
  const std::string path = (folder.path() / name).string();
  testing::WriteWholeFile(path, bytes);
  return path;
}

// Wider than two crop margins, so that a region is cropped on both sides.
constexpr int kWidth = 101, kHeight = 37;

// Inks of every amount in smooth ramps, so that quality 100 keeps them
// within a step or two: cyan across, magenta down, yellow diagonal, black
// in bands.
Bytes Inks(int width, int height) {
  Bytes out;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      out.push_back(static_cast<std::uint8_t>(x * 255 / (width - 1)));
      out.push_back(static_cast<std::uint8_t>(y * 255 / (height - 1)));
      out.push_back(static_cast<std::uint8_t>((x + y) * 255 / (width + height - 2)));
      out.push_back(static_cast<std::uint8_t>((y / 8) * 50));
    }
  }
  return out;
}

Bytes Stored(const Bytes& inks, bool inverted) {
  Bytes out = inks;
  if (inverted) {
    for (std::uint8_t& s : out) s = static_cast<std::uint8_t>(255 - s);
  }
  return out;
}

// The rule: each of red, green and blue is (255 - ink) x (255 - black) / 255
// rounded to nearest, ink being 255 - the stored sample in a file with an
// Adobe marker and the sample itself in one without.
Bytes LightOf(const Bytes& stored, bool inverted) {
  Bytes rgba;
  for (std::size_t i = 0; i < stored.size(); i += 4) {
    const int black = inverted ? 255 - stored[i + 3] : stored[i + 3];
    for (int c = 0; c < 3; ++c) {
      const int ink = inverted ? 255 - stored[i + c] : stored[i + c];
      rgba.push_back(static_cast<std::uint8_t>(((255 - ink) * (255 - black) + 127) / 255));
    }
    rgba.push_back(255);
  }
  return rgba;
}

// RGBA bytes as Load's words, 0x00RRGGBB, within rect.
std::vector<Pixel32> Words(const Bytes& rgba, int width, const Rect& rect) {
  std::vector<Pixel32> out;
  for (int y = rect.top; y < rect.bottom; ++y) {
    for (int x = rect.left; x < rect.right; ++x) {
      const std::uint8_t* p = rgba.data() + (std::size_t(y) * width + x) * 4;
      out.push_back(Pixel32{p[0]} << 16 | Pixel32{p[1]} << 8 | p[2]);
    }
  }
  return out;
}

std::vector<Pixel32> Loaded(const Surface& s) {
  std::vector<Pixel32> out;
  for (std::int32_t y = 0; y < s.Height(); ++y) {
    const auto row = s.Row(y);
    out.insert(out.end(), row.begin(), row.end());
  }
  return out;
}

struct InkCase {
  const char* name;
  JpegInks form;
  const char* dusksForm;  // as ProbePicture reports it
};

// Without an Adobe marker libjpeg takes four components as plain CMYK, so
// the YCCK file without one gives its Y, Cb, Cr, K samples as inks: what any
// reader without the marker sees.
const InkCase kInkCases[] = {
    {"CMYK with an Adobe marker", {JCS_CMYK, true, false}, "inverted CMYK"},
    {"CMYK without", {JCS_CMYK, false, false}, "CMYK"},
    {"YCCK with an Adobe marker", {JCS_YCCK, true, false}, "YCCK"},
    {"YCCK without", {JCS_YCCK, false, false}, "CMYK"},
    {"progressive CMYK with an Adobe marker", {JCS_CMYK, true, true}, "inverted CMYK"},
    {"progressive YCCK", {JCS_YCCK, true, true}, "YCCK"},
};

TEST(JpegInksTest, EveryRouteGivesTheRuleOfTheDecodedInks) {
  const Bytes inks = Inks(kWidth, kHeight);
  const Rect region{40, 5, 95, 30};
  for (const InkCase& c : kInkCases) {
    SCOPED_TRACE(c.name);
    const bool inverted = c.form.adobe;
    const Bytes file =
        platform::testing::EncodeJpegInks(Stored(inks, inverted), kWidth, kHeight, c.form);
    const Bytes reference = LightOf(platform::testing::DecodeJpegInks(file), inverted);
    const Rect whole{0, 0, kWidth, kHeight};

    std::unique_ptr<platform::Picture> picture =
        platform::Picture::Decode(file.data(), file.size());
    ASSERT_NE(picture, nullptr);
    ASSERT_EQ(picture->Width(), kWidth);
    ASSERT_EQ(picture->Height(), kHeight);
    EXPECT_EQ(Bytes(picture->Rgba(), picture->Rgba() + reference.size()), reference);

    const std::string path = Write("inks.jpg", file);
    Surface plain;
    ASSERT_EQ(plain.Load(path), 0);
    EXPECT_EQ(Loaded(plain), Words(reference, kWidth, whole));
    const PictureInfo info = ProbePicture(path);
    EXPECT_EQ(info.form, c.dusksForm);
    EXPECT_EQ(info.failure, LoadFailure::kNone);

    codecs::RegionPixels out;
    const codecs::RegionResult result =
        codecs::kJpegKind.decodeRegion(file.data(), file.size(), region, out);
    if (c.form.progressive) {
      EXPECT_EQ(result, codecs::RegionResult::kWhole);
      continue;
    }
    ASSERT_EQ(result, codecs::RegionResult::kDecoded);
    const std::size_t count =
        std::size_t(region.right - region.left) * (region.bottom - region.top);
    EXPECT_EQ(std::vector<Pixel32>(out.pixels.get(), out.pixels.get() + count),
              Words(reference, kWidth, region));
  }
}

// The written inks come back within libjpeg's error at quality 100, so the
// inversion is the one the file's writer meant.
TEST(JpegInksTest, CmykComesBackNearTheInksWritten) {
  const Bytes inks = Inks(kWidth, kHeight);
  const Bytes written = LightOf(inks, false);
  for (const bool adobe : {true, false}) {
    SCOPED_TRACE(adobe ? "Adobe" : "plain");
    const Bytes file = platform::testing::EncodeJpegInks(Stored(inks, adobe), kWidth, kHeight,
                                                         JpegInks{JCS_CMYK, adobe, false});
    std::unique_ptr<platform::Picture> picture =
        platform::Picture::Decode(file.data(), file.size());
    ASSERT_NE(picture, nullptr);
    int worst = 0;
    for (std::size_t i = 0; i < written.size(); ++i) {
      worst = std::max(worst, std::abs(int{picture->Rgba()[i]} - int{written[i]}));
    }
    EXPECT_LE(worst, 2);
  }
}

// The offset of the first marker FF m after the file's start.
std::size_t MarkerAt(const Bytes& file, std::uint8_t m) {
  for (std::size_t i = 2; i + 1 < file.size(); ++i) {
    if (file[i] == 0xFF && file[i + 1] == m) return i;
  }
  ADD_FAILURE() << "no marker " << int(m);
  return 0;
}

Bytes Inserted(Bytes file, std::size_t at, const Bytes& segment) {
  file.insert(file.begin() + static_cast<std::ptrdiff_t>(at), segment.begin(), segment.end());
  return file;
}

// An APP14 marker of the given length field, "Adobe" and then zeros (version
// 0, flags 0, transform 0: no colour transform).
Bytes Adobe(std::uint8_t length) {
  Bytes segment(2 + std::size_t{length}, 0);
  const std::uint8_t head[] = {0xFF, 0xEE, 0, length, 'A', 'd', 'o', 'b', 'e'};
  std::copy(std::begin(head), std::end(head), segment.begin());
  return segment;
}

// Whether the inks are inverted is told by an Adobe marker anywhere before
// the scan, as libjpeg reads it: after the frame header too, but not one too
// short for Adobe's fields. Every route must agree with the reference.
TEST(JpegInksTest, TheAdobeMarkerCountsWhereLibjpegReadsIt) {
  const Bytes inks = Inks(kWidth, kHeight);
  const Bytes plain =
      platform::testing::EncodeJpegInks(inks, kWidth, kHeight, JpegInks{JCS_CMYK, false, false});
  const std::size_t scan = MarkerAt(plain, 0xDA);
  const struct {
    const char* name;
    Bytes file;
    bool inverted;
    const char* form;
  } cases[] = {
      {"after the frame header", Inserted(plain, scan, Adobe(14)), true, "inverted CMYK"},
      {"before the frame header", Inserted(plain, 2, Adobe(14)), true, "inverted CMYK"},
      {"too short", Inserted(plain, scan, Adobe(13)), false, "CMYK"},
  };
  const Rect region{0, 3, 50, 20};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes reference = LightOf(platform::testing::DecodeJpegInks(c.file), c.inverted);
    std::unique_ptr<platform::Picture> picture =
        platform::Picture::Decode(c.file.data(), c.file.size());
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(Bytes(picture->Rgba(), picture->Rgba() + reference.size()), reference);
    codecs::RegionPixels out;
    ASSERT_EQ(codecs::kJpegKind.decodeRegion(c.file.data(), c.file.size(), region, out),
              codecs::RegionResult::kDecoded);
    const std::size_t count = std::size_t(region.right) * (region.bottom - region.top);
    EXPECT_EQ(std::vector<Pixel32>(out.pixels.get(), out.pixels.get() + count),
              Words(reference, kWidth, region));
    EXPECT_EQ(ProbePicture(Write("adobe.jpg", c.file)).form, c.form);
  }
}

// A three-component file with an Adobe marker is RGB or YCbCr as before,
// and gray stays gray: the inks' rule touches four components only.
TEST(JpegInksTest, GrayAndRgbAreUnchanged) {
  Bytes rgb;
  for (int i = 0; i < 24 * 16; ++i) {
    rgb.insert(rgb.end(), {static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i * 3),
                           static_cast<std::uint8_t>(255 - i)});
  }
  const struct {
    const char* name;
    Bytes file;
  } cases[] = {
      {"YCbCr", platform::testing::EncodeJpeg(rgb, 24, 16, 90)},
      {"gray", platform::testing::EncodeJpegForm(rgb, 24, 16, {1, 1, true})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<platform::Picture> picture =
        platform::Picture::Decode(c.file.data(), c.file.size());
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(Bytes(picture->Rgba(), picture->Rgba() + 24 * 16 * 4),
              platform::testing::DecodeJpegRgba(c.file, 24, 16));
    EXPECT_EQ(ProbePicture(Write("plain.jpg", c.file)).form, "");
  }
}

// The frame header's height and width set to 60000 x 60000, within what
// libjpeg reads (65500) and far over the picture limit.
Bytes ClaimingLargest(Bytes file) {
  const std::size_t frame = MarkerAt(file, 0xC0);
  for (std::size_t at : {frame + 5, frame + 7}) {
    file[at] = 60000 >> 8;
    file[at + 1] = 60000 & 0xFF;
  }
  return file;
}

TEST(JpegInksTest, BadFilesFailByCause) {
  const Bytes good = platform::testing::EncodeJpegInks(Inks(kWidth, kHeight), kWidth, kHeight,
                                                       JpegInks{JCS_YCCK, true, false});
  const std::size_t scan = MarkerAt(good, 0xDA);
  Bytes damaged = good;
  damaged[good.size() - 1] = 0xD5;  // a restart marker where the end marker was
  const struct {
    const char* name;
    Bytes file;
    LoadFailure failure;
  } cases[] = {
      {"cut in the scan", Bytes(good.begin(), good.begin() + (scan + good.size()) / 2),
       LoadFailure::kDamaged},
      {"cut in the header", Bytes(good.begin(), good.begin() + scan / 2), LoadFailure::kDamaged},
      {"no end marker", Bytes(good.begin(), good.end() - 2), LoadFailure::kDamaged},
      {"damaged end", damaged, LoadFailure::kDamaged},
      {"too large", ClaimingLargest(good), LoadFailure::kTooLarge},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = Write("bad.jpg", c.file);
    Surface plain, alpha;
    EXPECT_NE(plain.Load(path), 0);
    EXPECT_EQ(alpha.LoadWithAlpha(path), static_cast<std::int32_t>(c.failure));
    EXPECT_EQ(plain.Width(), 0);
    EXPECT_EQ(ProbePicture(path).failure, c.failure);
    EXPECT_EQ(platform::Picture::Decode(c.file.data(), c.file.size()), nullptr);
  }
}

TEST(JpegInksTest, ADeclaredSizeOverTheLimitIsRefusedBeforeAllocating) {
  const Bytes file = ClaimingLargest(platform::testing::EncodeJpegInks(
      Inks(kWidth, kHeight), kWidth, kHeight, JpegInks{JCS_CMYK, true, false}));
  ASSERT_FALSE(PictureSizeAllowed(60000, 60000));
  const std::string path = Write("big.jpg", file);
  const Rect region{0, 0, 640, 480};
  {
    platform::testing::MemoryBudget budget(std::size_t{1} << 30);
    Surface plain, alpha;
    EXPECT_NE(plain.LoadFromMemory(std::as_bytes(std::span(file)), "big.jpg"), 0);
    EXPECT_EQ(alpha.LoadWithAlpha(path), static_cast<std::int32_t>(LoadFailure::kTooLarge));
    EXPECT_EQ(platform::Picture::Decode(file.data(), file.size()), nullptr);
    codecs::RegionPixels out;
    EXPECT_EQ(codecs::kJpegKind.decodeRegion(file.data(), file.size(), region, out),
              codecs::RegionResult::kTooLarge);
    EXPECT_LT(platform::testing::MemoryBudget::LargestRequest(), std::size_t{1} << 20);
  }
}

}  // namespace
}  // namespace dusk
