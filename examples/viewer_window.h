// A window that shows a surface pixel for pixel, through SDL's software
// renderer.
#pragma once

#include <memory>
#include <string>

#include <SDL.h>
#include <dusk/dusk.h>

namespace viewer {

// Calls the SDL function that frees its object.
template <auto Destroy>
struct SdlDeleter {
  template <typename T>
  void operator()(T* object) const {
    Destroy(object);
  }
};

// SDL's video subsystem, for as long as the object lives.
class SdlVideo {
 public:
  SdlVideo() : ready_(SDL_Init(SDL_INIT_VIDEO) == 0) {}
  SdlVideo(const SdlVideo&) = delete;
  SdlVideo& operator=(const SdlVideo&) = delete;
  // SDL_Quit also undoes a failed SDL_Init.
  ~SdlVideo() { SDL_Quit(); }
  bool Ready() const { return ready_; }

 private:
  bool ready_;
};

class Window {
 public:
  // Opens a window of exactly size, at the top-left corner of the screen;
  // empty, or what failed.
  std::string Open(const char* title, dusk::Size size);
  // Shows frame, the window's size; empty, or what failed.
  std::string Show(dusk::Surface& frame);

 private:
  // Declared first, so that SDL is shut down after its objects are freed.
  SdlVideo video_;
  std::unique_ptr<SDL_Window, SdlDeleter<SDL_DestroyWindow>> window_;
  std::unique_ptr<SDL_Renderer, SdlDeleter<SDL_DestroyRenderer>> renderer_;
  std::unique_ptr<SDL_Texture, SdlDeleter<SDL_DestroyTexture>> texture_;
};

}  // namespace viewer
