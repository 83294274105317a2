// effects: applies a few of dusk's effects to a picture, each to a copy of
// its own, and saves every result as a BMP file: a sepia gray tint, a blur, a
// mosaic over the middle, a brightening, and a quarter turn.
//
//   effects [PICTURE [OUTPUT_FOLDER]]
//
// PICTURE is any picture dusk loads (default rgb24.bmp: run the program in a
// copy of dusk's examples/ folder, such as the build/examples that ./run.sh
// makes). OUTPUT_FOLDER (default: the current folder) is created when
// missing and receives effects_gray.bmp, effects_blur.bmp,
// effects_mosaic.bmp, effects_bright.bmp (the size of the picture) and
// effects_turned.bmp (its height wide and its width high).
//
// Build it against an installed dusk (add PREFIX/lib/pkgconfig to
// PKG_CONFIG_PATH, or PREFIX to CMAKE_PREFIX_PATH, for another prefix):
//   c++ -std=c++20 effects.cpp $(pkg-config --cflags --libs dusk)
//   c++ -std=c++20 effects.cpp $(pkg-config --static --cflags --libs dusk)
// the first for the shared library, the second for the static one; or in
// CMake: find_package(dusk REQUIRED) and
// target_link_libraries(effects PRIVATE dusk::dusk).
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

#include <dusk/dusk.h>

namespace {

constexpr const char* kProgram = "effects";

int Fail(const std::string& what) {
  std::fprintf(stderr, "%s: %s\n", kProgram, what.c_str());
  return 1;
}

// Every dusk operation returns 0 on success and a code naming the failing
// step otherwise.
int Fail(const std::string& what, std::int32_t result) {
  return Fail(what + " (result " + std::to_string(result) + ")");
}

// Saves picture turned a quarter turn counter-clockwise.
int SaveTurned(const dusk::Surface& picture, const std::filesystem::path& fileName) {
  const std::int32_t width = picture.Width();
  const std::int32_t height = picture.Height();
  // RotateBlt turns about an anchor of the unturned rectangle (0 is its
  // top-left corner) by an angle of 512 steps a turn, counter-clockwise. A
  // quarter turn (128) about the top-left corner placed at (0, width) fills
  // a canvas of height x width.
  dusk::Surface turned;
  if (std::int32_t r = turned.Create(height, width); r != 0) {
    return Fail("cannot create the turned canvas", r);
  }
  constexpr std::int32_t kQuarterTurn = 128;
  constexpr std::int32_t kUnscaled = 65536;  // the scale in 16.16 fixed point
  constexpr std::int32_t kTopLeft = 0;
  if (std::int32_t r =
          turned.RotateBlt(picture, nullptr, 0, width, kQuarterTurn, kUnscaled, kTopLeft);
      r != 0) {
    return Fail("the turn failed", r);
  }
  if (std::int32_t r = turned.Save(fileName.string()); r != 0) {
    return Fail("cannot write " + fileName.string(), r);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string pictureName = argc > 1 ? argv[1] : "rgb24.bmp";
  const std::filesystem::path outputFolder = argc > 2 ? argv[2] : ".";
  std::error_code error;
  std::filesystem::create_directories(outputFolder, error);
  if (error) return Fail("cannot create " + outputFolder.string() + ": " + error.message());

  dusk::Surface picture;
  if (std::int32_t r = picture.Load(pictureName); r != 0) {
    return Fail("cannot load " + pictureName, r);
  }
  const std::int32_t width = picture.Width();
  const std::int32_t height = picture.Height();

  // Applies effect to a copy of the picture and saves the copy. Surfaces
  // move but do not copy implicitly: Clone makes the copy, with the
  // picture's pixels, colour key and flags, or nothing without memory.
  const auto saveEffect = [&](const char* fileName, const char* what, auto effect) {
    std::optional<dusk::Surface> copy = picture.Clone();
    if (!copy) return Fail("no memory to copy the picture");
    if (std::int32_t r = effect(*copy); r != 0) return Fail(std::string(what) + " failed", r);
    const std::string outputName = (outputFolder / fileName).string();
    if (std::int32_t r = copy->Save(outputName); r != 0) {
      return Fail("cannot write " + outputName, r);
    }
    return 0;
  };

  // The gray level (R + G + B) / 3, times a multiplier per channel over 256.
  if (saveEffect("effects_gray.bmp", "the gray tint", [](dusk::Surface& s) {
        return dusk::TintRect(s, dusk::GrayTint{256, 220, 170});
      }) != 0) {
    return 1;
  }
  // Blur, a weighted average of each pixel and its four neighbours. Twice,
  // for a softer picture.
  if (saveEffect("effects_blur.bmp", "the blur", [](dusk::Surface& s) {
        if (std::int32_t r = s.Blur(); r != 0) return r;
        return s.Blur();
      }) != 0) {
    return 1;
  }
  // Blocks of 6 x 6 pixels from the rectangle's top-left corner, each the
  // colour of its own top-left pixel; the last ones are cut to the rectangle.
  const dusk::Rect middle{width / 4, height / 4, width - width / 4, height - height / 4};
  if (saveEffect("effects_mosaic.bmp", "the mosaic",
                 [&](dusk::Surface& s) { return s.Mosaic(6, &middle); }) != 0) {
    return 1;
  }
  // Each channel times 320 / 256, held at 255.
  if (saveEffect("effects_bright.bmp", "the brightening",
                 [](dusk::Surface& s) { return s.Brightness(320); }) != 0) {
    return 1;
  }

  return SaveTurned(picture, outputFolder / "effects_turned.bmp");
}
