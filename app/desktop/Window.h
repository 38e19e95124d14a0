#pragma once
// The SDL2 window and its OpenGL ES 3.0 context. High-DPI aware: the drawable size in pixels
// may be larger than the window's size in points, and the screen the game sees is the drawable.

#include <cstdint>
#include <string>
#include <vector>

struct SDL_Window;

namespace pt {

struct WindowSettings {
  int width = 540, height = 960;  // points
  std::string title = "Patrol Town";
  bool hidden = false;  // tests: a window nobody sees
  // Tests and benchmarks: a drawable this many pixels per point whatever the display says
  // (0: as the display says).
  int pixelRatio = 0;
};

class Window {
 public:
  Window() = default;
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Starts SDL's video, opens the window and makes its context current. False with one line in
  // error (no display, no ES 3 driver...).
  bool Open(const WindowSettings& settings, std::string& error);
  void Close();
  bool IsOpen() const { return window_ != nullptr; }

  SDL_Window* Handle() const { return window_; }
  void* Context() const { return context_; }
  // Pixels of the back buffer.
  void DrawableSize(int& width, int& height) const;
  // Points of the window (what mouse events are measured in).
  void PointSize(int& width, int& height) const;
  // Vertical blanks per swap: 0 off, 1 every blank; ignored where the driver refuses.
  void SetSwapInterval(int interval);
  void Swap();

  // The back buffer as RGBA rows, top row first. Call before Swap.
  bool ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) const;

 private:
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  int swapInterval_ = -2;
  int pixelRatio_ = 0;
  bool videoStarted_ = false;
};

// Writes RGBA rows (top row first) as a PNG. False with error naming the file.
bool WritePng(const std::string& path, const std::vector<uint8_t>& rgba, int width, int height,
              std::string& error);

}  // namespace pt
