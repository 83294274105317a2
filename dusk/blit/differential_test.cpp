// Both variants on the same random surfaces, every operation: they agree
// exactly except for the documented differences, which are asserted as
// documented, and neither writes outside dstRect. Every form of the packed
// variant is held against the portable one this way, and the wider forms
// against the SSE2 form as well, with which they agree exactly.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "dusk/platform/cpu.h"
#include "tests/support/blit_variants.h"
#include "tests/support/seeded_random.h"

// The packed family is built for x86.
#if defined(__MMX__)
namespace dusk {
namespace {

using testing::Make;

using Op6 = std::int32_t (SurfaceImpl::*)(const Surface&, std::int32_t, std::int32_t, const Rect*,
                                          const Size*, const Rect*);
using Op8 = std::int32_t (SurfaceImpl::*)(const Surface&, std::int32_t, std::int32_t, std::uint32_t,
                                          std::uint32_t, const Rect*, const Size*, const Rect*);

// How the packed result may differ from the plain one: by the rule, as the
// family's list documents each.
enum class Diff { kNone, kAddAlpha, kSubAlpha, kAlphaWeights, kBlendAlpha };

constexpr Diff DiffOf(std::string_view rule) {
  // The names must match the list's rule words exactly. An unlisted rule gets kNone, so its packed
  // result must equal the plain one bit for bit.
  if (rule == "Add") return Diff::kAddAlpha;
  if (rule == "Sub") return Diff::kSubAlpha;
  if (rule == "Alpha") return Diff::kAlphaWeights;
  if (rule == "Blend") return Diff::kBlendAlpha;
  return Diff::kNone;
}

// Which source pixels an operation leaves out: none, those equal to the key in all 32 bits, or
// those whose lower 24 bits equal it whatever their alpha. Skipped applies this.
enum class Key { kUnkeyed, kKeyed, kKeyedRgb };

// One entry per operation. Just one of op6 and op8 is set, and Call picks the signature by testing
// op6.
struct Op {
  const char* name;
  Op6 op6;
  Op8 op8;
  bool mirror;
  Key key;
  Diff diff;
};

// Every operation of the family, from its list.
constexpr bool kNormal = false;
constexpr bool kMirrored = true;
// The list's shape word is pasted onto these names, so a Plain operation fills op6 and a Weighted
// one op8, with null in the other.
#define DUSK_TEST_OP6_Plain(name) &SurfaceImpl::name
#define DUSK_TEST_OP6_Weighted(name) nullptr
#define DUSK_TEST_OP8_Plain(name) nullptr
#define DUSK_TEST_OP8_Weighted(name) &SurfaceImpl::name
// mirror and key are pasted into constant names, while rule is turned into text for DiffOf.
#define DUSK_TEST_OP(name, shape, mirror, key, rule, made, handle)                                 \
  {#name,        DUSK_TEST_OP6_##shape(name), DUSK_TEST_OP8_##shape(name), k##mirror, Key::k##key, \
   DiffOf(#rule)},
// The table expands from the family's own list, so an operation added there is tested without a
// change here, provided its shape, key and mirror words have a match above.
const Op kOps[] = {DUSK_BLIT_FAMILY(DUSK_TEST_OP)};
#undef DUSK_TEST_OP
#undef DUSK_TEST_OP8_Weighted
#undef DUSK_TEST_OP8_Plain
#undef DUSK_TEST_OP6_Weighted
#undef DUSK_TEST_OP6_Plain

// One random placement, shared by every operation of a round. The accessors return null for an
// absent option and otherwise point into the Case, which must outlive the call.
struct Case {
  std::int32_t x = 0, y = 0;
  std::optional<Rect> srcRect;
  std::optional<Size> dstSize;
  std::optional<Rect> clip;
  std::uint32_t dstMul = 0, srcMul = 0;

  const Rect* SrcRect() const { return srcRect ? &*srcRect : nullptr; }
  const Size* DstSize() const { return dstSize ? &*dstSize : nullptr; }
  const Rect* Clip() const { return clip ? &*clip : nullptr; }
};

using testing::Random;

Pixel32 RandomPixel(Random& rnd, std::uint32_t key) {
  const int pick = rnd.In(0, 99);
  // Out of 100 picks, 20 give the key, 10 its colours with a nonzero alpha, 15 alpha 0, 15 alpha
  // 255 and 40 any word. Uniform words alone would almost never hit the key or the alpha values
  // that rules treat specially.
  if (pick < 20) return key;
  if (pick < 30) return key | (std::uint32_t(rnd.In(1, 255)) << 24);  // key colours, not the key
  const std::uint32_t rgb = rnd.Word() & 0xFFFFFFu;
  if (pick < 45) return rgb;                // alpha 0
  if (pick < 60) return rgb | 0xFF000000u;  // alpha 255
  return rnd.Word();
}

Rect RandomRect(Random& rnd, std::int32_t w, std::int32_t h) {
  const std::int32_t l = rnd.In(0, w - 1);
  const std::int32_t t = rnd.In(0, h - 1);
  // The bounds of In are inclusive, so right is at least l + 1 and at most w: the rectangle is
  // never empty and never leaves the surface. Both sizes must be at least 1.
  return Rect{l, t, rnd.In(l + 1, w), rnd.In(t + 1, h)};
}

std::uint32_t RandomMultiplier(Random& rnd) {
  const std::uint32_t m = rnd.Word();
  // Three times in four the top byte is cleared, so the alpha weight is often 0. A full word lets
  // it take part in the Blend rule.
  return rnd.Chance(25) ? m : (m & 0xFFFFFFu);
}

std::int32_t Call(const Op& op, SurfaceImpl& dst, const Surface& src, const Case& c) {
  if (op.op6) return (dst.*op.op6)(src, c.x, c.y, c.SrcRect(), c.DstSize(), c.Clip());
  return (dst.*op.op8)(src, c.x, c.y, c.dstMul, c.srcMul, c.SrcRect(), c.DstSize(), c.Clip());
}

// Byte 0 is the lowest and byte 3 the alpha.
std::uint32_t Byte(Pixel32 p, int i) { return (p >> (8 * i)) & 0xFFu; }

// The packed result for a documented difference, from the plain result p,
// the source pixel s and the destination pixel d before the blit.
Pixel32 PackedFrom(Diff diff, Pixel32 p, Pixel32 s, Pixel32 d, const Case& c) {
  const std::uint32_t sa = s >> 24;
  const std::uint32_t da = d >> 24;
  switch (diff) {
    case Diff::kNone:
      return p;
    case Diff::kAddAlpha:
      // The packed alpha saturates where the plain one wraps: 200 + 100 gives 255 here, against
      // 300 - 256 = 44.
      return (p & 0xFFFFFFu) | std::min(255u, sa + da) << 24;
    case Diff::kSubAlpha:
      // Clamped at 0: with da 50 and sa 80 the packed alpha is 0, the plain one 226.
      return (p & 0xFFFFFFu) | (da > sa ? da - sa : 0u) << 24;
    case Diff::kBlendAlpha: {
      const std::uint32_t a =
          std::min(255u, sa * (c.srcMul >> 24) / 256 + da * (c.dstMul >> 24) / 256);
      return (p & 0xFFFFFFu) | a << 24;
    }
    case Diff::kAlphaWeights: {
      // At alpha 0 and 255 the two variants agree, so the weights matter only in between.
      if (sa == 0 || sa == 255) return p;
      Pixel32 r = 0;
      for (int i = 0; i < 3; ++i) {
        // The destination weighs 256 - sa here and 255 - sa in the plain variant. With s 100, d
        // 200 and sa 128 that is 50 + 100 = 150 against 50 + 99 = 149. The alpha byte of r stays
        // 0.
        r |= std::min(255u, Byte(s, i) * sa / 256 + Byte(d, i) * (256 - sa) / 256) << (8 * i);
      }
      return r;
    }
  }
  return p;
}

// The plain results that the documented difference is told against.
void CheckPlainRule(Diff diff, Pixel32 p, Pixel32 s, Pixel32 d) {
  const std::uint32_t sa = s >> 24;
  const std::uint32_t da = d >> 24;
  // Pinning the plain alpha as well keeps a change in the portable variant from passing unseen,
  // since PackedFrom replaces that byte. A failed ASSERT returns from this helper only, which is
  // why it must return void.
  if (diff == Diff::kAddAlpha) {
    ASSERT_EQ(p >> 24, (sa + da) & 0xFFu);
  } else if (diff == Diff::kSubAlpha) {
    ASSERT_EQ(p >> 24, (da - sa) & 0xFFu);
  } else if (diff == Diff::kBlendAlpha) {
    ASSERT_EQ(p >> 24, 0u);
  }
  if (diff == Diff::kAlphaWeights && sa != 0 && sa != 255) {
    for (int i = 0; i < 3; ++i) {
      ASSERT_EQ(Byte(p, i), std::min(255u, Byte(s, i) * sa / 256 + Byte(d, i) * (255 - sa) / 256));
    }
  }
}

bool Skipped(const Op& op, Pixel32 s, std::uint32_t key) {
  switch (op.key) {
    case Key::kUnkeyed:
      return false;
    case Key::kKeyed:
      // The key's top byte is 0, so a pixel with the key's colours but a nonzero alpha is drawn
      // here and left out under kKeyedRgb.
      return s == key;
    case Key::kKeyedRgb:
      return (s & 0xFFFFFFu) == key;
  }
  return false;
}

// Every packed target, the portable one being the reference.
std::vector<SimdTarget> PackedTargets() {
  // This drops the first entry, so kPortable must stay first in kSimdTargets.
  return {std::begin(kSimdTargets) + 1, std::end(kSimdTargets)};
}

// Skips the test when this build or processor lacks the form.
class DifferentialTest : public ::testing::TestWithParam<SimdTarget> {
 protected:
  void SetUp() override {
    // Skipping in SetUp keeps the test body from running, so the bodies use Packed() without a
    // null check.
    if (!HasPackedForm(GetParam())) GTEST_SKIP() << SimdName(GetParam()) << " not here";
  }
  // The form under test, and the SSE2 form it must match where it is another.
  std::unique_ptr<SurfaceImpl> Packed() const { return CreatePackedSurfaceImpl(GetParam()); }
  std::unique_ptr<SurfaceImpl> Reference() const {
    const bool other = GetParam() != SimdTarget::kSse2 && HasPackedForm(SimdTarget::kSse2);
    // Null when the form under test is SSE2 itself or SSE2 is not available. The test then
    // compares with the portable variant alone.
    return other ? CreatePackedSurfaceImpl(SimdTarget::kSse2) : nullptr;
  }
};

TEST_P(DifferentialTest, VariantsAgreeOnRandomSurfaces) {
  constexpr int kRounds = 1500;
  // A fixed seed repeats the same rounds on each run, so the round number in a failure trace is
  // enough to reach the case again.
  Random rnd(20261220);
  int drawn = 0;
  for (int round = 0; round < kRounds; ++round) {
    const std::int32_t sw = rnd.In(1, 33);
    const std::int32_t sh = rnd.In(1, 4);
    const std::int32_t dw = rnd.In(1, 40);
    const std::int32_t dh = rnd.In(1, 6);
    const std::uint32_t key = rnd.Word() & 0xFFFFFFu;
    std::vector<Pixel32> srcPixels(std::size_t(sw) * sh), before(std::size_t(dw) * dh);
    for (Pixel32& p : srcPixels) p = RandomPixel(rnd, key);
    for (Pixel32& p : before) p = rnd.Word();
    Surface src;
    Make(src, sw, sh, srcPixels);
    src.SetColorKey(key >> 16, (key >> 8) & 0xFF, key & 0xFF);

    Case c;
    // The range includes placements wholly off either side, where nothing may be written.
    c.x = rnd.In(-sw, dw);
    c.y = rnd.In(-sh, dh - 1);
    if (rnd.Chance(50)) c.srcRect = RandomRect(rnd, sw, sh);
    const Rect used = c.srcRect ? *c.srcRect : Rect{0, 0, sw, sh};
    // Values 0 to 3 pass no size, 4 passes the source rectangle's own size, which must behave as
    // unscaled, and 5 to 9 stretch or shrink.
    const int scaling = rnd.In(0, 9);
    if (scaling >= 5) {
      c.dstSize = Size{rnd.In(1, 70), rnd.In(1, 9)};
    } else if (scaling == 4) {
      c.dstSize = Size{used.right - used.left, used.bottom - used.top};
    }
    if (rnd.Chance(40)) {
      // Left may end up at or past right, which makes an empty clip. Such cases are wanted too.
      c.clip = Rect{rnd.In(-5, dw - 1), rnd.In(-3, dh - 1), rnd.In(1, dw + 5), rnd.In(1, dh + 3)};
    }
    c.dstMul = RandomMultiplier(rnd);
    c.srcMul = RandomMultiplier(rnd);

    for (const Op& op : kOps) {
      SCOPED_TRACE(::testing::Message()
                   << "round " << round << " " << op.name << " src " << sw << "x" << sh << " dst "
                   << dw << "x" << dh << " at " << c.x << "," << c.y);
      // New surfaces for every operation, filled from before, so no operation sees another's
      // output.
      SurfaceImplPlain plain;
      const std::unique_ptr<SurfaceImpl> packedImpl = Packed();
      const std::unique_ptr<SurfaceImpl> reference = Reference();
      SurfaceImpl& packed = *packedImpl;
      Make(plain, dw, dh, before);
      Make(packed, dw, dh, before);
      // Unlike ClipBlt, the operations return 0 even when clipping leaves nothing to draw.
      ASSERT_EQ(Call(op, plain, src, c), 0);
      ASSERT_EQ(Call(op, packed, src, c), 0);
      if (reference) {
        Make(*reference, dw, dh, before);
        ASSERT_EQ(Call(op, *reference, src, c), 0);
        ASSERT_EQ(testing::PixelsOf(packed), testing::PixelsOf(*reference)) << "against SSE2";
      }
      // Where each destination pixel reads: the same placement as a copy.
      SurfaceImplPlain where;
      Make(where, dw, dh);
      const std::int32_t clipped =
          op.mirror ? where.ClipBltMirror(src, c.x, c.y, c.SrcRect(), c.DstSize(), c.Clip())
                    : where.ClipBlt(src, c.x, c.y, c.SrcRect(), c.DstSize(), c.Clip());
      // When nothing is drawn the rectangle is empty, so every pixel must keep its old value.
      const Rect inside = clipped == 0 ? where.GetBltState().dstRect : Rect{};
      if (clipped == 0) {
        drawn++;
        // An unkeyed copy leaves in each place the very source pixel that the operation read
        // there, so the checks below need no stepping arithmetic of their own.
        op.mirror ? where.BltMirror(src, c.x, c.y, c.SrcRect(), c.DstSize(), c.Clip())
                  : where.Blt(src, c.x, c.y, c.SrcRect(), c.DstSize(), c.Clip());
      }
      for (std::int32_t y = 0; y < dh; ++y) {
        for (std::int32_t x = 0; x < dw; ++x) {
          const Pixel32 d = before[y * dw + x];
          const Pixel32 p = plain.GetPixel(x, y);
          const Pixel32 q = packed.GetPixel(x, y);
          const bool written =
              x >= inside.left && x < inside.right && y >= inside.top && y < inside.bottom;
          if (!written) {
            ASSERT_EQ(p, d) << "plain wrote outside dstRect at " << x << "," << y;
            ASSERT_EQ(q, d) << "packed wrote outside dstRect at " << x << "," << y;
            continue;
          }
          const Pixel32 s = where.GetPixel(x, y);
          // The key decision uses the source pixel actually read, and a skipped pixel must keep
          // its old value in both variants.
          if (Skipped(op, s, key)) {
            ASSERT_EQ(p, d) << x << "," << y;
            ASSERT_EQ(q, d) << x << "," << y;
            continue;
          }
          CheckPlainRule(op.diff, p, s, d);
          ASSERT_EQ(q, PackedFrom(op.diff, p, s, d, c))
              << x << "," << y << " s " << std::hex << s << " d " << d << " plain " << p;
        }
      }
    }
  }
  // Most placements draw something; a generator that never did would test nothing.
  EXPECT_GT(drawn, kRounds * 32 / 2);
}

std::uint32_t SaturatedBytes(Pixel32 a, Pixel32 b, bool add) {
  Pixel32 r = 0;
  for (int i = 0; i < 4; ++i) {
    const std::uint32_t x = Byte(a, i), y = Byte(b, i);
    // Each byte is worked out alone, so nothing carries into its neighbour: 0xF0 + 0x20 gives
    // 0xFF, and 0x10 - 0x20 gives 0.
    r |= (add ? std::min(255u, x + y) : (x > y ? x - y : 0u)) << (8 * i);
  }
  return r;
}

// AddColor and SubColor saturate all four bytes in every form, at every row
// width and inside the rectangle only.
TEST_P(DifferentialTest, ColorPassesSaturateInsideTheRectangle) {
  Random rnd(77);
  for (int round = 0; round < 300; ++round) {
    // Widths up to 37 cover rows shorter than one register as well as several registers followed
    // by a remainder.
    const std::int32_t w = rnd.In(1, 37);
    const std::int32_t h = rnd.In(1, 3);
    std::vector<Pixel32> before(std::size_t(w) * h);
    for (Pixel32& p : before) p = rnd.Word();
    const std::optional<Rect> rect =
        rnd.Chance(60) ? std::optional<Rect>(RandomRect(rnd, w, h)) : std::nullopt;
    const Rect inside = rect ? *rect : Rect{0, 0, w, h};
    const std::uint32_t color = rnd.Word();
    const bool add = rnd.Chance(50);
    const std::unique_ptr<SurfaceImpl> packed = Packed();
    Make(*packed, w, h, before);
    const Rect* r = rect ? &*rect : nullptr;
    ASSERT_EQ(add ? packed->AddColor(color, r) : packed->SubColor(color, r), 0);
    for (std::int32_t y = 0; y < h; ++y) {
      for (std::int32_t x = 0; x < w; ++x) {
        const Pixel32 d = before[y * w + x];
        const bool in =
            x >= inside.left && x < inside.right && y >= inside.top && y < inside.bottom;
        // Pixels outside the rectangle must come back unchanged. A null rectangle means the whole
        // surface.
        ASSERT_EQ(packed->GetPixel(x, y), in ? SaturatedBytes(d, color, add) : d)
            << "round " << round << " width " << w << " at " << x << "," << y;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Forms, DifferentialTest, ::testing::ValuesIn(PackedTargets()),
                         [](const auto& info) { return std::string(SimdName(info.param)); });

}  // namespace
}  // namespace dusk
#endif  // defined(__MMX__)
