// The first directory of a TIFF file (classic or BigTIFF) read without the
// decoder library, so that every build tells a TIFF file's size and form
// from its header alone, and the decoder checks the size before it opens
// the file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace dusk::codecs::tiff {

// The tags the header reader looks at.
enum Tag : std::uint16_t {
  kImageWidth = 256,
  kImageLength = 257,
  kBitsPerSample = 258,
  kCompression = 259,
  kPhotometric = 262,
  kSamplesPerPixel = 277,
  kTileWidth = 322,
  kExtraSamples = 338,
};

// The first value of a tag of the first directory, when the tag is there
// with an integer type (BYTE, SHORT, LONG or LONG8) and at least one value
// that lies inside the file.
std::optional<std::uint64_t> FirstValue(const std::uint8_t* data, std::size_t size, Tag tag);

// The width and height of the first directory; false without both.
bool DeclaredSize(const std::uint8_t* data, std::size_t size, std::int64_t* width,
                  std::int64_t* height);

// "8-bit RGBA, LZW, tiles": depth, colour model (with A when an extra
// sample is alpha), compression and layout; empty without a directory.
std::string Form(const std::uint8_t* data, std::size_t size);

}  // namespace dusk::codecs::tiff
