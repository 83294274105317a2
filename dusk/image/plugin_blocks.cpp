/*
 * Holds a plug-in's header and rows against their measured sizes and the reported size, and hands
 * them to the renderer only when all agree. Drawing runs the check itself, so a caller need not
 * make it first.
 */
#include "dusk/image/plugin_blocks.h"

#include "dusk/image/dib_format.h"
#include "dusk/image/dib_render.h"

namespace dusk {

bool PluginBlocksFit(const unsigned char* info, std::size_t infoSize, std::size_t pixelSize,
                     std::int32_t width, std::int32_t height) {
  if (width <= 0 || height <= 0) return false;
  platform::DibFormat format;
  if (!platform::ParseDibHeader(info, infoSize, &format) || !platform::IsDrawableDib(format)) {
    return false;
  }
  // Rows() is compared with the positive reported height, so a top-down header of height -2
  // matches a report of 2.
  if (format.width != width || format.Rows() != height) return false;
  return platform::DibRowsFit(format, height, pixelSize);
}

std::int32_t DrawPluginPicture(platform::DeviceContext* dc, std::int32_t width, std::int32_t height,
                               const unsigned char* info, std::size_t infoSize,
                               const unsigned char* pixels, std::size_t pixelSize) {
  if (!PluginBlocksFit(info, infoSize, pixelSize, width, height)) return 0;
  return platform::SetDiBitsToDevice(dc, 0, 0, width, height, 0, 0, 0, height, pixels, pixelSize,
                                     info, infoSize, platform::kDibRgbColors);
}

}  // namespace dusk
