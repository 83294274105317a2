// The recipe's WebP files: opaque pictures through the WebP kind's encoder,
// lossless or lossy at a quality. None where the build has no encoder.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

namespace dusk {

// Fills the 4 x width bytes (red, green, blue, alpha per pixel) of picture
// row y, counted from the top.
using WebpRowSource = std::function<void(std::int32_t y, std::uint8_t* rgba)>;

// A width x height WebP of the rows row gives, lossless for quality -1 and
// lossy at quality 0-100 otherwise; a SaveResult value: 0 written, 1-3
// FileImage::Write's, 4 no memory for the rows, the file or the encoder, or
// a side beyond WebP's 16383 pixels, 7 no encoder in this build, 8 a quality
// outside -1 to 100.
std::int32_t WriteWebpRgba(std::string_view fileName, std::int32_t width, std::int32_t height,
                           std::int32_t quality, const WebpRowSource& row);

}  // namespace dusk
