// The gray tint's row steps in MMX, two pixels a register; EMMS ends every step.
#include "dusk/effects/gray_rows.h"
#include "dusk/effects/gray_rules.h"
#include "dusk/platform/vec_mmx.h"

namespace dusk::mmx {

extern const GrayRowSteps kGrayRowSteps = {&gray_rules::GrayRow<Vec64>,
                                           &gray_rules::TintGrayRow<Vec64>};

}  // namespace dusk::mmx
