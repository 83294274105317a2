/// \file
/// The blit family of SurfaceImpl written once, as lists that each place
/// needing the family expands with a macro of its own: SurfaceImpl's pure
/// virtuals, SurfaceImplFamily's overrides and their definitions, the
/// forwarders of the Surface handle and the tests' tables of operations.
/// Adding an operation is an entry here and its rule in each family's rules.
#pragma once

// The lists are tables aligned by hand, which the formatter would undo.
// clang-format off

// The parameters of a blit of each shape, the same with the handle's
// defaults (srcRect, dstSize and clip null), and the arguments that pass them
// on; each place pastes them from a list entry's shape.
/// \cond
#define DUSK_BLIT_PARAMS_Plain                                                               \
  const Surface& src, std::int32_t x, std::int32_t y, const Rect* srcRect, const Size* dstSize, \
      const Rect* clip
#define DUSK_BLIT_PARAMS_Weighted                                                          \
  const Surface& src, std::int32_t x, std::int32_t y, std::uint32_t dstMul,                 \
      std::uint32_t srcMul, const Rect* srcRect, const Size* dstSize, const Rect* clip
#define DUSK_BLIT_DEFAULTED_PARAMS_Plain                                             \
  const Surface& src, std::int32_t x, std::int32_t y, const Rect* srcRect = nullptr, \
      const Size* dstSize = nullptr, const Rect* clip = nullptr
#define DUSK_BLIT_DEFAULTED_PARAMS_Weighted                                               \
  const Surface& src, std::int32_t x, std::int32_t y, std::uint32_t dstMul,               \
      std::uint32_t srcMul, const Rect* srcRect = nullptr, const Size* dstSize = nullptr, \
      const Rect* clip = nullptr
#define DUSK_BLIT_ARGS_Plain src, x, y, srcRect, dstSize, clip
#define DUSK_BLIT_ARGS_Weighted src, x, y, dstMul, srcMul, srcRect, dstSize, clip
/// \endcond

/// The blit family, in the fixed order of SurfaceImpl's virtual operations
/// (they follow Load). The sixteen ways of combining a source pixel with a
/// destination pixel, then the same sixteen reading the source mirrored.
/// The order is SurfaceImpl's table of virtual functions: an entry added or
/// moved shifts every virtual operation after it.
///
/// Each entry is X(name, shape, mirror, key, rule, made, handle):
/// - shape: Plain takes (src, x, y, srcRect, dstSize, clip), Weighted
///   (src, x, y, dstMul, srcMul, srcRect, dstSize, clip), as ISurface
///   describes them.
/// - mirror: Normal, or Mirrored: every source row read from its right end
///   to its left, so the source's rightmost column lands at x. Stretched,
///   the mirrored forms start half a source pixel in (\ref sampling gives
///   the rule), and beyond twice the source's width (height) the last
///   destination pixels repeat the rectangle's leftmost column (bottom row).
/// - key: Unkeyed; Keyed leaves the destination pixel unchanged where s
///   equals K, all 32 bits compared; KeyedRgb where the source's red, green
///   and blue equal K's, so a key skips pixels of any alpha.
/// - rule: the pixel rule each family's rules give: for a Plain shape the
///   rule object (Copy: kCopy), for a Weighted one the rule type (Blend),
///   made from the two multipliers' weights. Move is Copy whose unscaled
///   rows move as memmove moves them.
/// - made: Ruled, defined from the key and the rule; Own, defined by the
///   family's Draw member of that rule (DrawMove, DrawAlphaBlend), for a
///   rule that needs more than a rule object: Blt's row move, AlphaBlend's
///   tables.
/// - handle: Contract, also a virtual of ISurface that Surface overrides;
///   Forward, forwarded by Surface without being virtual.
///
/// In the rules s is the source pixel, d the destination pixel, K the
/// source's colour key, and a channel is red, green or blue. Every blit
/// returns 0, whether or not anything was drawn.
///
/// | operation | rule |
/// |---|---|
/// | BltKeyed | r = s, all 32 bits, where s != K. |
/// | Blt | r = s, all 32 bits. Unscaled onto itself, each row moves as memmove moves it, top row first (other blits of a surface onto itself with overlapping areas give results that depend on the variant). |
/// | BltKeyedHalf | The average where s != K: floor((s + d) / 2) per channel, alpha s AND d. |
/// | BltHalf | The average: floor((s + d) / 2) per channel, alpha s AND d. |
/// | BltKeyedBlend | The weighted blend where s != K: min(255, floor(s x srcMul / 256) + floor(d x dstMul / 256)) per channel with the multipliers' bytes; alpha 0 (SurfaceImplMmx blends the alpha bytes too, which gives 0 for multipliers 0x00RRGGBB). |
/// | BltBlend | The weighted blend of BltKeyedBlend for every pixel. |
/// | BltKeyedAdd | The saturating sum where s != K: min(255, s + d) per channel; alpha (s + d) mod 256 in SurfaceImplPlain, min(255, s + d) in SurfaceImplMmx. |
/// | BltAdd | The saturating sum of BltKeyedAdd for every pixel. |
/// | BltKeyedSub | The saturating difference where s != K: max(0, d - s) per channel; alpha (d - s) mod 256 in SurfaceImplPlain, max(0, d - s) in SurfaceImplMmx. |
/// | BltSub | The saturating difference of BltKeyedSub for every pixel. |
/// | BltKeyedRgb | r = s AND 0xFFFFFF (alpha 0) where the source's red, green and blue differ from K's. |
/// | BltRgb | r = s AND 0xFFFFFF: red, green and blue copied, alpha 0. |
/// | BltAlphaBlend | The blend by source alpha of ISurface::BltAlphaBlend; alpha 0. |
/// | BltAlpha | The source over the destination by source alpha (ISurface::BltAlpha): per channel floor(s x P / 256) + floor(d x Q / 256) with P = a (256 at a = 255) and Q = 255 - a (SurfaceImplPlain) or 256 - a (SurfaceImplMmx), Q = 256 at a = 0; alpha 0. |
/// | BltKeyedKeepAlpha | Red, green and blue of s where s != K; the destination's alpha stays. |
/// | BltKeepAlpha | Red, green and blue of s; the destination's alpha stays. |
/// | BltKeyedMirror ... BltKeepAlphaMirror | The sixteen above in the same order, each as the operation without "Mirror" in its name, reading the source mirrored. |
#define DUSK_BLIT_FAMILY(X)                                                      \
  X(BltKeyed,                Plain,    Normal,   Keyed,    Copy,       Ruled, Contract) \
  X(Blt,                     Plain,    Normal,   Unkeyed,  Move,       Own,   Contract) \
  X(BltKeyedHalf,            Plain,    Normal,   Keyed,    Half,       Ruled, Forward)  \
  X(BltHalf,                 Plain,    Normal,   Unkeyed,  Half,       Ruled, Forward)  \
  X(BltKeyedBlend,           Weighted, Normal,   Keyed,    Blend,      Ruled, Contract) \
  X(BltBlend,                Weighted, Normal,   Unkeyed,  Blend,      Ruled, Contract) \
  X(BltKeyedAdd,             Plain,    Normal,   Keyed,    Add,        Ruled, Forward)  \
  X(BltAdd,                  Plain,    Normal,   Unkeyed,  Add,        Ruled, Forward)  \
  X(BltKeyedSub,             Plain,    Normal,   Keyed,    Sub,        Ruled, Forward)  \
  X(BltSub,                  Plain,    Normal,   Unkeyed,  Sub,        Ruled, Forward)  \
  X(BltKeyedRgb,             Plain,    Normal,   KeyedRgb, Rgb,        Ruled, Forward)  \
  X(BltRgb,                  Plain,    Normal,   Unkeyed,  Rgb,        Ruled, Forward)  \
  X(BltAlphaBlend,           Weighted, Normal,   Unkeyed,  AlphaBlend, Own,   Contract) \
  X(BltAlpha,                Plain,    Normal,   Unkeyed,  Alpha,      Ruled, Contract) \
  X(BltKeyedKeepAlpha,       Plain,    Normal,   Keyed,    KeepAlpha,  Ruled, Forward)  \
  X(BltKeepAlpha,            Plain,    Normal,   Unkeyed,  KeepAlpha,  Ruled, Forward)  \
  X(BltKeyedMirror,          Plain,    Mirrored, Keyed,    Copy,       Ruled, Forward)  \
  X(BltMirror,               Plain,    Mirrored, Unkeyed,  Copy,       Ruled, Forward)  \
  X(BltKeyedHalfMirror,      Plain,    Mirrored, Keyed,    Half,       Ruled, Forward)  \
  X(BltHalfMirror,           Plain,    Mirrored, Unkeyed,  Half,       Ruled, Forward)  \
  X(BltKeyedBlendMirror,     Weighted, Mirrored, Keyed,    Blend,      Ruled, Forward)  \
  X(BltBlendMirror,          Weighted, Mirrored, Unkeyed,  Blend,      Ruled, Forward)  \
  X(BltKeyedAddMirror,       Plain,    Mirrored, Keyed,    Add,        Ruled, Forward)  \
  X(BltAddMirror,            Plain,    Mirrored, Unkeyed,  Add,        Ruled, Forward)  \
  X(BltKeyedSubMirror,       Plain,    Mirrored, Keyed,    Sub,        Ruled, Forward)  \
  X(BltSubMirror,            Plain,    Mirrored, Unkeyed,  Sub,        Ruled, Forward)  \
  X(BltKeyedRgbMirror,       Plain,    Mirrored, KeyedRgb, Rgb,        Ruled, Forward)  \
  X(BltRgbMirror,            Plain,    Mirrored, Unkeyed,  Rgb,        Ruled, Forward)  \
  X(BltAlphaBlendMirror,     Weighted, Mirrored, Unkeyed,  AlphaBlend, Own,   Forward)  \
  X(BltAlphaMirror,          Plain,    Mirrored, Unkeyed,  Alpha,      Ruled, Forward)  \
  X(BltKeyedKeepAlphaMirror, Plain,    Mirrored, Keyed,    KeepAlpha,  Ruled, Forward)  \
  X(BltKeepAlphaMirror,      Plain,    Mirrored, Unkeyed,  KeepAlpha,  Ruled, Forward)

/// The colour passes of the family, in their fixed order among SurfaceImpl's
/// virtual operations (they follow BltDisplaced). Each entry is X(name,
/// rule): the pass combines \p color into every pixel of \p rect (cut to the
/// surface; null: the whole surface) with the rule, \p color as the source.
/// 0; 1 and nothing changed when the rectangle is empty (also one whose
/// left exceeds its right).
///
/// | operation | rule |
/// |---|---|
/// | AddColor | min(255, p + color) per channel; alpha (p + color) mod 256 in SurfaceImplPlain, saturated in SurfaceImplMmx. |
/// | SubColor | max(0, p - color) per channel; alpha (p - color) mod 256 in SurfaceImplPlain, saturated in SurfaceImplMmx. |
#define DUSK_COLOR_PASSES(X) \
  X(AddColor, Add)           \
  X(SubColor, Sub)
// clang-format on
