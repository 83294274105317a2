// A surface's pixels as the encoders take them (not installed for users).
#pragma once

#include <cstdint>
#include <memory>

#include "dusk/base/types.h"

namespace dusk {

// Straight-alpha red, green, blue, alpha bytes of width x height pixels, top
// row first, from the rows given; null without memory.
std::unique_ptr<std::uint8_t[]> StraightRgba(const Pixel32* const* rows, std::int32_t width,
                                             std::int32_t height);

}  // namespace dusk
