/*
 * Owns the SDL video subsystem, a window and its OpenGL ES context, acquired in that order and
 * released in reverse. Opening first closes whatever was open, and a failure part way closes
 * again, so no half-open state is left. The rest reports sizes in pixels or points, presents
 * frames, and reads a frame back as top-down RGBA that can be saved as a PNG.
 */
#include "app/desktop/Window.h"

#include <SDL.h>
#include <stb_image_write.h>

#include <algorithm>

#include "app/desktop/Gl.h"

namespace pt {

Window::~Window() {
  Close();
}

bool Window::Open(const WindowSettings& settings, std::string& error) {
  Close();
  DriverAllocations driver;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = std::string("can't start SDL video: ") + SDL_GetError();
    return false;
  }
  videoStarted_ = true;
  // SDL reads these attributes when it creates the window and context, so they have to be set
  // before both.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  pixelRatio_ = std::max(settings.pixelRatio, 0);
  // A ratio of 3 opens a 400 x 800 setting as 1200 x 2400, which PointSize divides back to 400 x
  // 800. Zero or less leaves sizes unscaled.
  int scale = pixelRatio_ > 0 ? pixelRatio_ : 1;
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  flags |= settings.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
  window_ = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             settings.width * scale, settings.height * scale, flags);
  if (!window_) {
    // The message is copied before Close, whose own SDL calls could replace it.
    error = std::string("can't open a window: ") + SDL_GetError();
    Close();
    return false;
  }
  context_ = SDL_GL_CreateContext(window_);
  if (!context_) {
    error = std::string("can't make an OpenGL ES 3.0 context: ") + SDL_GetError();
    Close();
    return false;
  }
  SDL_GL_MakeCurrent(window_, context_);
  return true;
}

void Window::Close() {
  DriverAllocations driver;
  if (context_) SDL_GL_DeleteContext(context_);
  context_ = nullptr;
  if (window_) SDL_DestroyWindow(window_);
  window_ = nullptr;
  if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  videoStarted_ = false;
  // SetSwapInterval only ever wants 0 or 1, so this value makes its first call on the next context
  // reach SDL.
  swapInterval_ = -2;
}

void Window::DrawableSize(int& width, int& height) const {
  width = height = 0;
  if (window_) SDL_GL_GetDrawableSize(window_, &width, &height);
}

void Window::PointSize(int& width, int& height) const {
  width = height = 0;
  if (window_) SDL_GetWindowSize(window_, &width, &height);
  if (pixelRatio_ > 0) width /= pixelRatio_, height /= pixelRatio_;
}

void Window::SetSwapInterval(int interval) {
  int want = interval > 0 ? 1 : 0;
  if (want == swapInterval_) return;
  swapInterval_ = want;
  SDL_GL_SetSwapInterval(want);
}

void Window::Swap() {
  DriverAllocations driver;
  if (window_) SDL_GL_SwapWindow(window_);
}

// Reads the framebuffer bound at the time. Call it before Swap, which leaves the back buffer's
// contents undefined. On failure rgba is untouched, but width and height are already overwritten.
bool Window::ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) const {
  DrawableSize(width, height);
  // Also covers a closed window, whose drawable size is 0 x 0, before any GL call is made.
  if (width <= 0 || height <= 0) return false;
  std::vector<uint8_t> bottomUp(size_t(width) * height * 4);
  DriverAllocations driver;
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
  if (glGetError() != GL_NO_ERROR) return false;
  // GL rows run bottom-up; images top-down.
  rgba.resize(bottomUp.size());
  size_t row = size_t(width) * 4;
  // With a height of 3, image row 0 comes from GL row 2 and row 2 from GL row 0.
  for (int y = 0; y < height; ++y)
    std::copy_n(bottomUp.data() + row * (height - 1 - y), row, rgba.data() + row * y);
  // The screen is opaque whatever blending left in the alpha channel.
  for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
  return true;
}

bool WritePng(const std::string& path, const std::vector<uint8_t>& rgba, int width, int height,
              std::string& error) {
  // The size check keeps the writer from reading past the end of a short buffer; extra bytes are
  // ignored.
  if (rgba.size() < size_t(width) * height * 4 ||
      !stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4)) {
    error = path + ": can't write the screenshot";
    return false;
  }
  return true;
}

}  // namespace pt
