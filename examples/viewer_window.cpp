#include "viewer_window.h"

#include <cstdint>

namespace viewer {
namespace {

std::string SdlError(const std::string& what) { return what + ": " + SDL_GetError(); }

}  // namespace

std::string Window::Open(const char* title, dusk::Size size) {
  if (!video_.Ready()) return SdlError("no video device");
  // The software renderer copies the texture's pixels to the window as they
  // are; a GPU renderer might filter or convert them.
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
  // Without SDL_WINDOW_ALLOW_HIGHDPI a window pixel is a surface pixel. On a
  // display without a window manager the window stays where it is asked to
  // be, the screen's top-left corner, so a screenshot knows where to look.
  window_.reset(SDL_CreateWindow(title, 0, 0, size.width, size.height, SDL_WINDOW_SHOWN));
  if (!window_) return SdlError("cannot open a window");
  renderer_.reset(SDL_CreateRenderer(window_.get(), -1, SDL_RENDERER_SOFTWARE));
  if (!renderer_) return SdlError("cannot make a renderer");
  // dusk's pixels are 32-bit words 0xAARRGGBB, which is what SDL's packed
  // ARGB8888 means on any byte order: the surface's rows go to the texture
  // as they are, with no conversion.
  texture_.reset(SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_ARGB8888,
                                   SDL_TEXTUREACCESS_STREAMING, size.width, size.height));
  if (!texture_) return SdlError("cannot make a texture");
  // The blits write alpha 0: the texture replaces the window's pixels
  // rather than blending by it.
  if (SDL_SetTextureBlendMode(texture_.get(), SDL_BLENDMODE_NONE) != 0) {
    return SdlError("cannot set the texture's blend mode");
  }
  return "";
}

std::string Window::Show(dusk::Surface& frame) {
  // The surface's rows are the texture's ARGB8888 rows as they lie in memory.
  const int pitch = frame.Stride() * static_cast<int>(sizeof(dusk::Pixel32));
  if (SDL_UpdateTexture(texture_.get(), nullptr, frame.Pixels().data(), pitch) != 0) {
    return SdlError("cannot update the texture");
  }
  if (SDL_RenderCopy(renderer_.get(), texture_.get(), nullptr, nullptr) != 0) {
    return SdlError("cannot draw the texture");
  }
  SDL_RenderPresent(renderer_.get());
  return "";
}

}  // namespace viewer
