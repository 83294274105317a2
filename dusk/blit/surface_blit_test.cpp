// The variant each processor level gets, and the operations built on the
// blits (BltByRate, BltAuto, BltAlphaFade, BltAnchored), through real blits.
#include <gtest/gtest.h>

#include <iterator>
#include <map>
#include <string>
#include <typeinfo>
#include <vector>

#include "tests/support/blit_variants.h"

namespace dusk {
namespace {

using testing::Make;
using testing::PixelsOf;

TEST(CreateSurfaceImplTest, LevelsChooseTheVariant) {
  for (std::int32_t level : {1, 2}) {
    auto impl = CreateSurfaceImpl(level);
    EXPECT_NE(dynamic_cast<SurfaceImplPlain*>(impl.get()), nullptr) << level;
  }
#if defined(__MMX__)
  // Packed in the widest form here: the wider forms derive from the
  // build's own one.
  const bool wider = BestPackedForm() == SimdTarget::kAvx2;
  for (std::int32_t level : {3, 4}) {
    auto impl = CreateSurfaceImpl(level);
    ASSERT_NE(dynamic_cast<SurfaceImplMmx*>(impl.get()), nullptr) << level;
    const SurfaceImpl& made = *impl;
    EXPECT_EQ(typeid(made) != typeid(SurfaceImplMmx), wider) << level;
  }
#endif
}

TEST(CreateSurfaceImplTest, FormsThatAreNotHereMakeNothing) {
  for (SimdTarget form : kSimdTargets) {
    const std::unique_ptr<SurfaceImpl> impl = CreatePackedSurfaceImpl(form);
    EXPECT_EQ(impl != nullptr, HasPackedForm(form)) << int(form);
    if (impl) {
      EXPECT_NE(dynamic_cast<SurfaceImplMmx*>(impl.get()), nullptr) << int(form);
    }
  }
}

#if defined(__x86_64__)
TEST(CreateSurfaceImplTest, SurfacesOnThisProcessorArePacked) {
  // Every x86-64 processor has MMX.
  EXPECT_GE(CpuLevel(), 3);
  Surface a, b;
  EXPECT_NE(dynamic_cast<const SurfaceImplMmx*>(a.GetImpl()), nullptr);
  EXPECT_NE(dynamic_cast<const SurfaceImplMmx*>(b.GetImpl()), nullptr);
}
#endif

// A 4 x 2 source with a keyed pixel and varied alpha, and a destination.
class RateTest : public ::testing::TestWithParam<testing::Variant> {
 protected:
  RateTest() {
    Make(src_, 4, 2,
         {0x00102030u, 0x80FF8040u, 0xFF0000FFu, 0x00000000u, 0x40FFFFFFu, 0x00102030u, 0xC0123456u,
          0x10ABCDEFu});
    src_.SetColorKey(0x10, 0x20, 0x30);
  }
  std::unique_ptr<SurfaceImpl> Dst() {
    auto d = testing::MakeImpl(GetParam());
    std::vector<Pixel32> px(6 * 4);
    for (std::size_t i = 0; i < px.size(); ++i) px[i] = 0x11335577u + Pixel32(i) * 0x01020304u;
    Make(*d, 6, 4, px);
    return d;
  }
  Surface src_;
};

TEST_P(RateTest, ByRateZeroDrawsNothing) {
  for (bool alpha : {false, true}) {
    src_.GetImpl()->AlphaFlag() = alpha;
    auto d = Dst();
    const auto before = PixelsOf(*d);
    EXPECT_EQ(d->BltByRate(src_, 1, 1, 0, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(PixelsOf(*d), before);
  }
}

TEST_P(RateTest, ByRateFullIsBltAuto) {
  const Size size{5, 3};
  for (bool alpha : {false, true}) {
    src_.GetImpl()->AlphaFlag() = alpha;
    auto byRate = Dst();
    auto autoBlt = Dst();
    auto direct = Dst();
    EXPECT_EQ(byRate->BltByRate(src_, 1, 1, 256, nullptr, &size, nullptr), 0);
    EXPECT_EQ(autoBlt->BltAuto(src_, 1, 1, nullptr, &size, nullptr), 0);
    alpha ? direct->BltAlpha(src_, 1, 1, nullptr, &size, nullptr)
          : direct->BltKeyed(src_, 1, 1, nullptr, &size, nullptr);
    EXPECT_EQ(PixelsOf(*byRate), PixelsOf(*direct)) << "alpha " << alpha;
    EXPECT_EQ(PixelsOf(*autoBlt), PixelsOf(*direct)) << "alpha " << alpha;
    EXPECT_NE(PixelsOf(*direct), PixelsOf(*Dst()));
  }
}

TEST_P(RateTest, ByRateBlendsByTheSourceAlphaFlag) {
  const Rect part{1, 0, 4, 2};
  for (bool alpha : {false, true}) {
    src_.GetImpl()->AlphaFlag() = alpha;
    for (std::int32_t rate : {1, 100, 255}) {
      auto byRate = Dst();
      auto direct = Dst();
      byRate->BltByRate(src_, 2, 1, rate, &part, nullptr, nullptr);
      const std::uint32_t r = std::uint32_t(rate) * 0x010101u;
      alpha ? direct->BltAlphaBlend(src_, 2, 1, 0xFFFFFFu - r, r, &part, nullptr, nullptr)
            : direct->BltKeyedBlend(src_, 2, 1, 0xFFFFFFu - r, r, &part, nullptr, nullptr);
      EXPECT_EQ(PixelsOf(*byRate), PixelsOf(*direct)) << "alpha " << alpha << " rate " << rate;
      EXPECT_NE(PixelsOf(*direct), PixelsOf(*Dst()));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Variants, RateTest, ::testing::ValuesIn(testing::Variants()),
                         [](const auto& info) { return testing::VariantName(info.param); });

// A 4 x 2 source with the key, a pixel of the key's colours but not its
// alpha, varied alpha and no symmetry, drawn through a part, a stretch and a
// clip that each change the result, onto a destination of varied alpha.
class HandleTest : public ::testing::Test {
 protected:
  HandleTest() {
    Make(src_, 4, 2,
         {0xC0FF8040u, 0x00102030u, 0x80102030u, 0x40FFFFFFu, 0xFF0000FFu, 0x10ABCDEFu, 0x00000000u,
          0x7F123456u});
    src_.SetColorKey(0x10, 0x20, 0x30);
  }
  void MakeDst(Surface& d) const {
    std::vector<Pixel32> px(6 * 4);
    for (std::size_t i = 0; i < px.size(); ++i) px[i] = 0x91335577u + Pixel32(i) * 0x05020304u;
    Make(d, 6, 4, px);
  }
  // The pixels an operation leaves, called on the handle and on its
  // implementation; the results must match, and the pixels are returned.
  template <class Call>
  std::vector<Pixel32> Both(const char* name, Call call) const {
    Surface viaHandle, viaImpl;
    MakeDst(viaHandle);
    MakeDst(viaImpl);
    EXPECT_EQ(call(viaHandle), call(*viaImpl.GetImpl())) << name;
    EXPECT_EQ(PixelsOf(*viaHandle.GetImpl()), PixelsOf(*viaImpl.GetImpl())) << name;
    return PixelsOf(*viaHandle.GetImpl());
  }
  Surface src_;
  const Rect part_{1, 0, 4, 2};
  const Size size_{5, 3};
  const Rect clip_{2, 0, 6, 4};
};

// Every operation of the family is on the handle and does there what it does
// through GetImpl(), with every argument passed on; the fixture tells the
// operations of a shape apart, so a forwarder calling another operation of
// its shape, or the list giving two entries one rule, would show.
TEST_F(HandleTest, ForwardsEveryOperationOfTheFamily) {
  std::map<std::string, std::vector<Pixel32>> results;
#define DUSK_TEST_CALL_Plain(name) \
  [&](auto& d) { return d.name(src_, 1, 0, &part_, &size_, &clip_); }
#define DUSK_TEST_CALL_Weighted(name) \
  [&](auto& d) { return d.name(src_, 1, 0, 0x203040u, 0xC0A080u, &part_, &size_, &clip_); }
#define DUSK_TEST_FORWARDED(name, shape, ...) \
  results[#shape " " #name] = Both(#name, DUSK_TEST_CALL_##shape(name));
  DUSK_BLIT_FAMILY(DUSK_TEST_FORWARDED)
#undef DUSK_TEST_FORWARDED
#undef DUSK_TEST_CALL_Weighted
#undef DUSK_TEST_CALL_Plain
#define DUSK_TEST_FORWARDED(name, rule) \
  results["Color " #name] = Both(#name, [](auto& d) { return d.name(0x40302010u, nullptr); });
  DUSK_COLOR_PASSES(DUSK_TEST_FORWARDED)
#undef DUSK_TEST_FORWARDED
  for (auto a = results.begin(); a != results.end(); ++a) {
    for (auto b = std::next(a); b != results.end(); ++b) {
      if (a->first.substr(0, 5) == b->first.substr(0, 5)) {
        EXPECT_NE(a->second, b->second) << a->first << " and " << b->first;
      }
    }
  }
}

TEST(SurfaceBlitTest, BltAlphaFadeIsAlphaBlendByLevel) {
  Surface src, faded, blended;
  Make(src, 3, 3,
       {0xFF102030u, 0x80405060u, 0x00708090u, 0x10FFFFFFu, 0xF0000000u, 0x7F7F7F7Fu, 0xFFFFFFFFu,
        0x01010101u, 0x00000000u});
  Make(faded, 4, 4, std::vector<Pixel32>(16, 0x00C0C0C0u));
  Make(blended, 4, 4, std::vector<Pixel32>(16, 0x00C0C0C0u));
  EXPECT_EQ(faded.BltAlphaFade(src, 1, 0, 100), 0);
  blended.BltAlphaBlend(src, 1, 0, 0xFFFFFFu - 100 * 0x010101u, 100 * 0x010101u);
  EXPECT_EQ(PixelsOf(*faded.GetImpl()), PixelsOf(*blended.GetImpl()));
  EXPECT_NE(faded.GetImpl()->GetPixel(1, 0), 0x00C0C0C0u);
  EXPECT_EQ(faded.GetImpl()->GetPixel(0, 0), 0x00C0C0C0u);
}

TEST(SurfaceBlitTest, BltAnchoredPlacesTheSource) {
  Surface src;
  Make(src, 10, 7, std::vector<Pixel32>(70, 0x00FFFFFFu));
  struct Case {
    std::int32_t anchor;
    Rect drawn;
  };
  const Case cases[] = {
      {0, {45, 47, 55, 54}}, {1, {50, 50, 60, 57}}, {2, {40, 50, 50, 57}},
      {3, {50, 43, 60, 50}}, {4, {40, 43, 50, 50}},
  };
  for (const Case& c : cases) {
    Surface canvas;
    Make(canvas, 100, 100);
    EXPECT_EQ(canvas.BltAnchored(&src, 50, 50, c.anchor, 256), 0);
    for (std::int32_t y = 0; y < 100; ++y) {
      for (std::int32_t x = 0; x < 100; ++x) {
        const bool inside =
            x >= c.drawn.left && x < c.drawn.right && y >= c.drawn.top && y < c.drawn.bottom;
        ASSERT_EQ(canvas.GetImpl()->GetPixel(x, y), inside ? 0x00FFFFFFu : 0u)
            << "anchor " << c.anchor << " at " << x << "," << y;
      }
    }
  }
  Surface canvas;
  Make(canvas, 100, 100);
  EXPECT_EQ(canvas.BltAnchored(&src, 50, 50, 5, 256), -2);
  EXPECT_EQ(PixelsOf(*canvas.GetImpl()), std::vector<Pixel32>(100 * 100, 0));
}

}  // namespace
}  // namespace dusk
