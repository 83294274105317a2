// The packed blit family, written once over a vector type V (dusk/platform/
// vec_*.h: Vec256, the AVX2 form, Vec128, the SSE2 form, or Vec64, the MMX
// form): the pixel rules, which combine V::kPixels source pixels with as many
// destination pixels (lane i = pixel i), and the row that drives them.
#pragma once

#include <cstdint>

#include "dusk/base/types.h"
#include "dusk/blit/alpha_blend_tables.h"

namespace dusk::packed {

template <class V>
struct Copy {
  V operator()(V s, V) const { return s; }
};

template <class V>
struct Rgb {
  V operator()(V s, V) const { return s & V::Splat32(0x00FFFFFFu); }
};

template <class V>
struct KeepAlpha {
  V operator()(V s, V d) const {
    return (s & V::Splat32(0x00FFFFFFu)) | (d & V::Splat32(0xFF000000u));
  }
};

template <class V>
struct HalfRule {
  V operator()(V s, V d) const { return Add32(s & d, Srl32<1>(s ^ d) & V::Splat32(0x7F7F7Fu)); }
};

// Saturating over all four bytes, alpha included.
template <class V>
struct Add {
  V operator()(V s, V d) const { return AddSatU8(s, d); }
};

template <class V>
struct Sub {
  V operator()(V s, V d) const { return SubSatU8(d, s); }
};

// min(255, floor(s x ws / 256) + floor(d x wd / 256)) per 16-bit lane: the
// products are exact in 16 bits, and the saturating byte add of their high
// bytes never takes a carry from the low bytes.
template <class V>
V Mix(V s16, V ws, V d16, V wd) {
  return Srl16<8>(AddSatU8(MulLo16(s16, ws), MulLo16(d16, wd)));
}

// A multiplier's four bytes as 16-bit lanes, for every unpacked pixel.
template <class V>
struct Weights16 {
  V w;
};

template <class V>
Weights16<V> WeightsOf(std::uint32_t m) {
  return {UnpackLo8(V::Splat32(m))};
}

template <class V>
struct Blend {
  Weights16<V> dst;
  Weights16<V> src;
  V operator()(V s, V d) const {
    return PackU16(Mix(UnpackLo8(s), src.w, UnpackLo8(d), dst.w),
                   Mix(UnpackHi8(s), src.w, UnpackHi8(d), dst.w));
  }
};

// Source weight a in the colour lanes (256 at a = 255), destination weight
// 256 minus that, both 0 in the alpha lane.
template <class V>
V AlphaMix(V s16, V d16) {
  const V colour = V::ColourLanes16();
  const V a = BroadcastAlpha16(s16);
  const V p = Sub16(a, CmpEq16(a, V::Splat16(255))) & colour;
  const V q = Sub16(V::Splat16(256), p) & colour;
  return Mix(s16, p, d16, q);
}

template <class V>
struct Alpha {
  V operator()(V s, V d) const {
    return PackU16(AlphaMix(UnpackLo8(s), UnpackLo8(d)), AlphaMix(UnpackHi8(s), UnpackHi8(d)));
  }
};

// The weight words of each pixel's source alpha, from the tables, gathered
// straight into registers (words stored one by one and loaded as a register
// would wait for the stores to reach the cache).
template <class V>
struct AlphaBlend {
  const blit::AlphaBlendTables* t;
  V operator()(V s, V d) const {
    Pixel32 px[V::kPixels];
    std::int32_t alpha[V::kPixels];
    V::Store(px, s);
    for (int i = 0; i < V::kPixels; ++i) alpha[i] = static_cast<std::int32_t>(px[i] >> 24);
    const V vs = V::Gather(t->source.data(), alpha);
    const V vd = V::Gather(t->dest.data(), alpha);
    return PackU16(Mix(UnpackLo8(s), UnpackLo8(vs), UnpackLo8(d), UnpackLo8(vd)),
                   Mix(UnpackHi8(s), UnpackHi8(vs), UnpackHi8(d), UnpackHi8(vd)));
  }
};

// Keeps d in every lane whose source pixel equals the key (all 32 bits).
template <class V, class Rule>
struct Keyed {
  std::uint32_t key;
  Rule rule;
  V operator()(V s, V d) const {
    const V c = rule(s, d);
    return c ^ ((c ^ d) & CmpEq32(s, V::Splat32(key)));
  }
};

// Keeps d where the source's red, green and blue equal the key.
template <class V, class Rule>
struct KeyedRgb {
  std::uint32_t key;
  Rule rule;
  V operator()(V s, V d) const {
    const V c = rule(s, d);
    return c ^ ((c ^ d) & CmpEq32(s & V::Splat32(0x00FFFFFFu), V::Splat32(key)));
  }
};

// The pixels before d's next boundary of kAlign bytes (0: no alignment
// wanted), at most w. The 32-byte registers pay for every load and store
// that crosses a cache line, which on 16-byte aligned rows is every other
// one; the 16-byte ones never cross on such rows.
template <class V>
std::int32_t LeadTo(const Pixel32* d, std::int32_t w) {
  if constexpr (V::kAlign == 0) {
    return 0;
  } else {
    const auto lead = (0 - reinterpret_cast<std::uintptr_t>(d) / sizeof(Pixel32)) &
                      (V::kAlign / sizeof(Pixel32) - 1);
    return static_cast<std::int32_t>(lead < std::uintptr_t(w) ? lead : std::uintptr_t(w));
  }
}

// A row of w pixels: one pixel at a time up to the alignment the form
// wants, then kRegisters registers per step, then one, then the rest one
// pixel at a time. Mirrored rows read s[w - 1 - i] for d[i], gathering each
// block's source pixels from right to left into the lanes.
template <bool kMirror, class V, class Rule>
struct PackedRow {
  // 64 bytes a step with registers of 16 bytes or more: on rows in the
  // caches the loop's own instructions cost as much as the pixels' work.
  // MMX keeps two registers a step.
  static constexpr int kRegisters = V::kPixels >= 4 ? 16 / V::kPixels : 2;
  Rule rule;
  static V Source(const Pixel32* s, std::int32_t w, std::int32_t i) {
    return kMirror ? Reverse(V::Load(s + (w - V::kPixels - i))) : V::Load(s + i);
  }
  void One(Pixel32* d, const Pixel32* s, std::int32_t w, std::int32_t i) const {
    d[i] = V::Lane0(rule(V::Load1(kMirror ? s[w - 1 - i] : s[i]), V::Load1(d[i])));
  }
  void operator()(Pixel32* d, const Pixel32* s, std::int32_t w) const {
    constexpr std::int32_t n = V::kPixels;
    std::int32_t i = 0;
    for (const std::int32_t lead = LeadTo<V>(d, w); i < lead; ++i) One(d, s, w, i);
    for (; i + kRegisters * n <= w; i += kRegisters * n) {
      V out[kRegisters];
      for (int r = 0; r < kRegisters; ++r) {
        out[r] = rule(Source(s, w, i + r * n), V::Load(d + i + r * n));
      }
      for (int r = 0; r < kRegisters; ++r) V::Store(d + i + r * n, out[r]);
    }
    for (; i + n <= w; i += n) V::Store(d + i, rule(Source(s, w, i), V::Load(d + i)));
    for (; i < w; ++i) One(d, s, w, i);
  }
};

// A stepped row of n pixels: d[i] with s[cols[i]], V::kPixels source pixels
// gathered into a register at a time.
template <class V, class Rule>
struct SteppedRow {
  Rule rule;
  void operator()(Pixel32* d, const Pixel32* s, const std::int32_t* cols, std::int32_t n) const {
    constexpr std::int32_t k = V::kPixels;
    std::int32_t i = 0;
    for (; i + k <= n; i += k) V::Store(d + i, rule(V::Gather(s, cols + i), V::Load(d + i)));
    for (; i < n; ++i) d[i] = V::Lane0(rule(V::Load1(s[cols[i]]), V::Load1(d[i])));
  }
};

// AddColor and SubColor: one colour as the source of every pixel of a row.
template <class V, class Rule>
void ColorRow(Pixel32* d, std::int32_t w, std::uint32_t color, Rule rule) {
  const V c = V::Splat32(color);
  std::int32_t i = 0;
  for (const std::int32_t lead = LeadTo<V>(d, w); i < lead; ++i) {
    d[i] = V::Lane0(rule(c, V::Load1(d[i])));
  }
  for (; i + V::kPixels <= w; i += V::kPixels) V::Store(d + i, rule(c, V::Load(d + i)));
  for (; i < w; ++i) d[i] = V::Lane0(rule(c, V::Load1(d[i])));
}

// What SurfaceImplFamily reads of a packed form's rules: the rules over V,
// and Move for unscaled rows. Each form's file derives its rules from this.
template <class V, class Move>
struct RulesOf {
  using Vec = V;

  static constexpr Copy<Vec> kCopy{};
  static constexpr Rgb<Vec> kRgb{};
  static constexpr KeepAlpha<Vec> kKeepAlpha{};
  static constexpr HalfRule<Vec> kHalf{};
  static constexpr Add<Vec> kAdd{};
  static constexpr Sub<Vec> kSub{};
  static constexpr Alpha<Vec> kAlpha{};
  using Blend = packed::Blend<Vec>;
  using AlphaBlend = packed::AlphaBlend<Vec>;
  template <class Rule>
  using Keyed = packed::Keyed<Vec, Rule>;
  template <class Rule>
  using KeyedRgb = packed::KeyedRgb<Vec, Rule>;
  template <bool kMirror, class Rule>
  using Row = PackedRow<kMirror, Vec, Rule>;
  template <class Rule>
  using Stepped = SteppedRow<Vec, Rule>;
  static constexpr Move kMove{};

  static Weights16<Vec> WeightsOf(std::uint32_t m) { return packed::WeightsOf<Vec>(m); }
  template <class Rule>
  static void ColorRow(Pixel32* d, std::int32_t w, std::uint32_t color, Rule rule) {
    packed::ColorRow<Vec>(d, w, color, rule);
  }
  // MMX hands its registers back to the floating-point unit; the wider
  // forms have nothing to do.
  static void Finish() { Vec::Finish(); }
};

}  // namespace dusk::packed
