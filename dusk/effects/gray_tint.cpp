/*
 * Turns pixels gray and scales the gray level by one multiplier per channel, a row at a time. A
 * row function first lets a vector step take a prefix of whole registers, then finishes from the
 * returned index with the one-pixel rule of GrayTint, so a row of any width needs no padding.
 * TintRect clips its rectangle and passes each row to TintRow, while GrayRow and TintGrayRow split
 * the same work in two, with one byte per pixel between them.
 */
#include "dusk/effects/gray_tint.h"

#include "dusk/effects/gray_rows.h"
#include "dusk/platform/cpu.h"
#include "dusk/platform/simd_forms_here.h"

namespace dusk {
namespace {

#if defined(DUSK_SIMD_SSE2)
// TintRect's rows in place have the portable and the SSE2 form.
bool BuiltInPlace(SimdTarget form) {
  return form == SimdTarget::kPortable || form == SimdTarget::kSse2;
}
#endif

// The vector steps of form, null for the portable one.
const GrayRowSteps* StepsOf(SimdTarget form) {
  switch (form) {
#if defined(DUSK_SIMD_MMX)
    case SimdTarget::kMmx:
      return &mmx::kGrayRowSteps;
#endif
#if defined(DUSK_SIMD_SSE2)
    case SimdTarget::kSse2:
      return &sse2::kGrayRowSteps;
#endif
#if defined(DUSK_SIMD_AVX2)
    case SimdTarget::kAvx2:
      return &avx2::kGrayRowSteps;
#endif
    default:
      return nullptr;
  }
}

// The largest product in a lane is 256 x 255 = 65280, which fits unsigned 16 bits; 300 x 255 =
// 76500 would lose its top bit.
bool FitsLanes(GrayTint tint) { return tint.red <= 256 && tint.green <= 256 && tint.blue <= 256; }

}  // namespace

void TintRow(Pixel32* row, std::int32_t count, GrayTint tint) {
  std::int32_t i = 0;
#if defined(DUSK_SIMD_SSE2)
  // Multipliers above 256 lie outside the contract; the word-wide rule keeps
  // its own results for them, which 16-bit lanes could not.
  static const bool vector = BestSimdOf(BuiltInPlace) == SimdTarget::kSse2;
  if (vector && FitsLanes(tint)) i = sse2::TintRow(row, count, tint);
#endif
  for (; i < count; ++i) tint(row + i, row + i);
}

std::int32_t TintRect(Surface& surface, GrayTint tint, const Rect* rect) {
  SurfaceImpl* impl = surface.GetImpl();
  if (impl == nullptr) return 0;
  Rect r = impl->ClipToSize(rect);
  if (r.IsEmpty()) return 0;
  Pixel32* const* rows = impl->RowTable();
  for (std::int32_t y = r.top; y < r.bottom; ++y) TintRow(rows[y] + r.left, r.right - r.left, tint);
  return 0;
}

bool HasTintForm(SimdTarget form) { return SimdFormHere(form) && SimdSupported(form); }

SimdTarget BestTintForm() {
  static const SimdTarget best = BestSimdOf(SimdFormHere);
  return best;
}

void GrayRow(const Pixel32* src, std::int32_t count, std::uint8_t* gray, SimdTarget form) {
  std::int32_t i = 0;
  // Without vector steps i stays 0 and the loop below does the whole row.
  if (const GrayRowSteps* steps = StepsOf(form)) i = steps->gray(src, count, gray);
  for (; i < count; ++i) gray[i] = static_cast<std::uint8_t>(GrayTint::GrayLevel(src[i]));
}

void TintGrayRow(const std::uint8_t* gray, std::int32_t count, GrayTint tint, std::uint8_t* bgr,
                 SimdTarget form) {
  std::int32_t i = 0;
  const GrayRowSteps* steps = StepsOf(form);
  if (steps != nullptr && FitsLanes(tint)) i = steps->tint(gray, count, tint, bgr);
  for (; i < count; ++i) {
    const Pixel32 p = tint.OfGray(gray[i]);
    // OfGray gives 0x00RRGGBB, so the low byte, blue, goes first.
    bgr[3 * i] = static_cast<std::uint8_t>(p);
    bgr[3 * i + 1] = static_cast<std::uint8_t>(p >> 8);
    bgr[3 * i + 2] = static_cast<std::uint8_t>(p >> 16);
  }
}

}  // namespace dusk
