/*
 * Runs a started game inside an SDL window. Step is one turn of the loop: it takes the queued
 * events, picks a frame delta and calls Frame, which steps the game. The Draw hook added by Open
 * calls DrawWorld in the middle of that step; DrawScreen then puts labels and overlays on top, and
 * Present swaps. DrawWorld has to come before DrawScreen, because it refills the screen batch that
 * DrawScreen appends to and draws. Mouse and touch events come back from the input object through
 * Pointer, which hands them either to the publisher's overlay or to the game.
 */
#include "app/desktop/DesktopApp.h"

#include <SDL.h>

#include <cstdio>

#include "app/Game.h"
#include "app/desktop/BodyInterpolation.h"
#include "app/desktop/HandcuffCount.h"
#include "app/desktop/StickBase.h"
#include "engine/audio/AudioOutput.h"
#include "engine/core/Log.h"
#include "engine/ui/Canvas.h"

namespace pt {
namespace {

// Tried in order until one builds, so the bold face wins when both are installed.
const char* const kFonts[] = {"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
                              "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"};

double Now() {
  return double(SDL_GetPerformanceCounter()) / double(SDL_GetPerformanceFrequency());
}

}  // namespace

// A non-empty screenshot path makes the whole run a recording: Step uses the fixed delta from the
// options, focus changes don't pause, and Run doesn't pace.
DesktopApp::DesktopApp(Game& game)
    : game_(game),
      input_(game.Input()),
      publisher_(game.Publisher()),
      debug_(std::make_unique<DebugOverlay>()),
      testMenu_(game.GetRuntime()),
      recording_(!game.Options().screenshot.empty()) {
  debug_->SetTestMenu(&testMenu_);
}

DesktopApp::~DesktopApp() {
  // The hook captures this, so the runtime must drop it before the object goes. Zero means Open
  // never got as far as adding it.
  if (drawHook_) game_.GetRuntime().RemoveHook(drawHook_);
  sound_.Close();
  // GL objects go while their context is still current.
  scene_.reset();
  ui_.reset();
  debug_.reset();
  window_.Close();
}

// The window comes first because the renderers need its GL context. After a failure, whatever was
// already opened is left to the destructor.
bool DesktopApp::Open(std::string& error, DesktopSettings settings) {
  const LaunchOptions& o = game_.Options();
  WindowSettings ws;
  ws.width = o.width;
  ws.height = o.height;
  ws.hidden = settings.hidden;
  ws.pixelRatio = settings.pixelRatio;
  maxRenderScale_ = settings.maxRenderScale;
  if (!window_.Open(ws, error)) return false;

  std::string fontError;
  bool fontOk = false;
  for (const char* font : kFonts)
    if ((fontOk = atlas_.Build(font, fontError))) break;
  if (!fontOk) {
    error = fontError + " (install fonts-dejavu-core)";
    return false;
  }
  scene_ = std::make_unique<SceneRenderer>();
  ui_ = std::make_unique<UiRenderer>();
  if (!scene_->Init(error) || !ui_->Init(atlas_, error)) return false;
  if (!debug_->Init(window_.Handle(), window_.Context(), error)) return false;

  if (settings.sound) sound_.Open(game_.GetRuntime(), &game_.Publisher().GetSettingsPopup());
  input_.BindMovementKeys();
  // Replaces the input's default sink, which feeds the game's touch device directly, so that
  // Pointer can choose the receiver.
  input_.SetPointerSink([this](PointerEvent::Kind kind, Vec2 p) { Pointer(kind, p); });
  input_.SetKeyObserver([this](const char* name, bool down) { game_.RecordKey(name, down); });
  // Only the window's own frame draws: a game stepped on its own (a test fast-forwarding the
  // play between pictures) leaves the GL work for the frame that shows it.
  drawHook_ = game_.GetRuntime().AddHook(Runtime::Phase::Draw, [this] {
    if (inFrame_) DrawWorld();
  });
  UpdateSizes();
  return true;
}

// The ratio is pixels per point. A drawable 2560 wide in a window of 1280 points gives 2, and with
// maxRenderScale_ at 1.5 the 3-D view gets a scale of 0.75. Empty sizes count as ratio 1 and leave
// the game's screen at its last usable values.
void DesktopApp::UpdateSizes() {
  int pw, ph;
  window_.DrawableSize(width_, height_);
  window_.PointSize(pw, ph);
  input_.SetSizes(pw, ph, width_, height_);
  float ratio = pw > 0 && width_ > 0 ? float(width_) / float(pw) : 1.0f;
  if (width_ > 0 && height_ > 0) game_.Screen() = {width_, height_, ratio};
  if (scene_) scene_->SetRenderScale(maxRenderScale_ / ratio);
}

void DesktopApp::Pointer(PointerEvent::Kind kind, Vec2 p) {
  // A press belongs where it went down, even if an overlay opens or closes meanwhile.
  if (kind == PointerEvent::Kind::Down) pointerToOverlay_ = publisher_.IsModal();
  // Move and Up follow the choice made at the last Down. Moves that belong to the overlay are
  // dropped here.
  if (pointerToOverlay_) {
    if (kind == PointerEvent::Kind::Down) publisher_.PointerDown(p);
    if (kind == PointerEvent::Kind::Up) publisher_.PointerUp(p);
    return;
  }
  game_.RecordTouch(int(kind), p);  // down, move, up: the script's phases in order
  FeedTouch(game_.Input().Touch(), kind, p);
}

void DesktopApp::SetPaused(bool paused) {
  // Window events often ask for the state already set; only a change passes, so Pause and Resume
  // strictly alternate.
  if (paused == paused_) return;
  paused_ = paused;
  if (paused) {
    // The key and pointer releases may go to another window while this one is away, which would
    // leave them held after the resume.
    input_.ReleaseAll();
    game_.Pause();
  } else {
    game_.Resume();
  }
}

void DesktopApp::PumpEvents() {
  SDL_Event e;
  while (SDL_PollEvent(&e)) HandleEvent(e);
}

void DesktopApp::HandleEvent(const SDL_Event& e) {
  if (e.type == SDL_QUIT) {
    closeRequested_ = true;
    return;
  }
  if (e.type == SDL_WINDOWEVENT) {
    switch (e.window.event) {
      case SDL_WINDOWEVENT_CLOSE:
        closeRequested_ = true;
        break;
      // Focus and visibility are kept as separate flags because their events arrive independently:
      // a window restored without focus stays paused until the focus returns too.
      case SDL_WINDOWEVENT_FOCUS_LOST:
        focusLost_ = true;
        break;
      case SDL_WINDOWEVENT_FOCUS_GAINED:
        focusLost_ = false;
        break;
      case SDL_WINDOWEVENT_MINIMIZED:
      case SDL_WINDOWEVENT_HIDDEN:  // a browser tab put away
        minimised_ = true;
        break;
      case SDL_WINDOWEVENT_RESTORED:
      case SDL_WINDOWEVENT_SHOWN:
        minimised_ = false;
        break;
      case SDL_WINDOWEVENT_SIZE_CHANGED:
        UpdateSizes();
        break;
      default:
        break;
    }
    // A screenshot run records whatever the window manager does.
    if (!recording_) SetPaused(focusLost_ || minimised_);
    return;
  }
  // Key repeats are ignored, or holding the key would flip the overlay on and off.
  if (e.type == SDL_KEYDOWN && e.key.keysym.scancode == SDL_SCANCODE_F1 && !e.key.repeat) {
    debug_->Toggle();
    return;
  }
  if (e.type == SDL_KEYDOWN && e.key.keysym.scancode == SDL_SCANCODE_F2 && !e.key.repeat) {
    debug_->ToggleTestMenu();
    return;
  }
  // A key let go while the overlay has the keyboard still reaches the game, which saw it go
  // down (the input lets go only of keys it pressed).
  if (debug_->HandleEvent(e) && e.type != SDL_KEYUP) return;
  // Nothing is blocked here, since presses the debug overlay wanted have already returned above.
  input_.Handle(e, false);
}

// Called by the Draw hook, by Frame when the hook didn't fire, and by Step while paused. It draws
// the world at once but only records the screen canvases.
void DesktopApp::DrawWorld() {
  drewWorld_ = true;
  if (Scene* scene = game_.GetRuntime().ActiveScene()) {
    BodyInterpolation& bodies = scene->Service<BodyInterpolation>();
    bodies.PrepareDraw();
    GatherScene(*scene, width_, height_, &bodies, list_);
    feedback_.SetPixelsPerPoint(game_.Screen().pixelsPerPoint);
    feedback_.Observe(*scene, list_.view, width_, height_, frameDelta_,
                      &game_.GetRuntime().Get<AudioOutput>());
    // Spent once: another DrawWorld before the next Frame gives the feedback no elapsed time.
    frameDelta_ = 0;
  } else {
    // Without this the last scene's list would be drawn again after that scene is gone.
    list_.Clear();
    list_.view = ViewSetup{};
  }
  scene_->Draw(list_, width_, height_);

  // World canvases in one batch, depth-tested against the scene.
  worldBatch_.Clear();
  for (const WorldCanvas& wc : list_.worldCanvases) {
    worldBatch_.SetTransform(&wc.canvasToWorld);
    for (const UiDrawItem& item : wc.draw->items) worldBatch_.Graphic(item);
  }
  worldBatch_.SetTransform(nullptr);
  ui_->Draw(worldBatch_, list_.view.ViewProjection(), true);
  // Comes after the world canvases so that they are part of the picture being resolved.
  scene_->Resolve();

  // Screen canvases are recorded now, while their graphics exist, and drawn after the frame.
  screenBatch_.Clear();
  if (const Scene* scene = game_.GetRuntime().ActiveScene()) {
    BuildStickBase(*scene, screenBatch_, atlas_);
    BuildHandcuffCount(*scene, list_.view, width_, height_, game_.Screen().pixelsPerPoint,
                       screenBatch_, atlas_);
  }
  for (const UiCanvasDraw& c : list_.canvases) {
    if (!c.canvas->IsScreenSpace()) continue;
    for (const UiDrawItem& item : c.items) screenBatch_.Graphic(item);
  }
}

// Appends to the batch DrawWorld left, so it runs once per DrawWorld; a second call would add the
// labels twice. With k at 2, a label 10 points from the left starts at pixel 20 and a font size of
// 16 becomes 32.
void DesktopApp::DrawScreen() {
  // Labels are placed and sized in points.
  const float k = game_.Screen().pixelsPerPoint;
  for (const GuiLabel& label : game_.Gui().Labels()) {
    UiRect r = FromTopLeft(label.rect.x * k, label.rect.y * k, label.rect.width * k,
                           label.rect.height * k, float(height_));
    screenBatch_.Text(r, label.text, float(label.style.fontSize) * k, label.style.alignment,
                      label.style.textColor);
  }
  feedback_.Build(screenBatch_, atlas_);
  publisher_.Build(screenBatch_, width_, height_);
  ui_->DrawScreen(screenBatch_, width_, height_);
}

void DesktopApp::Frame(float dt) {
  double start = Now();
  UpdateSizes();
  // Set every frame, so a change the game makes to vertical sync takes effect on the next one.
  window_.SetSwapInterval(game_.GetPlatform().VSync());
  // Also throws away what redraws during a pause added to the counts.
  FrameStats() = {};
  drewWorld_ = false;
  frameDelta_ = dt;
  inFrame_ = true;
  game_.Frame(dt);
  inFrame_ = false;
  // A frame that ran no Draw phase (a quit line) still shows the scene.
  if (!drewWorld_) DrawWorld();
  DrawScreen();
  // Copied before the debug overlay draws, so the report leaves the overlay itself out.
  lastDraws_ = FrameStats();
  FrameReport report;
  // This is the previous frame's time: the current one is known only after the overlay, which is
  // part of what is measured.
  report.frameSeconds = lastFrameSeconds_;
  report.draws = lastDraws_;
  report.width = width_;
  report.height = height_;
  debug_->Draw(game_.GetRuntime(), report);
  lastFrameSeconds_ = float(Now() - start);
}

void DesktopApp::Present() {
  window_.Swap();
}

bool DesktopApp::Capture(std::vector<uint8_t>& rgba, int& width, int& height) const {
  return window_.ReadPixels(rgba, width, height);
}

bool DesktopApp::WriteScreenshot(const std::string& path, std::string& error) const {
  std::vector<uint8_t> rgba;
  int w, h;
  if (!Capture(rgba, w, h)) {
    error = path + ": can't read the frame back";
    return false;
  }
  return WritePng(path, rgba, w, h, error);
}

// At 60 frames a second the budget is 16.7 ms. If the work took 6 ms, 10.7 ms are left: it sleeps
// 9 ms and spins through the remaining 1.7, because SDL_Delay may oversleep. A rate of zero or
// less means no limit.
void DesktopApp::Pace(uint64_t frameStart) {
  int fps = game_.GetPlatform().TargetFrameRate();
  if (fps <= 0) return;
  double budget = 1.0 / fps;
  double start = double(frameStart) / double(SDL_GetPerformanceFrequency());
  // Sleep most of what is left, then wait out the last millisecond or two.
  while (true) {
    double left = budget - (Now() - start);
    if (left <= 0) break;
    if (left > 0.002) {
      SDL_Delay(Uint32((left - 0.0015) * 1000));
    }
  }
}

bool DesktopApp::Step() {
  if (closeRequested_ || game_.Finished()) return false;
  // The first turn starts the clock here, so its delta is close to zero instead of being measured
  // from -1.
  if (lastStep_ < 0) lastStep_ = Now();
  PumpEvents();
  if (closeRequested_) return false;
  if (paused_) {
    // Nothing advances while the window is away; keep showing the scene as it stands.
    DrawWorld();
    DrawScreen();
    Present();
    // Keeps the clock moving, so the time spent paused doesn't land in the first delta after the
    // resume.
    lastStep_ = Now();
    return true;
  }
  double now = Now();
  // A fixed delta keeps a recording independent of the machine's speed. Otherwise a stall of two
  // seconds passes on as 0.1.
  float dt = recording_ ? game_.Options().dt : std::min(float(now - lastStep_), kMaxFrameDelta);
  lastStep_ = now;
  Frame(dt);
  // The frame that finishes the game is the one saved. It is read before Present, because a swap
  // leaves the back buffer's content undefined.
  if (recording_ && game_.Finished()) {
    std::string error;
    if (!WriteScreenshot(game_.Options().screenshot, error)) {
      std::fprintf(stderr, "patrol-town: %s\n", error.c_str());
      status_ = 1;
    }
  }
  Present();
  return !closeRequested_ && !game_.Finished();
}

int DesktopApp::Finish() {
  game_.Finish();
  // The larger status wins, so a failed screenshot still shows when the game itself reports 0.
  return std::max(status_, game_.ExitStatus());
}

int DesktopApp::Run() {
  while (true) {
    uint64_t frameStart = SDL_GetPerformanceCounter();
    if (!Step()) break;
    if (paused_) {
      // With a null event SDL only waits and leaves the event queued for the next PumpEvents. The
      // timeout still redraws the window about ten times a second.
      SDL_WaitEventTimeout(nullptr, 100);
      lastStep_ = Now();
    } else if (!recording_) {
      Pace(frameStart);
    }
  }
  return Finish();
}

void InstallDesktop(Runtime& runtime) {
  // DrawWorld asks the active scene for this service each time it draws.
  runtime.AddSceneService<BodyInterpolation>();
}

int RunDesktop(Game& game) {
  DesktopApp app(game);
  std::string error;
  DesktopSettings settings;
  settings.sound = game.Options().screenshot.empty();
  if (!app.Open(error, settings)) {
    std::fprintf(stderr, "patrol-town: %s\n", error.c_str());
    return 1;
  }
  return app.Run();
}

}  // namespace pt
