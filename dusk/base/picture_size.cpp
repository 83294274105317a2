#include "dusk/base/picture_size.h"

#include <atomic>
#include <limits>

namespace dusk::platform {
namespace {

// The widest row-table entry of the supported targets.
constexpr std::int64_t kRowTableEntry = 8;

std::atomic<std::uint64_t> pictureLimit{kDefaultPictureLimit};

}  // namespace

bool SurfaceSizeFits(std::int64_t width, std::int64_t height) {
  constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
  // Checked one factor at a time, so that no product can overflow.
  if (width < 1 || height < 1 || width > kMax / 4 || height > kMax) return false;
  return width * 4 * height + 7 + height * kRowTableEntry <= kMax;
}

void SetPictureLimit(std::uint64_t pixels) {
  pictureLimit.store(pixels, std::memory_order_relaxed);
}

std::uint64_t PictureLimit() { return pictureLimit.load(std::memory_order_relaxed); }

bool PictureSizeAllowed(std::int64_t width, std::int64_t height) {
  return SurfaceSizeFits(width, height) &&
         static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) <= PictureLimit();
}

}  // namespace dusk::platform
