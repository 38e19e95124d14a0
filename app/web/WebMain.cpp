// patrol-town in a browser. The page (index.html) passes the options, loads the content and
// reads the saved progress back from the browser's storage before main runs; then the browser
// calls one turn of the window's loop each animation frame, and the page keeps the progress
// folder saved.

#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/Game.h"
#include "app/desktop/DesktopApp.h"
#include "app/web/WebPlatform.h"
#include "app/web/WebProgressStore.h"
#include "engine/ui/RectTransform.h"
#include "game/hud/SettingsButton.h"
#include "game/money/MoneyManager.h"
#include "game/player/CustomStick.h"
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
  // The game turns vertical sync off, which SDL here makes a zero timeout loop that leaves
  // the browser no time to draw: a page turns once an animation frame, whatever it asks.
  int mode = 0, value = 0;
  emscripten_get_main_loop_timing(&mode, &value);
  if (mode != EM_TIMING_RAF || value != 1) emscripten_set_main_loop_timing(EM_TIMING_RAF, 1);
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

// The page's own setting, --render-scale P (the most pixels a point the canvas is drawn at),
// taken out of the arguments before the game's options read them.
bool TakeRenderScale(std::vector<char*>& args, pt::DesktopSettings& settings, std::string& error) {
  for (size_t i = 1; i < args.size(); ++i) {
    if (std::strcmp(args[i], "--render-scale") != 0) continue;
    char* end = nullptr;
    float scale = i + 1 < args.size() ? std::strtof(args[i + 1], &end) : 0;
    if (!end || *end || !(scale >= 0.25f && scale <= 4.0f)) {
      error = "--render-scale: a number of pixels a point from 0.25 to 4";
      return false;
    }
    settings.maxRenderScale = scale;
    args.erase(args.begin() + long(i), args.begin() + long(i) + 2);
    return true;
  }
  return true;
}

int main(int argc, char** argv) {
  pt::LaunchOptions options;
  pt::DesktopSettings settings;
  std::string error;
  std::vector<char*> args(argv, argv + argc);
  if (!TakeRenderScale(args, settings, error) ||
      !pt::ParseOptions(int(args.size()), args.data(), options, error)) {
    std::fprintf(stderr, "patrol-town: %s\n", error.c_str());
    Ended(2);
    return 2;
  }
  // The canvas gets no more pixels a point than the 3-D view is drawn at: at pixel ratio 3 the
  // interface at every pixel, the stretch and the page's compositing of a full-resolution
  // canvas cost more than the whole game (pixel_ratio.js hands the cap to SDL).
  EM_ASM({ Module.ptMaxPixelRatio = $0; }, settings.maxRenderScale);
  // Lives as long as the page: main returns while the browser goes on calling Turn.
  web = new WebGame(options);
  // Progress in the browser's synchronous storage, feedback through its vibration call.
  web->game.SetStoreMaker([](pt::Runtime& runtime, const std::string& path) -> pt::ProgressStore& {
    return runtime.Emplace<pt::ProgressStore, pt::WebProgressStore>(path);
  });
  std::string model =
      options.deviceModel.empty() ? pt::DesktopPlatformSettings().deviceModel : options.deviceModel;
  web->game.SetPlatformMaker([model](pt::Runtime& runtime) -> pt::Platform& {
    return runtime.Emplace<pt::Platform, pt::WebPlatform>(model);
  });
  pt::InstallDesktop(web->game.GetRuntime());
  if (!web->game.Start(error)) {
    std::fprintf(stderr, "patrol-town: %s\n", error.c_str());
    Ended(2);
    return 2;
  }
  if (!web->app.Open(error, settings)) {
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
  // The gear's and the stick knob's boxes in pixels from the top left: [x, y, width, height].
  auto box = [&](const pt::Component* c) {
    const auto* rt = c ? c->GetComponent<pt::RectTransform>() : nullptr;
    if (!rt) return std::string("null");
    pt::UiRect r = rt->ScreenRect();
    char xywh[96];
    std::snprintf(xywh, sizeof xywh, "[%.1f,%.1f,%.1f,%.1f]", r.min.x,
                  float(screen.height) - r.max.y, r.Width(), r.Height());
    return std::string(xywh);
  };
  out += ",\"gear\":" + box(scene->FindFirst<pt::SettingsButton>());
  const pt::CustomStick* stick = scene->FindFirst<pt::CustomStick>();
  out += ",\"stick\":" + box(stick);
  if (stick) out += ",\"stickRange\":" + std::to_string(stick->m_MovementRange);
  out += ",\"screen\":[" + std::to_string(screen.width) + "," + std::to_string(screen.height) + "]";
  out += ",\"origin\":" + onScreen({0, 0, 0}) + "}";
  return out.c_str();
}
