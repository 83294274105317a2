// viewer: shows the day, evening and night variants of a picture side by
// side in a window, with a sprite and its shadow that the arrow keys move
// across them (viewer_scene.h tells how each is drawn). Escape or closing
// the window ends it.
//
//   viewer [--frames N] [--keys LRUD...] [PICTURE]
//
// PICTURE is any picture dusk loads (default chelsea.png: run the program in
// dusk's examples/ folder). --frames N ends it after N frames, about 60 a
// second; --keys replays the letters as the left, right, up and down arrow
// keys, one a frame from the first. A picture that does not load, or no
// display to open a window on, ends it with a message and exit status 1; a
// wrong command line with status 2.
//
// Built only where CMake finds SDL2 (Debian's libsdl2-dev).
#include <cstdint>
#include <cstdio>
#include <string>

#include <SDL.h>
#include <dusk/dusk.h>

#include "viewer_options.h"
#include "viewer_scene.h"
#include "viewer_window.h"

namespace {

constexpr Uint32 kFrameMilliseconds = 16;

int Fail(const std::string& what, int status = 1) {
  std::fprintf(stderr, "viewer: %s\n", what.c_str());
  return status;
}

// Handles the window's events; false once it is to close.
bool HandleEvents(viewer::Scene& scene) {
  SDL_Event event;
  while (SDL_PollEvent(&event) != 0) {
    if (event.type == SDL_QUIT) return false;
    if (event.type != SDL_KEYDOWN) continue;
    switch (event.key.keysym.sym) {
      case SDLK_ESCAPE:
        return false;
      case SDLK_LEFT:
        scene.Apply(viewer::Move::kLeft);
        break;
      case SDLK_RIGHT:
        scene.Apply(viewer::Move::kRight);
        break;
      case SDLK_UP:
        scene.Apply(viewer::Move::kUp);
        break;
      case SDLK_DOWN:
        scene.Apply(viewer::Move::kDown);
        break;
      default:
        break;
    }
  }
  return true;
}

int Run(const viewer::Options& options, viewer::Scene& scene) {
  viewer::Window window;
  if (std::string error = window.Open("dusk viewer", scene.FrameSize()); !error.empty()) {
    return Fail(error);
  }
  std::size_t replayed = 0;
  for (std::int64_t frame = 0; options.frames < 0 || frame < options.frames; ++frame) {
    if (!HandleEvents(scene)) break;
    if (replayed < options.keys.size()) scene.Apply(options.keys[replayed++]);
    if (std::string error = window.Show(scene.Compose()); !error.empty()) return Fail(error);
    SDL_Delay(kFrameMilliseconds);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  viewer::Options options;
  if (std::string error = viewer::ParseOptions(argc, argv, options); !error.empty()) {
    return Fail(error + "\n" + viewer::kUsage, 2);
  }
  dusk::Surface picture;
  if (picture.Load(options.picture) != 0) {
    // Load's result tells only that it failed; the probe names the cause.
    const dusk::LoadFailure cause = dusk::ProbePicture(options.picture).failure;
    std::string what = "cannot load " + options.picture;
    if (cause != dusk::LoadFailure::kNone) what += ": " + std::string(dusk::LoadFailureName(cause));
    return Fail(what);
  }
  viewer::Scene scene;
  if (std::string error = scene.Build(picture); !error.empty()) return Fail(error);
  return Run(options, scene);
}
