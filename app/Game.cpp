#include "app/Game.h"

#include <fcntl.h>
#include <unistd.h>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "app/MovementKeys.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/navigation/NavigationService.h"
#include "engine/services/EngineServices.h"
#include "game/setup/GameSetup.h"

#ifndef PT_CONTENT_DIR
#define PT_CONTENT_DIR "content"
#endif

namespace pt {

Game::Game(LaunchOptions options) : options_(std::move(options)) {
  if (options_.content.empty()) options_.content = PT_CONTENT_DIR;
  InstallEngine(runtime_);
  InstallGame(runtime_);
}

// The observer installed by TraceStore writes to traceFd_, so it is detached before the descriptor
// is closed; otherwise a later store write could go to a closed or reused number. Both guards
// cover a Start that failed before the store or the trace existed.
Game::~Game() {
  Log::OpenFile("");
  if (store_) store_->SetWriteObserver(nullptr);
  if (traceFd_ >= 0) ::close(traceFd_);
}

bool Game::Start(std::string& error) {
  // Every option and the content are checked before anything is written: a refused launch
  // leaves no log, store, analytics or report behind.
  if (!options_.input.empty() && !script_.Load(options_.input, error)) return false;
  if (!CheckOutputs(error)) return false;
  if (!content_.Open(options_.content, error)) return false;
  if (options_.scene >= content_.SceneCount()) {
    error = "--scene " + std::to_string(options_.scene) + ": the build list has scenes 0 to " +
            std::to_string(content_.SceneCount() - 1);
    return false;
  }
  std::string storePath =
      options_.store.empty() ? SqliteProgressStore::DefaultPath() : options_.store;
  Screen() = {options_.width, options_.height};
  // Navmeshes ship with the content; those of other geometry, once built, load from disk on
  // the next launch.
  NavMeshCache& navmeshes = runtime_.Get<NavigationSettings>().cache;
  navmeshes.shippedFolder = options_.content + "/navmesh";
  std::string dataDir = storePath.substr(0, storePath.find_last_of('/') + 1);
  if (!dataDir.empty()) navmeshes.folder = dataDir + "navmesh";
  content_.Install(runtime_);
  // A broken scene is reported now, not when the player first reaches it.
  for (int i = 0; i < content_.SceneCount(); ++i)
    if (!content_.CheckScene(runtime_, i, error)) return false;

  if (!options_.log.empty() && !Log::OpenFile(options_.log)) {
    error = options_.log + ": can't open the log file";
    return false;
  }
  if (!options_.report.empty() && !Report::Prepare(options_.report, error)) return false;
  if (!options_.record.empty() && !recorder_.Open(options_.record, error)) return false;
  runtime_.GetRandom().Seed(options_.seed);

  if (makeStore_) {
    progress_ = &makeStore_(runtime_, storePath);
  } else {
    progress_ = store_ = &runtime_.Emplace<ProgressStore, SqliteProgressStore>(storePath);
    // One game a store: a second one would overwrite the first one's progress with its own.
    if (store_->Refused()) {
      error = storePath + ": " + store_->RefusedWhy();
      return false;
    }
  }
  if (!options_.storeTrace.empty() && !TraceStore(options_.storeTrace, error)) return false;
  if (makePlatform_) {
    platform_ = &makePlatform_(runtime_);
  } else {
    DesktopPlatformSettings platform;
    if (!options_.deviceModel.empty()) platform.deviceModel = options_.deviceModel;
    platform_ = &runtime_.Emplace<Platform, DesktopPlatform>(platform);
  }
  PublisherSettings publisher;
  publisher.sample = options_.sample;
  publisher.analyticsPath =
      options_.analytics.empty() ? AnalyticsPathBeside(storePath) : options_.analytics;
  // Nobody presses a close button in a headless or autopiloted run.
  publisher.autoClose = options_.headless || options_.autopilot;
  publisher_ = &runtime_.Emplace<PublisherServices>(runtime_, *progress_, *platform_, publisher);

  if (options_.autopilot) autopilot_ = std::make_unique<Autopilot>(*this);
  if (autopilot_ && !options_.report.empty())
    report_ = std::make_unique<Report>(runtime_, options_.report, options_.seed);
  // A window's recording holds its movement keys: the replay reads them as the window did.
  for (const ScriptEvent& e : script_.Events())
    if (e.kind == ScriptEvent::Kind::Frame) {
      BindMovementKeys(Input());
      break;
    }
  if (!runtime_.LoadSceneNow(options_.scene)) {
    error = "scene " + std::to_string(options_.scene) + " failed to load";
    return false;
  }
  // The scene as loaded, before its first tick: what earlier runs left is where this one starts.
  if (report_) report_->Sample();
  return true;
}

void Game::Frame(float dt) {
  scriptedDelta_ = 0;
  script_.TakeDue(runtime_.GetTime().unscaledTime, [this](const ScriptEvent& e) {
    if (inputError_.empty()) Apply(e);
  });
  if (quitLine_ || !inputError_.empty()) return;
  if (autopilot_) autopilot_->Update();
  // A recorded run steps the frames it recorded.
  if (scriptedDelta_ > 0) dt = scriptedDelta_;
  recorder_.Frame(runtime_.GetTime().unscaledTime, dt);
  runtime_.Frame(dt);
  ++framesRun_;
  if (report_) report_->Sample();
  if (autopilot_ && options_.headless && runtime_.GetTime().unscaledTime >= nextStatus_) {
    // A live line on a terminal; one line every ten seconds of game time in a log.
    bool live = isatty(STDERR_FILENO);
    nextStatus_ += live ? 0.5 : 10.0;
    char line[256];
    autopilot_->WriteStatus(line, sizeof line);
    std::fprintf(stderr, live ? "\r%s" : "%s\n", line);
  }
}

void Game::RecordKey(const std::string& name, bool down) {
  recorder_.Key(runtime_.GetTime().unscaledTime, name, down);
}

void Game::RecordTouch(int phase, Vec2 position) {
  recorder_.Touch(runtime_.GetTime().unscaledTime, phase, position);
}

void Game::Apply(const ScriptEvent& e) {
  double now = runtime_.GetTime().unscaledTime;
  switch (e.kind) {
    case ScriptEvent::Kind::Stick:
      recorder_.Stick(now, e.value);
      Input().Virtual().Send("<VirtualStick>/stick", e.value);
      break;
    case ScriptEvent::Kind::Key:
      RecordKey(e.text, e.down);
      if (e.down) {
        Input().Keyboard().KeyDown(e.text);
      } else {
        Input().Keyboard().KeyUp(e.text);
      }
      break;
    case ScriptEvent::Kind::Touch:
      RecordTouch(e.touchPhase, e.value);
      if (e.touchPhase == 0) Input().Touch().Down(e.value);
      if (e.touchPhase == 1) Input().Touch().Move(e.value);
      if (e.touchPhase == 2) Input().Touch().Up(e.value);
      break;
    case ScriptEvent::Kind::Pause:
      recorder_.Pause(now);
      runtime_.Pause();
      break;
    case ScriptEvent::Kind::Resume:
      recorder_.Resume(now);
      runtime_.Resume();
      break;
    case ScriptEvent::Kind::Frame:
      scriptedDelta_ = e.value.x;
      break;
    case ScriptEvent::Kind::Quit:
      quitLine_ = true;
      break;
    case ScriptEvent::Kind::Place: {
      Scene* scene = runtime_.ActiveScene();
      SceneObject* o = scene ? FindByPath(scene->Roots(), e.text) : nullptr;
      if (o) {
        recorder_.Place(now, e.text, e.position);
        o->SetPosition(e.position);
      } else if (inputError_.empty()) {
        // A script that places what is not there tests nothing: it ends the run, like a bad line.
        inputError_ =
            options_.input + ":" + std::to_string(e.line) + ": no object at \"" + e.text + "\"";
      }
      break;
    }
    case ScriptEvent::Kind::Dump:
      WriteDump(e.text);
      break;
  }
}

bool Game::Finished() const {
  if (quitLine_ || !inputError_.empty() || runtime_.QuitRequested()) return true;
  if (options_.frames >= 0 && framesRun_ >= options_.frames) return true;
  if (options_.seconds >= 0 && runtime_.GetTime().unscaledTime >= options_.seconds - 1e-9)
    return true;
  return false;
}

int Game::RunHeadless() {
  while (!Finished()) Frame(options_.dt);
  Finish();
  return ExitStatus();
}

void Game::Finish() {
  if (finished_) return;
  finished_ = true;
  if (autopilot_ && options_.headless && isatty(STDERR_FILENO))
    std::fprintf(stderr, "\r%s\n", autopilot_->Status().c_str());
  recorder_.Quit(runtime_.GetTime().unscaledTime);
  runtime_.Quit();
  // What a lock or a full disk held back gets a bounded wait; progress not saved fails the run.
  if (store_) {
    if (store_->Flush() > 0) outputFailed_ = true;
  } else if (progress_) {
    progress_->Checkpoint();
  }
  if (!options_.dumpState.empty()) WriteDump(options_.dumpState);
  std::string error;
  if (report_ && !report_->Write(error)) {
    Log::Error(error);
    outputFailed_ = true;
  }
}

void Game::Pause() {
  recorder_.Pause(runtime_.GetTime().unscaledTime);
  runtime_.Pause();
  if (progress_) progress_->Checkpoint();
}

void Game::Resume() {
  recorder_.Resume(runtime_.GetTime().unscaledTime);
  runtime_.Resume();
}

bool Game::TraceStore(const std::string& path, std::string& error) {
  if (!store_) {
    error = "--store-trace: this front end keeps progress without the store file";
    return false;
  }
  int fd = traceFd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0) {
    error = path + ": can't write the store trace";
    return false;
  }
  // One unbuffered write a line: a SIGKILL leaves every line written before it.
  store_->SetWriteObserver([fd](std::string_view key, int value, bool committed) {
    std::string line = std::string(committed ? "stored " : "set ") + std::string(key) + " " +
                       std::to_string(value) + "\n";
    if (::write(fd, line.data(), line.size()) < 0) return;
  });
  return true;
}

bool Game::CheckOutputs(std::string& error) const {
  namespace fs = std::filesystem;
  std::vector<std::string> outputs = {options_.dumpState, options_.screenshot, options_.record};
  for (const ScriptEvent& e : script_.Events())
    if (e.kind == ScriptEvent::Kind::Dump) outputs.push_back(e.text);
  for (const std::string& path : outputs) {
    if (path.empty()) continue;
    // With an error code these checks don't throw; a path that can't be examined simply counts as
    // no folder.
    std::error_code ec;
    fs::path folder = fs::path(path).parent_path();
    if (fs::is_directory(path, ec)) {
      error = path + ": is a folder, not a file to write";
      return false;
    }
    // A bare name such as "state.json" has no parent and passes, while "runs/state.json" needs
    // "runs" to exist already.
    if (!folder.empty() && !fs::is_directory(folder, ec)) {
      error = path + ": no folder " + folder.string() + " to write it in";
      return false;
    }
  }
  return true;
}

bool Game::WriteDump(const std::string& path) {
  Scene* scene = runtime_.ActiveScene();
  if (!scene) return false;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (out) out << DumpState(*scene).dump(1) << "\n";
  // The stream buffers, so a full disk may show only at the flush. A file that failed to open is
  // caught here too, since the stream stays in its failed state.
  if (!out.flush()) {
    // Asked for and not written is a failed run, never a quiet exit 0.
    Log::Error(path + ": can't write the state dump");
    outputFailed_ = true;
    return false;
  }
  return true;
}

}  // namespace pt
