#pragma once
// A built-in player: it plays through the movement input only, as a person would. It walks to
// the nearest free criminal and stands by him until the arrest, leads the file to a judge once
// it has a few (or nobody is left to catch), waits out the verdicts, walks over the coins, and
// does it again. Routes come from the navigation path query; the officer is never moved any
// other way.

#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/navigation/NavMesh.h"

namespace pt {

class Component;
class CriminalArrestHandler;
class Game;
class Scene;
class SceneObject;
struct TypeInfo;

class Autopilot {
 public:
  explicit Autopilot(Game& game) : game_(game) {}
  // Before each frame: picks a goal and sets the virtual stick.
  void Update();
  // "t 12.3 s  balance 120  arrests 4  verdicts 3"
  std::string Status() const;
  int Arrests() const { return arrests_; }
  int Verdicts() const { return verdicts_; }

  // Persons it leads before it heads for a judge (fewer when nobody is left to catch).
  static constexpr int kFileLength = 3;

 private:
  enum class Goal { None, Criminal, Judge, Coin };
  // The stick that walks the officer toward a world direction (he turns 20 degrees past it).
  static Vec2 StickToward(Vec3 direction);
  void Choose(Scene& scene, SceneObject& officer);
  void Steer(Scene& scene, SceneObject& officer);
  void Survey(Scene& scene);
  void Count();

  Game& game_;
  Goal goal_ = Goal::None;
  Ref<SceneObject> target_;
  NavPath path_;
  size_t corner_ = 1;  // the corner of path_ walked toward
  float replanIn_ = 0;
  int arrests_ = 0;
  int verdicts_ = 0;
  std::vector<const void*> arrested_;  // persons seen arrested and not yet tried, sorted
  // What the scene holds, found again when its tree version changes, into kept storage.
  Ref<SceneObject> officer_;
  const TypeInfo* moneyType_ = nullptr;
  const TypeInfo* judgeType_ = nullptr;
  const Scene* surveyed_ = nullptr;
  uint64_t surveyedVersion_ = 0;
  std::vector<CriminalArrestHandler*> persons_;  // inactive ones too
  std::vector<Component*> allCoins_, allJudges_;
  std::vector<Component*> coins_, judges_;  // the active ones, this frame
  std::vector<const void*> now_;
};

}  // namespace pt
