// Property: whatever the points, angles, scales, maps and rectangles, no
// effect writes outside its clipped rectangle, and (under the sanitizer
// build) none reads or writes outside a surface or a map.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "dusk/effects/effects.h"
#include "tests/support/test_surfaces.h"

namespace dusk {
namespace {

using Quad = std::array<Point, 4>;

// Every draw advances the one engine, so adding, removing or reordering a draw changes all that
// follow it. The standard does not fix the algorithm of uniform_int_distribution, so a trial
// number names the same case only with the same standard library.
class Random {
 public:
  explicit Random(std::uint32_t seed) : engine_(seed) {}

  // Both ends are included, and lo must not exceed hi.
  std::int32_t Between(std::int32_t lo, std::int32_t hi) {
    return std::uniform_int_distribution<std::int32_t>(lo, hi)(engine_);
  }
  bool OneIn(std::int32_t n) { return Between(0, n - 1) == 0; }
  Pixel32 Pixel() { return static_cast<Pixel32>(engine_()); }

  // Mostly near the surfaces, sometimes beyond the 12-bit range, at the
  // quad limit or at the ends of the 32-bit range.
  std::int32_t Coordinate() {
    // Seven draws in ten land in -12..40; each special range gets one in ten.
    switch (Between(0, 9)) {
      case 0:
        return Between(-5000, 5000);
      case 1:
        // Lands up to 3 to either side of +2^30 or -2^30, so values just within and just beyond
        // the quad limit both occur. The sum stays well inside 32 bits.
        return Between(-3, 3) + (OneIn(2) ? 1 : -1) * (1 << 30);
      case 2:
        return OneIn(2) ? INT32_MIN : INT32_MAX;
      default:
        return Between(-12, 40);
    }
  }
  Point AnyPoint() { return Point{Coordinate(), Coordinate()}; }
  // Mostly a rectangle over (lo, lo)-(hi, hi) with its corners moved a
  // little, which draws; now and then any four points.
  Quad AnyQuad(std::int32_t lo, std::int32_t hi) {
    if (OneIn(5)) return {AnyPoint(), AnyPoint(), AnyPoint(), AnyPoint()};
    // The edges are drawn independently, so l may exceed r and t may exceed b: mirrored and
    // collapsed quads come up as well as upright ones.
    std::int32_t l = Between(lo, hi), t = Between(lo, hi);
    std::int32_t r = Between(lo, hi), b = Between(lo, hi);
    auto near = [this](std::int32_t x, std::int32_t y) {
      return Point{x + Between(-3, 3), y + Between(-3, 3)};
    };
    // The corners go row by row (top left, top right, bottom left, bottom right), not around the
    // outline.
    return {near(l, t), near(r, t), near(l, b), near(r, b)};
  }
  // A rectangle inside a w x h surface, or now and then any rectangle.
  std::optional<Rect> RectIn(std::int32_t w, std::int32_t h) {
    // Half of this third is no rectangle at all, and MaybeRect gives none in a quarter of the
    // rest: 1/6 + 1/24, or 5 draws in 24.
    if (OneIn(3)) return OneIn(2) ? std::nullopt : MaybeRect();
    // Needs w and h of at least 1. As l is at most w - 1, the right edge drawn from l + 1..w
    // leaves at least one column; rows work alike.
    std::int32_t l = Between(0, w - 1), t = Between(0, h - 1);
    return Rect{l, t, Between(l + 1, w), Between(t + 1, h)};
  }
  Rect AnyRect() { return Rect{Coordinate(), Coordinate(), Coordinate(), Coordinate()}; }
  std::optional<Rect> MaybeRect() {
    if (OneIn(4)) return std::nullopt;
    if (OneIn(3)) return AnyRect();
    std::int32_t l = Between(-6, 30), t = Between(-6, 30);
    // Sizes start at -2, so empty and inverted rectangles are among the results.
    return Rect{l, t, l + Between(-2, 30), t + Between(-2, 30)};
  }
  // For parameters without a natural range: a quarter of the draws are arbitrary bit patterns, a
  // quarter the 32-bit extremes, the rest small values of either sign.
  std::int32_t Any32() {
    switch (Between(0, 3)) {
      case 0:
        return static_cast<std::int32_t>(engine_());
      case 1:
        return OneIn(2) ? INT32_MIN : INT32_MAX;
      default:
        return Between(-600, 600);
    }
  }

 private:
  std::mt19937 engine_;
};

// The result points into the optional, which must therefore outlive the call that uses it. Null
// stands for no rectangle.
const Rect* Ptr(const std::optional<Rect>& r) { return r ? &*r : nullptr; }

// Rectangles that do not overlap give crossed edges, such as left 8 and right 5, and Inside then
// finds no pixel in the result.
Rect Intersect(const Rect& a, const Rect& b) {
  return Rect{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
              std::min(a.bottom, b.bottom)};
}

bool Inside(const Rect& r, std::int32_t x, std::int32_t y) {
  return !r.IsEmpty() && x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

// One random call: what it did and the rectangle it may write.
struct Trial {
  std::string name;
  Rect writable;
};

// Draws a clip rectangle, then one of 14 operations with its arguments. Return codes are checked
// with EXPECT because ASSERT returns from the function without a value, which one returning a
// Trial does not allow.
Trial RunOne(Random& rnd, Surface& dst, Surface& src) {
  SurfaceImpl& d = *dst.GetImpl();
  const Rect size = d.SizeRect();
  const std::optional<Rect> rect = rnd.RectIn(size.right, size.bottom);
  // Without a rectangle the whole destination may be written; a given one is cut to the surface
  // first.
  const Rect inRect = Intersect(rect ? *rect : size, size);
  std::int32_t sw = 0, sh = 0;
  src.GetSize(sw, sh);
  switch (rnd.Between(0, 13)) {
    case 0: {
      std::uint8_t mode = static_cast<std::uint8_t>(rnd.Between(0, 2));
      d.QuadBlt(src, rnd.AnyQuad(-3, 15), rnd.AnyQuad(-4, 20), Ptr(rect), mode);
      return {"QuadBlt", inRect};
    }
    case 1: {
      std::uint8_t mode = static_cast<std::uint8_t>(rnd.Between(0, 2));
      d.QuadBltKeyed(src, rnd.AnyQuad(-3, 15), rnd.AnyQuad(-4, 20), Ptr(rect), mode);
      return {"QuadBltKeyed", inRect};
    }
    case 2: {
      const std::optional<Rect> srcRect = rnd.RectIn(sw, sh);
      Quad q = rnd.AnyQuad(-4, 20);
      if (rnd.OneIn(2)) {
        d.QuadBltFromRect(src, Ptr(srcRect), q, Ptr(rect));
      } else {
        d.QuadBltKeyedFromRect(src, Ptr(srcRect), q, Ptr(rect));
      }
      return {"QuadBlt(Keyed)FromRect", inRect};
    }
    case 3: {
      const std::optional<Rect> dstRect = rnd.MaybeRect();
      Quad q = rnd.AnyQuad(-3, 15);
      if (rnd.OneIn(2)) {
        d.QuadBltToRect(src, q, Ptr(dstRect), Ptr(rect));
      } else {
        d.QuadBltKeyedToRect(src, q, Ptr(dstRect), Ptr(rect));
      }
      return {"QuadBlt(Keyed)ToRect", inRect};
    }
    case 4: {
      const std::optional<Rect> srcRect = rnd.RectIn(sw, sh);
      std::int32_t x = rnd.OneIn(10) ? rnd.Coordinate() : rnd.Between(-10, 16);
      std::int32_t y = rnd.OneIn(10) ? rnd.Coordinate() : rnd.Between(-10, 16);
      std::int32_t angle = rnd.Any32();
      std::int32_t scale = rnd.OneIn(5) ? rnd.Any32() : rnd.Between(-70000, 300000);
      std::int32_t anchor = rnd.Between(-1, 6);
      // Anchors are drawn from -1..6, so -1, 5 and 6 take the refused path, three draws in eight.
      const std::int32_t expected = anchor >= 0 && anchor <= 4 ? 0 : -2;
      if (rnd.OneIn(2)) {
        EXPECT_EQ(d.RotateBlt(src, Ptr(srcRect), x, y, angle, scale, anchor, Ptr(rect)), expected);
      } else {
        EXPECT_EQ(d.RotateBltKeyed(src, Ptr(srcRect), x, y, angle, scale, anchor, Ptr(rect)),
                  expected);
      }
      return {"RotateBlt(Keyed)", inRect};
    }
    case 5: {
      const std::optional<Rect> srcRect = rnd.RectIn(sw, sh);
      const Rect shown = srcRect ? *srcRect : Rect{0, 0, sw, sh};
      DisplacementMap map;
      // Sized to the rectangle give or take one; a huge rectangle gets a small
      // map, which is refused.
      auto side = [&rnd](std::int64_t n) {
        // An arbitrary rectangle can be almost 2^32 wide, which is why n has 64 bits and the map
        // is not sized to match.
        if (n > 64) return 8;
        // An offset of -1 comes up once in five and leaves a side of 2 or more one short. The
        // floor of 1 covers empty and inverted rectangles, since Create refuses sides that are not
        // positive.
        return static_cast<std::int32_t>(std::max<std::int64_t>(1, n + rnd.Between(-1, 3)));
      };
      const std::int32_t mw = side(std::int64_t{shown.right} - shown.left);
      const std::int32_t mh = side(std::int64_t{shown.bottom} - shown.top);
      if (map.Create(mw, mh) == 0) {
        for (std::int32_t r = 0; r < mh; ++r) {
          for (std::int32_t c = 0; c < mw; ++c) {
            // One entry in five takes offsets from the full 32-bit range, which mostly point far
            // outside the source; the others stay within 20 pixels.
            map.Rows()[r][c] =
                rnd.OneIn(5) ? DisplacementMap::Entry{rnd.Any32(), rnd.Any32()}
                             : DisplacementMap::Entry{rnd.Between(-20, 20), rnd.Between(-20, 20)};
          }
        }
      }
      std::int32_t x = rnd.OneIn(10) ? rnd.Coordinate() : rnd.Between(-8, 16);
      std::int32_t y = rnd.OneIn(10) ? rnd.Coordinate() : rnd.Between(-8, 16);
      // A map with fewer columns or rows than the rectangle is refused.
      const bool fits = map.Width() >= std::int64_t{shown.right} - shown.left &&
                        map.Height() >= std::int64_t{shown.bottom} - shown.top;
      EXPECT_EQ(d.BltDisplaced(src, map, x, y, Ptr(srcRect), Ptr(rect)), fits ? 0 : -2);
      // The blit does not scale, so it may write only an area of the source rectangle's size at
      // (x, y). The far edges are summed in 64 bits and capped: x = INT32_MAX with a width of 5
      // gives INT32_MAX.
      const Rect placed{x, y,
                        static_cast<std::int32_t>(std::min<std::int64_t>(
                            std::int64_t{x} + shown.right - shown.left, INT32_MAX)),
                        static_cast<std::int32_t>(std::min<std::int64_t>(
                            std::int64_t{y} + shown.bottom - shown.top, INT32_MAX))};
      return {"BltDisplaced", Intersect(inRect, placed)};
    }
    case 6: {
      // 0 done, 1 an empty rectangle, 2 one too small, 3 no row buffer.
      const std::int32_t result = d.Blur(Ptr(rect));
      // Only the range is checked here; the sizes that lead to each result are covered by
      // BlurTest.
      EXPECT_TRUE(result >= 0 && result <= 3) << result;
      return {"Blur", inRect};
    }
    case 7: {
      const std::int32_t block = rnd.OneIn(4) ? rnd.Any32() : rnd.Between(-2, 9);
      EXPECT_EQ(d.Mosaic(block, Ptr(rect)), block < 1 ? -2 : 0);
      return {"Mosaic", inRect};
    }
    case 8:
      d.Invert(Ptr(rect));
      return {"Invert", inRect};
    case 9:
      d.Brightness(rnd.Any32(), Ptr(rect));
      return {"Brightness", inRect};
    case 10:
      // Success depends only on source and destination having the same size, whatever the four
      // numbers and the rectangle are.
      EXPECT_EQ(d.AlphaRamp(src, rnd.Any32(), rnd.Any32(), rnd.Any32(), rnd.Any32(), Ptr(rect)),
                sw == size.right && sh == size.bottom ? 0 : 1);
      return {"AlphaRamp", inRect};
    case 11:
      EXPECT_EQ(d.AlphaFromSurface(src, rnd.Any32(), Ptr(rect)),
                sw == size.right && sh == size.bottom ? 0 : 1);
      return {"AlphaFromSurface", inRect};
    case 12:
      d.ScaleAlpha(rnd.Any32(), Ptr(rect));
      return {"ScaleAlpha", inRect};
    default:
      d.InvertAlpha(Ptr(rect));
      return {"InvertAlpha", inRect};
  }
}

// Each trial works on new surfaces and compares the destination with a copy taken before the call.
// Pixels inside the writable rectangle are not compared, as any value is allowed there.
TEST(EffectsPropertyTest, NothingIsWrittenOutsideTheClippedRectangle) {
  Random rnd(20261220);
  for (int trial = 0; trial < 50000; ++trial) {
    Surface dst, src;
    const std::int32_t w = rnd.Between(1, 20), h = rnd.Between(1, 20);
    testing::Fill(dst, w, h, [&rnd](std::int32_t, std::int32_t) { return rnd.Pixel(); });
    // Same size as the destination now and then, for the alpha operations.
    const bool same = rnd.OneIn(3);
    // Independently drawn sizes can also match by chance, so RunOne compares the actual sizes
    // instead of being told about this choice.
    testing::Fill(src, same ? w : rnd.Between(1, 12), same ? h : rnd.Between(1, 12),
                  [&rnd](std::int32_t, std::int32_t) { return rnd.Pixel(); });
    // Keyed operations thus run on sources with a key set and on sources without one.
    if (rnd.OneIn(3)) {
      ASSERT_EQ(src.SetColorKeyAt(0, 0), 0);
    }
    const std::vector<Pixel32> before = testing::Pixels(dst);
    const Trial t = RunOne(rnd, dst, src);
    const std::vector<Pixel32> after = testing::Pixels(dst);
    for (std::int32_t y = 0; y < h; ++y) {
      for (std::int32_t x = 0; x < w; ++x) {
        if (Inside(t.writable, x, y)) continue;
        // Stops the test at the first stray pixel, so one bad call does not report hundreds; the
        // message gives the operation and trial.
        ASSERT_EQ(after[y * w + x], before[y * w + x])
            << t.name << " wrote (" << x << ", " << y << ") in trial " << trial;
      }
    }
  }
}

}  // namespace
}  // namespace dusk
