#pragma once
// The desktop front end on a hidden window under SDL's offscreen driver (EGL, no X server):
// a content folder of one scene written by the test, a started Game on it and the app. Keep
// these tests few and their frames few: llvmpipe draws on the CPU.

#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/Game.h"
#include "app/desktop/DesktopApp.h"
#include "engine/core/Reflection.h"

namespace pt::desktoptest {

struct Rgb {
  int r = 0, g = 0, b = 0;
};

// Puts a key press or release into SDL's queue, as the keyboard would.
void Key(Uint32 type, SDL_Scancode code);
// A left-button press, drag or release at window points: x right, y down from the top left
// (the window is 540 x 960 points).
void Mouse(Uint32 type, int x, int y);

class DesktopTest : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Writes a project whose only scene holds objects, with a few materials ("Red", "Blue",
  // "Grass", "Sun" unlit yellow), starts the game on it and opens the app hidden. addTypes adds
  // the test's own component types that the objects name.
  void Start(const Json& objects, void (*addTypes)(TypeRegistry&) = nullptr);
  // Starts the game's own content at a build index, on a fresh store.
  void StartTown(int scene);
  // Runs frames of 1/60 s and draws them (not presented). With PT_KEEP_FRAMES=folder set, the
  // last one is written there as a PNG to look at.
  void Frames(int n = 1);
  // A mouse event (as Mouse), taken in, then frames.
  void MouseThenFrames(Uint32 type, int x, int y, int frames = 1);
  // The pixel at x, y from the bottom left of the last frame.
  Rgb Pixel(int x, int y);
  // Where a world point appears through the scene's main camera, pixels from the bottom left.
  Vec2 Project(Vec3 world) const;
  SceneObject& Object(const std::string& path) const;
  // Writes the last frame as name.png in the build folder's screenshots, to look at.
  void KeepFrame(const std::string& name);

  std::filesystem::path dir;
  std::unique_ptr<Game> game;
  std::unique_ptr<DesktopApp> app;
  std::vector<uint8_t> pixels;  // top row first
  int width = 0, height = 0;
  int pixelRatio = 0;  // set before Start: the window's pixels per point (0: the display's)

 private:
  void Open(const LaunchOptions& o, void (*addTypes)(TypeRegistry&) = nullptr);
  int kept_ = 0;  // frames written for PT_KEEP_FRAMES=folder, to look at
};

}  // namespace pt::desktoptest
