// Helpers of the blit tests: surfaces filled with chosen pixels, and the
// variant under test constructed directly.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <ostream>
#include <vector>

#include "dusk/blit/blit.h"

namespace dusk::testing {

enum class Variant { kPlain, kPacked, kPackedAvx2 };

// The variants this build has and this processor runs; the packed one is
// built for x86, in its own form (SSE2 or MMX) and, where it runs, AVX2.
inline std::vector<Variant> Variants() {
  std::vector<Variant> variants{Variant::kPlain};
#if defined(__MMX__)
  variants.push_back(Variant::kPacked);
#endif
  if (HasPackedForm(SimdTarget::kAvx2)) variants.push_back(Variant::kPackedAvx2);
  return variants;
}

inline std::unique_ptr<SurfaceImpl> MakeImpl(Variant v) {
  if (v == Variant::kPackedAvx2) return CreatePackedSurfaceImpl(SimdTarget::kAvx2);
#if defined(__MMX__)
  if (v == Variant::kPacked) return std::make_unique<SurfaceImplMmx>();
#endif
  return std::make_unique<SurfaceImplPlain>();
}

inline const char* VariantName(Variant v) {
  return v == Variant::kPlain ? "Plain" : v == Variant::kPacked ? "Packed" : "PackedAvx2";
}
inline void PrintTo(Variant v, std::ostream* os) { *os << VariantName(v); }

// Fills an already created surface, row by row.
inline void Fill(SurfaceImpl& s, const std::vector<Pixel32>& pixels) {
  std::int32_t w = 0;
  std::int32_t h = 0;
  s.GetSize(w, h);
  for (std::int32_t i = 0; i < w * h && i < std::int32_t(pixels.size()); ++i) {
    s.GetPixels()[i] = pixels[i];
  }
}

inline void Make(SurfaceImpl& s, std::int32_t w, std::int32_t h,
                 const std::vector<Pixel32>& pixels = {}) {
  ASSERT_EQ(s.Create(w, h), 0) << w << " x " << h;
  Fill(s, pixels);
}

inline void Make(Surface& s, std::int32_t w, std::int32_t h,
                 const std::vector<Pixel32>& pixels = {}) {
  Make(*s.GetImpl(), w, h, pixels);
}

inline std::vector<Pixel32> PixelsOf(const SurfaceImpl& s) {
  std::int32_t w = 0;
  std::int32_t h = 0;
  s.GetSize(w, h);
  return std::vector<Pixel32>(s.GetPixels(), s.GetPixels() + std::size_t(w) * h);
}

inline std::vector<Pixel32> Row(const SurfaceImpl& s, std::int32_t y) {
  std::int32_t w = 0;
  std::int32_t h = 0;
  s.GetSize(w, h);
  return std::vector<Pixel32>(s.RowTable()[y], s.RowTable()[y] + w);
}

inline std::vector<Pixel32> Column(const SurfaceImpl& s, std::int32_t x) {
  std::int32_t w = 0;
  std::int32_t h = 0;
  s.GetSize(w, h);
  std::vector<Pixel32> out;
  for (std::int32_t y = 0; y < h; ++y) out.push_back(s.GetPixel(x, y));
  return out;
}

// Every blit of the family that takes a source rectangle, a stretch size
// and a clip (and BltAuto, built on them), and every one that takes two
// multipliers besides, in the family's order: for the tests that call them
// all.
using BlitOp = std::int32_t (SurfaceImpl::*)(const Surface&, std::int32_t, std::int32_t,
                                             const Rect*, const Size*, const Rect*);
using BlendBlitOp = std::int32_t (SurfaceImpl::*)(const Surface&, std::int32_t, std::int32_t,
                                                  std::uint32_t, std::uint32_t, const Rect*,
                                                  const Size*, const Rect*);

// The entries of a shape's table: the blits of that shape, and nothing for
// the other's.
#define DUSK_TEST_PLAIN_OP_Plain(name) &SurfaceImpl::name,
#define DUSK_TEST_PLAIN_OP_Weighted(name)
#define DUSK_TEST_WEIGHTED_OP_Plain(name)
#define DUSK_TEST_WEIGHTED_OP_Weighted(name) &SurfaceImpl::name,
#define DUSK_TEST_PLAIN_OP(name, shape, ...) DUSK_TEST_PLAIN_OP_##shape(name)
#define DUSK_TEST_WEIGHTED_OP(name, shape, ...) DUSK_TEST_WEIGHTED_OP_##shape(name)

inline const BlitOp kBlitOps[] = {DUSK_BLIT_FAMILY(DUSK_TEST_PLAIN_OP) & SurfaceImpl::BltAuto};
inline const BlendBlitOp kBlendBlitOps[] = {DUSK_BLIT_FAMILY(DUSK_TEST_WEIGHTED_OP)};

#undef DUSK_TEST_WEIGHTED_OP
#undef DUSK_TEST_PLAIN_OP
#undef DUSK_TEST_WEIGHTED_OP_Weighted
#undef DUSK_TEST_WEIGHTED_OP_Plain
#undef DUSK_TEST_PLAIN_OP_Weighted
#undef DUSK_TEST_PLAIN_OP_Plain

}  // namespace dusk::testing
