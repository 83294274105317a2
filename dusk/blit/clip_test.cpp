// ClipBlt and ClipBltMirror: the state they leave, and where the stepping
// reads, seen through real blits of sources whose pixels name their column.
#include <gtest/gtest.h>

#include <numeric>
#include <optional>

#include "tests/support/blit_variants.h"

namespace dusk {
namespace {

using testing::Make;
using testing::Variant;

// The fixture gives every test a blank 20 x 20 destination and a 10 x 10 source, so an unscaled
// blit at x = -3 loses three columns and one at x = 15 loses five. Each clip call overwrites the
// destination's BltState, which the tests then read back.
class ClipTest : public ::testing::Test {
 protected:
  ClipTest() {
    Make(dst_, 20, 20);
    Make(src_, 10, 10);
  }
  SurfaceImplPlain dst_;
  Surface src_;
};

TEST_F(ClipTest, UnscaledLeftEdgeNormalAndMirrored) {
  ASSERT_EQ(dst_.ClipBlt(src_, -3, 2, nullptr, nullptr, nullptr), 0);
  // st is a reference to the live state, so the checks after the ClipBltMirror call below see what
  // that second call left.
  const BltState& st = dst_.GetBltState();
  EXPECT_TRUE(st.unscaled);
  EXPECT_EQ(st.dstRect, (Rect{0, 2, 7, 12}));
  // The three destination columns cut off at the left would have shown source columns 0 to 2, so
  // srcRect starts at 3.
  EXPECT_EQ(st.srcRect, (Rect{3, 0, 10, 10}));
  ASSERT_EQ(dst_.ClipBltMirror(src_, -3, 2, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(st.dstRect, (Rect{0, 2, 7, 12}));
  // Mirrored, the left of the destination shows the right of the source, so the same cut takes
  // columns 7 to 9 off srcRect's right end.
  EXPECT_EQ(st.srcRect, (Rect{0, 0, 7, 10}));
}

TEST_F(ClipTest, UnscaledRightEdgeNormalAndMirrored) {
  ASSERT_EQ(dst_.ClipBlt(src_, 15, 0, nullptr, nullptr, nullptr), 0);
  const BltState& st = dst_.GetBltState();
  EXPECT_EQ(st.dstRect, (Rect{15, 0, 20, 10}));
  // Only 20 - 15 = 5 columns fit. The normal blit keeps the source's first five, the mirrored one
  // below its last five.
  EXPECT_EQ(st.srcRect, (Rect{0, 0, 5, 10}));
  ASSERT_EQ(dst_.ClipBltMirror(src_, 15, 0, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(st.dstRect, (Rect{15, 0, 20, 10}));
  EXPECT_EQ(st.srcRect, (Rect{5, 0, 10, 10}));
}

TEST_F(ClipTest, UnscaledBottomAndSrcRect) {
  const Rect part{2, 3, 6, 9};
  ASSERT_EQ(dst_.ClipBlt(src_, 4, 16, &part, nullptr, nullptr), 0);
  // The 4 x 6 part placed at y = 16 would end at 22, so two rows go. srcRect stays in source
  // coordinates, its bottom moving from 9 to 7.
  EXPECT_EQ(dst_.GetBltState().dstRect, (Rect{4, 16, 8, 20}));
  EXPECT_EQ(dst_.GetBltState().srcRect, (Rect{2, 3, 6, 7}));
}

// A return of 1 means there is nothing to draw. Both functions must give it for each placement,
// whether the cause is position, clip, stretch size or srcRect.
TEST_F(ClipTest, NothingToDraw) {
  struct Case {
    const char* what;
    std::int32_t x, y;
    std::optional<Rect> srcRect;
    std::optional<Size> dstSize;
    std::optional<Rect> clip;
  };
  // Right and bottom edges are exclusive, so x = 20 is the first position wholly outside, and x =
  // -10 with a width of 10 ends exactly at 0. A srcRect reaching 11 in a source 10 wide is
  // rejected, not trimmed.
  const Case cases[] = {
      {"right of the surface", 20, 0, {}, {}, {}},
      {"below the surface", 0, 20, {}, {}, {}},
      {"left of the surface", -10, 0, {}, {}, {}},
      {"empty clip", 0, 0, {}, {}, Rect{5, 5, 5, 20}},
      {"zero stretch width", 0, 0, {}, Size{0, 5}, {}},
      {"negative stretch height", 0, 0, {}, Size{5, -1}, {}},
      {"stretched right of the surface", 20, 0, {}, Size{4, 4}, {}},
      {"stretched left of the surface", -4, 0, {}, Size{4, 4}, {}},
      {"empty srcRect", 0, 0, Rect{3, 3, 3, 5}, {}, {}},
      {"srcRect left past right", 0, 0, Rect{6, 0, 2, 5}, Size{4, 4}, {}},
      {"srcRect outside the source", 0, 0, Rect{5, 5, 11, 8}, {}, {}},
      {"srcRect left of the source", 0, 0, Rect{-1, 0, 3, 3}, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // An absent option becomes a null pointer, a present one a pointer into the table entry, which
    // outlives both calls.
    const Rect* srcRect = c.srcRect ? &*c.srcRect : nullptr;
    const Size* dstSize = c.dstSize ? &*c.dstSize : nullptr;
    const Rect* clip = c.clip ? &*c.clip : nullptr;
    EXPECT_EQ(dst_.ClipBlt(src_, c.x, c.y, srcRect, dstSize, clip), 1);
    EXPECT_EQ(dst_.ClipBltMirror(src_, c.x, c.y, srcRect, dstSize, clip), 1);
  }
}

TEST_F(ClipTest, MirrorRejectsReversedSrcRectBeforeClipping) {
  const Rect reversed{6, 0, 2, 5};
  // With no dstSize the width would come from the rectangle itself, 2 - 6 = -4. The table above
  // tries this reversed rectangle only with a stretch size.
  EXPECT_EQ(dst_.ClipBltMirror(src_, 0, 0, &reversed, nullptr, nullptr), 1);
}

TEST_F(ClipTest, SourceWithoutPixels) {
  Surface empty;
  EXPECT_EQ(dst_.ClipBlt(empty, 0, 0, nullptr, nullptr, nullptr), 1);
  EXPECT_EQ(dst_.ClipBltMirror(empty, 0, 0, nullptr, nullptr, nullptr), 1);
  // A srcRect that would fit an ordinary source must not hide that this one has no pixels. A
  // destination without pixels is refused as well.
  const Rect part{0, 0, 2, 2};
  EXPECT_EQ(dst_.ClipBlt(empty, 0, 0, &part, nullptr, nullptr), 1);
  SurfaceImplPlain emptyDst;
  EXPECT_EQ(emptyDst.ClipBlt(src_, 0, 0, nullptr, nullptr, nullptr), 1);
}

TEST_F(ClipTest, HugeClipActsLikeNone) {
  // This clip reaches past the surface on all four sides, while the blit at (-3, 14) is cut by the
  // surface at the left and at the bottom, so the surface's own bounds must still apply.
  const Rect huge{-10, -10, 1000, 1000};
  for (bool mirror : {false, true}) {
    auto clip = [&](const Rect* c) {
      return mirror ? dst_.ClipBltMirror(src_, -3, 14, nullptr, nullptr, c)
                    : dst_.ClipBlt(src_, -3, 14, nullptr, nullptr, c);
    };
    ASSERT_EQ(clip(nullptr), 0);
    // A copy, not a reference: the next call overwrites the state it is compared with.
    BltState without = dst_.GetBltState();
    ASSERT_EQ(clip(&huge), 0);
    EXPECT_EQ(dst_.GetBltState().dstRect, without.dstRect);
    EXPECT_EQ(dst_.GetBltState().srcRect, without.srcRect);
  }
}

TEST_F(ClipTest, DstSizeOfTheSourceIsUnscaled) {
  const Size same{10, 10};
  ASSERT_EQ(dst_.ClipBlt(src_, -3, 2, nullptr, &same, nullptr), 0);
  EXPECT_TRUE(dst_.GetBltState().unscaled);
  EXPECT_EQ(dst_.GetBltState().srcRect, (Rect{3, 0, 10, 10}));
  const Rect part{1, 1, 5, 4};
  // The size is compared with that of srcRect, not of the whole source: 5 - 1 = 4 wide and 4 - 1 =
  // 3 high.
  const Size partSize{4, 3};
  ASSERT_EQ(dst_.ClipBltMirror(src_, 0, 0, &part, &partSize, nullptr), 0);
  EXPECT_TRUE(dst_.GetBltState().unscaled);
}

TEST_F(ClipTest, SteppedTermsWithoutClipping) {
  const Size size{4, 3};
  ASSERT_EQ(dst_.ClipBlt(src_, 1, 1, nullptr, &size, nullptr), 0);
  const BltState& st = dst_.GetBltState();
  EXPECT_FALSE(st.unscaled);
  EXPECT_EQ(st.dstRect, (Rect{1, 1, 5, 4}));
  EXPECT_EQ(st.srcRect, (Rect{0, 0, 10, 10}));
  // 10 to 4: step 2, fraction 2; 10 to 3: step 3, fraction 1.
  EXPECT_EQ(st.xStep, 2);
  EXPECT_EQ(st.xFraction, 2);
  EXPECT_EQ(st.xDenominator, 4);
  // The error starts one below minus the destination size, -4 - 1, so an extra column is taken
  // only once the summed fractions exceed 4, not when they equal it.
  EXPECT_EQ(st.xError, -5);
  EXPECT_EQ(st.yStep, 3);
  EXPECT_EQ(st.yFraction, 1);
  EXPECT_EQ(st.yDenominator, 3);
  EXPECT_EQ(st.yError, -4);
  ASSERT_EQ(dst_.ClipBltMirror(src_, 1, 1, nullptr, &size, nullptr), 0);
  EXPECT_EQ(st.xStep, 2);
  // Mirroring doubles fraction and denominator but leaves the start at -5, about half of 8, so the
  // extra column comes near the half-way point. The vertical terms are doubled too.
  EXPECT_EQ(st.xFraction, 4);
  EXPECT_EQ(st.xDenominator, 8);
  EXPECT_EQ(st.xError, -5);
  EXPECT_EQ(st.yFraction, 2);
  EXPECT_EQ(st.yDenominator, 6);
}

TEST_F(ClipTest, SteppedLeftAndTopClipping) {
  // 3 to 6 with 4 pixels clipped: e = -6 + 12 = 6 > 0, n = 2, error -7.
  Surface three;
  Make(three, 3, 3);
  // 3 / 6 gives step 0 and fraction 3, so the n of the worked examples is the whole distance the
  // source edge moves.
  const Size size{6, 6};
  const Rect clip{4, 4, 20, 20};
  ASSERT_EQ(dst_.ClipBlt(three, 0, 0, nullptr, &size, &clip), 0);
  const BltState& st = dst_.GetBltState();
  EXPECT_EQ(st.dstRect, (Rect{4, 4, 6, 6}));
  EXPECT_EQ(st.srcRect, (Rect{2, 2, 3, 3}));
  // -7 is also the error of an unclipped stretch to 6, -6 - 1: after clipping, the stepping starts
  // afresh from column 2.
  EXPECT_EQ(st.xError, -7);
  EXPECT_EQ(st.yError, -7);
  // Mirrored: e = -6 + 2 x 3 x 4 = 18, n = 18 / 12 + 1 = 2, error 18 - 24 - 1.
  ASSERT_EQ(dst_.ClipBltMirror(three, 0, 0, nullptr, &size, &clip), 0);
  // Mirroring turns only the columns around: n = 2 comes off the right edge, 3 to 1, while the
  // rows still lose their top two.
  EXPECT_EQ(st.srcRect, (Rect{0, 2, 1, 3}));
  EXPECT_EQ(st.xError, -7);
  EXPECT_EQ(st.yError, -7);
}

// Destination row 0 after a 1-row stretch of a source whose pixel i is i.
std::vector<Pixel32> StretchColumns(Variant v, bool mirror, std::int32_t sw, std::int32_t dw,
                                    const Rect* clip = nullptr) {
  Surface src;
  Make(src, sw, 1);
  std::iota(src.GetImpl()->GetPixels(), src.GetImpl()->GetPixels() + sw, 0u);
  auto dst = testing::MakeImpl(v);
  // The fill value is no column number in use, so a pixel the blit left alone stays recognisable.
  Make(*dst, dw, 1, std::vector<Pixel32>(dw, 0xEEEEEEEEu));
  const Size size{dw, 1};
  if (mirror) {
    dst->BltMirror(src, 0, 0, nullptr, &size, clip);
  } else {
    dst->Blt(src, 0, 0, nullptr, &size, clip);
  }
  return testing::Row(*dst, 0);
}

// Runs each stepping test once per blit variant, so all of them must read the same columns.
class StepTest : public ::testing::TestWithParam<Variant> {};

TEST_P(StepTest, WorkedExamples) {
  struct Case {
    std::int32_t sw, dw;
    std::vector<Pixel32> normal, mirrored;
  };
  const Case cases[] = {
      {2, 4, {0, 0, 0, 1}, {1, 1, 0, 0}},
      {4, 2, {0, 2}, {3, 1}},
      {5, 3, {0, 1, 3}, {4, 2, 1}},
      // Mirrored past the left end repeats the leftmost column.
      {3, 7, {0, 0, 0, 1, 1, 2, 2}, {2, 2, 1, 1, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.sw << " to " << c.dw);
    EXPECT_EQ(StretchColumns(GetParam(), false, c.sw, c.dw), c.normal);
    EXPECT_EQ(StretchColumns(GetParam(), true, c.sw, c.dw), c.mirrored);
  }
}

// Every stretch of narrow rows, and rows wider than the walk steps its
// columns for at once (2048), where it steps them per row in parts.
TEST_P(StepTest, ColumnsFollowTheClosedForm) {
  std::vector<std::pair<std::int32_t, std::int32_t>> sizes;
  for (std::int32_t sw = 1; sw <= 12; ++sw) {
    // Up to twice the width the mirrored formula stays at column 0 or above: 3 to 6 ends at 2 - 2
    // = 0. Beyond that it would need a clamp, as 3 to 7 gives 2 - 3 = -1 for the last pixel.
    for (std::int32_t dw = 1; dw <= 2 * sw; ++dw) sizes.emplace_back(sw, dw);
  }
  // 2049 is the first width past the limit. 4096 to 4096 keeps its size, so wide unscaled rows are
  // covered too.
  for (const auto& wide : {std::pair{1500, 2049}, {2100, 4200}, {5000, 2051}, {4096, 4096}}) {
    sizes.push_back(wide);
  }
  for (const auto& [sw, dw] : sizes) {
    {
      const std::int32_t q = sw / dw;
      const std::int32_t f = sw % dw;
      std::vector<Pixel32> normal, mirrored;
      for (std::int32_t j = 0; j < dw; ++j) {
        const std::int32_t up = (j * f + dw - 1) / dw;  // ceil(j f / dw)
        // The max covers j = 0, where up is 0 and the column would be -1. For 3 to 6 at j = 4, up
        // is 12 / 6 = 2 and the column 1.
        normal.push_back(j * q + std::max(0, up - 1));
        // ceil((2 j f - dw) / (2 dw)), counted from the right end.
        const std::int32_t num = 2 * j * f - dw;
        const std::int32_t half = num <= 0 ? 0 : (num + 2 * dw - 1) / (2 * dw);
        // For 5 to 3 at j = 1, num is 4 - 3 = 1 and half is 1, so the column is 4 - (1 + 1) = 2.
        mirrored.push_back(sw - 1 - (j * q + half));
      }
      SCOPED_TRACE(::testing::Message() << sw << " to " << dw);
      ASSERT_EQ(StretchColumns(GetParam(), false, sw, dw), normal);
      ASSERT_EQ(StretchColumns(GetParam(), true, sw, dw), mirrored);
    }
  }
}

TEST_P(StepTest, LeftClippingCorrection) {
  // 3 to 6, the first 4 destination pixels clipped away: the remaining two
  // read columns 2 and 2, where the unclipped stretch reads 1 and 2.
  const Rect clip{4, 0, 6, 1};
  std::vector<Pixel32> clipped = StretchColumns(GetParam(), false, 3, 6, &clip);
  EXPECT_EQ(clipped[4], 2u);
  EXPECT_EQ(clipped[5], 2u);
  EXPECT_EQ(clipped[0], 0xEEEEEEEEu);
  std::vector<Pixel32> unclipped = StretchColumns(GetParam(), false, 3, 6);
  EXPECT_EQ(unclipped[4], 1u);
  EXPECT_EQ(unclipped[5], 2u);
}

TEST_P(StepTest, TwoToFourInBothDirections) {
  Surface src;
  Make(src, 2, 2, {0x00, 0x01, 0x10, 0x11});  // 0xRC: row R, column C
  const Size size{4, 4};
  for (bool mirror : {false, true}) {
    auto dst = testing::MakeImpl(GetParam());
    Make(*dst, 4, 4);
    mirror ? dst->BltMirror(src, 0, 0, nullptr, &size, nullptr)
           : dst->Blt(src, 0, 0, nullptr, &size, nullptr);
    // Rows are never reversed, but they share the rounding of their direction: normal rows read 0,
    // 0, 0, 1 and mirrored ones 0, 0, 1, 1.
    const std::vector<Pixel32> expected =
        mirror ? std::vector<Pixel32>{0x01, 0x01, 0x00, 0x00, 0x01, 0x01, 0x00, 0x00,
                                      0x11, 0x11, 0x10, 0x10, 0x11, 0x11, 0x10, 0x10}
               : std::vector<Pixel32>{0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01,
                                      0x00, 0x00, 0x00, 0x01, 0x10, 0x10, 0x10, 0x11};
    EXPECT_EQ(testing::PixelsOf(*dst), expected) << "mirror " << mirror;
  }
}

TEST_P(StepTest, MirroredStretchBeyondTwiceStaysInsideTheRectangle) {
  // A 3 x 3 rectangle in the top-left of a 5 x 5 source, stretched to 7 x 7:
  // the last column and row repeat the rectangle's left column and bottom
  // row instead of reading past them.
  Surface src;
  std::vector<Pixel32> px(25);
  for (std::int32_t y = 0; y < 5; ++y) {
    for (std::int32_t x = 0; x < 5; ++x) px[y * 5 + x] = Pixel32(y * 16 + x);
  }
  Make(src, 5, 5, px);
  // The source goes on below and to the right of the rectangle, so reading a row too far yields
  // values of 48 and more, which the comparison catches.
  const Rect part{0, 0, 3, 3};
  const Size size{7, 7};
  auto dst = testing::MakeImpl(GetParam());
  Make(*dst, 7, 7);
  dst->BltMirror(src, 0, 0, &part, &size, nullptr);
  const std::vector<Pixel32> columns{2, 2, 1, 1, 0, 0, 0};
  const std::vector<Pixel32> rows{0, 0, 16, 16, 32, 32, 32};
  for (std::int32_t y = 0; y < 7; ++y) {
    for (std::int32_t x = 0; x < 7; ++x) {
      // Each source pixel is 16 times its row plus its column, so the expected value is the sum of
      // the two table entries.
      ASSERT_EQ(dst->GetPixel(x, y), rows[y] + columns[x]) << x << ", " << y;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Variants, StepTest, ::testing::ValuesIn(testing::Variants()),
                         [](const auto& info) { return testing::VariantName(info.param); });

}  // namespace
}  // namespace dusk
