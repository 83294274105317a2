/*
 * Prepares the viewer's picture once and then layers it anew for each frame. Build fixes the frame
 * size, fills variants_ with the tinted panels and paints the two sprite surfaces; Apply changes
 * just position_, and Compose draws the prepared surfaces into frame_. Build has to succeed first,
 * since frameSize_ sets the bounds for movement.
 */
#include "viewer_scene.h"

#include <algorithm>
#include <cstdlib>
#include <span>

namespace viewer {
namespace {

constexpr dusk::Pixel32 kKey = 0xFF00FF;
constexpr dusk::Pixel32 kGold = 0xF0C040;
constexpr dusk::Pixel32 kOutline = 0x603000;
constexpr std::int32_t kRadius = kSpriteSize / 2;

// |dx| + |dy| of (x, y) from the sprite's centre.
std::int32_t Distance(std::int32_t x, std::int32_t y) {
  return std::abs(x - kRadius) + std::abs(y - kRadius);
}

// Makes surface kSpriteSize square, each pixel colourOf(its distance).
template <typename ColourOf>
std::string Paint(dusk::Surface& surface, const char* what, ColourOf colourOf) {
  if (surface.Create(kSpriteSize, kSpriteSize) != 0) {
    return std::string("cannot create the ") + what;
  }
  for (std::int32_t y = 0; y < surface.Height(); ++y) {
    const std::span<dusk::Pixel32> row = surface.Row(y);
    for (std::int32_t x = 0; x < surface.Width(); ++x) row[x] = colourOf(Distance(x, y));
  }
  return "";
}

}  // namespace

std::string Scene::BuildSprite() {
  std::string error = Paint(body_, "sprite", [](std::int32_t d) {
    return d < kRadius ? kGold : d == kRadius ? kOutline : kKey;
  });
  if (!error.empty()) return error;
  body_.SetColorKey(kKey >> 16, (kKey >> 8) & 0xFF, kKey & 0xFF);
  return Paint(shadow_, "shadow", [](std::int32_t d) {
    // Alpha goes into the top byte over black: 192 at the centre, 96 at d = 12.
    return d <= kRadius ? static_cast<dusk::Pixel32>(192 - 8 * d) << 24 : 0;
  });
}

std::string Scene::Build(const dusk::Surface& picture) {
  dusk::Size panel;
  picture.GetSize(panel.width, panel.height);
  panel.width = std::min(panel.width, dusk::kCanvasWidth);
  panel.height = std::min(panel.height, dusk::kCanvasHeight);
  const auto count = static_cast<std::int32_t>(dusk::kVariants.size());
  // An 800 x 600 picture gives 640 x 480 panels, so three variants make a frame of 1920 x 480.
  frameSize_ = {panel.width * count, panel.height};
  if (variants_.Create(frameSize_.width, frameSize_.height) != 0 ||
      frame_.Create(frameSize_.width, frameSize_.height) != 0) {
    return "cannot create a frame of " + std::to_string(frameSize_.width) + " x " +
           std::to_string(frameSize_.height);
  }
  for (std::int32_t i = 0; i < count; ++i) {
    const dusk::Rect area{i * panel.width, 0, (i + 1) * panel.width, panel.height};
    variants_.Blt(picture, area.left, 0, nullptr, nullptr, &area);
    if (dusk::TintRect(variants_, dusk::kVariants[i].tint, &area) != 0)
      return "cannot tint the variants";
  }
  // The start position may lie outside a small frame, so it is clamped now that frameSize_ is
  // known.
  KeepInFrame();
  return BuildSprite();
}

void Scene::Apply(Move move) {
  switch (move) {
    case Move::kLeft:
      position_.x -= kStep;
      break;
    case Move::kRight:
      position_.x += kStep;
      break;
    case Move::kUp:
      position_.y -= kStep;
      break;
    case Move::kDown:
      position_.y += kStep;
      break;
  }
  KeepInFrame();
}

void Scene::KeepInFrame() {
  const std::int32_t reach = kSpriteSize + kShadowOffset;
  // The inner max keeps std::clamp's range valid: in a frame narrower than reach (29) the sprite
  // stays at 0, while a width of 1920 lets x run to 1891.
  position_.x = std::clamp(position_.x, 0, std::max(0, frameSize_.width - reach));
  position_.y = std::clamp(position_.y, 0, std::max(0, frameSize_.height - reach));
}

dusk::Surface& Scene::Compose() {
  // Copying the variants first wipes the last sprite; the body goes on after the shadow so that it
  // covers it.
  frame_.Blt(variants_, 0, 0);
  frame_.BltAlpha(shadow_, position_.x + kShadowOffset, position_.y + kShadowOffset);
  frame_.BltKeyed(body_, position_.x, position_.y);
  return frame_;
}

}  // namespace viewer
