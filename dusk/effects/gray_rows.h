// The vector forms of the gray tint's row steps (gray_rules.h), one table
// per target, each defined in that target's own file and namespace. Every
// step handles a prefix of the row and returns its length; the caller
// finishes the rest with the portable rule. The tint steps take multipliers
// up to 256.
#pragma once

#include <cstdint>

#include "dusk/base/types.h"
#include "dusk/effects/gray_tint.h"

namespace dusk {

struct GrayRowSteps {
  std::int32_t (*gray)(const Pixel32* src, std::int32_t count, std::uint8_t* gray);
  std::int32_t (*tint)(const std::uint8_t* gray, std::int32_t count, GrayTint tint,
                       std::uint8_t* bgr);
};

namespace mmx {
extern const GrayRowSteps kGrayRowSteps;
}
namespace sse2 {
extern const GrayRowSteps kGrayRowSteps;
// TintRect's rows in place, which have their SSE2 form alone.
std::int32_t TintRow(Pixel32* row, std::int32_t count, GrayTint tint);
}  // namespace sse2
namespace avx2 {
extern const GrayRowSteps kGrayRowSteps;
}

}  // namespace dusk
