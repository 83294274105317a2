// Checks a screenshot of the viewer's window against the variants and the
// sprite worked out from the picture's file and the rules viewer_scene.h
// states: the window at the screen's top-left corner, each panel the
// picture gray-tinted, the shadow blended by BltAlpha's rule and the
// sprite's keyed pixels showing what lies under them.
#include <cstdlib>

#include "check_pictures.h"
#include "check_xwd.h"

namespace {

using check::Failure;
using check::Picture;

// The day, evening and night tints of the batch tool.
constexpr std::uint32_t kTints[3][3] = {{221, 255, 204}, {255, 204, 85}, {102, 102, 204}};
constexpr int kSprite = 25;
constexpr int kRadius = kSprite / 2;
constexpr int kShadowOffset = 4;
constexpr int kStart = 8;
constexpr int kStep = 8;

// Each channel the tint's multiplier times the gray level (R + G + B) / 3,
// over 256.
std::uint32_t Tinted(std::uint32_t p, const std::uint32_t (&tint)[3]) {
  const std::uint32_t gray = (check::Channel(p, check::kRed) + check::Channel(p, check::kGreen) +
                              check::Channel(p, check::kBlue)) /
                             3;
  return check::Rgb(tint[0] * gray >> 8, tint[1] * gray >> 8, tint[2] * gray >> 8);
}

// The three panels side by side, each the picture cut to 640 x 480.
Picture Variants(const Picture& picture) {
  const int w = std::min(picture.width, 640);
  const int h = std::min(picture.height, 480);
  Picture out(3 * w, h);
  for (int i = 0; i < 3; ++i) {
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) out.At(i * w + x, y) = Tinted(picture.At(x, y), kTints[i]);
    }
  }
  return out;
}

// The sprite's top-left corner after the keys, each move kept where the
// shadow stays inside the frame.
std::pair<int, int> SpriteAt(const std::string& keys, int width, int height) {
  const int reach = kSprite + kShadowOffset;
  int x = kStart, y = kStart;
  for (char key : keys) {
    x += key == 'R' ? kStep : key == 'L' ? -kStep : 0;
    y += key == 'D' ? kStep : key == 'U' ? -kStep : 0;
    x = std::clamp(x, 0, std::max(0, width - reach));
    y = std::clamp(y, 0, std::max(0, height - reach));
  }
  return {x, y};
}

// Black of alpha a over d by BltAlpha: each channel d x (full - a) / 256,
// where full is 255 for the portable blits and 256 for the packed ones;
// alpha 0 keeps d.
std::uint32_t Shadowed(std::uint32_t d, std::uint32_t a, std::uint32_t full) {
  const std::uint32_t q = a == 0 ? 256 : full - a;
  std::uint32_t r = 0;
  for (int shift : {check::kRed, check::kGreen, check::kBlue}) {
    r |= (check::Channel(d, shift) * q >> 8) << shift;
  }
  return r;
}

// The frame with the shadow and the sprite at (x, y).
Picture Frame(Picture frame, int x, int y, std::uint32_t full) {
  for (int j = 0; j < kSprite; ++j) {
    for (int i = 0; i < kSprite; ++i) {
      const int d = std::abs(i - kRadius) + std::abs(j - kRadius);
      std::uint32_t& under = frame.At(x + kShadowOffset + i, y + kShadowOffset + j);
      under = Shadowed(under, d <= kRadius ? 192 - 8 * d : 0, full);
    }
  }
  for (int j = 0; j < kSprite; ++j) {
    for (int i = 0; i < kSprite; ++i) {
      const int d = std::abs(i - kRadius) + std::abs(j - kRadius);
      if (d <= kRadius) frame.At(x + i, y + j) = d < kRadius ? 0xF0C040 : 0x603000;
    }
  }
  return frame;
}

// The top-left corner of the screenshot, the frame's size.
Picture Corner(const Picture& shot, int width, int height) {
  if (shot.width < width || shot.height < height) {
    throw Failure("the screen is smaller than the " + std::to_string(width) + " x " +
                  std::to_string(height) + " window");
  }
  Picture out(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) out.At(x, y) = shot.At(x, y);
  }
  return out;
}

void Check(char** argv) {
  const std::string keys = argv[3];
  if (keys.find_first_not_of("LRUD") != std::string::npos) throw Failure("keys are L, R, U, D");
  const Picture variants = Variants(check::ReadBmp(argv[1]));
  const auto [x, y] = SpriteAt(keys, variants.width, variants.height);
  if (x + kSprite + kShadowOffset > variants.width ||
      y + kSprite + kShadowOffset > variants.height) {
    throw Failure("the picture is too small for the sprite");
  }
  const Picture shown = Corner(check::ReadXwd(argv[2]), variants.width, variants.height);
  // Either form of the blits, all of the window.
  const std::string packed = check::RgbDifferences(Frame(variants, x, y, 256), shown);
  if (!packed.empty() && !check::RgbDifferences(Frame(variants, x, y, 255), shown).empty()) {
    throw Failure(std::string(argv[2]) + ", against the packed blits, the sprite at (" +
                  std::to_string(x) + ", " + std::to_string(y) + "): " + packed);
  }
}

}  // namespace

int main(int argc, char** argv) {
  return check::Run("check_viewer", argc, argv, 3, "PICTURE.bmp SCREENSHOT.xwd KEYS", Check);
}
