// What loading a picture costs in memory, known before it is decoded: the
// size its file's header declares (a kbi header, or what SniffPicture reads
// of a BMP, PNG, GIF or JPEG header). Other files (plug-in pictures, or bytes
// no kind reads) declare nothing here and count their file alone until they
// are loaded.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace dusk {

struct DeclaredSize {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

// The size the header declares; 0 x 0 when it declares none that is read here.
DeclaredSize DeclaredPictureSize(const std::uint8_t* bytes, std::size_t size, bool kbi);

// The bytes of a loaded picture of that size: the surface, and for pictures
// other than kbi the decoder's copy and the bitmap it is drawn into, with
// the surface's row table.
std::uint64_t PictureCost(DeclaredSize picture, bool kbi);

// The bytes of a picture of that size read by region, of which only the
// part within shown is kept: that part twice (the decoder's pixels and the
// surface with its row table) and the decoder's state, which holds a few of
// the picture's rows (libjpeg's context rows, libspng's scanlines and zlib's
// window) and is counted as 64 bytes a column and 256 KiB.
std::uint64_t RegionCost(DeclaredSize picture, DeclaredSize shown);

}  // namespace dusk
