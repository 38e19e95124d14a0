#include "app/tools/Autopilot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <type_traits>
#include <vector>

#include "app/Game.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/navigation/NavigationService.h"
#include "engine/physics/CharacterMover.h"
#include "engine/physics/Collider.h"
#include "engine/store/ProgressStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/criminals/BonusCriminalPatrol.h"
#include "game/criminals/CriminalArrestHandler.h"
#include "game/economy/HandcuffUpgradeTrigger.h"
#include "game/economy/HireTrigger.h"
#include "game/economy/HirelingCapacityUpgradeTrigger.h"
#include "game/economy/HirelingSpeedUpgradeTrigger.h"
#include "game/economy/ShopButtonsHandler.h"
#include "game/economy/ShopUIActivater.h"
#include "game/economy/SpeedUpUpgradeTrigger.h"
#include "game/economy/UpgradeTrigger.h"
#include "game/hirelings/HirelingMovement.h"
#include "game/money/MoneyManager.h"
#include "game/player/PlayerController.h"
#include "game/state/ProgressKeys.h"
#include "game/world/EmergencyCallTrigger.h"
#include "game/world/MapGate.h"

namespace pt {
namespace {

// A waiting person the officer may arrest: not arrested, not in a line or a queue.
bool IsFree(const CriminalArrestHandler& h) {
  if (h.IsArrested() || !h.IsActiveAndEnabled()) return false;
  const EmojiHandler* emoji = h.emojiHandler.Get();
  return emoji && emoji->isCriminal;
}

Vec3 Flat(Vec3 v) {
  return {v.x, 0, v.z};
}

// The navmesh keeps paths its agents' radius from obstacles; a wider officer would scrape the
// corners he turns around. Each inner corner moves out by the difference, away from the inside
// of its turn, which is where the obstacle it bends around stands.
void WidenCorners(NavPath& path, float extra) {
  if (extra <= 0 || path.corners.size() < 3) return;
  // In place, each turn worked out from the corners as found (the one before, kept aside).
  Vec3 before = path.corners[0];
  for (size_t i = 1; i + 1 < path.corners.size(); ++i) {
    Vec3 at = path.corners[i];
    Vec3 in = Flat(at - before).Normalized();
    Vec3 out = Flat(path.corners[i + 1] - at).Normalized();
    Vec3 inside = out - in;
    before = at;
    if (inside.Length() < 1e-3f) continue;  // no turn here
    path.corners[i] = at - inside.Normalized() * extra;
  }
}

// The levels the upgrades keep, for the count of upgrades bought.
constexpr const char* kUpgradeKeys[] = {"Speed",    "Handcuff",      "Income",
                                        "Hireling", "HirelingSpeed", "HirelingCapacity"};
// The shop's buy buttons, row by row.
constexpr const char* kShopMethods[] = {"UpgradeSpeed", "UpgradeMoney", "UpgradeHireling"};
constexpr const char* kShopExit = "ExitButton";

// The first button below root whose click calls method.
const Button* ButtonCalling(const SceneObject& root, const char* method) {
  if (const auto* button = root.GetComponent<Button>())
    for (const ButtonCall& call : button->onClick)
      if (call.method && call.method->name == method) return button;
  for (const SceneObject* child : root.Children())
    if (const Button* found = ButtonCalling(*child, method)) return found;
  return nullptr;
}

}  // namespace

int Autopilot::StoredLevel(const char* key) const {
  return game_.Store().GetInt(key, 0);
}

int Autopilot::Upgrades() const {
  int sum = 0;
  for (const char* key : kUpgradeKeys) sum += StoredLevel(key);
  return levelsAtStart_ < 0 ? 0 : sum - levelsAtStart_;
}

SceneObject* Autopilot::Upgrade(Scene& scene, const SceneObject& officer, int money, int saving,
                                int& row) {
  row = -1;
  int cap = kUpgradeLevels * std::max(1, StoredLevel(ProgressKeys::kMap));
  bool hired = StoredLevel(ProgressKeys::kHireling) > 0;
  SceneObject* best = nullptr;
  // The hire first (the hireling earns while the officer saves), then the upgrade of the lowest
  // level, so each is met before any is taken far, the shop's before a pad's (a new player
  // tries the shop he passes), then the cheapest, then the nearest.
  struct Rank {
    bool hire;
    int level;
    bool shop;
    int cost;
    float away;
    bool operator<(const Rank& o) const {
      if (hire != o.hire) return hire;
      if (level != o.level) return level < o.level;
      if (shop != o.shop) return shop;
      if (cost != o.cost) return cost < o.cost;
      return away < o.away;
    }
  } bestRank{};
  auto consider = [&](SceneObject& at, int cost, bool cooling, int level, int levelCap, bool hire,
                      int shopRow) {
    if (cooling || cost > money || level >= levelCap) return;
    float away = Distance(Flat(at.Position()), Flat(officer.Position()));
    bool near = away < kOnTheWay;
    // One upgrade at a time, then back to work, while there is an area to save for and the
    // balance is not already well past it.
    bool spare = saving == 0 || money >= 2 * saving;
    if (!hire && !spare && upgradePauseFor_ > 0) return;
    if (saving > 0 && !near && float(cost) > kUpgradeShare * float(saving)) return;
    Rank rank{hire, level, shopRow >= 0, cost, away};
    if (best && !(rank < bestRank)) return;
    best = &at;
    bestRank = rank;
    row = shopRow;
  };
  auto spots = [&](auto* kind, const char* key, int levelCap, bool hire) {
    survey_.ForEach<std::remove_pointer_t<decltype(kind)>>(scene, false, [&](auto& spot) {
      consider(spot.Object(), spot.cost, spot.isCooldownOn, StoredLevel(key), levelCap, hire, -1);
    });
  };
  spots(static_cast<HireTrigger*>(nullptr), "Hireling", 1, true);
  spots(static_cast<SpeedUpUpgradeTrigger*>(nullptr), "Speed", cap, false);
  spots(static_cast<HandcuffUpgradeTrigger*>(nullptr), "Handcuff", cap, false);
  if (survey_.First<HirelingMovement>(scene)) {
    spots(static_cast<HirelingSpeedUpgradeTrigger*>(nullptr), "HirelingSpeed", cap, false);
    spots(static_cast<HirelingCapacityUpgradeTrigger*>(nullptr), "HirelingCapacity", cap, false);
  }
  auto* zone = survey_.First<ShopUIActivater>(scene);
  auto* shop = survey_.First<ShopButtonsHandler>(scene, true);
  if (zone && shop && shop->purchasableID.size() >= 3 && shop->cost.size() >= 3)
    for (int r = 0; r < 3; ++r) {
      bool hire = r == 2 && !hired;
      consider(zone->Object(), shop->cost[r], false, StoredLevel(shop->purchasableID[r].c_str()),
               hire ? 1 : cap, hire, r);
    }
  return best;
}

bool Autopilot::TapShopButton(Scene& scene, const char* method) {
  if (touchUp_ > 0 || pressIn_ > 0) return false;
  // An advert on screen holds game time and covers the panel: a finger waits for it to close.
  if (game_.GetRuntime().GetTime().timeScale == 0) return false;
  auto* zone = survey_.First<ShopUIActivater>(scene);
  auto* shop = survey_.First<ShopButtonsHandler>(scene);
  // A finger waits for the panel to have grown.
  if (!zone || !shop || !zone->shopUI ||
      zone->shopUI->LocalScale().x < 0.95f * zone->originalShopUIScale.x)
    return false;
  const Button* button = ButtonCalling(shop->Object(), method);
  const auto* rect = button ? button->GetComponent<RectTransform>() : nullptr;
  if (!rect) return false;
  touchAt_ = rect->ScreenRect().Center();
  game_.Input().Touch().Down(touchAt_);
  touchUp_ = 2;
  pressIn_ = kPressEvery;
  return true;
}

Vec2 Autopilot::StickToward(Vec3 d) {
  if (d.x * d.x + d.z * d.z < 1e-6f) return {};
  float a = std::atan2(d.x, d.z) - 20.0f * kDegToRad;
  return {std::sin(a), std::cos(a)};
}

int Autopilot::Recorded(PlayEventKind kind) const {
  const PlayEvents* record = PlayEvents::Of(game_.GetRuntime());
  return record ? int(record->Total(kind)) : 0;
}

int Autopilot::HirelingDeliveries() const {
  const PlayEvents* record = PlayEvents::Of(game_.GetRuntime());
  return record ? int(record->Flagged(PlayEventKind::Delivery)) : 0;
}

bool Autopilot::BonusIntercept(const SceneObject& bonus, const SceneObject& officer, Vec3& at,
                               float& when) const {
  const auto* patrol = bonus.GetComponent<BonusCriminalPatrol>();
  const auto* walk = officer.GetComponent<PlayerController>();
  if (!patrol || !walk || patrol->points.empty()) return false;
  float officerSpeed = walk->ABTestExtraSpeed + walk->speed +
                       walk->speedIncreaseCoefficient * float(walk->SpeedUpgrade());
  // Streets are not straight lines: the officer's way there is taken as a quarter longer.
  constexpr float kDetour = 1.25f, kStep = 1.0f;
  Vec3 here = officer.Position(), from = bonus.Position();
  float ahead = 0;  // route length from the bonus criminal to the point looked at
  size_t n = patrol->points.size();
  for (size_t k = 0; k < 2 * n && ahead < kBonusHorizon * BonusCriminalPatrol::kSpeed; ++k) {
    const Ref<SceneObject>& next = patrol->points[(size_t(patrol->destPoint) + k) % n];
    if (!next) return false;
    Vec3 to = next->Position();
    float length = Distance(from, to);
    for (float d = 0; d < length; d += kStep) {
      Vec3 p = from + (to - from) * (d / length);
      Vec3 flat = p - here;
      flat.y = 0;
      float his = (ahead + d) / BonusCriminalPatrol::kSpeed;
      if (his > kBonusHorizon) return false;
      // Only a spot near enough: a long walk for him costs more than he pays.
      if (flat.Length() < kBonusReach &&
          flat.Length() * kDetour / officerSpeed + kBonusLead <= his) {
        at = p;
        when = his;
        return true;
      }
    }
    ahead += length;
    from = to;
  }
  return false;
}

bool Autopilot::BonusSpot(const SceneObject& bonus, const SceneObject& officer) {
  Vec3 by = bonus.Position() - officer.Position();
  by.y = 0;
  float toSpot = Distance(bonus.Position(), bonusSpot_);
  bool holding = goal_ == Goal::BonusCriminal && target_.Get() == &bonus;
  // A spot is kept until he has passed it or turned away (he is further from it than he came),
  // and the goal while he is by. He was due within the horizon: a longer wait means he is not
  // coming, and the officer gets on with his work for as long again.
  if (holding) bonusWaited_ += game_.Options().dt * game_.GetRuntime().GetTime().timeScale;
  if (holding && bonusWaited_ > kBonusHorizon) {
    bonusRestFor_ = kBonusHorizon;
    return false;
  }
  if (holding && (toSpot < bonusToSpot_ + 0.3f || by.Length() < kBonusWalkAlong)) {
    bonusToSpot_ = std::min(bonusToSpot_, toSpot);
    bonusDue_ = 0;
    return true;
  }
  if (bonusRestFor_ > 0 || !BonusIntercept(bonus, officer, bonusSpot_, bonusDue_)) return false;
  bonusToSpot_ = Distance(bonus.Position(), bonusSpot_);
  bonusWaited_ = 0;
  return true;
}

void Autopilot::Choose(Scene& scene, SceneObject& officer) {
  Vec3 here = officer.Position();
  SceneObject* line = survey_.WithTag(scene, "Criminals");
  int inLine = line ? line->ChildCount() : 0;

  // Buffers kept from frame to frame, so a steady frame allocates nothing.
  std::vector<Component*>& coins = coins_;
  std::vector<Component*>& judges = judges_;
  coins.clear();
  judges.clear();
  survey_.Enabled(scene, "Money", coins);
  survey_.Enabled(scene, "LineupCriminals", judges);
  // A colleague: the criminal the hireling is after is his while another is free.
  const SceneObject* his = nullptr;
  if (auto* hireling = survey_.First<HirelingMovement>(scene))
    if (hireling->IsCriminalChase()) his = hireling->nearestCriminal.Get();
  CriminalArrestHandler* nearest = nullptr;
  CriminalArrestHandler* left = nullptr;
  CriminalArrestHandler* bonus = nullptr;
  float best = 1e9f;
  // The bonus criminal is the one with a bonus patrol: a look at the few patrols, not through
  // every criminal's components each frame.
  const std::vector<Component*>& patrols = survey_.All(scene, BonusCriminalPatrol::StaticType());
  auto isBonus = [&patrols](const CriminalArrestHandler& h) {
    return std::any_of(patrols.begin(), patrols.end(), [&h](const Component* p) {
      return !p->IsDestroyed() && &p->Object() == &h.Object();
    });
  };
  survey_.ForEach<CriminalArrestHandler>(scene, false, [&](CriminalArrestHandler& h) {
    if (!IsFree(h)) return;
    if (isBonus(h)) {
      bonus = &h;
    } else if (&h.Object() == his) {
      left = &h;
    } else if (float d = Distance(h.Object().Position(), here); d < best) {
      best = d;
      nearest = &h;
    }
  });
  if (!nearest) nearest = left;
  // The cheapest area on show that the balance covers, and the cheapest still to save for.
  MoneyManager* money = survey_.First<MoneyManager>(scene);
  int balance = money ? money->Money() : 0;
  UpgradeTrigger* cheapest = nullptr;
  int saving = 0;
  survey_.ForEach<UpgradeTrigger>(scene, false, [&](UpgradeTrigger& spot) {
    if (!money || spot.IsBought()) return;
    if (spot.cost > balance) {
      if (saving == 0 || spot.cost < saving) saving = spot.cost;
      return;
    }
    if (spot.isCooldownOn) return;
    if (!cheapest || spot.cost < cheapest->cost) cheapest = &spot;
  });
  // Upgrades while no area is affordable: on the way, or cheap beside what is saved for.
  SceneObject* upgrade = nullptr;
  if (!cheapest && money) upgrade = Upgrade(scene, officer, balance, saving, shopRow_);
  // A gate on show to a map further on than the one stored.
  SceneObject* onward = nullptr;
  ProgressStore* store = game_.GetRuntime().Find<ProgressStore>();
  int map = store ? store->GetInt(ProgressKeys::kMap, 1) : 1;
  survey_.ForEach<MapGate>(scene, false, [&](MapGate& gate) {
    if (gate.map > map) onward = &gate.Object();
  });

  // The call spot while a call waits and nobody follows, then the call's nearest criminal. An
  // available call waits without limit, so an area the balance covers is bought first.
  SceneObject* emergency = nullptr;
  SceneObject* callSpot = nullptr;
  if (auto* call = survey_.First<EmergencyCallTrigger>(scene)) {
    SceneObject* group = call->emergencyCriminalClone.Get();
    if (call->isEmergencyAvailable && inLine == 0) callSpot = &call->Object();
    if (call->isEmergencyOn && group) {
      float d = 1e9f;
      for (SceneObject* member : group->Children()) {
        auto* h = member->GetComponent<CriminalArrestHandler>();
        float e = Distance(member->Position(), here);
        if (h && IsFree(*h) && e < d) {
          d = e;
          emergency = member;
        }
      }
    }
  }

  auto nearestOf = [&](const std::vector<Component*>& list, float within) -> SceneObject* {
    SceneObject* pick = nullptr;
    float d = within;
    for (Component* c : list) {
      float e = Distance(c->Object().Position(), here);
      if (e < d) {
        d = e;
        pick = &c->Object();
      }
    }
    return pick;
  };

  // The first goal in the order that has a target wins.
  auto pick = [&](Goal g) -> SceneObject* {
    switch (g) {
      case Goal::Emergency:
        return emergency;
      case Goal::NearCoin:
        return nearestOf(coins, kCoinReach);
      case Goal::Purchase:
        return cheapest ? &cheapest->Object() : upgrade;
      case Goal::Call:
        return callSpot;
      case Goal::Travel:
        return inLine == 0 ? onward : nullptr;
      case Goal::Judge:
        return inLine > 0 && (inLine >= kFileLength || !nearest) ? nearestOf(judges, 1e9f)
                                                                 : nullptr;
      case Goal::Coin:
        return inLine == 0 || !nearest ? nearestOf(coins, 1e9f) : nullptr;
      case Goal::Criminal:
        return nearest ? &nearest->Object() : nullptr;
      case Goal::BonusCriminal:
        // With a full file the judge comes first.
        return bonus && inLine < kFileLength && BonusSpot(bonus->Object(), officer)
                   ? &bonus->Object()
                   : nullptr;
      case Goal::None:
        break;
    }
    return nullptr;
  };
  Goal goal = Goal::None;
  SceneObject* target = nullptr;
  for (Goal g : {Goal::Emergency, Goal::Travel, Goal::NearCoin, Goal::BonusCriminal, Goal::Purchase,
                 Goal::Call, Goal::Judge, Goal::Coin, Goal::Criminal}) {
    if ((target = pick(g))) {
      goal = g;
      // The bonus criminal is caught where he will pass: he goes ahead of the rest only when
      // he comes by soon; a long wait there would cost more than his bonus.
      if (g == Goal::BonusCriminal && bonusDue_ > kBonusSoon) continue;
      break;
    }
  }
  if (goal != goal_ || target != target_.Get()) {
    replanIn_ = 0;
    Explain(goal, target, officer, balance);
  }
  goal_ = goal;
  target_ = Ref<SceneObject>(target);
}

const char* Autopilot::GoalName(Goal goal) {
  switch (goal) {
    case Goal::Emergency:
      return "arrest the call's criminal";
    case Goal::NearCoin:
      return "pick up the coin in reach";
    case Goal::Purchase:
      return "buy";
    case Goal::Call:
      return "take the call";
    case Goal::Travel:
      return "go on to the next map";
    case Goal::Judge:
      return "take the file to the judge";
    case Goal::Coin:
      return "collect the coin";
    case Goal::BonusCriminal:
      return "ambush the bonus criminal";
    case Goal::Criminal:
      return "arrest the nearest criminal";
    case Goal::None:
      break;
  }
  return "wait";
}

void Autopilot::Explain(Goal goal, const SceneObject* target, const SceneObject& officer,
                        int money) const {
  char line[200];
  float t = game_.GetRuntime().GetTime().time;
  if (!target) {
    std::snprintf(line, sizeof line, "autopilot: t %.1f s  wait, nothing to do", t);
  } else {
    float away = Distance(Flat(target->Position()), Flat(officer.Position()));
    const char* why = "";
    const char* what = target->Name().c_str();
    if (goal == Goal::Purchase)
      why = shopRow_ >= 0 ? kShopMethods[shopRow_] : "the balance covers it";
    else if (goal == Goal::BonusCriminal)
      why = "he passes soon";
    else if (goal == Goal::NearCoin)
      why = "before walking off";
    std::snprintf(line, sizeof line, "autopilot: t %.1f s  %s: %s, %.1f m away, balance %d  %s", t,
                  GoalName(goal), what, away, money, why);
  }
  Log::Debug(line);
}

void Autopilot::Plan(Scene& scene, SceneObject& officer, Vec3 goal) {
  path_.corners.clear();
  corner_ = 1;  // the first corner is where the path starts
  auto* nav = scene.FindService<NavigationService>();
  if (!nav || !nav->FindPath(officer.Position(), goal, &path_)) return;
  const auto* mover = officer.GetComponent<CharacterMover>();
  // A little more than the difference, so that his capsule clears the corner with room to spare.
  if (mover && nav->Mesh())
    WidenCorners(path_, mover->radius - nav->Mesh()->Settings().agentRadius + 0.1f);
}

void Autopilot::Hold(SceneObject& officer, Vec2 stick) {
  game_.Input().Virtual().Send("<VirtualStick>/stick", stick);
  Vec3 here = officer.Position();
  if (stick.SqrLength() < 1e-6f || Distance(Flat(here), Flat(stillAt_)) > kStillRadius) {
    stillAt_ = here;
    stillFor_ = 0;
    asideAt_ = kStuckAfter;
    return;
  }
  // Game time: an advert on screen holds everyone, the officer too.
  stillFor_ += game_.Options().dt * game_.GetRuntime().GetTime().timeScale;
  longestStall_ = std::max(longestStall_, stillFor_);
}

void Autopilot::Steer(Scene& scene, SceneObject& officer) {
  // While a showcase holds the officer, a player lets go of the stick and watches.
  const auto* control = officer.GetComponent<PlayerController>();
  if (!target_ || (control && control->disablePlayerControl)) {
    Hold(officer, {});
    return;
  }
  Vec3 here = officer.Position();
  Vec3 goal = target_->Position();
  // A judge takes the file at the middle of his zone; standing there already (entered with
  // nobody in line), step out behind it so that the next entry counts.
  if (goal_ == Goal::Judge) {
    if (auto* zone = target_->GetComponent<BoxCollider>(); zone && zone->isTrigger) {
      Vec3 middle = target_->TransformPoint(zone->center);
      // Already inside with a file (he came in for the coins, or the queue had no room for all
      // of it): out through the front and in again, so that the entry counts.
      Vec3 local = target_->InverseTransformPoint(here) - zone->center;
      bool inside = std::abs(local.x) < zone->size.x / 2 && std::abs(local.z) < zone->size.z / 2;
      Vec3 front = Flat(middle - target_->Position());
      if (inside && front.Length() > 1e-3f) {
        goal = middle + front.Normalized() * (zone->size.z / 2 + 1.5f);
      } else {
        goal = middle;
      }
    }
  }
  if (goal_ == Goal::BonusCriminal) {
    // Once he is by, walking along with him keeps the contact longest.
    Vec3 by = Flat(goal - here);
    if (by.Length() < kBonusWalkAlong) {
      // Toward a point a little ahead of him, so the officer closes onto his line and keeps
      // in contact as long as his pace allows.
      const auto* agent = target_->GetComponent<NavAgent>();
      Vec3 v = agent ? agent->Velocity() : Vec3{};
      Vec3 ahead = Flat(goal + v * 0.3f - here);
      Hold(officer, StickToward(v.Length() > 0.5f ? ahead : by));
      return;
    }
    goal = bonusSpot_;
  }
  // Standing next to a criminal is what arrests him, and standing on a pad buys it: stop there
  // and wait.
  float distance = Flat(goal - here).Length();
  bool person = target_->GetComponent<CriminalArrestHandler>() != nullptr;
  bool arrest = goal_ == Goal::Criminal || (goal_ == Goal::Emergency && person);
  bool wait = goal_ == Goal::Purchase || goal_ == Goal::BonusCriminal || goal_ == Goal::Call;
  if ((arrest && distance < 0.9f) || (wait && distance < 0.5f)) {
    Hold(officer, {});
    if (goal_ == Goal::Purchase && shopRow_ >= 0) TapShopButton(scene, kShopMethods[shopRow_]);
    return;
  }
  float dt = game_.Options().dt;
  if (asideFor_ > 0) {
    asideFor_ -= dt;
    if (asideFor_ <= 0) replanIn_ = 0;  // from the new place, a new route
    Hold(officer, StickToward(aside_));
    return;
  }
  replanIn_ -= dt;
  if (replanIn_ <= 0) {
    replanIn_ = 0.5f;
    Plan(scene, officer, goal);
  }
  while (corner_ < path_.corners.size() && Flat(path_.corners[corner_] - here).Length() < 0.6f)
    ++corner_;
  Vec3 d = Flat((corner_ < path_.corners.size() ? path_.corners[corner_] : goal) - here);
  // Held against something for a second: back off to one side (the other side next time).
  if (stillFor_ >= asideAt_ && d.Length() > 1e-3f) {
    Vec3 n = d.Normalized();
    aside_ = Vec3{n.z, 0, -n.x} * asideSide_ - n * 0.5f;
    asideSide_ = -asideSide_;
    asideFor_ = 0.4f;
    asideAt_ = stillFor_ + kStuckAfter;
    Hold(officer, StickToward(aside_));
    return;
  }
  Hold(officer, StickToward(d));
}

void Autopilot::Update() {
  Scene* scene = game_.GetRuntime().ActiveScene();
  if (!scene) return;
  // A touch on a button is lifted a frame after it went down, as a tap.
  if (touchUp_ > 0 && --touchUp_ == 0) game_.Input().Touch().Up(touchAt_);
  if (levelsAtStart_ < 0) {
    levelsAtStart_ = 0;
    for (const char* key : kUpgradeKeys) levelsAtStart_ += StoredLevel(key);
  }
  SceneObject* officer = survey_.WithTag(*scene, "Player");
  if (!officer) return;
  pressIn_ -= game_.Options().dt;
  float gameDt = game_.Options().dt * game_.GetRuntime().GetTime().timeScale;
  bonusRestFor_ -= gameDt;
  upgradePauseFor_ -= gameDt;
  if (int bought = Upgrades(); bought != upgradesSeen_) {
    upgradesSeen_ = bought;
    upgradePauseFor_ = kUpgradePause;
  }
  Choose(*scene, *officer);
  // Done with the shop, its panel is closed before he walks off, as a player would.
  auto* zone = survey_.First<ShopUIActivater>(*scene);
  bool shopping = goal_ == Goal::Purchase && zone && target_.Get() == &zone->Object();
  if (zone && zone->isItOn && !shopping &&
      (touchUp_ > 0 || pressIn_ > 0 || TapShopButton(*scene, kShopExit))) {
    Hold(*officer, {});
    return;
  }
  Steer(*scene, *officer);
}

std::string Autopilot::Status() const {
  char line[256];
  WriteStatus(line, sizeof line);
  return line;
}

void Autopilot::WriteStatus(char* out, size_t size) const {
  Scene* scene = game_.GetRuntime().ActiveScene();
  int balance = 0;
  if (scene)
    if (auto* money = scene->FindFirst<MoneyManager>()) balance = money->Money();
  std::snprintf(out, size,
                "t %6.1f s  balance %5d  arrests %3d  verdicts %3d  purchases %2d  bonus %2d  "
                "calls %2d  cleared %2d  hireling %3d  stalled %4.1f s  upgrades %2d",
                game_.GetRuntime().GetTime().unscaledTime, balance, Arrests(), Verdicts(),
                Purchases(), BonusCatches(), CallsTaken(), CallsCleared(), HirelingDeliveries(),
                longestStall_, Upgrades());
}

}  // namespace pt
