#pragma once
// A built-in player: it plays through the movement input only, as a person would. It walks to
// the nearest free criminal and stands by him until the arrest, leads the file to a judge once
// it has a few (or nobody is left to catch), waits out the verdicts, walks over the coins, and
// does it again. Routes come from the navigation path query, their corners moved out for the
// officer's own width; when he stands still with the stick held for a second, it steps aside
// and plans again. The officer is never moved any other way.

#include <set>
#include <string>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/navigation/NavMesh.h"

namespace pt {

class Game;
class Scene;
class SceneObject;

class Autopilot {
 public:
  explicit Autopilot(Game& game) : game_(game) {}
  // Before each frame: picks a goal and sets the virtual stick.
  void Update();
  // "t 12.3 s  balance 120  arrests 4  verdicts 3  stalled 0.4 s"
  std::string Status() const;
  int Arrests() const { return arrests_; }
  int Verdicts() const { return verdicts_; }
  // Seconds: the longest time the officer stood still (within kStillRadius) with the stick held.
  float LongestStall() const { return longestStall_; }

  // Persons it leads before it heads for a judge (fewer when nobody is left to catch).
  static constexpr int kFileLength = 3;
  // Metres: moving less than this from where he stopped counts as standing still.
  static constexpr float kStillRadius = 0.25f;
  // Seconds standing still with the stick held before it steps aside and plans again.
  static constexpr float kStuckAfter = 1.0f;

 private:
  enum class Goal { None, Criminal, Judge, Coin };
  // The stick that walks the officer toward a world direction (he turns 20 degrees past it).
  static Vec2 StickToward(Vec3 direction);
  void Choose(Scene& scene, SceneObject& officer);
  void Steer(Scene& scene, SceneObject& officer);
  void Plan(Scene& scene, SceneObject& officer, Vec3 goal);
  // Sends the stick and keeps count of how long the officer has stood still under it.
  void Hold(SceneObject& officer, Vec2 stick);
  void Count(Scene& scene);

  Game& game_;
  Goal goal_ = Goal::None;
  Ref<SceneObject> target_;
  NavPath path_;
  size_t corner_ = 1;  // the corner of path_ walked toward
  float replanIn_ = 0;
  Vec3 stillAt_;                 // where the officer stopped moving under a held stick
  float stillFor_ = 0;           // seconds he has stayed within kStillRadius of it
  float asideAt_ = kStuckAfter;  // the stillFor_ at which it steps aside next
  float longestStall_ = 0;
  float asideFor_ = 0;   // seconds left of a step aside
  Vec3 aside_;           // the direction of that step
  float asideSide_ = 1;  // left or right, turn about
  int arrests_ = 0;
  int verdicts_ = 0;
  std::set<const void*> arrested_;  // persons seen arrested and not yet tried
};

}  // namespace pt
