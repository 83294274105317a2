// Coordinates are fixed point with 20 fraction bits, held in 64 bits: for
// coordinates and differences within -2048..2047 every value is the one the
// 12.20 format gives, and beyond that range nothing wraps, so large surfaces
// are drawn as their coordinates say.
#include "dusk/effects/quad_fill.h"

#include <algorithm>
#include <utility>

namespace dusk::effects {
namespace {

constexpr int kFractionBits = 20;
using Fixed = std::int64_t;

constexpr Fixed ToFixed(std::int64_t v) { return v * (Fixed{1} << kFractionBits); }
// Floor, as the arithmetic shift of a two's-complement value gives.
constexpr std::int64_t IntegerPart(Fixed v) { return v >> kFractionBits; }

// For each point of the outline 0, 1, 3, 2: its two neighbours and the
// opposite point.
constexpr int kNeighbours[4][3] = {{1, 2, 3}, {0, 3, 2}, {0, 3, 1}, {1, 2, 0}};

struct Edge {
  Fixed x = 0, u = 0, v = 0;
  Fixed dx = 0, du = 0, dv = 0;

  void Advance(std::int64_t rows) {
    x += dx * rows;
    u += du * rows;
    v += dv * rows;
  }
};

bool WithinLimit(const std::array<Point, 4>& points) {
  return std::all_of(points.begin(), points.end(), [](Point p) {
    return p.x >= -kQuadCoordinateLimit && p.x <= kQuadCoordinateLimit &&
           p.y >= -kQuadCoordinateLimit && p.y <= kQuadCoordinateLimit;
  });
}

class QuadFiller {
 public:
  QuadFiller(SurfaceImpl& dst, const Rect& clip, const QuadJob& job)
      : dstRows_(dst.RowTable()),
        srcRows_(job.src->RowTable()),
        clip_(clip),
        s_(job.srcPoints),
        d_(job.dstPoints),
        spanToEdge_(job.spanToEdge),
        key_(job.key) {
    job.src->GetSize(srcWidth_, srcHeight_);
  }

  void Run();

 private:
  // Starts the edge from point p to point q; its x carries on.
  void Start(Edge& e, int p, int q) const;
  void Band(std::int64_t yBegin, std::int64_t yEnd);
  void Row(std::int64_t y) const;
  // Draws n pixels from out rightward, sampling from (u, v) by (-su, -sv).
  template <bool kKeyed>
  void DrawSpan(Pixel32* out, std::int64_t n, Fixed u, Fixed v, Fixed su, Fixed sv,
                Pixel32 key) const;

  Pixel32* const* dstRows_;
  Pixel32* const* srcRows_;
  Rect clip_;
  std::array<Point, 4> s_, d_;
  bool spanToEdge_;
  std::optional<Pixel32> key_;
  std::int32_t srcWidth_ = 0, srcHeight_ = 0;
  Edge left_, right_;
};

void QuadFiller::Start(Edge& e, int p, int q) const {
  const std::int64_t h = std::int64_t{d_[q].y} - d_[p].y;
  if (h == 0) return;  // never drawn with; keeps what it had
  e.u = ToFixed(s_[p].x);
  e.v = ToFixed(s_[p].y);
  e.du = ToFixed(std::int64_t{s_[q].x} - s_[p].x) / h;
  e.dv = ToFixed(std::int64_t{s_[q].y} - s_[p].y) / h;
  e.dx = ToFixed(std::int64_t{d_[q].x} - d_[p].x) / h;
}

void QuadFiller::Run() {
  std::array<int, 4> order = {0, 1, 2, 3};
  std::stable_sort(order.begin(), order.end(), [this](int a, int b) {
    return d_[a].y != d_[b].y ? d_[a].y < d_[b].y : d_[a].x < d_[b].x;
  });
  const int top = order[0];
  const int a = kNeighbours[top][0], b = kNeighbours[top][1], opposite = kNeighbours[top][2];
  // The sign of the cross product tells which neighbour lies to the right;
  // comparing the products keeps the 64-bit values in range.
  const std::int64_t ay = std::int64_t{d_[a].y} - d_[top].y;
  const std::int64_t ax = std::int64_t{d_[a].x} - d_[top].x;
  const std::int64_t by = std::int64_t{d_[b].y} - d_[top].y;
  const std::int64_t bx = std::int64_t{d_[b].x} - d_[top].x;
  const bool aIsRight = ay * bx < by * ax;
  const int r = aIsRight ? a : b;
  const int l = aIsRight ? b : a;
  // A convex outline has a neighbour of the top point second from the top.
  if (order[1] != l && order[1] != r) return;

  const std::int64_t y0 = d_[order[0]].y, y1 = d_[order[1]].y;
  const std::int64_t y2 = d_[order[2]].y, y3 = d_[order[3]].y;
  Start(left_, top, l);
  Start(right_, top, r);
  left_.x = ToFixed(d_[top].x);
  right_.x = ToFixed(y1 == y0 ? d_[r].x : d_[top].x);
  Band(y0, y1);

  const bool secondIsLeft = order[1] == l;
  if (secondIsLeft) {
    Start(left_, l, opposite);
  } else {
    Start(right_, r, opposite);
  }
  Band(y1, y2);

  if (secondIsLeft) {
    if (order[2] == r) {
      Start(right_, r, opposite);
    } else {
      Start(left_, opposite, r);
    }
  } else {
    if (order[2] == l) {
      Start(left_, l, opposite);
    } else {
      Start(right_, opposite, l);
    }
  }
  Band(y2, y3);
}

// Row y is drawn with the edge values of row y + 1: both edges step first.
// Rows outside the clip are stepped over in one multiplication each side.
void QuadFiller::Band(std::int64_t yBegin, std::int64_t yEnd) {
  const std::int64_t first = std::clamp<std::int64_t>(clip_.top, yBegin, yEnd);
  const std::int64_t last = std::clamp<std::int64_t>(clip_.bottom, first, yEnd);
  left_.Advance(first - yBegin);
  right_.Advance(first - yBegin);
  for (std::int64_t y = first; y < last; ++y) {
    left_.Advance(1);
    right_.Advance(1);
    Row(y);
  }
  left_.Advance(yEnd - last);
  right_.Advance(yEnd - last);
}

void QuadFiller::Row(std::int64_t y) const {
  const std::int64_t xl = IntegerPart(left_.x);
  const std::int64_t xr = IntegerPart(right_.x);
  const std::int64_t width = xr - xl;
  if (width <= 0) return;
  // The row steps: (left - right) x 2^20 / (steps x 2^20), which is the
  // same quotient as (left - right) / steps.
  Fixed su = 0, sv = 0;
  if (width > 1) {
    const std::int64_t steps = spanToEdge_ ? width - 1 : width;
    su = (left_.u - right_.u) / steps;
    sv = (left_.v - right_.v) / steps;
  }
  const std::int64_t begin = std::max<std::int64_t>(xl, clip_.left);
  const std::int64_t end = std::min<std::int64_t>(xr, clip_.right);
  if (begin >= end) return;
  Fixed u = left_.u - su * (begin - xl);
  Fixed v = left_.v - sv * (begin - xl);
  Pixel32* out = dstRows_[y] + begin;
  if (key_) {
    DrawSpan<true>(out, end - begin, u, v, su, sv, *key_);
  } else {
    DrawSpan<false>(out, end - begin, u, v, su, sv, 0);
  }
}

template <bool kKeyed>
void QuadFiller::DrawSpan(Pixel32* out, std::int64_t n, Fixed u, Fixed v, Fixed su, Fixed sv,
                          Pixel32 key) const {
  const auto width = static_cast<std::uint64_t>(srcWidth_);
  const auto height = static_cast<std::uint64_t>(srcHeight_);
  for (; n > 0; --n, ++out, u -= su, v -= sv) {
    // Negative coordinates turn into huge unsigned ones: one test a side.
    const auto iu = static_cast<std::uint64_t>(IntegerPart(u));
    const auto iv = static_cast<std::uint64_t>(IntegerPart(v));
    if (iu >= width || iv >= height) continue;
    const Pixel32 p = srcRows_[iv][iu];
    if (kKeyed && p == key) continue;
    *out = p;
  }
}

}  // namespace

void FillQuad(SurfaceImpl& dst, const QuadJob& job) {
  if (job.src == nullptr || job.src->RowTable() == nullptr) return;
  if (!WithinLimit(job.srcPoints) || !WithinLimit(job.dstPoints)) return;
  // A clip reaching beyond the destination is cut to it.
  const Rect clip = dst.ClipToSize(job.clip);
  if (clip.IsEmpty()) return;
  QuadFiller(dst, clip, job).Run();
}

}  // namespace dusk::effects
