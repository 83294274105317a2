// Every effect on surfaces over memory with rows wider than the surface, as
// destination and as source: the same pixels as on surfaces that own
// theirs, and the gaps between the rows never touched.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "dusk/effects/effects.h"
#include "tests/support/seeded_random.h"
#include "tests/support/wrapped_surfaces.h"

namespace dusk {
namespace {

using testing::MakeOwned;
using testing::RowsOf;
using testing::WrappedMemory;

using testing::Random;

// One round's arguments: the same for every way of holding the surfaces.
struct Args {
  // An empty rectangle reaches an effect as a null pointer through Rct, Src and Clip. The pointers
  // lead into this Args, so they are valid only as long as it lives.
  std::optional<Rect> rect, srcRect, clip;
  std::array<Point, 4> srcPoints{}, dstPoints{};
  std::int32_t x = 0, y = 0, angle = 0, scale = 65536, anchor = 0, block = 1, rate = 0;
  std::int32_t from = 0, to = 0, start = 0, end = 0;
  std::uint32_t color = 0;
  // Not owned: it points at the round's own map, which must outlive the effect calls of that
  // round.
  const DisplacementMap* map = nullptr;
  const Rect* Rct() const { return rect ? &*rect : nullptr; }
  const Rect* Src() const { return srcRect ? &*srcRect : nullptr; }
  const Rect* Clip() const { return clip ? &*clip : nullptr; }
};

// dst, a source of another size, a source of dst's size, the arguments.
using Effect = std::function<std::int32_t(Surface&, const Surface&, const Surface&, const Args&)>;

// Builds the table once and hands out the same one on later calls. The lambdas capture nothing, so
// whatever an effect works on comes in through its arguments, and the same arguments can be
// replayed for each way of holding the surfaces. To cover another effect, add a row; its name
// appears in the failure trace.
const std::vector<std::pair<std::string, Effect>>& Effects() {
  using S = Surface;
  using A = Args;
  static const std::vector<std::pair<std::string, Effect>> effects = {
      {"AlphaRamp",
       [](S& d, const S&, const S& twin, const A& a) {
         return d.AlphaRamp(twin, a.from, a.to, a.start, a.end, a.Rct());
       }},
      {"AlphaFromSurface", [](S& d, const S&, const S& twin,
                              const A& a) { return d.AlphaFromSurface(twin, a.rate, a.Rct()); }},
      {"ScaleAlpha",
       [](S& d, const S&, const S&, const A& a) { return d.ScaleAlpha(a.rate, a.Rct()); }},
      {"InvertAlpha", [](S& d, const S&, const S&, const A& a) { return d.InvertAlpha(a.Rct()); }},
      {"Brightness",
       [](S& d, const S&, const S&, const A& a) { return d.Brightness(a.rate, a.Rct()); }},
      {"Invert", [](S& d, const S&, const S&, const A& a) { return d.Invert(a.Rct()); }},
      {"Mosaic", [](S& d, const S&, const S&, const A& a) { return d.Mosaic(a.block, a.Rct()); }},
      {"Blur", [](S& d, const S&, const S&, const A& a) { return d.GetImpl()->Blur(a.Rct()); }},
      {"Clear",
       [](S& d, const S&, const S&, const A& a) { return d.GetImpl()->Clear(a.color, a.Rct()); }},
      {"Clear whole",
       [](S& d, const S&, const S&, const A& a) { return d.GetImpl()->Clear(a.color, nullptr); }},
      {"TintRect",
       [](S& d, const S&, const S&, const A& a) {
         // Three 9-bit fields are cut from one random word, each 0 to 511. A color of 0x300, for
         // example, gives 0x100, 1 and 0.
         return TintRect(d,
                         GrayTint{a.color & 0x1FF, (a.color >> 9) & 0x1FF, (a.color >> 18) & 0x1FF},
                         a.Rct());
       }},
      {"QuadBltKeyed",
       [](S& d, const S& s, const S&, const A& a) {
         // The lowest bit of block serves as the flag: 1, 3 and 5 set it, 2 and 4 do not, so the
         // rounds reach both settings.
         return d.GetImpl()->QuadBltKeyed(s, a.srcPoints, a.dstPoints, a.Clip(), a.block & 1);
       }},
      {"QuadBltKeyedFromRect",
       [](S& d, const S& s, const S&, const A& a) {
         return d.GetImpl()->QuadBltKeyedFromRect(s, a.Src(), a.dstPoints, a.Clip());
       }},
      {"QuadBltKeyedToRect",
       [](S& d, const S& s, const S&, const A& a) {
         return d.GetImpl()->QuadBltKeyedToRect(s, a.srcPoints, a.Rct(), a.Clip());
       }},
      {"QuadBlt",
       [](S& d, const S& s, const S&, const A& a) {
         return d.GetImpl()->QuadBlt(s, a.srcPoints, a.dstPoints, a.Clip(), a.block & 1);
       }},
      {"QuadBltFromRect",
       [](S& d, const S& s, const S&, const A& a) {
         return d.GetImpl()->QuadBltFromRect(s, a.Src(), a.dstPoints, a.Clip());
       }},
      {"QuadBltToRect",
       [](S& d, const S& s, const S&, const A& a) {
         return d.GetImpl()->QuadBltToRect(s, a.srcPoints, a.Rct(), a.Clip());
       }},
      {"RotateBltKeyed",
       [](S& d, const S& s, const S&, const A& a) {
         return d.GetImpl()->RotateBltKeyed(s, a.Src(), a.x, a.y, a.angle, a.scale, a.anchor,
                                            a.Clip());
       }},
      {"RotateBlt",
       [](S& d, const S& s, const S&, const A& a) {
         return d.GetImpl()->RotateBlt(s, a.Src(), a.x, a.y, a.angle, a.scale, a.anchor, a.Clip());
       }},
      {"BltDisplaced",
       [](S& d, const S& s, const S&, const A& a) {
         // The map is dereferenced here, so a.map must be set before the table is run.
         return d.GetImpl()->BltDisplaced(s, *a.map, a.x, a.y, a.Src(), a.Clip());
       }},
      {"BltByRate",
       [](S& d, const S& s, const S&, const A& a) {
         // Rates are drawn from 0 to 300 and fit in nine bits, so the mask leaves them as they
         // are.
         return d.BltByRate(s, a.x, a.y, a.rate & 0x1FF, a.Src(), nullptr, a.Clip());
       }},
  };
  return effects;
}

// Gives either no rectangle or one that may begin up to 3 pixels before the surface and reach past
// its far edges, so effects have to clip it. The braces evaluate the draws from left to right,
// which keeps the seeded sequence the same on every compiler.
std::optional<Rect> MaybeRect(Random& rnd, std::int32_t w, std::int32_t h) {
  if (rnd.Chance(30)) return std::nullopt;
  return Rect{rnd.In(-3, w - 1), rnd.In(-3, h - 1), rnd.In(1, w + 3), rnd.In(1, h + 3)};
}

// Gives s the pixels, owned (gap 0) or over held memory with gaps.
void Hold(Surface& s, std::int32_t w, std::int32_t h, std::int32_t gap,
          const std::vector<Pixel32>& pixels, std::optional<WrappedMemory>& memory) {
  // Gap 0 selects owned memory, so a wrapped surface needs a gap of at least 1; the test draws 1
  // to 7.
  if (gap == 0) {
    MakeOwned(*s.GetImpl(), w, h, pixels);
    return;
  }
  // Rows lie w + gap pixels apart: with w 5 and gap 3, each row has 5 pixels and 3 of gap. The
  // memory is placed in the caller's optional so that it outlives this call and its gaps can be
  // checked after the effect.
  memory.emplace(w, h, w + gap, pixels);
  ASSERT_EQ(memory->WrapInto(*s.GetImpl()), 0);
}

// Draws one set of pixels and arguments per round, then runs each effect on four combinations of
// owned and wrapped surfaces. The run with everything owned supplies the expected result and
// pixels for the other three, so the test needs no knowledge of what an effect should draw.
TEST(WrapEffectsTest, EffectsOnWrappedSurfacesMatchOwnedOnesAndKeepTheGaps) {
  // The fixed seed makes the round number in a trace enough to reproduce a failure. Adding or
  // moving a draw changes all the draws after it.
  Random rnd(424242);
  for (int round = 0; round < 80; ++round) {
    const std::int32_t w = rnd.In(1, 30), h = rnd.In(1, 12);
    const std::int32_t sw = rnd.In(1, 30), sh = rnd.In(1, 12);
    const std::int32_t gap = rnd.In(1, 7);
    const std::uint32_t key = rnd.Word() & 0xFFFFFFu;
    std::vector<Pixel32> dstPixels(std::size_t(w) * h), srcPixels(std::size_t(sw) * sh),
        twinPixels(std::size_t(w) * h);
    for (Pixel32& p : dstPixels) p = rnd.Word();
    // Some pixels get exactly the key, because random words would hardly ever equal it and the
    // keyed effects would then find nothing to leave out.
    for (Pixel32& p : srcPixels) p = rnd.Chance(20) ? key : rnd.Word();
    for (Pixel32& p : twinPixels) p = rnd.Word();
    DisplacementMap map;
    ASSERT_EQ(map.Create(sw, sh), 0);
    for (std::int32_t r = 0; r < sh; ++r) {
      for (std::int32_t c = 0; c < sw; ++c) map.Rows()[r][c] = {rnd.In(-4, 4), rnd.In(-4, 4)};
    }
    Args a;
    a.rect = MaybeRect(rnd, w, h);
    a.srcRect = MaybeRect(rnd, sw, sh);
    // Only the choice between a rectangle and none is kept from MaybeRect. The rectangle itself is
    // redrawn to start at 0,0 and stay within the source.
    if (a.srcRect) *a.srcRect = Rect{0, 0, rnd.In(1, sw), rnd.In(1, sh)};
    a.clip = MaybeRect(rnd, w, h);
    // Corners may fall slightly outside both surfaces: up to 2 pixels for the source and 4 for the
    // destination.
    for (Point& p : a.srcPoints) p = Point{rnd.In(-2, sw + 1), rnd.In(-2, sh + 1)};
    for (Point& p : a.dstPoints) p = Point{rnd.In(-4, w + 3), rnd.In(-4, h + 3)};
    a.x = rnd.In(-sw, w);
    a.y = rnd.In(-sh, h);
    a.angle = rnd.In(0, 511);
    a.scale = rnd.In(16384, 200000);
    a.anchor = rnd.In(0, 4);
    a.block = rnd.In(1, 5);
    a.rate = rnd.In(0, 300);
    a.from = rnd.In(-10, 265);
    a.to = rnd.In(-10, 265);
    a.start = rnd.In(0, 255);
    a.end = rnd.In(0, 255);
    a.color = rnd.Word();
    a.map = &map;
    for (const auto& [name, effect] : Effects()) {
      std::int32_t expectedResult = 0;
      std::vector<Pixel32> expected;
      for (int holding = 0; holding < 4; ++holding) {
        // Bit 0 wraps the destination and bit 1 the sources: 0 is all owned, 1 wraps dst, 2 wraps
        // src and twin, 3 wraps all. Holding 0 must come first because it sets what the others are
        // compared with.
        const bool wrappedDst = holding & 1, wrappedSrc = holding & 2;
        SCOPED_TRACE(::testing::Message() << "round " << round << " " << name << " dst "
                                          << (wrappedDst ? "wrapped" : "owned") << " src "
                                          << (wrappedSrc ? "wrapped" : "owned") << " " << w << "x"
                                          << h << " gap " << gap);
        // New surfaces for each run, since an effect changes dst and the next run must start from
        // the same pixels.
        Surface dst, src, twin;
        std::optional<WrappedMemory> dstMemory, srcMemory, twinMemory;
        Hold(dst, w, h, wrappedDst ? gap : 0, dstPixels, dstMemory);
        Hold(src, sw, sh, wrappedSrc ? gap : 0, srcPixels, srcMemory);
        Hold(twin, w, h, wrappedSrc ? gap : 0, twinPixels, twinMemory);
        // The key is split into its three bytes: 0x123456 is passed as 0x12, 0x34, 0x56.
        src.SetColorKey(key >> 16, (key >> 8) & 0xFF, key & 0xFF);
        // Odd rounds set the flag and even ones clear it. It depends on the round alone, so the
        // four runs being compared agree on it.
        src.GetImpl()->AlphaFlag() = round % 2 == 1;
        const std::int32_t result = effect(dst, src, twin, a);
        const std::vector<Pixel32> got = RowsOf(*dst.GetImpl());
        if (holding == 0) {
          expectedResult = result;
          expected = got;
        } else {
          ASSERT_EQ(result, expectedResult);
          ASSERT_EQ(got, expected);
        }
        for (const auto* memory : {&dstMemory, &srcMemory, &twinMemory}) {
          // An empty optional means that the surface owned its pixels and there are no gaps to
          // check.
          ASSERT_TRUE(!*memory || (*memory)->GapsIntact());
        }
        // An effect may write to dst only; both sources must come out with the pixels they were
        // given.
        ASSERT_EQ(RowsOf(*src.GetImpl()), srcPixels);
        ASSERT_EQ(RowsOf(*twin.GetImpl()), twinPixels);
      }
    }
  }
}

}  // namespace
}  // namespace dusk
