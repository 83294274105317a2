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

}  // namespace dusk
