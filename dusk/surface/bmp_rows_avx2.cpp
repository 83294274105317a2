// The bitmap row packing in AVX2, eight pixels (24 bytes) a register; built
// with -mavx2.
#include "dusk/platform/vec_avx2.h"
#include "dusk/surface/bgr_rules.h"
#include "dusk/surface/bmp_writer.h"

namespace dusk::avx2 {

std::int32_t PackBgr(const std::uint32_t* in, std::int32_t count, std::uint8_t* out) {
  return bgr_rules::PackBgr<Vec256>(in, count, out);
}

}  // namespace dusk::avx2
