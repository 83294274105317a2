#include "blit/surface_impl_mmx.h"

#if defined(__SSE2__)

#include "blit/alpha_blend_tables.h"
#include "blit/packed.h"
#include "blit/walk.h"

namespace dusk {
namespace {

using namespace blit;
using namespace packed;

// Pixel rules on four pixels at once (lane i = pixel i): rule(s, d) is the
// value to write over d.

struct Copy {
  Vec operator()(Vec s, Vec) const { return s; }
};

struct Rgb {
  Vec operator()(Vec s, Vec) const { return s & Splat32(0x00FFFFFFu); }
};

struct KeepAlpha {
  Vec operator()(Vec s, Vec d) const {
    return (s & Splat32(0x00FFFFFFu)) | (d & Splat32(0xFF000000u));
  }
};

struct HalfRule {
  Vec operator()(Vec s, Vec d) const { return Add32(s & d, Srl32<1>(s ^ d) & Splat32(0x7F7F7Fu)); }
};

// Saturating over all four bytes, alpha included.
struct Add {
  Vec operator()(Vec s, Vec d) const { return AddSatU8(s, d); }
};

struct Sub {
  Vec operator()(Vec s, Vec d) const { return SubSatU8(d, s); }
};

// min(255, floor(s x ws / 256) + floor(d x wd / 256)) per 16-bit lane: the
// products are exact in 16 bits, and the saturating byte add of their high
// bytes never takes a carry from the low bytes.
inline Vec Mix(Vec s16, Vec ws, Vec d16, Vec wd) {
  return Srl16<8>(AddSatU8(MulLo16(s16, ws), MulLo16(d16, wd)));
}

// A multiplier's four bytes as the 16-bit lanes of two pixels.
inline Vec Lanes(std::uint32_t m) { return UnpackLo8(Splat32(m)); }

struct Weights16 {
  Vec w;
};

inline Weights16 WeightsOf(std::uint32_t m) { return {Lanes(m)}; }

struct Blend {
  Weights16 dst;
  Weights16 src;
  Vec operator()(Vec s, Vec d) const {
    return PackU16(Mix(UnpackLo8(s), src.w, UnpackLo8(d), dst.w),
                   Mix(UnpackHi8(s), src.w, UnpackHi8(d), dst.w));
  }
};

// Source weight a in the colour lanes (256 at a = 255), destination weight
// 256 minus that, both 0 in the alpha lane.
inline Vec AlphaMix(Vec s16, Vec d16) {
  const Vec colour = Set32(0x0000FFFFu, 0xFFFFFFFFu, 0x0000FFFFu, 0xFFFFFFFFu);
  const Vec a = BroadcastAlpha16(s16);
  const Vec p = Sub16(a, CmpEq16(a, Splat16(255))) & colour;
  const Vec q = Sub16(Splat16(256), p) & colour;
  return Mix(s16, p, d16, q);
}

struct Alpha {
  Vec operator()(Vec s, Vec d) const {
    return PackU16(AlphaMix(UnpackLo8(s), UnpackLo8(d)), AlphaMix(UnpackHi8(s), UnpackHi8(d)));
  }
};

struct AlphaBlend {
  const AlphaBlendTables* t;
  Vec operator()(Vec s, Vec d) const {
    alignas(16) Pixel32 px[4];
    Store4(px, s);
    const Vec ws = Set32(t->source[px[3] >> 24], t->source[px[2] >> 24], t->source[px[1] >> 24],
                         t->source[px[0] >> 24]);
    const Vec wd = Set32(t->dest[px[3] >> 24], t->dest[px[2] >> 24], t->dest[px[1] >> 24],
                         t->dest[px[0] >> 24]);
    return PackU16(Mix(UnpackLo8(s), UnpackLo8(ws), UnpackLo8(d), UnpackLo8(wd)),
                   Mix(UnpackHi8(s), UnpackHi8(ws), UnpackHi8(d), UnpackHi8(wd)));
  }
};

// Keeps d in every lane whose source pixel equals the key (all 32 bits).
template <class Rule>
struct Keyed {
  std::uint32_t key;
  Rule rule;
  Vec operator()(Vec s, Vec d) const {
    const Vec c = rule(s, d);
    return c ^ ((c ^ d) & CmpEq32(s, Splat32(key)));
  }
};

// Keeps d where the source's red, green and blue equal the key.
template <class Rule>
struct KeyedRgb {
  std::uint32_t key;
  Rule rule;
  Vec operator()(Vec s, Vec d) const {
    const Vec c = rule(s, d);
    return c ^ ((c ^ d) & CmpEq32(s & Splat32(0x00FFFFFFu), Splat32(key)));
  }
};

// Rows: eight pixels per step (two registers), then four, then the rest one
// by one. Mirrored rows gather each block's source pixels from right to left
// into the lanes.
template <bool kMirror, class Rule>
struct PackedRow {
  Rule rule;
  Vec Source(const Pixel32* s, std::int32_t w, std::int32_t i) const {
    return kMirror ? Reverse4(Load4(s + (w - 4 - i))) : Load4(s + i);
  }
  void operator()(Pixel32* d, const Pixel32* s, std::int32_t w) const {
    std::int32_t i = 0;
    for (; i + 8 <= w; i += 8) {
      const Vec s0 = Source(s, w, i);
      const Vec s1 = Source(s, w, i + 4);
      const Vec d0 = Load4(d + i);
      const Vec d1 = Load4(d + i + 4);
      Store4(d + i, rule(s0, d0));
      Store4(d + i + 4, rule(s1, d1));
    }
    for (; i + 4 <= w; i += 4) {
      const Vec sv = Source(s, w, i);
      Store4(d + i, rule(sv, Load4(d + i)));
    }
    for (; i < w; ++i) d[i] = Lane0(rule(Load1(kMirror ? s[w - 1 - i] : s[i]), Load1(d[i])));
  }
};

template <bool kMirror, class Row, class Rule>
std::int32_t RunPacked(SurfaceImpl& dst, const Surface& src, std::int32_t x, std::int32_t y,
                       const Rect* srcRect, const Size* dstSize, const Rect* clip, const Row& row,
                       Rule rule) {
  const std::int32_t r =
      Run<kMirror>(dst, src, x, y, srcRect, dstSize, clip, row, PackedRow<false, Rule>{rule});
  Finish();
  return r;
}

template <bool kMirror, class Rule>
std::int32_t Draw(SurfaceImpl& dst, const Surface& src, std::int32_t x, std::int32_t y,
                  const Rect* srcRect, const Size* dstSize, const Rect* clip, Rule rule) {
  return RunPacked<kMirror>(dst, src, x, y, srcRect, dstSize, clip, PackedRow<kMirror, Rule>{rule},
                            rule);
}

template <bool kMirror>
std::int32_t DrawAlphaBlend(SurfaceImpl& dst, const Surface& src, std::int32_t x, std::int32_t y,
                            std::uint32_t dstMul, std::uint32_t srcMul, const Rect* srcRect,
                            const Size* dstSize, const Rect* clip) {
  AlphaBlendTables tables;
  BuildAlphaBlendTables(dstMul, srcMul, tables);
  return Draw<kMirror>(dst, src, x, y, srcRect, dstSize, clip, AlphaBlend{&tables});
}

// AddColor and SubColor: the colour as the source of every pixel.
template <class Rule>
std::int32_t DrawColor(SurfaceImpl& dst, const Rect* rect, std::uint32_t color, Rule rule) {
  Rect r;
  if (!ColorRect(dst, rect, r)) return 1;
  const std::int32_t w = r.right - r.left;
  const Vec c = Splat32(color);
  for (std::int32_t y = r.top; y < r.bottom; ++y) {
    Pixel32* row = dst.RowTable()[y] + r.left;
    std::int32_t i = 0;
    for (; i + 4 <= w; i += 4) Store4(row + i, rule(c, Load4(row + i)));
    for (; i < w; ++i) row[i] = Lane0(rule(c, Load1(row[i])));
  }
  Finish();
  return 0;
}

constexpr bool kNormal = false;
constexpr bool kMirrored = true;

}  // namespace

std::int32_t SurfaceImplMmx::BltKeyed(const Surface& src, std::int32_t x, std::int32_t y,
                                      const Rect* srcRect, const Size* dstSize, const Rect* clip) {
  return Draw<kNormal>(*this, src, x, y, srcRect, dstSize, clip, Keyed<Copy>{KeyOf(src), {}});
}

std::int32_t SurfaceImplMmx::Blt(const Surface& src, std::int32_t x, std::int32_t y,
                                 const Rect* srcRect, const Size* dstSize, const Rect* clip) {
  return RunPacked<kNormal>(*this, src, x, y, srcRect, dstSize, clip, MoveRow{}, Copy{});
}

std::int32_t SurfaceImplMmx::BltKeyedHalf(const Surface& src, std::int32_t x, std::int32_t y,
                                          const Rect* srcRect, const Size* dstSize,
                                          const Rect* clip) {
  return Draw<kNormal>(*this, src, x, y, srcRect, dstSize, clip, Keyed<HalfRule>{KeyOf(src), {}});
}

std::int32_t SurfaceImplMmx::BltHalf(const Surface& src, std::int32_t x, std::int32_t y,
                                     const Rect* srcRect, const Size* dstSize, const Rect* clip) {
  return Draw<kNormal>(*this, src, x, y, srcRect, dstSize, clip, HalfRule{});
}

std::int32_t SurfaceImplMmx::BltKeyedBlend(const Surface& src, std::int32_t x, std::int32_t y,
                                           std::uint32_t dstMul, std::uint32_t srcMul,
                                           const Rect* srcRect, const Size* dstSize,
                                           const Rect* clip) {
  return Draw<kNormal>(*this, src, x, y, srcRect, dstSize, clip,
                       Keyed<Blend>{KeyOf(src), {WeightsOf(dstMul), WeightsOf(srcMul)}});
}

std::int32_t SurfaceImplMmx::BltBlend(const Surface& src, std::int32_t x, std::int32_t y,
                                      std::uint32_t dstMul, std::uint32_t srcMul,
                                      const Rect* srcRect, const Size* dstSize, const Rect* clip) {
  return Draw<kNormal>(*this, src, x, y, srcRect, dstSize, clip,
                       Blend{WeightsOf(dstMul), WeightsOf(srcMul)});
}

std::int32_t SurfaceImplMmx::BltKeyedAdd(const Surface& src, std::int32_t x, std::int32_t y,
                                         const Rect* srcRect, const Size* dstSize,
                                         const Rect* clip) {
  return Draw<kNormal>(*this, src, x, y, srcRect, dstSize, clip, Keyed<Add>{KeyOf(src), {}});
}

std::int32_t SurfaceImplMmx::BltAdd(const Surface& src, std::int32_t x, std::int32_t y,
                                    const Rect* srcRect, const Size* dstSize, const Rect* clip) {
  return Draw<kNormal>(*this, src, x, y, srcRect, dstSize, clip, Add{});
}

std::int32_t SurfaceImplMmx::BltKeyedSub(const Surface& src, std::int32_t x, std::int32_t y,
                                         const Rect* srcRect, const Size* dstSize,
                                         const Rect* clip) {
  return Draw<kNormal>(*this, src, x, y, srcRect, dstSize, clip, Keyed<Sub>{KeyOf(src), {}});
}

std::int32_t SurfaceImplMmx::BltSub(const Surface& src, std::int32_t x, std::int32_t y,
                                    const Rect* srcRect, const Size* dstSize, const Rect* clip) {
  return Draw<kNormal>(*this, src, x, y, srcRect, dstSize, clip, Sub{});
}

std::int32_t SurfaceImplMmx::BltKeyedRgb(const Surface& src, std::int32_t x, std::int32_t y,
                                         const Rect* srcRect, const Size* dstSize,
                                         const Rect* clip) {
  return Draw<kNormal>(*this, src, x, y, srcRect, dstSize, clip, KeyedRgb<Rgb>{KeyOf(src), {}});
}

std::int32_t SurfaceImplMmx::BltRgb(const Surface& src, std::int32_t x, std::int32_t y,
                                    const Rect* srcRect, const Size* dstSize, const Rect* clip) {
  return Draw<kNormal>(*this, src, x, y, srcRect, dstSize, clip, Rgb{});
}

std::int32_t SurfaceImplMmx::BltAlphaBlend(const Surface& src, std::int32_t x, std::int32_t y,
                                           std::uint32_t dstMul, std::uint32_t srcMul,
                                           const Rect* srcRect, const Size* dstSize,
                                           const Rect* clip) {
  return DrawAlphaBlend<kNormal>(*this, src, x, y, dstMul, srcMul, srcRect, dstSize, clip);
}

std::int32_t SurfaceImplMmx::BltAlpha(const Surface& src, std::int32_t x, std::int32_t y,
                                      const Rect* srcRect, const Size* dstSize, const Rect* clip) {
  return Draw<kNormal>(*this, src, x, y, srcRect, dstSize, clip, Alpha{});
}

std::int32_t SurfaceImplMmx::BltKeyedKeepAlpha(const Surface& src, std::int32_t x, std::int32_t y,
                                               const Rect* srcRect, const Size* dstSize,
                                               const Rect* clip) {
  return Draw<kNormal>(*this, src, x, y, srcRect, dstSize, clip, Keyed<KeepAlpha>{KeyOf(src), {}});
}

std::int32_t SurfaceImplMmx::BltKeepAlpha(const Surface& src, std::int32_t x, std::int32_t y,
                                          const Rect* srcRect, const Size* dstSize,
                                          const Rect* clip) {
  return Draw<kNormal>(*this, src, x, y, srcRect, dstSize, clip, KeepAlpha{});
}

std::int32_t SurfaceImplMmx::BltKeyedMirror(const Surface& src, std::int32_t x, std::int32_t y,
                                            const Rect* srcRect, const Size* dstSize,
                                            const Rect* clip) {
  return Draw<kMirrored>(*this, src, x, y, srcRect, dstSize, clip, Keyed<Copy>{KeyOf(src), {}});
}

std::int32_t SurfaceImplMmx::BltMirror(const Surface& src, std::int32_t x, std::int32_t y,
                                       const Rect* srcRect, const Size* dstSize, const Rect* clip) {
  return Draw<kMirrored>(*this, src, x, y, srcRect, dstSize, clip, Copy{});
}

std::int32_t SurfaceImplMmx::BltKeyedHalfMirror(const Surface& src, std::int32_t x, std::int32_t y,
                                                const Rect* srcRect, const Size* dstSize,
                                                const Rect* clip) {
  return Draw<kMirrored>(*this, src, x, y, srcRect, dstSize, clip, Keyed<HalfRule>{KeyOf(src), {}});
}

std::int32_t SurfaceImplMmx::BltHalfMirror(const Surface& src, std::int32_t x, std::int32_t y,
                                           const Rect* srcRect, const Size* dstSize,
                                           const Rect* clip) {
  return Draw<kMirrored>(*this, src, x, y, srcRect, dstSize, clip, HalfRule{});
}

std::int32_t SurfaceImplMmx::BltKeyedBlendMirror(const Surface& src, std::int32_t x, std::int32_t y,
                                                 std::uint32_t dstMul, std::uint32_t srcMul,
                                                 const Rect* srcRect, const Size* dstSize,
                                                 const Rect* clip) {
  return Draw<kMirrored>(*this, src, x, y, srcRect, dstSize, clip,
                         Keyed<Blend>{KeyOf(src), {WeightsOf(dstMul), WeightsOf(srcMul)}});
}

std::int32_t SurfaceImplMmx::BltBlendMirror(const Surface& src, std::int32_t x, std::int32_t y,
                                            std::uint32_t dstMul, std::uint32_t srcMul,
                                            const Rect* srcRect, const Size* dstSize,
                                            const Rect* clip) {
  return Draw<kMirrored>(*this, src, x, y, srcRect, dstSize, clip,
                         Blend{WeightsOf(dstMul), WeightsOf(srcMul)});
}

std::int32_t SurfaceImplMmx::BltKeyedAddMirror(const Surface& src, std::int32_t x, std::int32_t y,
                                               const Rect* srcRect, const Size* dstSize,
                                               const Rect* clip) {
  return Draw<kMirrored>(*this, src, x, y, srcRect, dstSize, clip, Keyed<Add>{KeyOf(src), {}});
}

std::int32_t SurfaceImplMmx::BltAddMirror(const Surface& src, std::int32_t x, std::int32_t y,
                                          const Rect* srcRect, const Size* dstSize,
                                          const Rect* clip) {
  return Draw<kMirrored>(*this, src, x, y, srcRect, dstSize, clip, Add{});
}

std::int32_t SurfaceImplMmx::BltKeyedSubMirror(const Surface& src, std::int32_t x, std::int32_t y,
                                               const Rect* srcRect, const Size* dstSize,
                                               const Rect* clip) {
  return Draw<kMirrored>(*this, src, x, y, srcRect, dstSize, clip, Keyed<Sub>{KeyOf(src), {}});
}

std::int32_t SurfaceImplMmx::BltSubMirror(const Surface& src, std::int32_t x, std::int32_t y,
                                          const Rect* srcRect, const Size* dstSize,
                                          const Rect* clip) {
  return Draw<kMirrored>(*this, src, x, y, srcRect, dstSize, clip, Sub{});
}

std::int32_t SurfaceImplMmx::BltKeyedRgbMirror(const Surface& src, std::int32_t x, std::int32_t y,
                                               const Rect* srcRect, const Size* dstSize,
                                               const Rect* clip) {
  return Draw<kMirrored>(*this, src, x, y, srcRect, dstSize, clip, KeyedRgb<Rgb>{KeyOf(src), {}});
}

std::int32_t SurfaceImplMmx::BltRgbMirror(const Surface& src, std::int32_t x, std::int32_t y,
                                          const Rect* srcRect, const Size* dstSize,
                                          const Rect* clip) {
  return Draw<kMirrored>(*this, src, x, y, srcRect, dstSize, clip, Rgb{});
}

std::int32_t SurfaceImplMmx::BltAlphaBlendMirror(const Surface& src, std::int32_t x, std::int32_t y,
                                                 std::uint32_t dstMul, std::uint32_t srcMul,
                                                 const Rect* srcRect, const Size* dstSize,
                                                 const Rect* clip) {
  return DrawAlphaBlend<kMirrored>(*this, src, x, y, dstMul, srcMul, srcRect, dstSize, clip);
}

std::int32_t SurfaceImplMmx::BltAlphaMirror(const Surface& src, std::int32_t x, std::int32_t y,
                                            const Rect* srcRect, const Size* dstSize,
                                            const Rect* clip) {
  return Draw<kMirrored>(*this, src, x, y, srcRect, dstSize, clip, Alpha{});
}

std::int32_t SurfaceImplMmx::BltKeyedKeepAlphaMirror(const Surface& src, std::int32_t x,
                                                     std::int32_t y, const Rect* srcRect,
                                                     const Size* dstSize, const Rect* clip) {
  return Draw<kMirrored>(*this, src, x, y, srcRect, dstSize, clip,
                         Keyed<KeepAlpha>{KeyOf(src), {}});
}

std::int32_t SurfaceImplMmx::BltKeepAlphaMirror(const Surface& src, std::int32_t x, std::int32_t y,
                                                const Rect* srcRect, const Size* dstSize,
                                                const Rect* clip) {
  return Draw<kMirrored>(*this, src, x, y, srcRect, dstSize, clip, KeepAlpha{});
}

std::int32_t SurfaceImplMmx::AddColor(std::uint32_t color, const Rect* rect) {
  return DrawColor(*this, rect, color, Add{});
}

std::int32_t SurfaceImplMmx::SubColor(std::uint32_t color, const Rect* rect) {
  return DrawColor(*this, rect, color, Sub{});
}

}  // namespace dusk

#endif  // defined(__SSE2__)
