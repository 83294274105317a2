// When a decoding library's own allocation fails, every route that decodes
// with it says "no memory", never "damaged": each allocation of a clean
// decode is failed in turn, one per run.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "dusk/image/codecs/kinds.h"
#include "dusk/image/codecs/picture.h"
#include "dusk/surface/picture_info.h"
#include "dusk/surface/surface.h"
#include "tests/support/library_heap_for_tests.h"
#include "tests/support/picture_test_encoders.h"

namespace dusk::platform {
namespace {

using testing::Bytes;
using testing::LibraryHeapFailure;

// ByRegion cuts a rectangle with right edge 9 and bottom edge 7 out of this picture, so neither
// side may shrink below that.
constexpr int kWidth = 16, kHeight = 12;

// Pixels that vary in every channel, some of them translucent.
std::vector<std::uint32_t> Pattern() {
  std::vector<std::uint32_t> p;
  // No channel spills into its neighbour: x * 15 ends at 225, y * 20 at 220 and x * y at 165. Only
  // column 0 is translucent.
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x)
      p.push_back(std::uint32_t(x == 0 ? 0x80 : 0xFF) << 24 | std::uint32_t(x * 15) << 16 |
                  std::uint32_t(y * 20) << 8 | std::uint32_t((x * y) & 0xFF));
  return p;
}

// The JPEG encoder takes three bytes per pixel, so each fourth byte, the alpha, is dropped. The
// length must be a multiple of 4.
Bytes Rgb(const Bytes& rgba) {
  Bytes rgb;
  for (std::size_t i = 0; i < rgba.size(); i += 4)
    rgb.insert(rgb.end(), {rgba[i], rgba[i + 1], rgba[i + 2]});
  return rgb;
}

Bytes Gif() {
  testing::GifFrame frame;
  frame.width = kWidth;
  frame.height = kHeight;
  // Indices run 0, 1, 2, 3 over and over, so a quarter of the pixels are transparent.
  frame.transparent = 3;
  for (int i = 0; i < kWidth * kHeight; ++i)
    frame.indices.push_back(static_cast<std::uint8_t>(i % 4));
  return testing::EncodeGif(kWidth, kHeight, {0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255}, frame);
}

// What one route of decoding gave: its cause in words, and its pixels.
struct Outcome {
  // Words, because the routes report through different enums and the test compares them all with
  // the same strings.
  std::string cause;
  // Empty if the route gave no pixels. ByPictureLoader stores one byte per element and the others
  // a whole pixel, so compare only outcomes of the same route.
  std::vector<std::uint32_t> pixels;
};

std::string Name(codecs::RegionResult r) {
  switch (r) {
    case codecs::RegionResult::kDecoded:
      return "decoded";
    case codecs::RegionResult::kDamaged:
      return "damaged";
    case codecs::RegionResult::kTooLarge:
      return "too large";
    case codecs::RegionResult::kNoMemory:
      return "no memory";
    case codecs::RegionResult::kWhole:
      return "whole";
  }
  // A value outside the enum lands here and matches neither cause the test accepts.
  return "?";
}

// The kind goes unused: Picture::Decode finds it from the bytes.
Outcome ByPictureLoader(const Bytes& file, const codecs::PictureKindEntry&) {
  codecs::DecodeCause cause{};
  const std::unique_ptr<Picture> picture = Picture::Decode(file.data(), file.size(), cause);
  Outcome out{Name(codecs::RegionResultOf(cause)), {}};
  if (picture) {
    const std::uint8_t* p = picture->Rgba();
    out.pixels.assign(p, p + std::size_t(picture->Width()) * picture->Height() * 4);
  }
  // Checked on failing runs too: a picture comes back exactly when the cause is kDecoded.
  EXPECT_EQ(picture != nullptr, cause == codecs::DecodeCause::kDecoded);
  return out;
}

Outcome ByRegion(const Bytes& file, const codecs::PictureKindEntry& kind) {
  codecs::RegionPixels region;
  // Columns 2 to 8 and rows 1 to 6, which gives the 7 * 6 pixels copied below.
  const Rect wanted{2, 1, 9, 7};
  Outcome out{Name(kind.decodeRegion(file.data(), file.size(), wanted, region)), {}};
  if (region.pixels) out.pixels.assign(region.pixels.get(), region.pixels.get() + 7 * 6);
  return out;
}

Outcome ByWhole(const Bytes& file, const codecs::PictureKindEntry& kind) {
  std::vector<std::uint32_t> pixels;
  // The decoder asks for its output memory through this call once it knows the size; the pointer
  // holds until the vector is resized again.
  const codecs::PictureTarget target = [&pixels](std::int32_t w, std::int32_t h) {
    pixels.resize(std::size_t(w) * std::size_t(h));
    return pixels.data();
  };
  // Braced initialisers run left to right, so decodeWhole has filled pixels before they are copied
  // into the outcome.
  return Outcome{Name(kind.decodeWhole(file.data(), file.size(), target)), pixels};
}

Outcome BySurface(const Bytes& file, const codecs::PictureKindEntry& kind) {
  Surface s;
  const auto failure = static_cast<LoadFailure>(s.LoadWithAlphaFromMemory(
      std::as_bytes(std::span(file)), "picture." + std::string(kind.name)));
  // kNone is renamed "decoded" to agree with Name; other failures keep the words of
  // LoadFailureName.
  Outcome out{failure == LoadFailure::kNone ? "decoded" : std::string(LoadFailureName(failure)),
              {}};
  for (std::int32_t y = 0; y < s.Height(); ++y) {
    const auto row = s.Row(y);
    out.pixels.insert(out.pixels.end(), row.begin(), row.end());
  }
  return out;
}

TEST(LibraryHeapTest, EveryFailedAllocationOfTheLibraryIsNoMemory) {
  const Bytes rgba = testing::RgbaOf(Pattern());
  // Not WebP: libwebp 1.2 reports some of its failed allocations as damage
  // and stops with a fault on others, so its file is not one to fail in turn.
  const struct {
    const char* name;
    Bytes file;
    const codecs::PictureKindEntry& kind;
  } pictures[] = {
      {"png", testing::EncodePng(rgba, kWidth, kHeight), codecs::kPngKind},
      {"jpeg", testing::EncodeJpeg(Rgb(rgba), kWidth, kHeight, 90), codecs::kJpegKind},
      {"gif", Gif(), codecs::kGifKind},
  };
  const struct {
    const char* name;
    std::function<Outcome(const Bytes&, const codecs::PictureKindEntry&)> decode;
    bool (*has)(const codecs::PictureKindEntry&);
  } routes[] = {
      {"picture loader", ByPictureLoader, [](const auto& k) { return k.decode != nullptr; }},
      {"region", ByRegion, [](const auto& k) { return k.decodeRegion != nullptr; }},
      {"straight", ByWhole, [](const auto& k) { return k.decodeWhole != nullptr; }},
      {"LoadWithAlpha", BySurface, [](const auto& k) { return k.decode != nullptr; }},
  };
  for (const auto& picture : pictures) {
    for (const auto& route : routes) {
      // A kind without this route's decoder has nothing to call.
      if (!route.has(picture.kind)) continue;
      SCOPED_TRACE(std::string(picture.name) + " by " + route.name);
      std::size_t allocations = 0;
      Outcome clean;
      {
        // This run fails nothing and only counts. The count is read before the guard leaves its
        // scope, and the checks run after it.
        const LibraryHeapFailure counting(testing::kNoFailure);
        clean = route.decode(picture.file, picture.kind);
        allocations = counting.Count();
      }
      ASSERT_EQ(clean.cause, "decoded");
      // With a count of 0 the loop below would pass without testing anything.
      ASSERT_GT(allocations, 0u);
      for (std::size_t n = 0; n < allocations; ++n) {
        Outcome outcome;
        bool failed = false;
        {
          // A new guard for each n, so one run's failure does not carry over into the next.
          const LibraryHeapFailure failure(n);
          outcome = route.decode(picture.file, picture.kind);
          failed = failure.Failed();
        }
        // The run ended without reaching allocation n, so it shows nothing about failure.
        if (!failed) continue;
        // A library may do without a block it could not have; then the
        // picture must be the one it gives with it.
        if (outcome.cause == "decoded") {
          EXPECT_EQ(outcome.pixels, clean.pixels) << "allocation " << n;
        } else {
          EXPECT_EQ(outcome.cause, "no memory") << "allocation " << n << " of " << allocations;
        }
      }
    }
  }
}

}  // namespace
}  // namespace dusk::platform
