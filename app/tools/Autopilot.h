#pragma once
// A built-in player: it plays through the movement input only, as a person would. Its goals,
// in order of precedence: arrest the criminals of a running emergency call; with nobody in line,
// walk through a gate that leads on to a map further than the stored one; pick up the coins
// lying within kCoinReach before walking off; ambush the bonus criminal on his route when he
// comes by soon and the file has room; buy the cheapest area it can afford (standing on
// the pad until the bar is full), or an upgrade spot or shop row it can afford up to its level
// cap (the hire first) when the pad is on its way or the price is small beside the next area's
// (the shop's buttons pressed with a touch, as a finger would, its exit too); take an emergency
// call when one is available and nobody follows the officer; lead a file of a few persons (or all
// that are left) to a judge, walk over the coins, walk to the nearest free criminal and stand by
// him until the arrest (leaving the one the hireling is after to him while another is free).
// The bonus criminal runs twice as
// fast, so the officer waits on his route ahead of him and walks along as he passes. Routes come
// from the navigation path query, their corners moved out for the officer's own width; when he
// stands still with the stick held for a second, it steps aside and plans again. The officer is
// never moved any other way. Each new choice is one debug line of the log, with its reason.

#include <string>
#include <vector>

#include "app/tools/SceneSurvey.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/navigation/NavMesh.h"
#include "game/events/PlayEvents.h"

namespace pt {

class Component;
class Game;
class Scene;
class SceneObject;

class Autopilot {
 public:
  explicit Autopilot(Game& game) : game_(game) {}
  // Before each frame: picks a goal and sets the virtual stick.
  void Update();
  // "t 12.3 s  balance 120  arrests 4  verdicts 3  purchases 1  bonus 0  calls 1  cleared 1
  // hireling 2  stalled 0.4 s  upgrades 3"
  std::string Status() const;
  // The same line written into out (cut at size), so the ten-second log line allocates nothing.
  void WriteStatus(char* out, size_t size) const;
  // What happened since launch, from the game's record of play: the officer's and the
  // hireling's arrests, every verdict, every purchase, the bonus criminal's arrests and the
  // emergency calls taken and cleared.
  int Arrests() const { return Recorded(PlayEventKind::Arrest); }
  int Verdicts() const { return Recorded(PlayEventKind::Verdict); }
  int Purchases() const { return Recorded(PlayEventKind::Purchase); }
  int BonusCatches() const { return Recorded(PlayEventKind::BonusCaught); }
  int CallsTaken() const { return Recorded(PlayEventKind::CallTaken); }
  int CallsCleared() const { return Recorded(PlayEventKind::CallCleared); }
  // Seconds: the longest time the officer stood still (within kStillRadius) with the stick held.
  float LongestStall() const { return longestStall_; }
  // Lines the hireling handed to a judge.
  int HirelingDeliveries() const;
  // Levels bought at upgrade spots and in the shop since the run began.
  int Upgrades() const;
  // What the officer is walking to now (a person, a pad, a judge, a coin); null with no goal.
  const SceneObject* Target() const { return target_.Get(); }

  // Persons it leads before it heads for a judge (fewer when nobody is left to catch).
  static constexpr int kFileLength = 3;
  // The bonus criminal is waited for when the officer can be on his route this many seconds
  // before him, and he comes by within kBonusHorizon seconds.
  static constexpr float kBonusLead = 1.5f;
  static constexpr float kBonusHorizon = 25.0f;
  static constexpr float kBonusWalkAlong = 2.5f;  // how near he is when the officer sets off
  static constexpr float kBonusReach = 30.0f;     // metres: the furthest spot walked to for him
  // Seconds: a wait for him this short goes ahead of the criminals standing about (his bonus
  // pays for several of them).
  static constexpr float kBonusSoon = 20.0f;
  // Metres: coins this near are picked up before a walk to a pad or a call.
  static constexpr float kCoinReach = 9.0f;
  // An upgrade is bought while an area is still to save for when its pad is this near (metres)
  // or its price is at most this share of that area's.
  static constexpr float kOnTheWay = 7.0f;
  static constexpr float kUpgradeShare = 0.25f;
  // Game seconds after an upgrade before the next one, but for a pad on the way.
  static constexpr float kUpgradePause = 90.0f;
  // Metres: moving less than this from where he stopped counts as standing still.
  static constexpr float kStillRadius = 0.25f;
  // Seconds standing still with the stick held before it steps aside and plans again.
  static constexpr float kStuckAfter = 1.0f;
  // Each upgrade is bought up to this level per map reached (the hire counts as the hireling's
  // first): a further map has more to spend on.
  static constexpr int kUpgradeLevels = 4;
  // Seconds between two presses of a shop button, so each press is seen bought first.
  static constexpr float kPressEvery = 0.3f;

 private:
  // In order of precedence.
  enum class Goal {
    None,
    Emergency,  // a running call's criminals
    NearCoin,
    Purchase,
    Call,  // an available call's spot
    Travel,
    Judge,
    Coin,
    BonusCriminal,
    Criminal
  };
  static const char* GoalName(Goal goal);
  // One debug line for a new choice: the goal, its target, how far and why.
  void Explain(Goal goal, const SceneObject* target, const SceneObject& officer, int money) const;
  // The stick that walks the officer toward a world direction (he turns 20 degrees past it).
  static Vec2 StickToward(Vec3 direction);
  void Choose(Scene& scene, SceneObject& officer);
  void Steer(Scene& scene, SceneObject& officer);
  void Plan(Scene& scene, SceneObject& officer, Vec3 goal);
  // Sends the stick and keeps count of how long the officer has stood still under it.
  void Hold(SceneObject& officer, Vec2 stick);
  int Recorded(PlayEventKind kind) const;
  // The upgrade spot or shop zone to buy at: the hire while there is none, else the cheapest the
  // balance covers below its level cap, when it is within kOnTheWay or costs at most
  // kUpgradeShare of saving (the next area's price; 0 with every area bought); row: the shop row
  // to press there.
  SceneObject* Upgrade(Scene& scene, const SceneObject& officer, int money, int saving, int& row);
  // A tap on the shop panel's button that calls method, once the panel has grown; false when
  // none went down.
  bool TapShopButton(Scene& scene, const char* method);
  int StoredLevel(const char* key) const;
  // Where to wait for the roaming bonus criminal: the first point of his route ahead that the
  // officer reaches kBonusLead seconds before him; false when none comes within the horizon.
  // when: the seconds until he gets there.
  bool BonusIntercept(const SceneObject& bonus, const SceneObject& officer, Vec3& at,
                      float& when) const;
  // Holds the spot chosen until he has passed it; false when there is none.
  bool BonusSpot(const SceneObject& bonus, const SceneObject& officer);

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
  float asideFor_ = 0;         // seconds left of a step aside
  Vec3 aside_;                 // the direction of that step
  float asideSide_ = 1;        // left or right, turn about
  Vec3 bonusSpot_;             // where the officer waits for the bonus criminal
  float bonusToSpot_ = 0;      // his distance from it when last looked at
  float bonusDue_ = 0;         // seconds until he gets there (0 once the wait is on)
  float bonusWaited_ = 0;      // seconds waited at that spot
  float bonusRestFor_ = 0;     // seconds before he is waited for again, after a vain wait
  int shopRow_ = -1;           // the shop row the purchase goal is for, -1 for a spot
  int touchUp_ = 0;            // frames until the touch on a button is lifted (0: none down)
  Vec2 touchAt_;               // where that touch is
  float pressIn_ = 0;          // seconds until the next press
  int levelsAtStart_ = -1;     // the upgrade levels stored at the first look
  int upgradesSeen_ = 0;       // Upgrades() at the last look
  float upgradePauseFor_ = 0;  // game seconds before the next upgrade
  SceneSurvey survey_;         // what it looks at, found again only when the scene changes
  std::vector<Component*> coins_, judges_;  // this frame's coins and judges, kept to reuse
};

}  // namespace pt
