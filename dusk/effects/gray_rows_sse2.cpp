// The gray tint's row steps in SSE2, four pixels a register.
#include "dusk/effects/gray_rows.h"
#include "dusk/effects/gray_rules.h"
#include "dusk/platform/vec_sse2.h"

namespace dusk::sse2 {

extern const GrayRowSteps kGrayRowSteps = {&gray_rules::GrayRow<Vec128>,
                                           &gray_rules::TintGrayRow<Vec128>};

std::int32_t TintRow(Pixel32* row, std::int32_t count, GrayTint tint) {
  return gray_rules::TintRow<Vec128>(row, count, tint);
}

}  // namespace dusk::sse2
