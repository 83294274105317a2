#include "dusk/blit/row_move.h"
#include "dusk/surface/surface_impl.h"

#if defined(__SSE2__)
#include "dusk/platform/vec_sse2.h"
#endif

namespace dusk {

// x86-64 always has SSE2, the packed family's Vec128.
void MovePixels(Pixel32* d, const Pixel32* s, std::size_t n) {
#if defined(__SSE2__)
  blit::MoveSpan<sse2::Vec128>(d, s, n);
#else
  blit::PortableMoveRow{}(d, s, n);
#endif
}

}  // namespace dusk
