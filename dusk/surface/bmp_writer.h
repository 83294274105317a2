// Writes 24-bit bottom-up bitmap files: the 54-byte header, 3780 pixels per
// metre, rows of 3 x width bytes padded with zeros to a multiple of 4.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

namespace dusk {

inline constexpr std::int32_t kBmpHeaderSize = 54;
inline constexpr std::int32_t kBmpPixelsPerMetre = 3780;

// Bytes per row of a 24-bit bitmap: 3 x width rounded up to a multiple of 4.
constexpr std::int64_t Bmp24Stride(std::int64_t width) { return (width * 3 + 3) & ~std::int64_t{3}; }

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

// The instruction sets the row packing is written in; both give the same
// bytes.
enum class BgrForm {
  kPortable,
  kAvx2,  // x86-64 processors and systems with AVX2
};

// Whether form is built into this program and runs on this processor.
bool HasBgrForm(BgrForm form);
// The fastest form here, chosen once per process.
BgrForm BestBgrForm();

// Blue, green and red of count pixels 0xAARRGGBB; alpha is dropped.
void PackPixelsAsBgr(const std::uint32_t* in, std::int32_t count, std::uint8_t* out,
                     BgrForm form = BestBgrForm());

namespace bmp_rows {
// The AVX2 form's whole steps (bmp_rows_avx2.cpp): packs a prefix of the
// row and returns its length.
std::int32_t PackBgrAvx2(const std::uint32_t* in, std::int32_t count, std::uint8_t* out);
}  // namespace bmp_rows

}  // namespace dusk
