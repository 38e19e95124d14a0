#pragma once
// The economy of one autopiloted run, to tune the map's pacing by: every purchase (from the
// purchase lines of the log) and every area the camera reveals, the arrests, verdicts, coins and
// emergency calls, and the balance at each second of game time. Written at the end as
// DIR/report.json and DIR/balance.png, the balance over game time with each purchase marked.
// Game time is the scaled time of the scenes played, one after the other.

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Ref.h"

namespace pt {

class Autopilot;
class LineupCriminals;
class MoneyManager;
class Money;
class Runtime;
class SceneObject;
class ZoomManager;

class Report {
 public:
  // The plot's size in pixels.
  static constexpr int kPlotWidth = 1280;
  static constexpr int kPlotHeight = 720;

  // Makes the folder if missing, checks that files can be written in it and removes an earlier
  // run's report from it, so a run that fails later leaves none behind. False with one line in
  // error.
  static bool Prepare(const std::string& folder, std::string& error);

  // Listens to the log from now on; make it before the first scene loads. The seed goes into
  // the report as it is.
  Report(Runtime& runtime, const Autopilot& autopilot, std::string folder, unsigned long long seed);
  // Once the first scene has loaded, then after each frame: the balance, verdicts, coins and
  // areas revealed since the last.
  void Sample();
  // Writes both files, each under a temporary name first; false with one line in error and
  // neither file in place.
  bool Write(std::string& error) const;

  struct Event {
    double t;  // game seconds
    std::string key;
    int price;
    bool rewarded = false;  // had for a watched video, not paid
  };
  struct Area {
    std::string key;
    int price;
    bool boughtBefore;  // already bought when the run began
    int scene;          // the build index of the map it belongs to
  };

 private:
  void OnLine(LogLevel level, std::string_view text);
  // Game seconds since the run's first scene loaded, as of the last sample.
  double Clock() const;
  // Game seconds at which the scene now playing began.
  double SceneStart() const;
  void NewScene();
  void CountVerdicts();
  void CountCoins();
  void CountReveals();

  Runtime& runtime_;
  const Autopilot& autopilot_;
  std::string folder_;
  unsigned long long seed_;
  int scene_ = -1;             // the build index of the scene the run began in
  long long sceneLoads_ = -1;  // the runtime's load count at the last sample
  double sceneStart_ = 0;      // game seconds at which the current scene began
  double sceneTime_ = 0;       // the current scene's own time at the last sample
  double nextSecond_ = 0;
  double nextCount_ = 0;  // game seconds of the next look for verdicts and coins
  static constexpr double kCountEvery = 0.1;
  std::vector<int> balance_;  // one a second of game time, from 0
  std::vector<Event> purchases_;
  std::vector<Event> reveals_;
  std::vector<Area> areas_;
  int convictions_ = 0;
  int releases_ = 0;
  int coins_ = 0;
  long long income_ = 0;  // every rise of the balance added up
  int lastBalance_ = 0;
  Ref<MoneyManager> money_;
  Ref<ZoomManager> zoom_;
  int zoomState_ = 0;
  std::vector<LineupCriminals*> judges_;  // scratch, found each sample
  std::vector<Ref<SceneObject>> queued_;  // in a judge's queue at the last sample
  std::vector<SceneObject*> queuedNow_;
  std::vector<Money*> coinsNow_;
  std::vector<Ref<Money>> coinsSeen_;  // on the ground or in flight at the last sample
  LogSink sink_;
};

}  // namespace pt
