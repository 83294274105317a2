// MulDiv: a x b / c with a 64-bit intermediate, rounded to the nearest
// integer with halves away from zero. -1 when c is 0 or when the quotient
// does not fit a signed 32-bit value, as the kernel's service reports both.
#pragma once

#include <cstdint>
#include <limits>

namespace dusk::platform {

constexpr std::int32_t MulDiv(std::int32_t a, std::int32_t b, std::int32_t c) {
  if (c == 0) return -1;
  std::int64_t product = std::int64_t{a} * b;
  std::int64_t quotient = product / c;
  std::int64_t remainder = product % c;
  // |remainder| < |c| <= 2^31, so doubling it cannot overflow.
  std::int64_t twice = remainder < 0 ? -2 * remainder : 2 * remainder;
  std::int64_t divisor = c < 0 ? -std::int64_t{c} : std::int64_t{c};
  if (twice >= divisor) quotient += (product < 0) == (c < 0) ? 1 : -1;
  if (quotient < std::numeric_limits<std::int32_t>::min() ||
      quotient > std::numeric_limits<std::int32_t>::max()) {
    return -1;
  }
  return static_cast<std::int32_t>(quotient);
}

}  // namespace dusk::platform
