// The recipe's PNG files: 8-bit RGB, rows filtered by Up, the whole image
// data compressed at once by libdeflate's zlib compressor into one IDAT
// chunk. None on Windows, whose build has no libdeflate.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

namespace dusk {

// Fills the 3 x width bytes (red, green, blue per pixel) of picture row y,
// counted from the top.
using PngRowSource = std::function<void(std::int32_t y, std::uint8_t* rgb)>;

// libdeflate's level (of its 0-12) for a recipe's level: for 0-9, 0, 1, 1,
// 3, 4, 5, 6, 6, 7 and 7, the fastest whose files are no larger than zlib's at
// the recipe's level; -1 (the encoder's own) 6, zlib's default too; -2 for
// any other value.
std::int32_t DeflateLevel(std::int32_t level);

// A width x height PNG of the rows row gives, at recipe level \p level; a
// SaveResult value: 0 written, 1-3 FileImage::Write's (1 also for an empty
// picture or a file that would pass 2^31 bytes), 4 no memory for the rows,
// the file or the compressor, or a level DeflateLevel refuses; 5 on Windows.
std::int32_t WritePng24(std::string_view fileName, std::int32_t width, std::int32_t height,
                        std::int32_t level, const PngRowSource& row);

}  // namespace dusk
