// alpha_sprite: loads a PNG sprite with its transparency and draws it over a
// background picture with the alpha blits: as it is, at half opacity, and
// shrunk to half its size. Saves the result as a BMP file.
//
//   alpha_sprite [SPRITE [BACKGROUND [OUTPUT_FOLDER]]]
//
// SPRITE defaults to ball.png (a ball with a soft shadow), BACKGROUND to
// rgb24.bmp: run the program in a copy of dusk's examples/ folder, such as
// the build/examples that ./run.sh makes. OUTPUT_FOLDER (default: the
// current folder) is created when missing and receives alpha_sprite.bmp, the
// size of the background.
//
// The Windows build decodes PNG files with the system's picture loader.
// Windows' own reads no PNG files (the program then fails to load the
// sprite); Wine's keeps only whether a pixel is transparent: alpha from
// 128 on becomes 255 and lower alpha 0, so the shadow turns into a
// hard-edged black patch.
//
// Build it against an installed dusk (add PREFIX/lib/pkgconfig to
// PKG_CONFIG_PATH, or PREFIX to CMAKE_PREFIX_PATH, for another prefix):
//   c++ -std=c++20 alpha_sprite.cpp $(pkg-config --cflags --libs dusk)
//   c++ -std=c++20 alpha_sprite.cpp $(pkg-config --static --cflags --libs dusk)
// the first for the shared library, the second for the static one; or in
// CMake: find_package(dusk REQUIRED) and
// target_link_libraries(alpha_sprite PRIVATE dusk::dusk).
#include <cstdio>
#include <filesystem>
#include <string>

#include <dusk/dusk.h>

namespace {

constexpr const char* kProgram = "alpha_sprite";

int Fail(const std::string& what) {
  std::fprintf(stderr, "%s: %s\n", kProgram, what.c_str());
  return 1;
}

// Every dusk operation returns 0 on success and a code naming the failing
// step otherwise.
int Fail(const std::string& what, std::int32_t result) {
  return Fail(what + " (result " + std::to_string(result) + ")");
}

}  // namespace

int main(int argc, char** argv) {
  const std::string spriteName = argc > 1 ? argv[1] : "ball.png";
  const std::string backgroundName = argc > 2 ? argv[2] : "rgb24.bmp";
  const std::filesystem::path outputFolder = argc > 3 ? argv[3] : ".";
  std::error_code error;
  std::filesystem::create_directories(outputFolder, error);
  if (error) return Fail("cannot create " + outputFolder.string() + ": " + error.message());

  // LoadWithAlpha keeps the picture's own alpha; Load would clear it.
  dusk::Surface sprite;
  if (std::int32_t r = sprite.LoadWithAlpha(spriteName); r != 0) {
    return Fail("cannot load " + spriteName, r);
  }
  if (!sprite.HasAlpha()) {
    std::fprintf(stderr, "%s: %s has no transparent pixel; it is drawn opaque\n", kProgram,
                 spriteName.c_str());
  }
  dusk::Surface background;
  if (std::int32_t r = background.Load(backgroundName); r != 0) {
    return Fail("cannot load " + backgroundName, r);
  }

  // Each sprite pixel is mixed with the background by its alpha: 255 covers
  // it, 0 leaves it as it was.
  if (std::int32_t r = background.BltAlpha(sprite, 4, 12); r != 0) {
    return Fail("the alpha blit failed", r);
  }
  // At half opacity: the multipliers weight the background and the sprite
  // (on top of its alpha) per channel.
  if (std::int32_t r = background.BltAlphaBlend(sprite, 46, 12, dusk::DestinationMultiplier(128),
                                                dusk::SourceMultiplier(128));
      r != 0) {
    return Fail("the blended alpha blit failed", r);
  }
  // Any blit takes a destination size; shrinking to half reads every
  // second pixel of every second row.
  const dusk::Size half{20, 20};
  if (std::int32_t r = background.BltAlpha(sprite, 92, 30, nullptr, &half); r != 0) {
    return Fail("the shrunk alpha blit failed", r);
  }

  // Save writes a 24-bit BMP whatever the name's extension.
  const std::string outputName = (outputFolder / "alpha_sprite.bmp").string();
  if (std::int32_t r = background.Save(outputName); r != 0) {
    return Fail("cannot write " + outputName, r);
  }
  return 0;
}
