/*
 * Draws small tagged sources through the quad blits and compares most results with a text picture,
 * where two digits name the source column and row a pixel shows. Case holds the sizes, the drawing
 * call and the expected rows; Check runs it on fresh surfaces, so cases don't affect each other.
 * Two rules of the filler explain many pictures: row y uses the edge values of row y + 1, so an
 * upright one-to-one map starts at source row 1, and a sample outside the source leaves its pixel
 * untouched.
 */
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "dusk/effects/effects.h"
#include "dusk/effects/quad_fill.h"
#include "tests/support/test_surfaces.h"

namespace dusk {
namespace {

using testing::Fill;
using testing::Tag;
using Quad = std::array<Point, 4>;

constexpr Pixel32 kUntouched = 0x11111111u;

// The destination as text: "." for an untouched pixel, "cr" for a pixel that
// shows source column c, row r (one digit each), one string per row.
std::vector<std::string> Picture(const Surface& dst) {
  std::int32_t w = 0, h = 0;
  dst.GetSize(w, h);
  std::vector<std::string> rows;
  for (std::int32_t y = 0; y < h; ++y) {
    std::string line;
    for (std::int32_t x = 0; x < w; ++x) {
      Pixel32 p = testing::At(dst, x, y);
      if (!line.empty()) line += ' ';
      if (p == kUntouched) {
        line += '.';
      } else if ((p & 0xFF000000u) == 0x5A000000u) {
        // Two digits stay unambiguous because the sources here are at most 4 pixels wide and high.
        line += std::to_string(p & 0xFFF) + std::to_string((p >> 12) & 0xFFF);
      } else {
        line += '?';
      }
    }
    rows.push_back(line);
  }
  return rows;
}

struct Case {
  const char* name;
  std::int32_t srcSide;
  std::int32_t dstWidth, dstHeight;
  std::function<void(SurfaceImpl&, const Surface&)> draw;
  std::vector<std::string> expected;
};

void Check(const Case& c) {
  Surface src, dst;
  Fill(src, c.srcSide, c.srcSide, Tag);
  Fill(dst, c.dstWidth, c.dstHeight, [](std::int32_t, std::int32_t) { return kUntouched; });
  c.draw(*dst.GetImpl(), src);
  EXPECT_EQ(Picture(dst), c.expected) << c.name;
}

const Quad kSquare1To5 = {Point{1, 1}, {5, 1}, {1, 5}, {5, 5}};

TEST(QuadBltTest, WorkedExamples) {
  const Rect clip{2, 0, 4, 3};
  const Rect toRect{1, 1, 5, 5};
  const Case cases[] = {
      {"whole 4x4 source onto (1,1)-(5,5)",
       4,
       6,
       6,
       [](SurfaceImpl& d, const Surface& s) {
         d.QuadBltFromRect(s, nullptr, kSquare1To5, nullptr);
       },
       {". . . . . .", ". 01 11 21 31 .", ". 02 12 22 32 .", ". 03 13 23 33 .", ". . . . . .",
        ". . . . . ."}},
      {"keyed: inclusive corners onto (1,1)-(4,4)",
       4,
       6,
       5,
       [](SurfaceImpl& d, const Surface& s) {
         d.QuadBltKeyedFromRect(s, nullptr, {Point{1, 1}, {4, 1}, {1, 4}, {4, 4}}, nullptr);
       },
       {". . . . . .", ". 01 11 31 . .", ". 02 12 32 . .", ". 03 13 33 . .", ". . . . . ."}},
      {"keyed ToRect: spanMode 1",
       4,
       6,
       5,
       [&toRect](SurfaceImpl& d, const Surface& s) {
         d.QuadBltKeyedToRect(s, {Point{0, 0}, {3, 0}, {0, 3}, {3, 3}}, &toRect, nullptr);
       },
       {". . . . . .", ". 01 11 21 . .", ". 02 12 22 . .", ". 03 13 23 . .", ". . . . . ."}},
      {"a spanMode other than 0 acts as 1",
       4,
       6,
       5,
       [](SurfaceImpl& d, const Surface& s) {
         d.QuadBltKeyed(s, {Point{0, 0}, {3, 0}, {0, 3}, {3, 3}},
                        {Point{1, 1}, {4, 1}, {1, 4}, {4, 4}}, nullptr, 7);
       },
       {". . . . . .", ". 01 11 21 . .", ". 02 12 22 . .", ". 03 13 23 . .", ". . . . . ."}},
      {"2x2 source stretched onto (0,0)-(4,4)",
       2,
       5,
       5,
       [](SurfaceImpl& d, const Surface& s) {
         // u steps by 2 / 3 through 0, 0.67, 1.33 and just under 2, so each source column shows
         // twice. v steps by 1 / 2 and starts at 0.5, so source row 0 fills one row, row 1 fills
         // two, and v = 2 draws nothing.
         d.QuadBltFromRect(s, nullptr, {Point{0, 0}, {4, 0}, {0, 4}, {4, 4}}, nullptr);
       },
       {"00 00 10 10 .", "01 01 11 11 .", "01 01 11 11 .", ". . . . .", ". . . . ."}},
      {"clip (2,0,4,3) on the first example",
       4,
       6,
       6,
       [&clip](SurfaceImpl& d, const Surface& s) {
         // Sampling still counts from the quad's left edge at x = 1, so the first pixel inside the
         // clip, at x = 2, shows source column 1 and not 0.
         d.QuadBltFromRect(s, nullptr, kSquare1To5, &clip);
       },
       {". . . . . .", ". . 11 21 . .", ". . 12 22 . .", ". . . . . .", ". . . . . .",
        ". . . . . ."}},
      {"self-intersecting outline",
       4,
       5,
       5,
       [](SurfaceImpl& d, const Surface& s) {
         // Sorted by y the points come as 0, 3, 1, 2. Point 3 is opposite the top point 0, not its
         // neighbour, so the filler returns before drawing.
         d.QuadBltFromRect(s, nullptr, {Point{0, 0}, {3, 3}, {3, 4}, {0, 1}}, nullptr);
       },
       {". . . . .", ". . . . .", ". . . . .", ". . . . .", ". . . . ."}},
  };
  for (const Case& c : cases) Check(c);
}

// The three bands and their edge restarts, one case for each path through
// them; the expectations follow the stepping by hand.
TEST(QuadBltTest, EdgeRestartsOfEveryBandOrder) {
  const Quad square = {Point{0, 0}, {4, 0}, {0, 4}, {4, 4}};
  const Case cases[] = {
      // Second point on the left, third on the right: a diamond.
      {"diamond",
       4,
       5,
       5,
       [&square](SurfaceImpl& d, const Surface& s) {
         // Row 0 samples (0, 2) and (2, 0). In row 1 the left edge is at v = 4, outside the
         // source, so the first pixel stays a dot. Points 1 and 2 share y = 2, which leaves the
         // middle band empty; the lower edges then run along v = 4 and u = 4, and nothing more is
         // drawn.
         d.QuadBlt(s, square, {Point{2, 0}, {4, 2}, {0, 2}, {2, 4}}, nullptr, 0);
       },
       {". 02 20 . .", ". 12 21 30 .", ". . . . .", ". . . . .", ". . . . ."}},
      // Second point on the right, third the opposite one.
      {"right, then opposite",
       4,
       5,
       4,
       [&square](SurfaceImpl& d, const Surface& s) {
         // The right edge restarts at point 1 towards point 3, then at point 3 towards point 2.
         // Its x carries on from 4 and reaches 0 in row 2, where the left edge also stands, so
         // that row has no width.
         d.QuadBlt(s, square, {Point{0, 0}, {4, 1}, {0, 3}, {4, 2}}, nullptr, 0);
       },
       {"01 10 20 30 .", "02 13 23 . .", ". . . . .", ". . . . ."}},
      // Second point on the left, third the opposite one.
      {"left, then opposite",
       4,
       5,
       4,
       [&square](SurfaceImpl& d, const Surface& s) {
         // Point 1 is the top here, point 0 the second on the left and point 2 the opposite one,
         // so the third band restarts the left edge from point 2 towards point 3. Both edges are
         // at x = 4 in row 2, which draws nothing.
         d.QuadBlt(s, square, {Point{0, 1}, {4, 0}, {0, 2}, {4, 3}}, nullptr, 0);
       },
       {"00 10 20 31 .", ". 13 23 32 .", ". . . . .", ". . . . ."}},
  };
  for (const Case& c : cases) Check(c);
}

TEST(QuadBltTest, KeyedSkipsTheColorKeyInAll32Bits) {
  // Column 0 has the key's colour with alpha 0, column 1 the same colour with
  // alpha 1, which the keyed family still draws.
  Surface src, keyed, plain;
  Fill(src, 2, 2, [](std::int32_t x, std::int32_t) { return x == 0 ? 0x00ABCDEFu : 0x01ABCDEFu; });
  ASSERT_EQ(src.SetColorKey(0xAB, 0xCD, 0xEF), 0);
  const Quad square = {Point{0, 0}, {2, 0}, {0, 2}, {2, 2}};
  Fill(keyed, 2, 2, [](std::int32_t, std::int32_t) { return kUntouched; });
  Fill(plain, 2, 2, [](std::int32_t, std::int32_t) { return kUntouched; });
  keyed.GetImpl()->QuadBltKeyed(src, square, square, nullptr, 1);
  plain.GetImpl()->QuadBlt(src, square, square, nullptr, 1);
  // Row 0 is drawn with the values of row 1; row 1 would read source row 2.
  EXPECT_EQ(testing::Pixels(keyed),
            (std::vector<Pixel32>{kUntouched, 0x01ABCDEFu, kUntouched, kUntouched}));
  EXPECT_EQ(testing::Pixels(plain),
            (std::vector<Pixel32>{0x00ABCDEFu, 0x01ABCDEFu, kUntouched, kUntouched}));
}

TEST(QuadBltTest, ClipIsCutToTheDestination) {
  const Rect wide{-5, -5, 100, 100};
  const Rect beyond{6, 0, 100, 100};
  const Case cases[] = {
      {"clip larger than the destination",
       4,
       6,
       6,
       [&wide](SurfaceImpl& d, const Surface& s) {
         d.QuadBltFromRect(s, nullptr, kSquare1To5, &wide);
       },
       {". . . . . .", ". 01 11 21 31 .", ". 02 12 22 32 .", ". 03 13 23 33 .", ". . . . . .",
        ". . . . . ."}},
      {"clip right of the destination",
       4,
       6,
       6,
       [&beyond](SurfaceImpl& d, const Surface& s) {
         // The quad covers the whole destination, but a clip starting at x = 6 is empty once cut
         // to the 6-pixel width, so FillQuad returns early.
         d.QuadBltFromRect(s, nullptr, {Point{-2, 0}, {50, 0}, {-2, 6}, {50, 6}}, &beyond);
       },
       {". . . . . .", ". . . . . .", ". . . . . .", ". . . . . .", ". . . . . .", ". . . . . ."}},
  };
  for (const Case& c : cases) Check(c);
}

// Coordinates beyond -2048..2047 do not wrap: an identity map 10000 pixels
// wide shows the source where it lies (steps computed by hand), and a quad
// as large as the limit fills the destination in time proportional to it.
TEST(QuadBltTest, CoordinatesBeyondTheTwelveBitRange) {
  const Quad big = {Point{-5000, -5000}, {5000, -5000}, {-5000, 5000}, {5000, 5000}};
  constexpr std::int32_t kLimit = effects::kQuadCoordinateLimit;
  const Quad huge = {
      Point{-kLimit, -kLimit}, {kLimit, -kLimit}, {-kLimit, kLimit}, {kLimit, kLimit}};
  const Case cases[] = {
      {"identity map 10000 wide",
       4,
       4,
       4,
       [&big](SurfaceImpl& d, const Surface& s) { d.QuadBlt(s, big, big, nullptr, 0); },
       {"01 11 21 31", "02 12 22 32", "03 13 23 33", ". . . ."}},
      {"a quad at the limit",
       1,
       3,
       2,
       [&huge](SurfaceImpl& d, const Surface& s) { d.QuadBltFromRect(s, nullptr, huge, nullptr); },
       {"00 00 00", "00 00 00"}},
  };
  for (const Case& c : cases) Check(c);
}

TEST(QuadBltTest, CoordinatesBeyondTheLimitDrawNothing) {
  constexpr std::int32_t kOver = effects::kQuadCoordinateLimit + 1;
  const Quad inside = {Point{0, 0}, {4, 0}, {0, 4}, {4, 4}};
  const Quad cases[] = {
      {Point{-kOver, 0}, {4, 0}, {0, 4}, {4, 4}},
      {Point{0, 0}, {4, 0}, {0, kOver}, {4, 4}},
      {Point{INT32_MIN, INT32_MIN},
       {INT32_MAX, INT32_MIN},
       {INT32_MIN, INT32_MAX},
       {INT32_MAX, INT32_MAX}},
  };
  Surface src, dst;
  Fill(src, 4, 4, Tag);
  for (const Quad& q : cases) {
    Fill(dst, 4, 4, [](std::int32_t, std::int32_t) { return kUntouched; });
    // Each bad quad serves once as source and once as destination, because FillQuad checks both
    // point sets; the other side is valid, so only the bad quad can stop the draw.
    for (bool asSource : {false, true}) {
      dst.GetImpl()->QuadBlt(src, asSource ? q : inside, asSource ? inside : q, nullptr, 0);
      dst.GetImpl()->QuadBltKeyed(src, asSource ? q : inside, asSource ? inside : q, nullptr, 1);
    }
    EXPECT_EQ(Picture(dst), (std::vector<std::string>(4, ". . . ."))) << q[0].x << "," << q[2].y;
  }
  // Rectangles whose inclusive corners would wrap around.
  const Rect extreme{INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN};
  // Left and top are INT32_MIN as well, so the corners stay beyond the limit even after right and
  // bottom are saturated.
  dst.GetImpl()->QuadBltKeyedFromRect(src, &extreme, inside, nullptr);
  dst.GetImpl()->QuadBltKeyedToRect(src, inside, &extreme, nullptr);
  EXPECT_EQ(Picture(dst), (std::vector<std::string>(4, ". . . .")));
}

TEST(QuadBltTest, MissingOrEmptySurfacesDrawNothing) {
  Surface none, src, dst, emptyDst;
  Fill(src, 4, 4, Tag);
  Fill(dst, 4, 4, [](std::int32_t, std::int32_t) { return kUntouched; });
  // A source that is null or has no row table ends FillQuad before it reads a pixel, and the call
  // still returns 0.
  EXPECT_EQ(dst.GetImpl()->QuadBltFromRect(none, nullptr, kSquare1To5, nullptr), 0);
  EXPECT_EQ(dst.GetImpl()->QuadBltKeyedFromRect(none, nullptr, kSquare1To5, nullptr), 0);
  EXPECT_EQ(Picture(dst), (std::vector<std::string>(4, ". . . .")));
  EXPECT_EQ(emptyDst.GetImpl()->QuadBltToRect(src, kSquare1To5, nullptr, nullptr), 0);
  EXPECT_EQ(emptyDst.GetImpl()->QuadBltKeyedToRect(src, kSquare1To5, nullptr, nullptr), 0);
}

}  // namespace
}  // namespace dusk
