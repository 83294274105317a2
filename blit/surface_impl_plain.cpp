/*
 * Draws with scalar code by composing small function objects: a rule computes one destination
 * pixel, a key wrapper may skip it, and PixelRow applies the two along a row. Draw gives that row
 * function to Run together with the position, rectangles and clip, and passes Run's status back to
 * the caller. Blt alone bypasses the rules and gives Run a MoveRow. The AlphaBlend pair builds its
 * weight tables before drawing, while AddColor and SubColor have no source surface and loop over
 * the destination through DrawColor.
 */
#include "blit/surface_impl_plain.h"

#include "blit/alpha_blend_tables.h"
#include "blit/walk.h"
#include "blit/word_math.h"

namespace dusk {
namespace {

using namespace blit;

// Pixel rules: rule(d, s) combines source pixel s into destination pixel d.

struct Copy {
  void operator()(Pixel32& d, Pixel32 s) const { d = s; }
};

// Clears the top byte rather than copying it: s = 0xFF102030 stores 0x00102030, whatever d held
// before.
struct Rgb {
  void operator()(Pixel32& d, Pixel32 s) const { d = s & 0xFFFFFFu; }
};

// Takes the low 24 bits from the source and the top byte from the old destination: s = 0xFF102030
// over d = 0x80AABBCC gives 0x80102030.
struct KeepAlpha {
  void operator()(Pixel32& d, Pixel32 s) const { d = (s & 0xFFFFFFu) | (d & 0xFF000000u); }
};

struct HalfRule {
  void operator()(Pixel32& d, Pixel32 s) const { d = Half(s, d); }
};

struct Add {
  void operator()(Pixel32& d, Pixel32 s) const { d = AddSaturate(s, d); }
};

// The destination goes first, the reverse of Add, because the order of operands matters in a
// subtraction: the source is taken away from what is already there.
struct Sub {
  void operator()(Pixel32& d, Pixel32 s) const { d = SubSaturate(d, s); }
};

// Built by aggregate initialisation as {destination weights, source weights}, so the order of
// these two fields is part of the contract with the callers. Swapping them would still compile,
// since both have the same type. Weighted takes its pairs the other way round, source first.
struct Blend {
  Weights dst;
  Weights src;
  void operator()(Pixel32& d, Pixel32 s) const { d = Weighted(s, src, d, dst); }
};

// Source weight P = a (256 at a = 255), destination weight Q = 255 - a (256
// at a = 0): opaque copies the source, transparent keeps the destination.
struct Alpha {
  void operator()(Pixel32& d, Pixel32 s) const {
    const std::uint32_t a = s >> 24;
    // Each comparison contributes 1 or 0, which corrects the two ends without an if: a = 255 gives
    // p = 256 and q = 0, and a = 0 gives p = 0 and q = 256. In between nothing is added and the
    // weights sum to 255, for example p = 128 and q = 127 at a = 128.
    const std::uint32_t p = a + (a == 255);
    const std::uint32_t q = 255 - a + (a == 0);
    d = Weighted(s, UniformWeights(p), d, UniformWeights(q));
  }
};

// Holds a pointer, not the tables themselves, because rules are passed and stored by value. The
// tables must outlive every copy of the rule.
struct AlphaBlend {
  const AlphaBlendTables* t;
  void operator()(Pixel32& d, Pixel32 s) const {
    const std::uint32_t a = s >> 24;
    // The source alpha indexes both tables, so each needs entries 0 to 255. Only the source's
    // alpha selects the weights; the destination's top byte has no say in them.
    d = Weighted(s, WeightsOf(t->source[a]), d, WeightsOf(t->dest[a]));
  }
};

// Skips source pixels equal to the key (all 32 bits).
template <class Rule>
struct Keyed {
  // Read from the source surface once per call, when the rule is built, so the same key applies to
  // the whole blit.
  std::uint32_t key;
  Rule rule;
  void operator()(Pixel32& d, Pixel32 s) const {
    // A match returns without calling the rule, so the destination keeps all 32 bits. With key
    // 0x000000FF, s = 0xFF0000FF is no match, because its top byte differs.
    if (s != key) rule(d, s);
  }
};

// Skips source pixels whose red, green and blue equal the key.
template <class Rule>
struct KeyedRgb {
  // Compared as it stands, so it can match only if its top byte is zero.
  std::uint32_t key;
  Rule rule;
  void operator()(Pixel32& d, Pixel32 s) const {
    // The mask applies to the comparison only, and the rule still receives the full source pixel.
    // With key 0x000000FF, both 0x000000FF and 0xFF0000FF are skipped.
    if ((s & 0xFFFFFFu) != key) rule(d, s);
  }
};

// Turns a pixel rule into a row function. Both pointers refer to the left end of their spans even
// when mirroring; the reversal is done by indexing, so a caller must not move s to the last pixel.
template <bool kMirror, class Rule>
struct PixelRow {
  Rule rule;
  void operator()(Pixel32* d, const Pixel32* s, std::int32_t w) const {
    // With w = 4, the mirrored form reads s[3], s[2], s[1], s[0] into d[0] to d[3]. A width of
    // zero or less does nothing.
    for (std::int32_t i = 0; i < w; ++i) rule(d[i], kMirror ? s[w - 1 - i] : s[i]);
  }
};

// Common path of the rule-based blits. The rule is taken by value and copied into two row
// functions, so it should stay small and must not rely on being a single shared object.
template <bool kMirror, class Rule>
std::int32_t Draw(SurfaceImpl& dst, const Surface& src, std::int32_t x, std::int32_t y,
                  const Rect* srcRect, const Size* dstSize, const Rect* clip, Rule rule) {
  // The first row function follows kMirror, while the second reads left to right in both cases.
  // For a mirrored blit, pixels given to the second one therefore have to be in reversed order
  // already, or the row would come out unmirrored.
  return Run<kMirror>(dst, src, x, y, srcRect, dstSize, clip, PixelRow<kMirror, Rule>{rule},
                      PixelRow<false, Rule>{rule});
}

// The multipliers are constant for the call, so their combination with each alpha value is worked
// out once up front, and the pixel loop only looks it up.
template <bool kMirror>
std::int32_t DrawAlphaBlend(SurfaceImpl& dst, const Surface& src, std::int32_t x, std::int32_t y,
                            std::uint32_t dstMul, std::uint32_t srcMul, const Rect* srcRect,
                            const Size* dstSize, const Rect* clip) {
  // Lives on this stack frame, and the rule points at it. That holds because drawing finishes
  // before Draw returns; the rule must not be kept for later use. Being local, the tables are not
  // shared between calls.
  AlphaBlendTables tables;
  BuildAlphaBlendTables(dstMul, srcMul, tables);
  return Draw<kMirror>(dst, src, x, y, srcRect, dstSize, clip, AlphaBlend{&tables});
}

// Applies a one-argument rule to the destination's own pixels. Returns 1 without writing anything
// if ColorRect fails, and 0 otherwise, also when the rectangle holds no pixels.
template <class Rule>
std::int32_t DrawColor(SurfaceImpl& dst, const Rect* rect, Rule rule) {
  Rect r;
  // r may be used only after ColorRect succeeds, so this test has to come before the loops.
  if (!ColorRect(dst, rect, r)) return 1;
  // Right and bottom are exclusive: left = 2 and right = 5 changes columns 2, 3 and 4.
  for (std::int32_t y = r.top; y < r.bottom; ++y) {
    // Each row is found through the row table rather than by stepping a pointer, so the loop
    // assumes nothing about the distance between rows.
    Pixel32* row = dst.RowTable()[y];
    for (std::int32_t x = r.left; x < r.right; ++x) rule(row[x]);
  }
  return 0;
}

constexpr bool kNormal = false;
constexpr bool kMirrored = true;

}  // namespace

std::int32_t SurfaceImplPlain::BltKeyed(const Surface& src, std::int32_t x, std::int32_t y,
                                        const Rect* srcRect, const Size* dstSize,
                                        const Rect* clip) {
  // The empty braces create the stateless inner rule; Keyed is an aggregate, so the key has to
  // come first.
  return Draw<kNormal>(*this, src, x, y, srcRect, dstSize, clip, Keyed<Copy>{KeyOf(src), {}});
}

std::int32_t SurfaceImplPlain::Blt(const Surface& src, std::int32_t x, std::int32_t y,
                                   const Rect* srcRect, const Size* dstSize, const Rect* clip) {
  // An unmirrored copy needs no per-pixel decision, so whole rows go to MoveRow, and it serves as
  // both row functions.
  return Run<kNormal>(*this, src, x, y, srcRect, dstSize, clip, MoveRow{}, MoveRow{});
}

std::int32_t SurfaceImplPlain::BltKeyedHalf(const Surface& src, std::int32_t x, std::int32_t y,
                                            const Rect* srcRect, const Size* dstSize,
                                            const Rect* clip) {
  return Draw<kNormal>(*this, src, x, y, srcRect, dstSize, clip, Keyed<HalfRule>{KeyOf(src), {}});
}

std::int32_t SurfaceImplPlain::BltHalf(const Surface& src, std::int32_t x, std::int32_t y,
                                       const Rect* srcRect, const Size* dstSize, const Rect* clip) {
  return Draw<kNormal>(*this, src, x, y, srcRect, dstSize, clip, HalfRule{});
}

std::int32_t SurfaceImplPlain::BltKeyedBlend(const Surface& src, std::int32_t x, std::int32_t y,
                                             std::uint32_t dstMul, std::uint32_t srcMul,
                                             const Rect* srcRect, const Size* dstSize,
                                             const Rect* clip) {
  // The inner braces fill Blend in field order, destination weights first. The multipliers are
  // converted here, once per call, not for each pixel.
  return Draw<kNormal>(*this, src, x, y, srcRect, dstSize, clip,
                       Keyed<Blend>{KeyOf(src), {WeightsOf(dstMul), WeightsOf(srcMul)}});
}

std::int32_t SurfaceImplPlain::BltBlend(const Surface& src, std::int32_t x, std::int32_t y,
                                        std::uint32_t dstMul, std::uint32_t srcMul,
                                        const Rect* srcRect, const Size* dstSize,
                                        const Rect* clip) {
  return Draw<kNormal>(*this, src, x, y, srcRect, dstSize, clip,
                       Blend{WeightsOf(dstMul), WeightsOf(srcMul)});
}

std::int32_t SurfaceImplPlain::BltKeyedAdd(const Surface& src, std::int32_t x, std::int32_t y,
                                           const Rect* srcRect, const Size* dstSize,
                                           const Rect* clip) {
  return Draw<kNormal>(*this, src, x, y, srcRect, dstSize, clip, Keyed<Add>{KeyOf(src), {}});
}

std::int32_t SurfaceImplPlain::BltAdd(const Surface& src, std::int32_t x, std::int32_t y,
                                      const Rect* srcRect, const Size* dstSize, const Rect* clip) {
  return Draw<kNormal>(*this, src, x, y, srcRect, dstSize, clip, Add{});
}

std::int32_t SurfaceImplPlain::BltKeyedSub(const Surface& src, std::int32_t x, std::int32_t y,
                                           const Rect* srcRect, const Size* dstSize,
                                           const Rect* clip) {
  return Draw<kNormal>(*this, src, x, y, srcRect, dstSize, clip, Keyed<Sub>{KeyOf(src), {}});
}

std::int32_t SurfaceImplPlain::BltSub(const Surface& src, std::int32_t x, std::int32_t y,
                                      const Rect* srcRect, const Size* dstSize, const Rect* clip) {
  return Draw<kNormal>(*this, src, x, y, srcRect, dstSize, clip, Sub{});
}

std::int32_t SurfaceImplPlain::BltKeyedRgb(const Surface& src, std::int32_t x, std::int32_t y,
                                           const Rect* srcRect, const Size* dstSize,
                                           const Rect* clip) {
  // Pairs the 24-bit key test with the rule that clears the top byte. Drawn pixels end with a zero
  // top byte, while skipped ones keep the one they had.
  return Draw<kNormal>(*this, src, x, y, srcRect, dstSize, clip, KeyedRgb<Rgb>{KeyOf(src), {}});
}

std::int32_t SurfaceImplPlain::BltRgb(const Surface& src, std::int32_t x, std::int32_t y,
                                      const Rect* srcRect, const Size* dstSize, const Rect* clip) {
  return Draw<kNormal>(*this, src, x, y, srcRect, dstSize, clip, Rgb{});
}

std::int32_t SurfaceImplPlain::BltAlphaBlend(const Surface& src, std::int32_t x, std::int32_t y,
                                             std::uint32_t dstMul, std::uint32_t srcMul,
                                             const Rect* srcRect, const Size* dstSize,
                                             const Rect* clip) {
  return DrawAlphaBlend<kNormal>(*this, src, x, y, dstMul, srcMul, srcRect, dstSize, clip);
}

std::int32_t SurfaceImplPlain::BltAlpha(const Surface& src, std::int32_t x, std::int32_t y,
                                        const Rect* srcRect, const Size* dstSize,
                                        const Rect* clip) {
  // No multipliers and no tables: the weights come straight from each source pixel's alpha.
  return Draw<kNormal>(*this, src, x, y, srcRect, dstSize, clip, Alpha{});
}

std::int32_t SurfaceImplPlain::BltKeyedKeepAlpha(const Surface& src, std::int32_t x, std::int32_t y,
                                                 const Rect* srcRect, const Size* dstSize,
                                                 const Rect* clip) {
  // Uses the 32-bit key test, unlike BltKeyedRgb, so a source pixel with the key's colour but
  // another top byte is drawn.
  return Draw<kNormal>(*this, src, x, y, srcRect, dstSize, clip, Keyed<KeepAlpha>{KeyOf(src), {}});
}

std::int32_t SurfaceImplPlain::BltKeepAlpha(const Surface& src, std::int32_t x, std::int32_t y,
                                            const Rect* srcRect, const Size* dstSize,
                                            const Rect* clip) {
  return Draw<kNormal>(*this, src, x, y, srcRect, dstSize, clip, KeepAlpha{});
}

std::int32_t SurfaceImplPlain::BltKeyedMirror(const Surface& src, std::int32_t x, std::int32_t y,
                                              const Rect* srcRect, const Size* dstSize,
                                              const Rect* clip) {
  return Draw<kMirrored>(*this, src, x, y, srcRect, dstSize, clip, Keyed<Copy>{KeyOf(src), {}});
}

std::int32_t SurfaceImplPlain::BltMirror(const Surface& src, std::int32_t x, std::int32_t y,
                                         const Rect* srcRect, const Size* dstSize,
                                         const Rect* clip) {
  // Uses Copy through PixelRow instead of MoveRow as in Blt, because the pixels of a row have to
  // be reversed and PixelRow does that by index.
  return Draw<kMirrored>(*this, src, x, y, srcRect, dstSize, clip, Copy{});
}

std::int32_t SurfaceImplPlain::BltKeyedHalfMirror(const Surface& src, std::int32_t x,
                                                  std::int32_t y, const Rect* srcRect,
                                                  const Size* dstSize, const Rect* clip) {
  return Draw<kMirrored>(*this, src, x, y, srcRect, dstSize, clip, Keyed<HalfRule>{KeyOf(src), {}});
}

std::int32_t SurfaceImplPlain::BltHalfMirror(const Surface& src, std::int32_t x, std::int32_t y,
                                             const Rect* srcRect, const Size* dstSize,
                                             const Rect* clip) {
  return Draw<kMirrored>(*this, src, x, y, srcRect, dstSize, clip, HalfRule{});
}

std::int32_t SurfaceImplPlain::BltKeyedBlendMirror(const Surface& src, std::int32_t x,
                                                   std::int32_t y, std::uint32_t dstMul,
                                                   std::uint32_t srcMul, const Rect* srcRect,
                                                   const Size* dstSize, const Rect* clip) {
  // The same rule as BltKeyedBlend; only the template argument differs. A change to one of the two
  // rule expressions belongs in the other too.
  return Draw<kMirrored>(*this, src, x, y, srcRect, dstSize, clip,
                         Keyed<Blend>{KeyOf(src), {WeightsOf(dstMul), WeightsOf(srcMul)}});
}

std::int32_t SurfaceImplPlain::BltBlendMirror(const Surface& src, std::int32_t x, std::int32_t y,
                                              std::uint32_t dstMul, std::uint32_t srcMul,
                                              const Rect* srcRect, const Size* dstSize,
                                              const Rect* clip) {
  return Draw<kMirrored>(*this, src, x, y, srcRect, dstSize, clip,
                         Blend{WeightsOf(dstMul), WeightsOf(srcMul)});
}

std::int32_t SurfaceImplPlain::BltKeyedAddMirror(const Surface& src, std::int32_t x, std::int32_t y,
                                                 const Rect* srcRect, const Size* dstSize,
                                                 const Rect* clip) {
  return Draw<kMirrored>(*this, src, x, y, srcRect, dstSize, clip, Keyed<Add>{KeyOf(src), {}});
}

std::int32_t SurfaceImplPlain::BltAddMirror(const Surface& src, std::int32_t x, std::int32_t y,
                                            const Rect* srcRect, const Size* dstSize,
                                            const Rect* clip) {
  return Draw<kMirrored>(*this, src, x, y, srcRect, dstSize, clip, Add{});
}

std::int32_t SurfaceImplPlain::BltKeyedSubMirror(const Surface& src, std::int32_t x, std::int32_t y,
                                                 const Rect* srcRect, const Size* dstSize,
                                                 const Rect* clip) {
  return Draw<kMirrored>(*this, src, x, y, srcRect, dstSize, clip, Keyed<Sub>{KeyOf(src), {}});
}

std::int32_t SurfaceImplPlain::BltSubMirror(const Surface& src, std::int32_t x, std::int32_t y,
                                            const Rect* srcRect, const Size* dstSize,
                                            const Rect* clip) {
  return Draw<kMirrored>(*this, src, x, y, srcRect, dstSize, clip, Sub{});
}

std::int32_t SurfaceImplPlain::BltKeyedRgbMirror(const Surface& src, std::int32_t x, std::int32_t y,
                                                 const Rect* srcRect, const Size* dstSize,
                                                 const Rect* clip) {
  return Draw<kMirrored>(*this, src, x, y, srcRect, dstSize, clip, KeyedRgb<Rgb>{KeyOf(src), {}});
}

std::int32_t SurfaceImplPlain::BltRgbMirror(const Surface& src, std::int32_t x, std::int32_t y,
                                            const Rect* srcRect, const Size* dstSize,
                                            const Rect* clip) {
  return Draw<kMirrored>(*this, src, x, y, srcRect, dstSize, clip, Rgb{});
}

std::int32_t SurfaceImplPlain::BltAlphaBlendMirror(const Surface& src, std::int32_t x,
                                                   std::int32_t y, std::uint32_t dstMul,
                                                   std::uint32_t srcMul, const Rect* srcRect,
                                                   const Size* dstSize, const Rect* clip) {
  // kMirrored affects only the reading order; the tables are built exactly as for BltAlphaBlend.
  return DrawAlphaBlend<kMirrored>(*this, src, x, y, dstMul, srcMul, srcRect, dstSize, clip);
}

std::int32_t SurfaceImplPlain::BltAlphaMirror(const Surface& src, std::int32_t x, std::int32_t y,
                                              const Rect* srcRect, const Size* dstSize,
                                              const Rect* clip) {
  return Draw<kMirrored>(*this, src, x, y, srcRect, dstSize, clip, Alpha{});
}

std::int32_t SurfaceImplPlain::BltKeyedKeepAlphaMirror(const Surface& src, std::int32_t x,
                                                       std::int32_t y, const Rect* srcRect,
                                                       const Size* dstSize, const Rect* clip) {
  return Draw<kMirrored>(*this, src, x, y, srcRect, dstSize, clip,
                         Keyed<KeepAlpha>{KeyOf(src), {}});
}

std::int32_t SurfaceImplPlain::BltKeepAlphaMirror(const Surface& src, std::int32_t x,
                                                  std::int32_t y, const Rect* srcRect,
                                                  const Size* dstSize, const Rect* clip) {
  return Draw<kMirrored>(*this, src, x, y, srcRect, dstSize, clip, KeepAlpha{});
}

std::int32_t SurfaceImplPlain::AddColor(std::uint32_t color, const Rect* rect) {
  // The lambda captures the colour by value and uses all 32 bits of it, so the colour's top byte
  // goes into the sum as well.
  return DrawColor(*this, rect, [color](Pixel32& p) { p = AddSaturate(p, color); });
}

std::int32_t SurfaceImplPlain::SubColor(std::uint32_t color, const Rect* rect) {
  // The pixel is the first operand: the colour is subtracted from it, not the other way round.
  return DrawColor(*this, rect, [color](Pixel32& p) { p = SubSaturate(p, color); });
}

}  // namespace dusk
