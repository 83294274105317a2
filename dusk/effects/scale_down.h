/// \file
/// Scaling down by area averaging: every pixel of the smaller picture is the
/// exact average of the part of the larger one it covers.
#pragma once

#include <cstdint>

#include "dusk/base/types.h"
#include "dusk/surface/surface.h"

namespace dusk {

/// Draws \p srcRect of \p src (null: the whole surface) scaled down into
/// \p dstRect of \p dst, each destination pixel the average of the source
/// area it covers, in exact integer arithmetic.
///
/// Along an axis scaled from S source pixels to D destination pixels, source
/// pixel i covers [i x D, (i + 1) x D) and destination pixel j covers
/// [j x S, (j + 1) x S), in units of 1 / (S x D) of the span; the weight of
/// source pixel i in destination pixel j is the length of their overlap, so
/// the weights of a destination pixel add up to S. A destination pixel of
/// the two-dimensional scale from Sx x Sy to Dx x Dy takes the products of
/// the two axes' weights, which add up to T = Sx x Sy, and each channel,
/// alpha included, is (sum of weight x channel + T / 2) / T, rounded down:
/// the nearest value, halves up. The sums are held in 64 bits, which no
/// surface the surface rule allows can overflow. A side that is not scaled
/// (D = S) copies that axis; the same sizes copy the pixels.
///
/// Returns 0 when drawn; -2, drawing nothing, when either surface is empty,
/// \p srcRect or \p dstRect is empty or does not lie wholly inside its
/// surface, or a side of \p dstRect is larger than that of the source part
/// (scaling up is not done); 3, drawing nothing, when the row buffers cannot
/// be had. \p src and \p dst must be different surfaces.
[[nodiscard]] std::int32_t ScaleDownArea(Surface& dst, const Rect& dstRect, const Surface& src,
                                         const Rect* srcRect = nullptr);

}  // namespace dusk
