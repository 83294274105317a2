// stretched_sprite: draws a sprite twice onto a coloured canvas, once
// stretched and once stretched and mirrored left to right, leaving out the
// pixels of its colour key, and saves the canvas as a BMP file.
//
//   stretched_sprite [SPRITE [OUTPUT_FOLDER]]
//
// SPRITE is any picture dusk loads (default ball.png: run the program in a
// copy of dusk's examples/ folder, such as the build/examples that ./run.sh
// makes). OUTPUT_FOLDER (default: the current folder) is created when
// missing and receives stretched_sprite.bmp, 320 x 200.
//
// Build it against an installed dusk (add PREFIX/lib/pkgconfig to
// PKG_CONFIG_PATH, or PREFIX to CMAKE_PREFIX_PATH, for another prefix):
//   c++ -std=c++20 stretched_sprite.cpp $(pkg-config --cflags --libs dusk)
//   c++ -std=c++20 stretched_sprite.cpp $(pkg-config --static --cflags --libs dusk)
// the first for the shared library, the second for the static one; or in
// CMake: find_package(dusk REQUIRED) and
// target_link_libraries(stretched_sprite PRIVATE dusk::dusk).
#include <cstdio>
#include <filesystem>
#include <string>

#include <dusk/dusk.h>

namespace {

constexpr const char* kProgram = "stretched_sprite";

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
  const std::filesystem::path outputFolder = argc > 2 ? argv[2] : ".";
  std::error_code error;
  std::filesystem::create_directories(outputFolder, error);
  if (error) return Fail("cannot create " + outputFolder.string() + ": " + error.message());

  // Load draws the picture over black, dropping its alpha, and takes the
  // colour key from its top-left pixel: the keyed blits leave out every
  // pixel of that colour (here the black around the ball).
  dusk::Surface sprite;
  if (std::int32_t r = sprite.Load(spriteName); r != 0) {
    return Fail("cannot load " + spriteName, r);
  }

  // A canvas filled with one colour, 0xAARRGGBB.
  dusk::Surface canvas;
  if (std::int32_t r = canvas.CreateFilled(320, 200, 0xFF336699); r != 0) {
    return Fail("cannot create the canvas", r);
  }

  // A stretched blit reads, for each destination pixel, one source pixel
  // picked by integer stepping: no filtering, so the colour key still
  // matches exactly.
  const dusk::Size grown{150, 150};
  if (std::int32_t r = canvas.BltKeyed(sprite, 10, 25, nullptr, &grown); r != 0) {
    return Fail("the stretched blit failed", r);
  }
  // The mirrored form reads each sprite row from its right end. This one is
  // stretched more in height than in width, and cut at the canvas's right
  // edge.
  const dusk::Size tall{96, 120};
  if (std::int32_t r = canvas.BltKeyedMirror(sprite, 250, 40, nullptr, &tall); r != 0) {
    return Fail("the mirrored blit failed", r);
  }

  // Save writes a 24-bit BMP whatever the name's extension.
  const std::string outputName = (outputFolder / "stretched_sprite.bmp").string();
  if (std::int32_t r = canvas.Save(outputName); r != 0) {
    return Fail("cannot write " + outputName, r);
  }
  return 0;
}
