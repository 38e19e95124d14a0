#pragma once
// A built-in player: it plays through the movement input only, as a person would. Its goals,
// in order of precedence: buy the cheapest area it can afford (standing on the pad until the
// bar is full), lead a file of a few persons (or all that are left) to a judge, walk over the
// coins, walk to the nearest free criminal and stand by him until the arrest, and chase the
// bonus criminal. Routes come from the navigation path query; the officer is never moved any
// other way.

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
  // "t 12.3 s  balance 120  arrests 4  verdicts 3  purchases 1"
  std::string Status() const;
  int Arrests() const { return arrests_; }
  int Verdicts() const { return verdicts_; }
  int Purchases() const { return purchases_; }

  // Persons it leads before it heads for a judge (fewer when nobody is left to catch).
  static constexpr int kFileLength = 3;

 private:
  // In order of precedence; an emergency call will come first once the game has one.
  enum class Goal { None, Purchase, Judge, Coin, Criminal, BonusCriminal };
  // The stick that walks the officer toward a world direction (he turns 20 degrees past it).
  static Vec2 StickToward(Vec3 direction);
  void Choose(Scene& scene, SceneObject& officer);
  void Steer(Scene& scene, SceneObject& officer);
  void Count(Scene& scene);

  Game& game_;
  Goal goal_ = Goal::None;
  Ref<SceneObject> target_;
  NavPath path_;
  size_t corner_ = 1;  // the corner of path_ walked toward
  float replanIn_ = 0;
  int arrests_ = 0;
  int verdicts_ = 0;
  int purchases_ = 0;
  std::set<const void*> arrested_;  // persons seen arrested and not yet tried
  std::set<std::string> bought_;    // area keys seen bought (earlier runs' too)
  bool boughtSeen_ = false;
};

}  // namespace pt
