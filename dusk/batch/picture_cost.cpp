/*
 * Turns the size a picture's header declares into a count of bytes for its load, whole or by
 * region. A header that gives no size yields 0 x 0, for which PictureCost returns 0.
 */
#include "dusk/batch/picture_cost.h"

#include <algorithm>

#include "dusk/image/image.h"

namespace dusk {
namespace {

std::uint32_t Le32(const std::uint8_t* p) {
  return p[0] | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[3]} << 24;
}

std::uint32_t Dimension(std::int64_t v) {
  return static_cast<std::uint32_t>(std::clamp<std::int64_t>(v, 0, 0xFFFFFFFF));
}

// No surface holds more than 2^31 bytes, so no copy counts more.
constexpr std::uint64_t kLargestSurface = std::uint64_t{1} << 31;

std::uint64_t SurfaceCost(DeclaredSize picture) {
  return std::min(std::uint64_t{picture.width} * picture.height * 4 +
                      std::uint64_t{picture.height} * sizeof(void*),
                  kLargestSurface);
}

}  // namespace

DeclaredSize DeclaredPictureSize(const std::uint8_t* p, std::size_t size, bool kbi) {
  if (p == nullptr) return {};
  if (kbi) {
    // The kbi header's signed width and height at bytes 4 and 8.
    if (size < 12) return {};
    // The cast to signed comes before Dimension widens the value: a stored height of -3 becomes 0
    // rows there, where the unsigned reading would give 4294967293.
    return {Dimension(static_cast<std::int32_t>(Le32(p + 4))),
            Dimension(static_cast<std::int32_t>(Le32(p + 8)))};
  }
  const PictureSniff sniff = SniffPicture(p, size);
  return {Dimension(sniff.width), Dimension(sniff.height)};
}

std::uint64_t PictureCost(DeclaredSize picture, bool kbi) {
  // The cap holds for each copy, so three copies can count up to 6 GiB.
  return SurfaceCost(picture) * (kbi ? 1 : 3);
}

std::uint64_t RegionCost(DeclaredSize picture, DeclaredSize shown) {
  constexpr std::uint64_t kStateBytesPerColumn = 64;
  constexpr std::uint64_t kStateBytes = std::uint64_t{1} << 18;
  // Each side is clipped by itself: 20000 x 300 shown in 640 x 480 keeps 640 x 300, while the
  // decoder's state below still counts all 20000 columns.
  const DeclaredSize kept{std::min(picture.width, shown.width),
                          std::min(picture.height, shown.height)};
  return 2 * SurfaceCost(kept) +
         std::min(std::uint64_t{picture.width} * kStateBytesPerColumn, kLargestSurface) +
         kStateBytes;
}

}  // namespace dusk
