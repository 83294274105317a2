// Pixel moves that keep the bytes away from the C library's memmove, which
// picks its string instructions by size and processor: for rows of a few
// kilobytes some processors run those at a tenth of the speed of a plain
// vector loop, depending on how the two addresses fall relative to each
// other. A move is written once over a block type B (B::kPixels pixels,
// unaligned B::Load and B::Store): the packed family's vector type, or
// PixelBlock for the portable family. The spans may overlap; the result is
// memmove's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "dusk/base/types.h"

namespace dusk::blit {

// Eight pixels as four 64-bit words, each moved with a fixed-size memcpy,
// which compilers turn into the widest plain loads and stores of the target
// and never into a library call. (Words rather than a pixel array: some
// compilers keep an array block in memory, a second store for every store.)
struct PixelBlock {
  static constexpr int kPixels = 8;
  std::uint64_t w[4];

  static PixelBlock Load(const Pixel32* s) {
    PixelBlock b;
    for (int i = 0; i < 4; ++i) std::memcpy(&b.w[i], s + 2 * i, sizeof b.w[i]);
    return b;
  }
  static void Store(Pixel32* d, const PixelBlock& b) {
    for (int i = 0; i < 4; ++i) std::memcpy(d + 2 * i, &b.w[i], sizeof b.w[i]);
  }
};

// Lowest pixel first, for d below s or apart from it: a store then only
// reaches source pixels already loaded. Two blocks a step keep two loads in
// flight.
template <class B>
void MoveForward(Pixel32* d, const Pixel32* s, std::size_t n) {
  constexpr std::size_t k = B::kPixels;
  std::size_t i = 0;
  for (; i + 2 * k <= n; i += 2 * k) {
    const B a = B::Load(s + i);
    const B b = B::Load(s + i + k);
    B::Store(d + i, a);
    B::Store(d + i + k, b);
  }
  for (; i + k <= n; i += k) B::Store(d + i, B::Load(s + i));
  for (; i < n; ++i) d[i] = s[i];
}

// Highest pixel first, the mirror of MoveForward, for d above s.
template <class B>
void MoveBackward(Pixel32* d, const Pixel32* s, std::size_t n) {
  constexpr std::size_t k = B::kPixels;
  std::size_t i = n;
  for (; i >= 2 * k; i -= 2 * k) {
    const B a = B::Load(s + i - 2 * k);
    const B b = B::Load(s + i - k);
    B::Store(d + i - k, b);
    B::Store(d + i - 2 * k, a);
  }
  for (; i >= k; i -= k) B::Store(d + i - k, B::Load(s + i - k));
  for (; i > 0; --i) d[i - 1] = s[i - 1];
}

// Backward exactly when d starts inside the source span above s, the one case
// where a forward move would read a pixel it has already overwritten.
template <class B>
void MoveSpan(Pixel32* d, const Pixel32* s, std::size_t n) {
  const std::uintptr_t ahead =
      reinterpret_cast<std::uintptr_t>(d) - reinterpret_cast<std::uintptr_t>(s);
  if (ahead != 0 && ahead < n * sizeof(Pixel32)) {
    MoveBackward<B>(d, s, n);
  } else if (ahead != 0) {
    MoveForward<B>(d, s, n);
  }
}

// A row as blit::Walk takes it (an unscaled copy is one move), or any span.
template <class B>
struct MoveRow {
  void operator()(Pixel32* d, const Pixel32* s, std::size_t n) const { MoveSpan<B>(d, s, n); }
};

// The C library's memmove itself, where it is the faster move: on the 32-bit
// Windows target, built without SSE2, a loop moves 32-bit words (the compiler
// takes even the MMX form's words through 32-bit registers), and the C
// library's move ran at 2.5 times that speed (measured under Wine).
struct LibraryMoveRow {
  void operator()(Pixel32* d, const Pixel32* s, std::size_t n) const {
    std::memmove(d, s, n * sizeof(Pixel32));
  }
};

// The portable family's move on this target.
#if defined(_WIN32) && !defined(__SSE2__)
using PortableMoveRow = LibraryMoveRow;
#else
using PortableMoveRow = MoveRow<PixelBlock>;
#endif

}  // namespace dusk::blit
