/// \file
/// The results of Surface::Wrap by name. The function returns std::int32_t,
/// the code its callers store; a code converts to its name with a
/// static_cast.
#pragma once

#include <cstdint>
#include <string_view>

namespace dusk {

/// The results of Surface::Wrap, checked in this order. On every result but
/// kWrapped the surface is left as it was.
enum class WrapResult : std::int32_t {
  kWrapped = 0,          ///< The surface shows the caller's pixels.
  kNullPixels = 1,       ///< The span's pointer is null.
  kSideNotPositive = 2,  ///< The width or the height is 0 or negative.
  kStrideTooShort = 3,   ///< The stride is below the width.
  /// Stride x height pixels break the surface rule (dusk/base/picture_size.h:
  /// a row or the whole beyond signed 32-bit byte counts).
  kTooLarge = 4,
  /// The span holds fewer than (height - 1) x stride + width pixels.
  kSpanTooSmall = 5,
  kNoMemory = 6,  ///< No memory for the row table (or for the surface's implementation).
};

/// A short lower-case phrase for a wrap result, for reports: "wrapped",
/// "null pixels", "side not positive", "stride below width", "too large",
/// "span too small", "no memory"; "unknown" for a code that is none of them.
constexpr std::string_view WrapResultName(WrapResult result) {
  switch (result) {
    case WrapResult::kWrapped:
      return "wrapped";
    case WrapResult::kNullPixels:
      return "null pixels";
    case WrapResult::kSideNotPositive:
      return "side not positive";
    case WrapResult::kStrideTooShort:
      return "stride below width";
    case WrapResult::kTooLarge:
      return "too large";
    case WrapResult::kSpanTooSmall:
      return "span too small";
    case WrapResult::kNoMemory:
      return "no memory";
  }
  return "unknown";
}

}  // namespace dusk
