// The per-pixel rules of every blit and of AddColor and SubColor, in both
// variants, with expectations from the rules; where the packed variant is
// documented to differ, both results are asserted.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/support/blit_variants.h"

namespace dusk {
namespace {

using testing::Make;
using testing::Variant;

// Each argument must be at most 255, or its high bits spill into the neighbouring channel.
constexpr Pixel32 Argb(std::uint32_t a, std::uint32_t r, std::uint32_t g, std::uint32_t b) {
  return a << 24 | r << 16 | g << 8 | b;
}

// Runs every test once per variant. Rules the variants share have one expected value, and those
// where they differ choose it with Packed().
class BlitOpsTest : public ::testing::TestWithParam<Variant> {
 protected:
  bool Packed() const { return GetParam() != Variant::kPlain; }

  // One source pixel over one destination pixel through op.
  template <class Op>
  Pixel32 One(Pixel32 s, Pixel32 d, Op op) {
    // Only the destination is made in the variant under test, since its implementation does the
    // blit. The source is an ordinary Surface.
    Surface src;
    Make(src, 1, 1, {s});
    auto dst = testing::MakeImpl(GetParam());
    Make(*dst, 1, 1, {d});
    op(*dst, src);
    return dst->GetPixel(0, 0);
  }
};

TEST_P(BlitOpsTest, BltCopiesTheOverlapWithAlpha) {
  Surface big;
  std::vector<Pixel32> px(800 * 600);
  // The odd multiplier gives every pixel its own 32-bit value, alpha included, so a pixel taken
  // from the wrong place shows.
  for (std::size_t i = 0; i < px.size(); ++i) px[i] = Pixel32(i * 2654435761u);
  Make(big, 800, 600, px);
  auto canvas = testing::MakeImpl(GetParam());
  Make(*canvas, 640, 480);
  EXPECT_EQ(canvas->Blt(big, 0, 0, nullptr, nullptr, nullptr), 0);
  for (std::int32_t y = 0; y < 480; ++y) {
    // The source is indexed by its own width of 800, so a blit that stepped rows by the canvas's
    // 640 would fail from row 1 on.
    for (std::int32_t x = 0; x < 640; ++x) ASSERT_EQ(canvas->GetPixel(x, y), px[y * 800 + x]);
  }
  Surface small;
  Make(small, 320, 200, std::vector<Pixel32>(320 * 200, 0x80123456u));
  // Made anew so that the pixels of the big picture are gone, as the area outside the small one is
  // expected to be 0.
  Make(*canvas, 640, 480);
  canvas->Blt(small, 0, 0, nullptr, nullptr, nullptr);
  for (std::int32_t y = 0; y < 480; ++y) {
    for (std::int32_t x = 0; x < 640; ++x) {
      ASSERT_EQ(canvas->GetPixel(x, y), (x < 320 && y < 200) ? 0x80123456u : 0u) << x << "," << y;
    }
  }
}

TEST_P(BlitOpsTest, KeyedSkipsExactlyTheKey) {
  // Key magenta with alpha 0; a magenta pixel with alpha 1 is not the key.
  Surface src;
  const Pixel32 key = Argb(0, 255, 0, 255);
  Make(src, 4, 1, {key, Argb(1, 255, 0, 255), Argb(0x80, 1, 2, 3), key});
  src.SetColorKey(255, 0, 255);
  const Pixel32 d = Argb(0x77, 9, 9, 9);
  auto dst = testing::MakeImpl(GetParam());
  Make(*dst, 4, 1, std::vector<Pixel32>(4, d));
  dst->BltKeyed(src, 0, 0, nullptr, nullptr, nullptr);
  // BltKeyed compares all 32 bits, so magenta with alpha 1 is copied, and skipped pixels keep the
  // destination's alpha 0x77.
  EXPECT_EQ(testing::Row(*dst, 0),
            (std::vector<Pixel32>{d, Argb(1, 255, 0, 255), Argb(0x80, 1, 2, 3), d}));
  Make(*dst, 4, 1, std::vector<Pixel32>(4, d));
  // BltKeyedRgb leaves alpha out of the comparison, so both magentas are skipped, and what it does
  // copy gets alpha 0.
  dst->BltKeyedRgb(src, 0, 0, nullptr, nullptr, nullptr);
  EXPECT_EQ(testing::Row(*dst, 0), (std::vector<Pixel32>{d, d, Argb(0, 1, 2, 3), d}));
}

TEST_P(BlitOpsTest, Half) {
  auto half = [](SurfaceImpl& d, const Surface& s) {
    d.BltHalf(s, 0, 0, nullptr, nullptr, nullptr);
  };
  // Colours are summed before halving: 1 and 3 give 2, where halving each first would give 0 + 1.
  // Alpha is the AND of both, here 0xFF & 0x00 = 0.
  EXPECT_EQ(One(0xFF000001u, 0x00000003u, half), 0x00000002u);
  EXPECT_EQ(One(0x80FFFFFFu, 0xC0FFFFFFu, half), 0x80FFFFFFu);
  // Odd sums round down, 254 + 255 = 509 to 254 and 0 + 255 to 127, and alpha is 0xF0 & 0x3C =
  // 0x30.
  EXPECT_EQ(One(Argb(0xF0, 1, 254, 0), Argb(0x3C, 0, 255, 255), half), Argb(0x30, 0, 254, 127));
}

TEST_P(BlitOpsTest, AddSaturatesColoursAndDiffersInAlpha) {
  auto add = [](SurfaceImpl& d, const Surface& s) { d.BltAdd(s, 0, 0, nullptr, nullptr, nullptr); };
  const Pixel32 r = One(Argb(128, 240, 128, 16), Argb(144, 32, 128, 16), add);
  EXPECT_EQ(r & 0xFFFFFFu, Argb(0, 255, 255, 32));
  // Alpha adds up to 128 + 144 = 272, which saturates to 255 when packed and wraps to 16 in the
  // plain variant.
  EXPECT_EQ(r >> 24, Packed() ? 255u : 16u);
  // Every colour byte at once, with a carry into each neighbour.
  EXPECT_EQ(One(Argb(0, 255, 1, 255), Argb(0, 1, 255, 1), add), Argb(0, 255, 255, 255));
}

TEST_P(BlitOpsTest, SubSaturatesColoursAndDiffersInAlpha) {
  auto sub = [](SurfaceImpl& d, const Surface& s) { d.BltSub(s, 0, 0, nullptr, nullptr, nullptr); };
  // The source is taken from the destination: 16 - 32 stops at 0, 32 - 16 = 16 and 48 - 16 = 32.
  EXPECT_EQ(One(Argb(0, 32, 16, 16), Argb(0, 16, 32, 48), sub), Argb(0, 0, 16, 32));
  const Pixel32 r = One(Argb(0x20, 1, 2, 3), Argb(0x10, 1, 2, 3), sub);
  // Alpha 0x10 - 0x20 stops at 0 when packed and wraps to 0xF0 in the plain variant.
  EXPECT_EQ(r, Packed() ? 0u : 0xF0000000u);
  // Green and blue both fall below zero here, and neither may borrow from the red above them.
  EXPECT_EQ(One(Argb(0, 0, 255, 1), Argb(0, 255, 0, 0), sub), Argb(0, 255, 0, 0));
}

TEST_P(BlitOpsTest, Blend) {
  // The first multiplier weighs the destination, the second the source.
  auto blend = [](std::uint32_t a, std::uint32_t b) {
    return [=](SurfaceImpl& d, const Surface& s) {
      d.BltBlend(s, 0, 0, a, b, nullptr, nullptr, nullptr);
    };
  };
  // A weight of 255 is not quite one: 255 x 255 / 256 rounds down to 254.
  EXPECT_EQ(One(0xFFFFFFFFu, 0xFF000000u, blend(0, 0xFFFFFF)), Argb(0, 254, 254, 254));
  // Each product is rounded down before the sum, so white over white gives 127 + 127 = 254.
  EXPECT_EQ(One(0xFFFFFFFFu, 0xFFFFFFFFu, blend(0x808080, 0x808080)), Argb(0, 254, 254, 254));
  // Per-channel weights: red 255 x 16, green 100 x 128, blue 7 x 255, plus
  // the destination's 200 x 255 (199), 200 x 1 (0), 200 x 128 (100).
  EXPECT_EQ(One(Argb(9, 255, 100, 7), Argb(9, 200, 200, 200), blend(0xFF0180, 0x1080FF)),
            Argb(0, 15 + 199, 50 + 0, 6 + 100));
  // Multipliers with a top byte: alpha 0 here, the weighted alpha when packed.
  const Pixel32 r = One(Argb(200, 0, 0, 0), Argb(100, 0, 0, 0), blend(0x80000000, 0x40000000));
  // Packed alpha is 200 x 64 / 256 = 50 from the source plus 100 x 128 / 256 = 50 from the
  // destination.
  EXPECT_EQ(r, Packed() ? Argb(50 + 50, 0, 0, 0) : 0u);
}

TEST_P(BlitOpsTest, KeyedBlendSkipsTheKey) {
  Surface src;
  Make(src, 2, 1, {0x00102030u, 0x00FFFFFFu});
  src.SetColorKey(0x10, 0x20, 0x30);
  auto dst = testing::MakeImpl(GetParam());
  Make(*dst, 2, 1, {0xAA000000u, 0xAA000000u});
  dst->BltKeyedBlend(src, 0, 0, 0, 0xFFFFFF, nullptr, nullptr, nullptr);
  // The skipped pixel keeps its alpha 0xAA, while the blended one ends with alpha 0.
  EXPECT_EQ(testing::Row(*dst, 0), (std::vector<Pixel32>{0xAA000000u, 0x00FEFEFEu}));
}

TEST_P(BlitOpsTest, Alpha) {
  auto alpha = [](SurfaceImpl& d, const Surface& s) {
    d.BltAlpha(s, 0, 0, nullptr, nullptr, nullptr);
  };
  // Both ends must be exact: alpha 255 gives the source's colours and alpha 0 the destination's,
  // unlike the weighted blends, which lose one. The result's alpha is 0 either way.
  EXPECT_EQ(One(Argb(255, 1, 128, 255), Argb(7, 200, 200, 200), alpha), Argb(0, 1, 128, 255));
  EXPECT_EQ(One(Argb(0, 1, 128, 255), Argb(7, 200, 201, 202), alpha), Argb(0, 200, 201, 202));
  // The exact share of white left under alpha 128 is 255 - 128 = 127; the plain variant comes out
  // one lower.
  const std::uint32_t mid = Packed() ? 127 : 126;
  EXPECT_EQ(One(Argb(128, 0, 0, 0), Argb(0, 255, 255, 255), alpha), Argb(0, mid, mid, mid));
}

TEST_P(BlitOpsTest, AlphaBlend) {
  auto ab = [](std::uint32_t a, std::uint32_t b) {
    return [=](SurfaceImpl& d, const Surface& s) {
      d.BltAlphaBlend(s, 0, 0, a, b, nullptr, nullptr, nullptr);
    };
  };
  // Opaque: floor(s_c x 255 / 256); transparent over 10: 9.
  EXPECT_EQ(One(Argb(255, 255, 128, 1), Argb(0, 9, 9, 9), ab(0, 0xFFFFFF)), Argb(0, 254, 127, 0));
  // At source alpha 0 the destination's weight is 255, not 256, so even a fully transparent pixel
  // darkens it: 10 x 255 / 256 rounds down to 9.
  EXPECT_EQ(One(Argb(0, 255, 128, 1), Argb(0, 10, 10, 10), ab(0, 0xFFFFFF)), Argb(0, 9, 9, 9));
  // Opaque blends exactly as BltBlend does with the same multipliers.
  EXPECT_EQ(One(Argb(255, 255, 100, 7), Argb(9, 200, 200, 200), ab(0xFF0180, 0x1080FF)),
            Argb(0, 15 + 199, 50 + 0, 6 + 100));
  // a = 100, A = 0x204060, B = 0x80C0FF: WS = floor(100 B_c / 256) = 50, 75,
  // 99; WD = 255 - floor(100 (255 - A_c) / 256) = 168, 181, 193.
  EXPECT_EQ(One(Argb(100, 200, 200, 200), Argb(0, 100, 100, 100), ab(0x204060, 0x80C0FF)),
            Argb(0, 39 + 65, 58 + 70, 77 + 75));
}

TEST_P(BlitOpsTest, CopiesOfRgb) {
  auto rgb = [](SurfaceImpl& d, const Surface& s) { d.BltRgb(s, 0, 0, nullptr, nullptr, nullptr); };
  auto keep = [](SurfaceImpl& d, const Surface& s) {
    d.BltKeepAlpha(s, 0, 0, nullptr, nullptr, nullptr);
  };
  // The same pixels through both copies: BltRgb clears the alpha, BltKeepAlpha leaves the
  // destination's 0x40.
  EXPECT_EQ(One(0x80123456u, 0x40FFFFFFu, rgb), 0x00123456u);
  EXPECT_EQ(One(0x80123456u, 0x40FFFFFFu, keep), 0x40123456u);
}

TEST_P(BlitOpsTest, KeyedKeepAlphaSkipsKeysAnywhereInTheRow) {
  // Keys scattered through a row of 11, in the unscaled and stepped walks.
  const Pixel32 key = 0x00010203u;
  std::vector<Pixel32> px(11);
  // Keys fall on columns 1, 4, 7 and 10. Eleven pixels are no multiple of 2, 4 or 8, so a packed
  // row also ends in a remainder, and its last pixel is a key.
  for (std::int32_t i = 0; i < 11; ++i) px[i] = (i % 3 == 1 || i == 10) ? key : 0x80A0B0C0u + i;
  Surface src;
  Make(src, 11, 1, px);
  src.SetColorKey(1, 2, 3);
  for (bool stepped : {false, true}) {
    auto dst = testing::MakeImpl(GetParam());
    const std::int32_t w = stepped ? 22 : 11;
    std::vector<Pixel32> before(w);
    // Each destination pixel carries its own index as alpha, so an alpha kept from the wrong pixel
    // is noticed.
    for (std::int32_t i = 0; i < w; ++i) before[i] = Pixel32(i) << 24 | 0x555555u;
    Make(*dst, w, 1, before);
    const Size size{w, 1};
    // A null size takes the unscaled walk; 22 x 1 differs from the source's size and takes the
    // stepped one.
    dst->BltKeyedKeepAlpha(src, 0, 0, nullptr, stepped ? &size : nullptr, nullptr);
    for (std::int32_t i = 0; i < w; ++i) {
      // Doubling reads column max(0, ceil(i / 2) - 1).
      const Pixel32 s = px[stepped ? std::max(0, (i + 1) / 2 - 1) : i];
      // In the doubled row pixels 0 to 2 read column 0 and are copied, while pixel 3 reads column
      // 1, a key, and stays as it was.
      const Pixel32 expected = s == key ? before[i] : (s & 0xFFFFFFu) | (before[i] & 0xFF000000u);
      ASSERT_EQ(dst->GetPixel(i, 0), expected) << "pixel " << i << " stepped " << stepped;
    }
  }
}

TEST_P(BlitOpsTest, MirrorReversesTheRow) {
  Surface src;
  Make(src, 3, 1, {0xA0, 0xA1, 0xA2});
  auto dst = testing::MakeImpl(GetParam());
  Make(*dst, 3, 1);
  dst->BltMirror(src, 0, 0, nullptr, nullptr, nullptr);
  EXPECT_EQ(testing::Row(*dst, 0), (std::vector<Pixel32>{0xA2, 0xA1, 0xA0}));
}

TEST_P(BlitOpsTest, AddColorAndSubColor) {
  auto dst = testing::MakeImpl(GetParam());
  Make(*dst, 3, 1, {Argb(0, 255, 255, 255), Argb(0, 8, 8, 8), Argb(0, 255, 32, 16)});
  EXPECT_EQ(dst->AddColor(Argb(0, 1, 1, 1), nullptr), 0);
  EXPECT_EQ(dst->GetPixel(0, 0), Argb(0, 255, 255, 255));
  EXPECT_EQ(dst->GetPixel(1, 0), Argb(0, 9, 9, 9));
  // AddColor changed every pixel, so the row is set again before SubColor.
  Make(*dst, 3, 1, {Argb(0, 255, 255, 255), Argb(0, 8, 8, 8), Argb(0, 255, 32, 16)});
  const Rect right{1, -5, 10, 10};  // clamped to the surface
  EXPECT_EQ(dst->SubColor(Argb(0, 16, 16, 16), &right), 0);
  // Pixel 0 lies left of the rectangle and stays white; in the others 8 - 16 stops at 0 and 255 -
  // 16 = 239.
  EXPECT_EQ(testing::Row(*dst, 0),
            (std::vector<Pixel32>{Argb(0, 255, 255, 255), 0, Argb(0, 239, 16, 0)}));
  const Rect reversed{5, 5, 2, 9};
  EXPECT_EQ(dst->AddColor(0x010101, &reversed), 1);
  EXPECT_EQ(dst->SubColor(0x010101, &reversed), 1);
  // The left edge equals the width of 3, so clamping leaves no columns and the result is 1.
  const Rect outside{3, 0, 5, 1};
  EXPECT_EQ(dst->AddColor(0x010101, &outside), 1);
  // Alpha: wrapped in the plain variant, saturated in the packed one.
  Make(*dst, 1, 1, {Argb(0xF0, 0, 0, 0)});
  // 0xF0 + 0x20 = 0x110, which wraps to 0x10 or saturates to 0xFF.
  dst->AddColor(Argb(0x20, 0, 0, 0), nullptr);
  EXPECT_EQ(dst->GetPixel(0, 0), Packed() ? Argb(0xFF, 0, 0, 0) : Argb(0x10, 0, 0, 0));
  // Continues from the sum just checked: 0xFF - 0x30 = 0xCF when packed, while 0x10 - 0x30 wraps
  // to 0xE0 in the plain variant.
  dst->SubColor(Argb(0x30, 0, 0, 0), nullptr);
  EXPECT_EQ(dst->GetPixel(0, 0), Packed() ? Argb(0xCF, 0, 0, 0) : Argb(0xE0, 0, 0, 0));
  // An implementation that was never given a size has nothing to colour, which also counts as 1.
  SurfaceImplPlain empty;
  EXPECT_EQ(empty.AddColor(1, nullptr), 1);
}

INSTANTIATE_TEST_SUITE_P(Variants, BlitOpsTest, ::testing::ValuesIn(testing::Variants()),
                         [](const auto& info) { return testing::VariantName(info.param); });

}  // namespace
}  // namespace dusk
