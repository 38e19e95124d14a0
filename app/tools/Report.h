#pragma once
// The economy of one autopiloted run, to tune the map's pacing by: every purchase and every area
// the camera reveals, the arrests, verdicts, coins and emergency calls, when each kind of play was
// first met, the interstitials shown and the time they held, each map's arrival and the balance
// at each second of game time, all read from the game's record of play. Written at the end as
// DIR/report.json and DIR/balance.png, the balance over game time with each purchase marked.
// Game time is the scaled time of the scenes played, one after the other.

#include <string>
#include <utility>
#include <vector>

#include "engine/core/Ref.h"

namespace pt {

class Runtime;
class ZoomManager;
struct PlayEvent;

class Report {
 public:
  // The plot's size in pixels.
  static constexpr int kPlotWidth = 1280;
  static constexpr int kPlotHeight = 720;

  // Makes the folder if missing, checks that files can be written in it and removes an earlier
  // run's report from it, so a run that fails later leaves none behind. False with one line in
  // error.
  static bool Prepare(const std::string& folder, std::string& error);

  // Reads the record of play from now on; make it before the first scene loads. The seed goes
  // into the report as it is.
  Report(Runtime& runtime, std::string folder, unsigned long long seed);
  // Once the first scene has loaded, then after each frame: what the record holds since the last.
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
  // Game seconds since the run's first scene loaded, as of the last sample.
  double Clock() const;
  void NewScene();
  void Take(const PlayEvent& e);
  // The first time of a kind of play (a key of the report's "firsts"), kept once.
  void First(const char* what, double t);
  // Counts the interstitials and the unscaled seconds they stay on screen.
  void WatchAdverts();
  // The area the camera revealed k-th, named after the spot it reveals, at that spot's price.
  Event Reveal(double t, int k) const;

  Runtime& runtime_;
  std::string folder_;
  unsigned long long seed_;
  int scene_ = -1;             // the build index of the scene the run began in
  long long sceneLoads_ = -1;  // the runtime's load count at the last sample
  double sceneStart_ = 0;      // game seconds at which the current scene began
  double sceneTime_ = 0;       // the current scene's own time at the last sample
  double nextSecond_ = 0;
  long long read_ = 0;        // the record's events read so far
  std::vector<int> balance_;  // one a second of game time, from 0
  std::vector<Event> purchases_;
  std::vector<Event> reveals_;
  std::vector<Area> areas_;
  int arrests_ = 0;
  int convictions_ = 0;
  int releases_ = 0;
  int coins_ = 0;
  long long income_ = 0;  // every rise of the balance added up
  int lastBalance_ = 0;
  int callsTaken_ = 0;
  int callsCleared_ = 0;
  Ref<ZoomManager> zoom_;
  std::vector<std::pair<const char*, double>> firsts_;  // in the order first met
  struct Arrival {
    int scene;  // build index
    double t;   // game seconds
  };
  std::vector<Arrival> arrivals_;
  bool advertUp_ = false;  // an interstitial was on screen at the last sample
  int interstitials_ = 0;
  double interstitialSeconds_ = 0;
};

}  // namespace pt
