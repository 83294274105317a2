// What the viewer shows: the day, evening and night variants of a picture
// side by side, and a sprite the arrow keys move over them.
//
// Each variant is made as the batch tool makes one: the picture copied to
// the top-left corner of a panel and tinted with the variant's gray tint.
// A panel is the picture's size cut to the batch tool's 640 x 480 canvas.
//
// The sprite is a diamond in a square of kSpriteSize pixels drawn with
// BltKeyed: with d = |dx| + |dy| the distance from the square's centre
// pixel, those of d < 12 (kSpriteSize / 2) are gold (0xF0C040), those of
// d = 12 its dark outline (0x603000), and the rest are its colour key,
// which shows the variants behind. Under it lies
// a soft shadow kShadowOffset pixels further right and down, drawn with
// BltAlpha: black of alpha 192 - 8 x d on the same diamond,
// alpha 0 outside it. The sprite starts with its top-left corner at
// (kStart, kStart); each move goes kStep pixels and stops where the shadow
// would leave the frame.
#pragma once

#include <cstdint>
#include <string>

#include <dusk/dusk.h>

namespace viewer {

inline constexpr std::int32_t kSpriteSize = 25;
inline constexpr std::int32_t kShadowOffset = 4;
inline constexpr std::int32_t kStart = 8;
inline constexpr std::int32_t kStep = 8;

enum class Move { kLeft, kRight, kUp, kDown };

class Scene {
 public:
  // Makes the variants of picture and the sprite; empty, or what failed.
  std::string Build(const dusk::Surface& picture);
  void Apply(Move move);
  // The variants with the sprite over them, redrawn for each call.
  dusk::Surface& Compose();
  dusk::Size FrameSize() const { return frameSize_; }

 private:
  std::string BuildSprite();
  void KeepInFrame();

  dusk::Surface variants_;
  dusk::Surface frame_;
  dusk::Surface body_;
  dusk::Surface shadow_;
  dusk::Size frameSize_;
  dusk::Point position_{kStart, kStart};
};

}  // namespace viewer
