#pragma once
// The program around the engine: content, the services that outlive scenes, the first scene,
// scripted input, and the headless loop. The desktop window drives the same Game.

#include <functional>
#include <memory>
#include <string>

#include "app/InputScript.h"
#include "app/Options.h"
#include "app/tools/Autopilot.h"
#include "app/tools/Report.h"
#include "engine/audio/AudioOutput.h"
#include "engine/content/Content.h"
#include "engine/core/Runtime.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/DesktopPlatform.h"
#include "engine/store/SqliteProgressStore.h"
#include "engine/ui/Gui.h"
#include "engine/ui/Screen.h"
#include "game/publisher/PublisherServices.h"

namespace pt {

class Game {
 public:
  explicit Game(LaunchOptions options);
  ~Game();

  // A front end that keeps progress or buzzes in its own way (the browser) makes its store
  // and its platform itself; set before Start. The store is told the --store path.
  using StoreMaker = std::function<ProgressStore&(Runtime&, const std::string& path)>;
  using PlatformMaker = std::function<Platform&(Runtime&)>;
  void SetStoreMaker(StoreMaker make) { makeStore_ = std::move(make); }
  void SetPlatformMaker(PlatformMaker make) { makePlatform_ = std::move(make); }

  // Opens and checks the content (every scene of the build list), creates the services and
  // loads the first scene. False with one line in error: the exit status is then 2.
  bool Start(std::string& error);
  // Frames until --frames, --seconds, a quit line or the game's own quit; the exit status.
  int RunHeadless();
  // One frame: the scripted input that is due, then the runtime's frame of dt seconds.
  void Frame(float dt);
  // Whether a limit or a quit ends the run.
  bool Finished() const;
  // Quit callbacks (once), a store checkpoint and the state dump.
  void Finish();
  // The application lost or regained focus: the game's callbacks and a store checkpoint.
  void Pause();
  void Resume();
  // 2 after a bad input line; else 1 once an output that was asked for (a state dump, the
  // report, the progress) could not be written; else 0.
  int ExitStatus() const { return !inputError_.empty() ? 2 : outputFailed_ ? 1 : 0; }
  // "FILE:LINE: what" for an input line that could not be carried out, else empty.
  const std::string& InputError() const { return inputError_; }
  // What the window's player did, for --record (the window feeds the devices itself).
  void RecordKey(const std::string& name, bool down);
  void RecordTouch(int phase, Vec2 position);

  Runtime& GetRuntime() { return runtime_; }
  InputSystem& Input() { return runtime_.Get<InputSystem>(); }
  pt::Screen& Screen() { return runtime_.Get<pt::Screen>(); }
  GuiRecorder& Gui() { return runtime_.Get<GuiRecorder>(); }
  // Every sound played; the desktop front end sets a mixer on it.
  AudioOutput& Audio() { return runtime_.Get<AudioOutput>(); }
  ProgressStore& Store() { return *progress_; }
  Platform& GetPlatform() { return *platform_; }
  PublisherServices& Publisher() { return *publisher_; }
  // The built-in player, under --autopilot.
  Autopilot* GetAutopilot() { return autopilot_.get(); }
  const LaunchOptions& Options() const { return options_; }
  const Content& GetContent() const { return content_; }

 private:
  void Apply(const ScriptEvent& e);
  bool WriteDump(const std::string& path);
  // Every file the run will write has a folder to go in; false with one line in error.
  bool CheckOutputs(std::string& error) const;
  // --store-trace: every store write as a line of path, before and once committed.
  bool TraceStore(const std::string& path, std::string& error);

  LaunchOptions options_;
  Content content_;
  Runtime runtime_;
  // Owned by the runtime, made at Start.
  ProgressStore* progress_ = nullptr;
  SqliteProgressStore* store_ = nullptr;  // when progress_ is the file store
  Platform* platform_ = nullptr;
  StoreMaker makeStore_;
  PlatformMaker makePlatform_;
  PublisherServices* publisher_ = nullptr;
  InputScript script_;
  InputRecorder recorder_;
  float scriptedDelta_ = 0;  // this frame's delta time from a recorded script, or 0
  std::unique_ptr<Autopilot> autopilot_;
  std::unique_ptr<Report> report_;  // --report
  double nextStatus_ = 0;
  long long framesRun_ = 0;
  bool finished_ = false;
  bool quitLine_ = false;
  std::string inputError_;
  bool outputFailed_ = false;
  int traceFd_ = -1;  // --store-trace
};

}  // namespace pt
