// The gray tint's row steps in AVX2, eight pixels a register; built with -mavx2.
#include "dusk/effects/gray_rows.h"
#include "dusk/effects/gray_rules.h"
#include "dusk/platform/vec_avx2.h"

namespace dusk::avx2 {

extern const GrayRowSteps kGrayRowSteps = {&gray_rules::GrayRow<Vec256>,
                                           &gray_rules::TintGrayRow<Vec256>};

}  // namespace dusk::avx2
