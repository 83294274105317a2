// Writes 24-bit bottom-up bitmap files: the 54-byte header, 3780 pixels per
// metre, rows of 3 x width bytes padded with zeros to a multiple of 4.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "dusk/platform/cpu.h"

namespace dusk {

inline constexpr std::int32_t kBmpHeaderSize = 54;
inline constexpr std::int32_t kBmpPixelsPerMetre = 3780;

// Bytes per row of a 24-bit bitmap: 3 x width rounded up to a multiple of 4.
constexpr std::int64_t Bmp24Stride(std::int64_t width) {
  return (width * 3 + 3) & ~std::int64_t{3};
}

// Fills the 3 x width bytes (blue, green, red per pixel) of picture row y,
// counted from the top.
using BmpRowSource = std::function<void(std::int32_t y, std::uint8_t* bgr)>;

// Builds the whole file in memory and writes it with one FileImage::Write.
// The write's result (WriteResult): 0 written, 1 not opened or created, 2 the
// write failed (also when the file's buffer cannot be allocated), 3 closing
// or putting in place failed; and 1 for an empty picture or one whose file
// would not fit a signed 32-bit size.
std::int32_t WriteBmp24(std::string_view fileName, std::int32_t width, std::int32_t height,
                        const BmpRowSource& row);

// Whether the row packing has a form for form in this build and
// SimdSupported(form): portable everywhere, AVX2 on x86-64. Both give the
// same bytes.
bool HasBgrForm(SimdTarget form);
// The widest form here up to BestSimd(), chosen once per process.
SimdTarget BestBgrForm();

// Blue, green and red of count pixels 0xAARRGGBB; alpha is dropped.
void PackPixelsAsBgr(const std::uint32_t* in, std::int32_t count, std::uint8_t* out,
                     SimdTarget form = BestBgrForm());

namespace avx2 {
// The AVX2 form's whole registers (bmp_rows_avx2.cpp): packs a prefix of
// the row and returns its length.
std::int32_t PackBgr(const std::uint32_t* in, std::int32_t count, std::uint8_t* out);
}  // namespace avx2

}  // namespace dusk
