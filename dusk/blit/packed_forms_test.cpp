// The two forms of the packed family, MMX (two pixels a register) and SSE2
// (four), give the same rows for every rule. The SSE2 form is the one the
// differential test holds against the portable family, so this carries its
// results over to the MMX form that 32-bit x86 builds use.
#include <gtest/gtest.h>

#if defined(__SSE2__)
#include <random>
#include <vector>

#include "dusk/blit/packed_rules.h"
#include "dusk/platform/vec_mmx.h"
#include "dusk/platform/vec_sse2.h"

namespace dusk::packed {
namespace {

using mmx::Vec64;
using sse2::Vec128;

using Row = std::vector<Pixel32>;

// The same rule in both forms, run over the same row.
template <template <class> class MakeRule>
void ExpectFormsAgree(const char* name) {
  // The generator starts anew in every call, so each rule is tried on the same rows.
  std::mt19937 gen(7);
  const std::uint32_t key = 0x00123456u;
  for (std::int32_t w = 1; w <= 19; ++w) {
    Row s(w), d(w);
    for (std::int32_t i = 0; i < w; ++i) {
      const std::uint32_t r = gen();
      // Mixes exact keys, key colours with alpha 255 and arbitrary pixels, so keyed rules meet
      // both kept and skipped pixels within one register.
      s[i] = (r % 5 == 0) ? key : (r % 7 == 0 ? key | 0xFF000000u : gen());
      // Some pixels get alpha 0 or 255 afterwards, keys included: r = 55 first gives the key,
      // then, being odd, alpha 255, and so no longer the exact key.
      if (r % 11 == 0) s[i] = (s[i] & 0x00FFFFFFu) | (r % 2 ? 0xFF000000u : 0u);
      d[i] = gen();
    }
    for (bool mirror : {false, true}) {
      Row narrow = d;
      Row wide = d;
      // The argument v only carries the register type. Both runs start from their own copy of d,
      // since the rule reads the destination as well as writing it.
      auto run = [&](auto v, Row& out) {
        using V = decltype(v);
        auto rule = MakeRule<V>::Make(key);
        if (mirror) {
          PackedRow<true, V, decltype(rule)>{rule}(out.data(), s.data(), w);
        } else {
          PackedRow<false, V, decltype(rule)>{rule}(out.data(), s.data(), w);
        }
        // MMX registers share their state with the x87 unit, so Finish comes after the row and
        // before any other work.
        V::Finish();
      };
      run(Vec64{}, narrow);
      run(Vec128{}, wide);
      ASSERT_EQ(narrow, wide) << name << " width " << w << " mirror " << mirror;
    }
  }
}

const blit::AlphaBlendTables& Tables() {
  // Built once and kept for the whole run, because the AlphaBlend rule holds only a pointer to the
  // tables.
  static const blit::AlphaBlendTables t = [] {
    blit::AlphaBlendTables tables;
    blit::BuildAlphaBlendTables(0x30A0F0u, 0xC05010u, tables);
    return tables;
  }();
  return t;
}

// Each of these wrappers offers Make(key) for a register type, so ExpectFormsAgree can build one
// rule in both forms. Rules without a key ignore the argument.
template <class V>
struct MakeKeyedCopy {
  static auto Make(std::uint32_t key) { return Keyed<V, Copy<V>>{key, {}}; }
};
template <class V>
struct MakeKeyedRgb {
  static auto Make(std::uint32_t key) { return KeyedRgb<V, Rgb<V>>{key, {}}; }
};
template <class V>
struct MakeKeyedKeepAlpha {
  static auto Make(std::uint32_t key) { return Keyed<V, KeepAlpha<V>>{key, {}}; }
};
template <class V>
struct MakeKeyedHalf {
  static auto Make(std::uint32_t key) { return Keyed<V, HalfRule<V>>{key, {}}; }
};
template <class V>
struct MakeAdd {
  static auto Make(std::uint32_t) { return Add<V>{}; }
};
template <class V>
struct MakeKeyedSub {
  static auto Make(std::uint32_t key) { return Keyed<V, Sub<V>>{key, {}}; }
};
template <class V>
struct MakeKeyedBlend {
  static auto Make(std::uint32_t key) {
    // The weights differ from byte to byte and include 0, 1 and 255, so swapped lanes or a wrong
    // extreme would show.
    return Keyed<V, Blend<V>>{key, {WeightsOf<V>(0x80FF0140u), WeightsOf<V>(0x4000FFC0u)}};
  }
};
template <class V>
struct MakeAlpha {
  static auto Make(std::uint32_t) { return Alpha<V>{}; }
};
template <class V>
struct MakeAlphaBlend {
  static auto Make(std::uint32_t) { return AlphaBlend<V>{&Tables()}; }
};

TEST(PackedFormsTest, MmxAndSse2RowsAgree) {
  ExpectFormsAgree<MakeKeyedCopy>("keyed copy");
  ExpectFormsAgree<MakeKeyedRgb>("keyed rgb");
  ExpectFormsAgree<MakeKeyedKeepAlpha>("keyed keep alpha");
  ExpectFormsAgree<MakeKeyedHalf>("keyed half");
  ExpectFormsAgree<MakeAdd>("add");
  ExpectFormsAgree<MakeKeyedSub>("keyed sub");
  ExpectFormsAgree<MakeKeyedBlend>("keyed blend");
  ExpectFormsAgree<MakeAlpha>("alpha");
  ExpectFormsAgree<MakeAlphaBlend>("alpha blend");
}

TEST(PackedFormsTest, ColorRowsAgree) {
  for (std::int32_t w = 1; w <= 9; ++w) {
    Row a(w), b(w);
    // The product wraps at 32 bits, giving varied pixels: 0x80F01008, then 0x01E02010. Some bytes
    // lie above those of the colour and some below, so both sides of the saturation are reached.
    for (std::int32_t i = 0; i < w; ++i) a[i] = b[i] = 0x80F01008u * Pixel32(i + 1);
    ColorRow<Vec64>(a.data(), w, 0x40102030u, Sub<Vec64>{});
    Vec64::Finish();
    ColorRow<Vec128>(b.data(), w, 0x40102030u, Sub<Vec128>{});
    ASSERT_EQ(a, b) << "width " << w;
  }
}

}  // namespace
}  // namespace dusk::packed
#endif  // defined(__SSE2__)
