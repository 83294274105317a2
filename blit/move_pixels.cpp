#include "blit/row_move.h"
#include "surface/surface.h"

#if defined(__SSE2__)
#include "blit/packed_sse2.h"
#elif defined(__MMX__)
#include "blit/packed_mmx.h"
#endif

namespace dusk {

// x86-64 always has SSE2. 32-bit x86 has MMX only where CpuLevel gives the
// packed family, and MMX hands its registers back to the floating-point unit.
void MovePixels(Pixel32* d, const Pixel32* s, std::size_t n) {
#if defined(__SSE2__)
  blit::MoveSpan<packed::Vec128>(d, s, n);
#elif defined(__MMX__)
  if (CpuLevel() >= 3) {
    blit::MoveSpan<packed::Vec64>(d, s, n);
    packed::Vec64::Finish();
    return;
  }
  blit::MoveSpan<blit::PixelBlock>(d, s, n);
#else
  blit::MoveSpan<blit::PixelBlock>(d, s, n);
#endif
}

}  // namespace dusk
