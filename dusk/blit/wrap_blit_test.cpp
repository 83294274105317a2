// Every blit of the family and the colour passes, in every variant, into and
// out of surfaces over memory with rows wider than the surface: the same
// pixels as the same blit between surfaces that own theirs, and the gaps
// between the rows never touched.
#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/blit_variants.h"
#include "tests/support/seeded_random.h"
#include "tests/support/wrapped_surfaces.h"

namespace dusk {
namespace {

using testing::MakeOwned;
using testing::RowsOf;
using testing::Variant;
using testing::WrappedMemory;

using testing::Random;

// One blit's arguments, the same for every way of holding the surfaces.
struct Case {
  std::int32_t x = 0, y = 0;
  std::optional<Rect> srcRect;
  std::optional<Size> dstSize;
  std::optional<Rect> clip;
  std::uint32_t dstMul = 0, srcMul = 0, color = 0;
};

// Gives s the picture, over its own pixels (gap 0) or over memory with a gap
// of `gap` pixels after each row, which is then held in memory.
void Hold(SurfaceImpl& s, std::int32_t w, std::int32_t h, std::int32_t gap,
          const std::vector<Pixel32>& pixels, std::optional<WrappedMemory>& memory) {
  if (gap == 0) {
    MakeOwned(s, w, h, pixels);
    return;
  }
  memory.emplace(w, h, w + gap, pixels);
  ASSERT_EQ(memory->WrapInto(s), 0);
}

bool GapsIntact(const std::optional<WrappedMemory>& memory) {
  return !memory || memory->GapsIntact();
}

// How the source and the destination are held in one run. A surface drawn
// onto itself is a handle of the process's own variant.
struct Holding {
  const char* name;
  bool wrappedDst, wrappedSrc, self;
};
constexpr Holding kHoldings[] = {
    {"owned", false, false, false},
    {"into wrapped", true, false, false},
    {"out of wrapped", false, true, false},
    {"wrapped to wrapped", true, true, false},
    {"owned onto itself", false, false, true},
    {"wrapped onto itself", true, true, true},
};

using Call = std::function<std::int32_t(SurfaceImpl&, const Surface&, const Case&)>;

std::vector<std::pair<std::string, Call>> Operations() {
  std::vector<std::pair<std::string, Call>> ops;
  for (testing::BlitOp op : testing::kBlitOps) {
    ops.emplace_back("kBlitOps[" + std::to_string(ops.size()) + "]",
                     [op](SurfaceImpl& d, const Surface& s, const Case& c) {
                       return (d.*op)(s, c.x, c.y, c.srcRect ? &*c.srcRect : nullptr,
                                      c.dstSize ? &*c.dstSize : nullptr,
                                      c.clip ? &*c.clip : nullptr);
                     });
  }
  for (testing::BlendBlitOp op : testing::kBlendBlitOps) {
    ops.emplace_back(
        "kBlendBlitOps[" + std::to_string(ops.size() - std::size(testing::kBlitOps)) + "]",
        [op](SurfaceImpl& d, const Surface& s, const Case& c) {
          return (d.*op)(s, c.x, c.y, c.dstMul, c.srcMul, c.srcRect ? &*c.srcRect : nullptr,
                         c.dstSize ? &*c.dstSize : nullptr, c.clip ? &*c.clip : nullptr);
        });
  }
  ops.emplace_back("AddColor", [](SurfaceImpl& d, const Surface&, const Case& c) {
    return d.AddColor(c.color, c.clip ? &*c.clip : nullptr);
  });
  ops.emplace_back("SubColor", [](SurfaceImpl& d, const Surface&, const Case& c) {
    return d.SubColor(c.color, c.clip ? &*c.clip : nullptr);
  });
  return ops;
}

class WrapBlitTest : public ::testing::TestWithParam<Variant> {};

TEST_P(WrapBlitTest, WrappedSurfacesDrawAsOwnedOnesAndKeepTheirGaps) {
  Random rnd(20261221);
  const auto ops = Operations();
  int drawn = 0;
  for (int round = 0; round < 120; ++round) {
    const std::int32_t sw = rnd.In(1, 40), sh = rnd.In(1, 5);
    const std::int32_t dw = rnd.In(1, 45), dh = rnd.In(1, 6);
    const std::int32_t gap = rnd.In(1, 9);
    const std::uint32_t key = rnd.Word() & 0xFFFFFFu;
    const bool alpha = rnd.Chance(50);
    std::vector<Pixel32> srcPixels(std::size_t(sw) * sh), dstPixels(std::size_t(dw) * dh);
    for (Pixel32& p : srcPixels) p = rnd.Chance(25) ? key : rnd.Word();
    for (Pixel32& p : dstPixels) p = rnd.Word();
    Case c;
    c.x = rnd.In(-sw, dw);
    c.y = rnd.In(-sh, dh);
    if (rnd.Chance(50)) {
      const std::int32_t l = rnd.In(0, sw - 1), t = rnd.In(0, sh - 1);
      c.srcRect = Rect{l, t, rnd.In(l + 1, sw), rnd.In(t + 1, sh)};
    }
    if (rnd.Chance(50)) c.dstSize = Size{rnd.In(1, 70), rnd.In(1, 9)};
    if (rnd.Chance(40)) {
      c.clip = Rect{rnd.In(-5, dw - 1), rnd.In(-3, dh - 1), rnd.In(1, dw + 5), rnd.In(1, dh + 3)};
    }
    c.dstMul = rnd.Word();
    c.srcMul = rnd.Word();
    c.color = rnd.Word();
    for (const auto& [name, call] : ops) {
      // Between two surfaces, and onto itself: the result and the pixels.
      std::int32_t expectedResult[2] = {};
      std::vector<Pixel32> expected[2];
      for (const Holding& holding : kHoldings) {
        SCOPED_TRACE(::testing::Message()
                     << "round " << round << " " << name << " " << holding.name << " src " << sw
                     << "x" << sh << " dst " << dw << "x" << dh << " gap " << gap);
        Surface src, self;
        const std::unique_ptr<SurfaceImpl> other = testing::MakeImpl(GetParam());
        SurfaceImpl& dst = holding.self ? *self.GetImpl() : *other;
        Surface& source = holding.self ? self : src;
        std::optional<WrappedMemory> dstMemory, srcMemory;
        Hold(dst, dw, dh, holding.wrappedDst ? gap : 0, dstPixels, dstMemory);
        if (!holding.self) {
          Hold(*src.GetImpl(), sw, sh, holding.wrappedSrc ? gap : 0, srcPixels, srcMemory);
        }
        SurfaceImpl& from = *source.GetImpl();
        from.SetColorKey(key >> 16, (key >> 8) & 0xFF, key & 0xFF);
        from.AlphaFlag() = alpha;
        const std::int32_t result = call(dst, source, c);
        const std::vector<Pixel32> got = RowsOf(dst);
        std::vector<Pixel32>& want = expected[holding.self ? 1 : 0];
        if (want.empty()) {
          want = got;
          expectedResult[holding.self ? 1 : 0] = result;
          drawn += got != dstPixels;
        } else {
          ASSERT_EQ(result, expectedResult[holding.self ? 1 : 0]);
          ASSERT_EQ(got, want);
        }
        ASSERT_TRUE(GapsIntact(dstMemory));
        ASSERT_TRUE(GapsIntact(srcMemory));
        if (!holding.self) {
          ASSERT_EQ(RowsOf(*src.GetImpl()), srcPixels) << "the source changed";
        }
      }
    }
  }
  // Most placements draw something; a generator that never did would test nothing.
  EXPECT_GT(drawn, 120 * 2 * int(ops.size()) / 3);
}

INSTANTIATE_TEST_SUITE_P(Variants, WrapBlitTest, ::testing::ValuesIn(testing::Variants()),
                         [](const auto& info) { return testing::VariantName(info.param); });

}  // namespace
}  // namespace dusk
