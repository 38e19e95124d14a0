// patrol-town in a browser. The page (index.html) passes the options, loads the content and
// reads the saved progress back from the browser's storage before main runs; then the browser
// calls one turn of the window's loop each animation frame, and the page keeps the progress
// folder saved.

#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstdio>
#include <memory>
#include <string>

#include "app/Game.h"
#include "app/desktop/DesktopApp.h"
#include "game/money/MoneyManager.h"
#include "game/player/PlayerController.h"

namespace {

struct WebGame {
  explicit WebGame(pt::LaunchOptions options) : game(std::move(options)), app(game) {}
  pt::Game game;
  pt::DesktopApp app;
};

WebGame* web = nullptr;

// Tells the page that the game ended (status 0) or could not start, with the line it printed.
void Ended(int status) {
  EM_ASM(
      {
        if (Module.ptEnded) Module.ptEnded($0);
      },
      status);
}

void Turn() {
  bool more = web->app.Step();
  static bool first = true;
  if (first)
    EM_ASM({
      if (Module.ptFirstFrame) Module.ptFirstFrame();
    });
  first = false;
  if (more) return;
  emscripten_cancel_main_loop();
  int status = web->app.Finish();
  EM_ASM({
    if (Module.ptSave) Module.ptSave();
  });
  Ended(status);
}

// A tab put away runs no more animation frames: the pause (and the store's checkpoint that
// comes with it) happens now, and the page saves the progress folder after it.
EM_BOOL VisibilityChanged(int, const EmscriptenVisibilityChangeEvent* event, void*) {
  web->app.PumpEvents();
  if (event->hidden)
    EM_ASM({
      if (Module.ptSave) Module.ptSave();
    });
  return EM_FALSE;
}

}  // namespace

int main(int argc, char** argv) {
  pt::LaunchOptions options;
  std::string error;
  if (!pt::ParseOptions(argc, argv, options, error)) {
    std::fprintf(stderr, "patrol-town: %s\n", error.c_str());
    Ended(2);
    return 2;
  }
  // Lives as long as the page: main returns while the browser goes on calling Turn.
  web = new WebGame(options);
  pt::InstallDesktop(web->game.GetRuntime());
  if (!web->game.Start(error)) {
    std::fprintf(stderr, "patrol-town: %s\n", error.c_str());
    Ended(2);
    return 2;
  }
  if (!web->app.Open(error)) {
    std::fprintf(stderr, "patrol-town: %s\n", error.c_str());
    Ended(1);
    return 1;
  }
  // After SDL's own handler, which queues the window event this one takes.
  emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, VisibilityChanged);
  EM_ASM({
    if (Module.ptStarted) Module.ptStarted();
  });
  // The browser's frame rate; the game's pacing has nothing to wait for here.
  emscripten_set_main_loop(Turn, 0, EM_FALSE);
  return 0;
}

// What the browser tests read: the balance, the game time, and where the officer and the
// world's origin are on the screen (pixels from the top left), so that his way across the
// screen shows whatever the camera does.
extern "C" EMSCRIPTEN_KEEPALIVE const char* pt_web_probe() {
  static std::string out;
  out = "{}";
  if (!web) return out.c_str();
  pt::Scene* scene = web->game.GetRuntime().ActiveScene();
  if (!scene) return out.c_str();
  int balance = 0;
  if (auto* money = scene->FindFirst<pt::MoneyManager>()) balance = money->Money();
  const pt::ViewSetup& view = web->app.LastRenderList().view;
  pt::Mat4 toClip = view.ViewProjection();
  const pt::Screen& screen = web->game.Screen();
  auto onScreen = [&](pt::Vec3 p) {
    pt::Vec3 c = toClip.TransformPoint(p);
    char xy[64];
    std::snprintf(xy, sizeof xy, "[%.1f,%.1f]", (c.x + 1) * 0.5f * float(screen.width),
                  (1 - c.y) * 0.5f * float(screen.height));
    return std::string(xy);
  };
  out = "{\"balance\":" + std::to_string(balance) +
        ",\"time\":" + std::to_string(web->game.GetRuntime().GetTime().unscaledTime) +
        ",\"paused\":" + (web->app.Paused() ? "true" : "false");
  if (auto* officer = scene->FindFirst<pt::PlayerController>())
    out += ",\"officer\":" + onScreen(officer->Object().Position());
  out += ",\"origin\":" + onScreen({0, 0, 0}) + "}";
  return out.c_str();
}
