/*
 * Supplies the pixel rules and row loops that SurfaceImplFamily needs to blit one 32-bit pixel at
 * a time, and instantiates the family over them. A blit may wrap its rule in a key test, then puts
 * it in a row object, which blit::Walk calls for each destination row. Rules take the destination
 * by reference, so a skipped pixel is simply never written. Colour passes reuse the same rules,
 * with a fixed colour as the source.
 */
#include "dusk/blit/surface_impl_plain.h"

#include "dusk/blit/alpha_blend_tables.h"
#include "dusk/blit/row_move.h"
#include "dusk/blit/surface_impl_family_inl.h"
#include "dusk/blit/word_math.h"

namespace dusk {
namespace {

using namespace blit;

// Pixel rules: rule(d, s) combines source pixel s into destination pixel d.

struct Copy {
  void operator()(Pixel32& d, Pixel32 s) const { d = s; }
};

struct Rgb {
  void operator()(Pixel32& d, Pixel32 s) const { d = s & 0xFFFFFFu; }
};

struct KeepAlpha {
  void operator()(Pixel32& d, Pixel32 s) const { d = (s & 0xFFFFFFu) | (d & 0xFF000000u); }
};

struct HalfRule {
  void operator()(Pixel32& d, Pixel32 s) const { d = Half(s, d); }
};

struct Add {
  void operator()(Pixel32& d, Pixel32 s) const { d = AddSaturate(s, d); }
};

struct Sub {
  void operator()(Pixel32& d, Pixel32 s) const { d = SubSaturate(d, s); }
};

// Weighted in the family fills this by position, destination weights first; swapping the fields
// would still compile but exchange the weights.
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
    // For a = 128 this gives p = 128 and q = 127; for a = 255, p = 256 and q = 0.
    const std::uint32_t p = a + (a == 255);
    const std::uint32_t q = 255 - a + (a == 0);
    d = Weighted(s, UniformWeights(p), d, UniformWeights(q));
  }
};

struct AlphaBlend {
  // Borrowed from DrawAlphaBlend's stack frame, so the rule must not outlive that call.
  const AlphaBlendTables* t;
  void operator()(Pixel32& d, Pixel32 s) const {
    const std::uint32_t a = s >> 24;
    d = Weighted(s, WeightsOf(t->source[a]), d, WeightsOf(t->dest[a]));
  }
};

// Skips source pixels equal to the key (all 32 bits).
template <class Rule>
struct Keyed {
  std::uint32_t key;
  Rule rule;
  void operator()(Pixel32& d, Pixel32 s) const {
    if (s != key) rule(d, s);
  }
};

// Skips source pixels whose red, green and blue equal the key.
template <class Rule>
struct KeyedRgb {
  std::uint32_t key;
  Rule rule;
  void operator()(Pixel32& d, Pixel32 s) const {
    if ((s & 0xFFFFFFu) != key) rule(d, s);
  }
};

template <bool kMirror, class Rule>
struct PixelRow {
  Rule rule;
  void operator()(Pixel32* d, const Pixel32* s, std::int32_t w) const {
    // s is the leftmost source pixel even when mirrored: with w = 4, d[0] reads s[3].
    for (std::int32_t i = 0; i < w; ++i) rule(d[i], kMirror ? s[w - 1 - i] : s[i]);
  }
};

template <class Rule>
struct PixelSteppedRow {
  Rule rule;
  void operator()(Pixel32* d, const Pixel32* s, const std::int32_t* cols, std::int32_t n) const {
    // Mirroring is already in the order of cols, and stretching repeats entries.
    for (std::int32_t i = 0; i < n; ++i) rule(d[i], s[cols[i]]);
  }
};

}  // namespace

// Outside the unnamed namespace because the header forward-declares it for the extern template.
struct PlainRules {
  static constexpr Copy kCopy{};
  static constexpr Rgb kRgb{};
  static constexpr KeepAlpha kKeepAlpha{};
  static constexpr HalfRule kHalf{};
  static constexpr Add kAdd{};
  static constexpr Sub kSub{};
  static constexpr Alpha kAlpha{};
  using Blend = dusk::Blend;
  using AlphaBlend = dusk::AlphaBlend;
  template <class Rule>
  using Keyed = dusk::Keyed<Rule>;
  template <class Rule>
  using KeyedRgb = dusk::KeyedRgb<Rule>;
  template <bool kMirror, class Rule>
  using Row = PixelRow<kMirror, Rule>;
  template <class Rule>
  using Stepped = PixelSteppedRow<Rule>;
  static constexpr blit::PortableMoveRow kMove{};

  // The qualifier matters: unqualified, the name would find this member and recurse.
  static Weights WeightsOf(std::uint32_t m) { return blit::WeightsOf(m); }
  template <class Rule>
  static void ColorRow(Pixel32* d, std::int32_t w, std::uint32_t color, Rule rule) {
    for (std::int32_t i = 0; i < w; ++i) rule(d[i], color);
  }
  static void Finish() {}
};

// Must follow the complete PlainRules; other files link to this instantiation.
template class SurfaceImplFamily<PlainRules>;

}  // namespace dusk
