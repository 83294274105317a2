// The frame every source-to-destination blit shares: clip, then visit the
// destination pixels of BltState row by row, each paired with its source
// pixel. A blit supplies only how it combines a row of pixels.
#pragma once

#include <algorithm>
#include <cstdint>

#include "dusk/surface/surface.h"

namespace dusk::blit {

// Unscaled rows: row(d, s, w) gets the destination span and the leftmost
// pixel of the source span (both w pixels); a mirrored row reads s[w - 1 - i]
// for d[i]. Stepped rows: span(d, sRow, cols, n) combines d[i] with
// sRow[cols[i]], reading each source pixel as it combines it. The columns
// are the same for every row, so they are stepped once per blit where the
// destination is at most kColumns wide (per row, kColumns at a time, where
// it is wider), and a span gathers its pixels straight into its registers.
//
// Mirrored stepping wider than twice the source steps one column past the
// rectangle's left end (and one row past its bottom); those positions repeat
// the rectangle's leftmost column (bottom row), so nothing outside it is read.
template <bool kMirror, class Row, class Span>
void Walk(SurfaceImpl& dst, const SurfaceImpl& src, const Row& row, const Span& span) {
  const BltState& st = dst.GetBltState();
  const Rect& s = st.srcRect;
  const Rect& d = st.dstRect;
  Pixel32* const* dRows = dst.RowTable();
  Pixel32* const* sRows = src.RowTable();
  const std::int32_t w = d.right - d.left;
  if (st.unscaled) {
    for (std::int32_t y = d.top; y < d.bottom; ++y) {
      row(dRows[y] + d.left, sRows[s.top + (y - d.top)] + s.left, w);
    }
    return;
  }
  // The column stepping, local to each instantiation: files built with wider
  // instruction flags instantiate Walk with their own rows.
  std::int32_t sx = 0;
  std::int32_t h = 0;
  const auto restart = [&] {
    sx = kMirror ? s.right : s.left;
    h = st.xError;
  };
  const auto next = [&](std::int32_t* out, std::int32_t n) {
    for (std::int32_t i = 0; i < n; ++i) {
      if constexpr (kMirror) {
        out[i] = std::max(sx - 1, s.left);
        sx -= st.xStep;
      } else {
        out[i] = sx;
        sx += st.xStep;
      }
      h += st.xFraction;
      if (h >= 0) {
        sx += kMirror ? -1 : 1;
        h -= st.xDenominator;
      }
    }
  };
  constexpr std::int32_t kColumns = 2048;
  std::int32_t cols[kColumns];
  const bool once = w <= kColumns;
  if (once) {
    restart();
    next(cols, w);
  }
  const std::int32_t lastRow = s.bottom - 1;
  std::int32_t sy = s.top;
  std::int32_t v = st.yError;
  for (std::int32_t y = d.top; y < d.bottom; ++y) {
    const Pixel32* sRow = sRows[kMirror ? std::min(sy, lastRow) : sy];
    if (once) {
      span(dRows[y] + d.left, sRow, cols, w);
    } else {
      restart();
      for (std::int32_t x = 0; x < w; x += kColumns) {
        const std::int32_t n = std::min(kColumns, w - x);
        next(cols, n);
        span(dRows[y] + d.left + x, sRow, cols, n);
      }
    }
    sy += st.yStep;
    v += st.yFraction;
    if (v >= 0) {
      ++sy;
      v -= st.yDenominator;
    }
  }
}

// Clips with ClipBlt (ClipBltMirror) and walks; blits return 0 whether or not
// anything was drawn.
template <bool kMirror, class Row, class Span>
std::int32_t Run(SurfaceImpl& dst, const Surface& src, std::int32_t x, std::int32_t y,
                 const Rect* srcRect, const Size* dstSize, const Rect* clip, const Row& row,
                 const Span& span) {
  const std::int32_t clipped = kMirror ? dst.ClipBltMirror(src, x, y, srcRect, dstSize, clip)
                                       : dst.ClipBlt(src, x, y, srcRect, dstSize, clip);
  if (clipped == 0) Walk<kMirror>(dst, *src.GetImpl(), row, span);
  return 0;
}

// The source's ColorKey; 0 for a handle without an implementation (which
// draws nothing anyway).
inline std::uint32_t KeyOf(const Surface& src) {
  return src.GetImpl() ? src.GetImpl()->GetColorKey() : 0;
}

// AddColor and SubColor: the rectangle clamped to the surface, or false when
// that is empty.
inline bool ColorRect(const SurfaceImpl& dst, const Rect* rect, Rect& out) {
  out = dst.ClipToSize(rect);
  return !out.IsEmpty() && dst.GetPixels() != nullptr;
}

}  // namespace dusk::blit
