#pragma once
// The window front end around a started Game: the SDL2 window and its GL ES 3 context, the
// loop (events, a clamped frame delta, the game's frame, drawing, pacing by the frame rate and
// vertical sync the game sets), pause and resume on focus, quit on close, the screenshot.
//
// Drawing happens at the runtime's Draw phase (the 3-D view, world canvases, and the screen
// canvases recorded into a batch); after the frame come the immediate-mode labels, the
// publisher's overlays and the debug overlay, all on top, then the swap.

#include <memory>
#include <string>
#include <vector>

#include "app/TestMenu.h"
#include "app/desktop/DebugOverlay.h"
#include "app/desktop/DesktopInput.h"
#include "app/desktop/PublisherOverlay.h"
#include "app/desktop/RenderList.h"
#include "app/desktop/RewardFeedback.h"
#include "app/desktop/SceneRenderer.h"
#include "app/desktop/SdfAtlas.h"
#include "app/desktop/SoundDevice.h"
#include "app/desktop/UiBatch.h"
#include "app/desktop/UiRenderer.h"
#include "app/desktop/Window.h"

union SDL_Event;

namespace pt {

class Game;

struct DesktopSettings {
  bool hidden = false;  // a window nobody sees (tests)
  bool sound = true;    // open an audio device (screenshot runs and tests go without)
  // The most pixels per point the 3-D view is drawn at; the interface always gets them all.
  float maxRenderScale = 1.5f;
  int pixelRatio = 0;  // see WindowSettings
};

class DesktopApp {
 public:
  // The longest frame delta a window frame passes on (a stall or a debugger stop).
  static constexpr float kMaxFrameDelta = 0.1f;

  explicit DesktopApp(Game& game);
  ~DesktopApp();
  DesktopApp(const DesktopApp&) = delete;
  DesktopApp& operator=(const DesktopApp&) = delete;

  // Opens the window (the game's --window size), the renderers, the overlay and the sound.
  // False with one line in error.
  bool Open(std::string& error, DesktopSettings settings = {});
  // The loop until the game finishes or the window closes; then the game's Finish. The exit
  // status: 0, or 1 when the screenshot could not be written.
  int Run();
  // One turn of the loop, without waiting: the events, then the game's frame drawn and
  // presented (paused, the scene as it stands). False once the loop is over; a browser, which
  // calls it once a frame, then ends with Finish.
  bool Step();
  // The game's Finish; Run's exit status.
  int Finish();

  // --- One turn of the loop, in pieces (Run uses these; tests drive them directly).
  // Takes every queued SDL event.
  void PumpEvents();
  void HandleEvent(const SDL_Event& event);
  // The game's frame of dt seconds and all its drawing, not yet presented.
  void Frame(float dt);
  void Present();
  // The frame as drawn (top row first); before Present.
  bool Capture(std::vector<uint8_t>& rgba, int& width, int& height) const;
  bool WriteScreenshot(const std::string& path, std::string& error) const;

  bool CloseRequested() const { return closeRequested_; }
  bool Paused() const { return paused_; }
  const DrawStats& LastDraws() const { return lastDraws_; }
  const RenderList& LastRenderList() const { return list_; }
  DebugOverlay& Overlay() { return *debug_; }
  const PublisherOverlay& Publisher() const { return publisher_; }
  const RewardFeedback& Feedback() const { return feedback_; }
  SoundDevice& Sound() { return sound_; }
  Window& GetWindow() { return window_; }

 private:
  void DrawWorld();
  void DrawScreen();
  void Pointer(PointerEvent::Kind kind, Vec2 p);
  void SetPaused(bool paused);
  void UpdateSizes();
  void Pace(uint64_t frameStart);

  Game& game_;
  Window window_;
  SdfAtlas atlas_;
  std::unique_ptr<SceneRenderer> scene_;
  std::unique_ptr<UiRenderer> ui_;
  UiBatch worldBatch_{atlas_}, screenBatch_{atlas_};
  RenderList list_;
  DesktopInput input_;
  PublisherOverlay publisher_;
  RewardFeedback feedback_;
  float frameDelta_ = 0;  // of the frame being drawn; 0 when a paused window redraws
  std::unique_ptr<DebugOverlay> debug_;
  TestMenu testMenu_;
  SoundDevice sound_;
  int drawHook_ = 0;
  int width_ = 0, height_ = 0;
  float maxRenderScale_ = 1.5f;
  bool drewWorld_ = false;
  // A screenshot run is a recording: steps of --dt as fast as it goes, never paused.
  bool recording_ = false;
  bool closeRequested_ = false;
  bool paused_ = false, focusLost_ = false, minimised_ = false;
  bool pointerToOverlay_ = false;
  float lastFrameSeconds_ = 0;
  double lastStep_ = -1;  // when the last turn of the loop started; -1 before the first
  int status_ = 0;
  DrawStats lastDraws_;
};

// patrol-town's window mode: opens the front end on a started game and runs it. The exit
// status (1 with a line on standard error when no window could be opened).
int RunDesktop(Game& game);
// What the window adds to every scene (bodies drawn between fixed steps); before Game::Start.
void InstallDesktop(Runtime& runtime);

}  // namespace pt
