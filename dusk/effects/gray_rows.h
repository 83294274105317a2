// The vector forms of the gray tint's row steps, one translation unit each.
// The sum R + G + B is at most 765, and (sum x 21846) >> 16 equals sum / 3
// for every sum up to 98303, so the division is exact in signed 16-bit
// lanes; a multiplier up to 256 times a gray level up to 255 fits 16 bits.
#pragma once

#include <cstdint>

#include "dusk/effects/gray_tint.h"

namespace dusk::gray_rows {

inline constexpr std::int16_t kThird = 21846;

// Each handles a prefix of the row and returns its length; the caller
// finishes the rest with the portable rule.
std::int32_t GraySse2(const Pixel32* src, std::int32_t count, std::uint8_t* gray);
std::int32_t TintSse2(const std::uint8_t* gray, std::int32_t count, GrayTint tint,
                      std::uint8_t* bgr);
std::int32_t GrayAvx2(const Pixel32* src, std::int32_t count, std::uint8_t* gray);
std::int32_t TintAvx2(const std::uint8_t* gray, std::int32_t count, GrayTint tint,
                      std::uint8_t* bgr);
std::int32_t GrayMmx(const Pixel32* src, std::int32_t count, std::uint8_t* gray);
std::int32_t TintMmx(const std::uint8_t* gray, std::int32_t count, GrayTint tint,
                     std::uint8_t* bgr);

}  // namespace dusk::gray_rows
