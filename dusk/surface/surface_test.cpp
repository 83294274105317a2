#include "dusk/surface/surface.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace dusk {
namespace {

TEST(CpuLevelTest, FeaturesGiveTheLevel) {
  struct Case {
    bool cpuid;
    std::uint32_t edx;
    std::int32_t level;
  } cases[] = {
      {false, 0xFFFFFFFF, 1},  // no CPUID: the feature bits mean nothing
      {true, 0, 2},            // CPUID, no MMX
      {true, 0x8000, 2},       // conditional moves alone do not count
      {true, 0x800000, 3},     // MMX
      {true, 0x808000, 4},     // MMX and conditional moves
      {true, 0xFFFFFFFF, 4},
  };
  // Level 4 needs both bits: 0x8000 alone stays at 2 and 0x800000 alone gives 3. With all bits
  // set, the CPUID flag by itself decides between 1 and 4.
  for (const Case& c : cases) EXPECT_EQ(CpuLevelFromFeatures(c.cpuid, c.edx), c.level);
}

TEST(CpuLevelTest, ComputedOnceAndStable) {
  std::int32_t level = CpuLevel();
  // The level depends on the machine running the test, so only its bounds can be checked, and a
  // second call must agree with the first.
  EXPECT_GE(level, 1);
  EXPECT_LE(level, 4);
  EXPECT_EQ(CpuLevel(), level);
#if defined(__x86_64__)
  EXPECT_GE(level, 3);  // every x86-64 processor has MMX
#endif
}

TEST(SurfaceTest, KindAndLoadPair) {
  Surface s;
  EXPECT_EQ(s.GetKind(), 2);
  ASSERT_EQ(s.Create(2, 2, 12345), 0);  // the third value is ignored
  // A marked pixel shows that the refused LoadPair below keeps the picture as well as the size.
  s.GetImpl()->GetPixels()[0] = 0x11223344;
  EXPECT_EQ(s.LoadPair("a.bmp", "b.bmp"), 1);
  std::int32_t w = 0, h = 0;
  s.GetSize(w, h);
  EXPECT_EQ(w, 2);
  EXPECT_EQ(h, 2);
  EXPECT_EQ(s.GetImpl()->GetPixel(0, 0), 0x11223344u);
}

TEST(SurfaceImplTest, CreateRejectsSidesThatAreNotPositive) {
  Surface s;
  for (auto [w, h] : {std::pair{0, 10}, {10, -1}, {0, 0}, {-5, -5}}) {
    EXPECT_EQ(s.Create(w, h), 1);
    // Starting at -1 proves that GetSize writes both values for an empty surface instead of
    // leaving them alone.
    std::int32_t gw = -1, gh = -1;
    s.GetSize(gw, gh);
    EXPECT_EQ(gw, 0);
    EXPECT_EQ(gh, 0);
    EXPECT_EQ(s.GetImpl()->GetPixels(), nullptr);
  }
}

TEST(SurfaceImplTest, CreateRejectsByteCountsBeyondSigned32Bits) {
  constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
  Surface s;
  // Real pixels first, so that the first refusal below has something to drop: a failed Create does
  // not keep the old picture.
  ASSERT_EQ(s.Create(4, 4), 0);
  // width x 4 or width x height x 4 + 7 past 2^31 - 1: refused before any
  // allocation, and the surface is left empty.
  for (auto [w, h] :
       {std::pair{536870912, 1}, {1, 536870911}, {65536, 65536}, {kMax, kMax}, {46341, 46341}}) {
    // 536870912 x 4 is exactly 2^31, one too many. For 1 x 536870911 the pixels take 2147483644
    // bytes, which still fits, and only the added 7 passes the limit. 46341 x 46341 x 4 is
    // 8589953124, which cut to 32 bits would look like a harmless 18532, so the product must be
    // checked in a wider type or before multiplying.
    EXPECT_EQ(s.Create(w, h), 1) << w << "x" << h;
    EXPECT_EQ(s.GetImpl()->GetPixels(), nullptr);
    EXPECT_TRUE(s.GetImpl()->SizeRect().IsEmpty());
  }
}

TEST(SurfaceImplTest, CreateClearsAndPixelsOutsideReadZero) {
  Surface s;
  ASSERT_EQ(s.Create(3, 2), 0);
  SurfaceImpl& impl = *s.GetImpl();
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) EXPECT_EQ(impl.GetPixel(x, y), 0u);
  impl.GetPixels()[0] = 0xFFFFFFFF;
  // Index 5 is the last pixel, (2, 1), as 1 x 3 + 2. Reads outside the surface give 0 instead of
  // failing, so a caller cannot tell them from a pixel that holds 0.
  impl.GetPixels()[5] = 0xFFFFFFFF;
  EXPECT_EQ(impl.GetPixel(3, 0), 0u);
  EXPECT_EQ(impl.GetPixel(-1, 0), 0u);
  EXPECT_EQ(impl.GetPixel(0, 2), 0u);
  EXPECT_EQ(impl.GetPixel(0, -1), 0u);
  EXPECT_EQ(impl.SizeRect(), (Rect{0, 0, 3, 2}));
  EXPECT_EQ(impl.BytesPerRow(), 12);
}

TEST(SurfaceImplTest, PixelsAreAlignedAndRowsContiguous) {
  for (int width : {1, 2, 3, 7, 640}) {
    Surface s;
    ASSERT_EQ(s.Create(width, 5), 0);
    const SurfaceImpl& impl = *s.GetImpl();
    // Only the first pixel is sure to be on an 8-byte boundary. Rows follow each other without
    // padding, so at width 3 the second row starts 12 bytes in, which is not a multiple of 8.
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(impl.GetPixels()) % 8, 0u);
    for (int y = 0; y < 5; ++y) EXPECT_EQ(impl.RowTable()[y], impl.GetPixels() + y * width);
  }
}

TEST(SurfaceImplTest, ClearFillsWithTheColorOrTheDefault) {
  Surface s;
  SurfaceImpl& impl = *s.GetImpl();
  EXPECT_EQ(impl.Clear(0x12345678, nullptr), 1);  // empty
  ASSERT_EQ(impl.Create(4, 3), 0);
  EXPECT_EQ(impl.Clear(0x12345678, nullptr), 0);
  for (int i = 0; i < 12; ++i) EXPECT_EQ(impl.GetPixels()[i], 0x12345678u);
  // Because this value stands for the default, Clear cannot be used to fill a surface with
  // 0xFFFFFFFF.
  EXPECT_EQ(impl.Clear(0xFFFFFFFF, nullptr), 0);  // -1 selects 0, not 0xFFFFFFFF
  for (int i = 0; i < 12; ++i) EXPECT_EQ(impl.GetPixels()[i], 0u);
  // Right and bottom are exclusive: this covers x 1 and 2 in row 1, two pixels in all.
  Rect r{1, 1, 3, 2};
  EXPECT_EQ(impl.Clear(0xAABBCCDD, &r), 0);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x)
      EXPECT_EQ(impl.GetPixel(x, y), (y == 1 && (x == 1 || x == 2)) ? 0xAABBCCDDu : 0u);
  // Through the handle the color is always the default fill.
  ASSERT_EQ(impl.Clear(0x01020304, nullptr), 0);
  EXPECT_EQ(s.Clear(), 0);
  EXPECT_EQ(impl.GetPixel(2, 2), 0u);
}

// A rectangle reaching past an edge fills only the pixels it covers: a pixel
// changes exactly when it lies inside the rectangle.
TEST(SurfaceImplTest, ClearClipsItsRectangle) {
  constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
  constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
  // The extreme values catch arithmetic done before clipping: kMax - kMin does not fit in 32
  // signed bits. Reversed rectangles such as {3, 2, 1, 0} count as empty and are not turned round.
  const Rect cases[] = {
      {-2, -2, 2, 2},  {2, 1, 100, 100}, {kMin, kMin, kMax, kMax}, {3, -1, 4, kMax},
      {kMin, 2, 1, 3}, {3, 2, 1, 0},     {10, 0, 20, 3},           {-5, -5, -1, -1},
      {1, 1, 1, 3},    {0, 3, 5, kMax},  {kMax, kMax, kMin, kMin}, {4, 0, kMax, 3},
  };
  for (const Rect& c : cases) {
    Surface s;
    ASSERT_EQ(s.Create(4, 3), 0);
    SurfaceImpl& impl = *s.GetImpl();
    EXPECT_EQ(impl.Clear(0x11223344, nullptr), 0);
    // The result is 0 even where the rectangle covers no pixel, such as {10, 0, 20, 3} on this 4
    // by 3 surface; 1 is what an empty surface gives.
    EXPECT_EQ(impl.Clear(0xAABBCCDD, &c), 0);
    for (std::int32_t y = 0; y < 3; ++y)
      for (std::int32_t x = 0; x < 4; ++x) {
        const bool inside = x >= c.left && x < c.right && y >= c.top && y < c.bottom;
        ASSERT_EQ(impl.GetPixel(x, y), inside ? 0xAABBCCDDu : 0x11223344u)
            << c.left << "," << c.top << "," << c.right << "," << c.bottom << " at " << x << ","
            << y;
      }
    // The handle clears to 0 with the same clipping.
    EXPECT_EQ(s.Clear(&c), 0);
    for (std::int32_t y = 0; y < 3; ++y)
      for (std::int32_t x = 0; x < 4; ++x) {
        const bool inside = x >= c.left && x < c.right && y >= c.top && y < c.bottom;
        ASSERT_EQ(impl.GetPixel(x, y), inside ? 0u : 0x11223344u);
      }
  }
}

TEST(SurfaceImplTest, ClipToSizeIntersects) {
  Surface s;
  ASSERT_EQ(s.Create(20, 10), 0);
  struct Case {
    Rect in;
    Rect out;
  } cases[] = {
      {{-5, -5, 100, 100}, {0, 0, 20, 10}},
      {{3, 4, 5, 6}, {3, 4, 5, 6}},
      {{25, 0, 30, 5}, {25, 0, 20, 5}},  // empty: callers test for it
      {{5, 5, 2, 9}, {5, 5, 2, 9}},
  };
  for (const Case& c : cases) {
    Rect out;
    // Each edge is clipped on its own, left and top upwards to 0, right and bottom downwards to
    // the size. {25, 0, 30, 5} therefore keeps left 25 while right drops to 20, and the result is
    // reversed rather than reset to zeros.
    EXPECT_EQ(s.ClipToSize(out, &c.in), c.out);
  }
  Rect whole;
  EXPECT_EQ(s.ClipToSize(whole), (Rect{0, 0, 20, 10}));
}

TEST(SurfaceImplTest, ColorKeyAndAlphaAt) {
  Surface s;
  ASSERT_EQ(s.Create(2, 1), 0);
  SurfaceImpl& impl = *s.GetImpl();
  impl.GetPixels()[0] = 0xFF102030;  // alpha 255, red 16, green 32, blue 48
  impl.GetPixels()[1] = 0x00102030;
  // The key is stored without the pixel's top byte, 0xFF102030 becoming 0x00102030. Hence pixel 0,
  // which supplied the key, does not equal it in the whole-pixel comparison below and counts as
  // opaque, while pixel 1 matches and gives 0.
  EXPECT_EQ(s.SetColorKeyAt(0, 0), 0);
  EXPECT_EQ(impl.GetColorKey(), 0x00102030u);
  // Without HasAlpha the whole 32-bit pixel is compared with the key.
  EXPECT_EQ(s.AlphaAt(0, 0), 255);
  EXPECT_EQ(s.AlphaAt(1, 0), 0);
  EXPECT_EQ(s.AlphaAt(2, 0), 0);
  EXPECT_EQ(s.AlphaAt(-1, 0), 0);
  // With HasAlpha the alpha byte itself.
  impl.AlphaFlag() = true;
  EXPECT_TRUE(s.HasAlpha());
  impl.GetPixels()[1] = 0x80102030;
  EXPECT_EQ(s.AlphaAt(0, 0), 255);
  EXPECT_EQ(s.AlphaAt(1, 0), 128);
  EXPECT_EQ(s.AlphaAt(5, 0), 0);
  // Outside the surface the key stays as it was.
  EXPECT_EQ(s.SetColorKeyAt(2, 0), 1);
  EXPECT_EQ(s.SetColorKeyAt(0, -1), 1);
  EXPECT_EQ(impl.GetColorKey(), 0x00102030u);
  // The arguments are red, green, blue and are packed as 0x00RRGGBB.
  EXPECT_EQ(s.SetColorKey(255, 0, 255), 0);
  EXPECT_EQ(impl.GetColorKey(), 0x00FF00FFu);
}

TEST(SurfaceImplTest, ReleaseEmptiesButKeepsTheColorKey) {
  Surface s;
  ASSERT_EQ(s.Create(2, 2), 0);
  s.SetColorKey(1, 2, 3);
  s.GetImpl()->AlphaFlag() = true;
  // Size, pixels, row table and alpha flag go, but the key survives, so code that reuses a surface
  // must not count on Release to reset it.
  EXPECT_EQ(s.Release(), 0);
  std::int32_t w = -1, h = -1;
  s.GetSize(w, h);
  EXPECT_EQ(w, 0);
  EXPECT_EQ(h, 0);
  EXPECT_FALSE(s.HasAlpha());
  EXPECT_FALSE(s.IsLoaded());
  EXPECT_EQ(s.GetImpl()->GetColorKey(), 0x010203u);
  EXPECT_EQ(s.GetImpl()->RowTable(), nullptr);
  EXPECT_EQ(s.GetImpl()->Clear(0, nullptr), 1);
}

TEST(SurfaceImplTest, ConstructedEmpty) {
  Surface s;
  const SurfaceImpl& impl = *s.GetImpl();
  EXPECT_EQ(impl.GetPixels(), nullptr);
  EXPECT_EQ(impl.GetColorKey(), 0u);
  EXPECT_FALSE(impl.IsLoaded());
  EXPECT_FALSE(impl.HasAlpha());
  // An empty surface has no pixel (0, 0), so the position counts as outside.
  EXPECT_EQ(impl.AlphaAt(0, 0), 0);
  EXPECT_EQ(s.GetImpl()->ReservedOperation(1, 2, 3, 4, 5, 6), 0);
}

// A minimal ISurface that records the blit its defaults end in.
class RecordingSurface final : public ISurface {
 public:
  // The name points to a string literal, so nothing owns it. The multipliers stay 0 for the blits
  // that take none.
  struct Call {
    const char* op = "";
    std::int32_t x = 0, y = 0;
    std::uint32_t dstMul = 0, srcMul = 0;
  };
  std::vector<Call> calls;
  // What GetSize reports; a test sets these directly, since Create is left at the interface's
  // default, which refuses.
  std::int32_t width = 0, height = 0;

  // The four recorded blits keep the position but drop the source, rectangles and size, and report
  // success.
  std::int32_t BltKeyed(const Surface&, std::int32_t x, std::int32_t y, const Rect*, const Size*,
                        const Rect*) override {
    calls.push_back({"BltKeyed", x, y});
    return 0;
  }
  std::int32_t Blt(const Surface&, std::int32_t x, std::int32_t y, const Rect*, const Size*,
                   const Rect*) override {
    calls.push_back({"Blt", x, y});
    return 0;
  }
  // The destination multiplier comes before the source multiplier, the order in which Call stores
  // them.
  std::int32_t BltKeyedBlend(const Surface&, std::int32_t x, std::int32_t y, std::uint32_t a,
                             std::uint32_t b, const Rect*, const Size*, const Rect*) override {
    calls.push_back({"BltKeyedBlend", x, y, a, b});
    return 0;
  }
  std::int32_t BltBlend(const Surface&, std::int32_t x, std::int32_t y, std::uint32_t a,
                        std::uint32_t b, const Rect*, const Size*, const Rect*) override {
    calls.push_back({"BltBlend", x, y, a, b});
    return 0;
  }
  // Not recorded, so a default that ended here would leave the call list empty.
  std::int32_t BltAlphaFade(const Surface&, std::int32_t, std::int32_t, std::int32_t) override {
    return 0;
  }
  std::int32_t Mosaic(std::int32_t, const Rect*) override { return 0; }
  std::int32_t Invert(const Rect*) override { return 0; }
  void GetSize(std::int32_t& w, std::int32_t& h) const override {
    w = width;
    h = height;
  }
  bool IsLoaded() const override { return false; }
  std::int32_t Clear(const Rect*) override { return 0; }
  std::int32_t Load(std::string, bool) override { return 1; }
  std::int32_t LoadPair(std::string, std::string, bool) override { return 1; }
  std::int32_t Release() override { return 0; }
  std::int32_t SetColorKey(std::int32_t, std::int32_t, std::int32_t) override { return 0; }
  std::int32_t SetColorKeyAt(std::int32_t, std::int32_t) override { return 0; }
};

TEST(ISurfaceTest, LevelFormsUseTheLowByteOnly) {
  RecordingSurface r;
  Surface src;
  // 0x1FF is cut to 0xFF, giving source 0xFFFFFF and destination 0. 0x180 is cut to 0x80, or 128:
  // the source gets 0x80 in each channel and the destination the rest, 255 - 128 = 0x7F.
  r.BltKeyedLevel(src, 1, 2, 0x1FF);
  r.BltLevel(src, 3, 4, 0x180);
  ASSERT_EQ(r.calls.size(), 2u);
  EXPECT_STREQ(r.calls[0].op, "BltKeyedBlend");
  EXPECT_EQ(r.calls[0].dstMul, 0u);
  EXPECT_EQ(r.calls[0].srcMul, 0xFFFFFFu);
  EXPECT_STREQ(r.calls[1].op, "BltBlend");
  EXPECT_EQ(r.calls[1].dstMul, 0x7F7F7Fu);
  EXPECT_EQ(r.calls[1].srcMul, 0x808080u);
}

TEST(ISurfaceTest, DefaultsOfTheInterface) {
  RecordingSurface r;
  Surface src;
  EXPECT_EQ(r.GetKind(), 0);
  EXPECT_FALSE(r.HasAlpha());
  EXPECT_EQ(r.Create(10, 10, 0), 1);
  EXPECT_EQ(r.BltAlpha(src, 0, 0), 0);
  EXPECT_EQ(r.BltAlphaBlend(src, 0, 0, 0, 0xFFFFFF), 0);
  EXPECT_EQ(r.BltAlphaLevel(src, 0, 0, 10), 0);  // ends in the drawing-free default
  EXPECT_TRUE(r.calls.empty());
  r.width = 3;
  r.height = 2;
  // The default knows only the size from GetSize: opaque anywhere inside, 0 outside. In 3 by 2,
  // (2, 1) is the last pixel.
  EXPECT_EQ(r.AlphaAt(2, 1), 255);
  EXPECT_EQ(r.AlphaAt(3, 1), 0);
  EXPECT_EQ(r.AlphaAt(0, -1), 0);
  // The default BltByRate takes a level: 255 and above is BltAuto.
  r.BltByRate(src, 0, 0, 255);
  // Below 255 the level becomes a multiplier with the same byte in each channel, here 0x646464 for
  // 100.
  r.BltByRate(src, 0, 0, 100);
  ASSERT_EQ(r.calls.size(), 2u);
  EXPECT_STREQ(r.calls[0].op, "BltKeyed");
  EXPECT_STREQ(r.calls[1].op, "BltKeyedBlend");
  EXPECT_EQ(r.calls[1].srcMul, 100u * 0x010101u);
}

TEST(ISurfaceTest, BltAnchoredPlacesTheCorner) {
  Surface src;
  ASSERT_EQ(src.Create(10, 7), 0);
  // For the 10 by 7 source at (50, 50), anchor 0 centres it with halves rounded down: 50 - 5 = 45
  // and 50 - 3 = 47. Anchors 1 to 4 put its top left, top right, bottom left or bottom right
  // corner on the point, so 4 gives 50 - 10 and 50 - 7. Other anchors return -2 and draw nothing.
  struct Case {
    std::int32_t anchor;
    std::int32_t result;
    std::int32_t x, y;
  } cases[] = {
      {0, 0, 45, 47}, {1, 0, 50, 50}, {2, 0, 40, 50}, {3, 0, 50, 43},
      {4, 0, 40, 43}, {5, -2, 0, 0},  {-1, -2, 0, 0},
  };
  for (const Case& c : cases) {
    RecordingSurface r;
    EXPECT_EQ(r.BltAnchored(&src, 50, 50, c.anchor, 255), c.result);
    if (c.result == 0) {
      ASSERT_EQ(r.calls.size(), 1u);
      EXPECT_EQ(r.calls[0].x, c.x) << c.anchor;
      EXPECT_EQ(r.calls[0].y, c.y) << c.anchor;
    } else {
      EXPECT_TRUE(r.calls.empty());
    }
  }
  RecordingSurface r;
  // A null source has its own code, -1, apart from the -2 of an unknown anchor.
  EXPECT_EQ(r.BltAnchored(nullptr, 0, 0, 0, 255), -1);
  // A corner past the 32-bit range stays at its end instead of overflowing.
  constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
  RecordingSurface far;
  // Anchor 4 would put x at kMin + 3 - 10, seven below the range, and y also seven below; both are
  // held at kMin and the blit still goes ahead.
  EXPECT_EQ(far.BltAnchored(&src, kMin + 3, kMin, 4, 255), 0);
  ASSERT_EQ(far.calls.size(), 1u);
  EXPECT_EQ(far.calls[0].x, kMin);
  EXPECT_EQ(far.calls[0].y, kMin);
}

}  // namespace
}  // namespace dusk
