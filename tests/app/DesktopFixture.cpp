/*
 * Runs a test's game and its hidden desktop window in this process. Start writes a small project
 * into the test's own folder, StartTown takes the real content instead, and both end in Open,
 * which builds the game first and then the app on it. Input goes through SDL's event queue and
 * reaches the app when its events are pumped. Frames then draws and reads the picture back into
 * pixels, width and height, which Pixel, Project and KeepFrame use, so a frame must be captured
 * before them.
 */
#include "tests/app/DesktopFixture.h"

#include <GLES3/gl3.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <fstream>

#include "engine/content/Content.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"

namespace pt::desktoptest {

namespace fs = std::filesystem;

namespace {

void WriteJson(const fs::path& path, const Json& j) {
  // The stream is a temporary: it is flushed and closed at the end of the statement, before the
  // game reads the file.
  fs::create_directories(path.parent_path());
  std::ofstream(path) << j.dump(1);
}

}  // namespace

void Key(Uint32 type, SDL_Scancode code) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.scancode = code;
  e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
  SDL_PushEvent(&e);
}

void Mouse(Uint32 type, int x, int y) {
  SDL_Event e{};
  e.type = type;
  if (type == SDL_MOUSEMOTION) {
    e.motion.x = x;
    e.motion.y = y;
    // Motion is reported with the left button held, which makes it a drag and not a hover.
    e.motion.state = SDL_BUTTON_LMASK;
  } else {
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
  }
  SDL_PushEvent(&e);
}

void DesktopTest::SetUp() {
  // No display is needed: EGL draws into a buffer of its own.
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  // The software renderer's worker threads, still winding down at exit, can crash
  // LeakSanitizer's stop-the-world in the sanitized build; drawing on this thread avoids them.
  setenv("LP_NUM_THREADS", "0", 0);
  Log::SetStderr(false);
  dir = fs::temp_directory_path() / ("pt-desktop-" + std::to_string(::getpid()) + "-" +
                                     testing::UnitTest::GetInstance()->current_test_info()->name());
  // A folder left by an earlier run with the same process id would bring its old store along.
  fs::remove_all(dir);
  fs::create_directories(dir);
}

void DesktopTest::TearDown() {
  // The app holds a reference to the game, so it goes first; the folder goes last, as the store
  // lies in it.
  app.reset();
  game.reset();
  fs::remove_all(dir);
  Log::SetStderr(true);
}

void DesktopTest::Start(const Json& objects, void (*addTypes)(TypeRegistry&)) {
  fs::path content = dir / "content";
  WriteJson(content / "project.json",
            {{"buildList", {"scenes/fixture.json"}}, {"layers", {"Default"}}});
  WriteJson(content / "materials" / "fixture.json",
            {{"Red", {{"color", "#E53935"}}},
             {"Blue", {{"color", "#1E63D6"}}},
             {"Grass", {{"color", "#8BD46A"}}},
             {"Sun", {{"color", "#FFD400"}, {"unlit", true}}}});
  WriteJson(content / "scenes" / "fixture.json", {{"name", "Fixture"}, {"objects", objects}});
  LaunchOptions o;
  o.content = content.string();
  o.store = (dir / "store.db").string();
  Open(o, addTypes);
}

void DesktopTest::StartTown(int scene) {
  LaunchOptions o;
  o.content = PT_SOURCE_DIR "/content";
  o.store = (dir / "store.db").string();
  o.scene = scene;
  Open(o);
}

void DesktopTest::Open(const LaunchOptions& o, void (*addTypes)(TypeRegistry&)) {
  // A second start in one test: the window goes before the game it shows.
  app.reset();
  // Assigning alone would construct the new game while the old one still had the same store.
  game.reset();
  game = std::make_unique<Game>(o);
  // Types must be registered before Start loads a scene whose objects name them.
  InstallDesktop(game->GetRuntime());
  if (addTypes) addTypes(game->GetRuntime().Types());
  std::string error;
  ASSERT_TRUE(game->Start(error)) << error;
  app = std::make_unique<DesktopApp>(*game);
  DesktopSettings settings;
  settings.hidden = true;
  settings.sound = false;
  settings.pixelRatio = pixelRatio;
  ASSERT_TRUE(app->Open(error, settings)) << error;
}

void DesktopTest::Frames(int n) {
  for (int i = 0; i < n; ++i) app->Frame(1.0f / 60.0f);
  // One capture after the loop: of n frames only the last can be examined, and Frames(0) reads
  // back without advancing.
  ASSERT_TRUE(app->Capture(pixels, width, height));
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
  if (const char* keep = std::getenv("PT_KEEP_FRAMES")) {
    std::string error;
    WritePng(std::string(keep) + "/" +
                 testing::UnitTest::GetInstance()->current_test_info()->name() + "-" +
                 std::to_string(++kept_) + ".png",
             pixels, width, height, error);
  }
}

void DesktopTest::MouseThenFrames(Uint32 type, int x, int y, int frames) {
  Mouse(type, x, y);
  app->PumpEvents();
  Frames(frames);
}

Rgb DesktopTest::Pixel(int x, int y) {
  // Rows are stored from the top while y counts from the bottom. In a 540 x 960 frame, (30, 930)
  // is row 29, so its red byte is at (29 * 540 + 30) * 4 = 62760. A point outside the frame can
  // wrap this index, so it is used only after the check below, which gives black.
  size_t at = (size_t(height - 1 - y) * width + x) * 4;
  if (x < 0 || y < 0 || x >= width || y >= height || at + 2 >= pixels.size()) return {};
  return {pixels[at], pixels[at + 1], pixels[at + 2]};
}

Vec2 DesktopTest::Project(Vec3 world) const {
  const Camera* cam = Camera::Main(*game->GetRuntime().ActiveScene());
  Vec3 p = cam->WorldToScreenPoint(world, {float(width), float(height)});
  return {p.x, p.y};
}

void DesktopTest::KeepFrame(const std::string& name) {
  // Outside dir, so the picture outlives TearDown; the same name overwrites the earlier one.
  fs::path folder = fs::path(PT_BINARY_DIR) / "screenshots";
  fs::create_directories(folder);
  std::string error;
  EXPECT_TRUE(WritePng((folder / (name + ".png")).string(), pixels, width, height, error)) << error;
}

SceneObject& DesktopTest::Object(const std::string& path) const {
  // The path must name an object of the active scene, since the result is dereferenced unchecked.
  return *FindByPath(game->GetRuntime().ActiveScene()->Roots(), path);
}

}  // namespace pt::desktoptest
