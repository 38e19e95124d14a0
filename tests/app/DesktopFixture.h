#pragma once
// The desktop front end on a hidden window under SDL's offscreen driver (EGL, no X server):
// a content folder of one scene written by the test, a started Game on it and the app. Keep
// these tests few and their frames few: llvmpipe draws on the CPU.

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

class DesktopTest : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Writes a project whose only scene holds objects, with a few materials ("Red", "Blue",
  // "Grass", "Sun" unlit yellow), starts the game on it and opens the app hidden.
  void Start(const Json& objects);
  // Runs frames of 1/60 s and draws them (not presented). With PT_KEEP_FRAMES=folder set, the
  // last one is written there as a PNG to look at.
  void Frames(int n = 1);
  // The pixel at x, y from the bottom left of the last frame.
  Rgb Pixel(int x, int y);
  // Where a world point appears through the scene's main camera, pixels from the bottom left.
  Vec2 Project(Vec3 world) const;
  SceneObject& Object(const std::string& path) const;

  std::filesystem::path dir;
  std::unique_ptr<Game> game;
  std::unique_ptr<DesktopApp> app;
  std::vector<uint8_t> pixels;  // top row first
  int width = 0, height = 0;

 private:
  int kept_ = 0;  // frames written for PT_KEEP_FRAMES=folder, to look at
};

}  // namespace pt::desktoptest
