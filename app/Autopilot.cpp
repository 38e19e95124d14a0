#include "app/Autopilot.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "app/Game.h"
#include "engine/core/Scene.h"
#include "engine/navigation/NavigationService.h"
#include "engine/physics/Collider.h"
#include "game/criminals/BonusCriminalPatrol.h"
#include "game/criminals/CriminalArrestHandler.h"
#include "game/economy/MoneyManager.h"
#include "game/economy/UpgradeTrigger.h"

namespace pt {
namespace {

// Components of a type known by name (the judges and coins), in scene order.
void FindByTypeName(Scene& scene, const char* name, std::vector<Component*>& out) {
  const TypeInfo* type = TypeRegistry::Get().Find(name);
  if (!type) return;
  scene.ForEachObject(
      [&](SceneObject& o) {
        for (const auto& c : o.Components())
          if (!c->IsDestroyed() && c->IsActiveAndEnabled() && c->Type().IsA(*type))
            out.push_back(c.get());
      },
      false);
}

// A waiting person the officer may arrest: not arrested, not in a line or a queue.
bool IsFree(const CriminalArrestHandler& h) {
  if (h.IsArrested() || !h.IsActiveAndEnabled()) return false;
  const EmojiHandler* emoji = h.emojiHandler.Get();
  return emoji && emoji->isCriminal;
}

}  // namespace

Vec2 Autopilot::StickToward(Vec3 d) {
  if (d.x * d.x + d.z * d.z < 1e-6f) return {};
  float a = std::atan2(d.x, d.z) - 20.0f * kDegToRad;
  return {std::sin(a), std::cos(a)};
}

void Autopilot::Count(Scene& scene) {
  std::vector<CriminalArrestHandler*> persons;
  scene.FindAll(persons, true);
  std::set<const void*> now;
  for (CriminalArrestHandler* h : persons) {
    if (!h->IsArrested()) continue;
    now.insert(h);
    if (!arrested_.count(h)) ++arrests_;
  }
  // Someone arrested before and gone or free again has had his verdict.
  for (const void* p : arrested_)
    if (!now.count(p)) ++verdicts_;
  arrested_ = std::move(now);

  // Areas bought in earlier runs are seen at the first look and not counted.
  std::vector<UpgradeTrigger*> spots;
  scene.FindAll(spots, true);
  for (UpgradeTrigger* spot : spots) {
    if (!spot->IsBought() || bought_.count(spot->purchasableID)) continue;
    bought_.insert(spot->purchasableID);
    if (boughtSeen_) ++purchases_;
  }
  boughtSeen_ = true;
}

void Autopilot::Choose(Scene& scene, SceneObject& officer) {
  Vec3 here = officer.Position();
  SceneObject* line = scene.FindWithTag("Criminals");
  int inLine = line ? line->ChildCount() : 0;

  std::vector<Component*> coins, judges;
  FindByTypeName(scene, "Money", coins);
  FindByTypeName(scene, "LineupCriminals", judges);
  std::vector<CriminalArrestHandler*> persons;
  scene.FindAll(persons);
  CriminalArrestHandler* nearest = nullptr;
  CriminalArrestHandler* bonus = nullptr;
  float best = 1e9f;
  for (CriminalArrestHandler* h : persons) {
    if (!IsFree(*h)) continue;
    if (h->GetComponent<BonusCriminalPatrol>()) {
      bonus = h;
      continue;
    }
    float d = Distance(h->Object().Position(), here);
    if (d < best) {
      best = d;
      nearest = h;
    }
  }
  // The cheapest area on show that the balance covers.
  MoneyManager* money = scene.FindFirst<MoneyManager>();
  std::vector<UpgradeTrigger*> spots;
  scene.FindAll(spots);
  UpgradeTrigger* cheapest = nullptr;
  for (UpgradeTrigger* spot : spots) {
    if (!money || spot->IsBought() || spot->isCooldownOn || spot->cost > money->Money()) continue;
    if (!cheapest || spot->cost < cheapest->cost) cheapest = spot;
  }

  auto nearestOf = [&](const std::vector<Component*>& list) -> SceneObject* {
    SceneObject* pick = nullptr;
    float d = 1e9f;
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
      case Goal::Purchase:
        return cheapest ? &cheapest->Object() : nullptr;
      case Goal::Judge:
        return inLine > 0 && (inLine >= kFileLength || !nearest) ? nearestOf(judges) : nullptr;
      case Goal::Coin:
        return inLine == 0 || !nearest ? nearestOf(coins) : nullptr;
      case Goal::Criminal:
        return nearest ? &nearest->Object() : nullptr;
      case Goal::BonusCriminal:
        return bonus ? &bonus->Object() : nullptr;
      case Goal::None:
        break;
    }
    return nullptr;
  };
  Goal goal = Goal::None;
  SceneObject* target = nullptr;
  for (Goal g : {Goal::Purchase, Goal::Judge, Goal::Coin, Goal::Criminal, Goal::BonusCriminal}) {
    if ((target = pick(g))) {
      goal = g;
      break;
    }
  }
  if (goal != goal_ || target != target_.Get()) replanIn_ = 0;
  goal_ = goal;
  target_ = Ref<SceneObject>(target);
}

void Autopilot::Steer(Scene& scene, SceneObject& officer) {
  InputSystem& input = game_.Input();
  if (!target_) {
    input.Virtual().Send("<VirtualStick>/stick", {});
    return;
  }
  Vec3 here = officer.Position();
  Vec3 goal = target_->Position();
  // A judge takes the file at the middle of his zone; standing there already (entered with
  // nobody in line), step out behind it so that the next entry counts.
  if (goal_ == Goal::Judge) {
    if (auto* zone = target_->GetComponent<BoxCollider>(); zone && zone->isTrigger) {
      Vec3 middle = target_->TransformPoint(zone->center);
      Vec3 off = middle - here;
      off.y = 0;
      if (off.Length() > 0.5f) goal = middle;
    }
  }
  Vec3 flat = goal - here;
  flat.y = 0;
  // Standing next to a criminal is what arrests him, and standing on a pad buys it: stop there
  // and wait.
  bool arrest = goal_ == Goal::Criminal || goal_ == Goal::BonusCriminal;
  if ((arrest && flat.Length() < 0.9f) || (goal_ == Goal::Purchase && flat.Length() < 0.5f)) {
    input.Virtual().Send("<VirtualStick>/stick", {});
    return;
  }
  replanIn_ -= game_.Options().dt;
  if (replanIn_ <= 0) {
    replanIn_ = 0.5f;
    path_.corners.clear();
    if (auto* nav = scene.FindService<NavigationService>()) nav->FindPath(here, goal, &path_);
    corner_ = 1;  // the first corner is where the path starts
  }
  auto flatDistance = [&](Vec3 c) {
    Vec3 d = c - here;
    d.y = 0;
    return d.Length();
  };
  while (corner_ < path_.corners.size() && flatDistance(path_.corners[corner_]) < 0.6f) ++corner_;
  Vec3 next = corner_ < path_.corners.size() ? path_.corners[corner_] : goal;
  Vec3 d = next - here;
  d.y = 0;
  input.Virtual().Send("<VirtualStick>/stick", StickToward(d));
}

void Autopilot::Update() {
  Scene* scene = game_.GetRuntime().ActiveScene();
  if (!scene) return;
  SceneObject* officer = scene->FindWithTag("Player");
  if (!officer) return;
  Count(*scene);
  Choose(*scene, *officer);
  Steer(*scene, *officer);
}

std::string Autopilot::Status() const {
  Scene* scene = game_.GetRuntime().ActiveScene();
  int balance = 0;
  if (scene)
    if (auto* money = scene->FindFirst<MoneyManager>()) balance = money->Money();
  char line[200];
  std::snprintf(
      line, sizeof line, "t %6.1f s  balance %5d  arrests %3d  verdicts %3d  purchases %2d",
      game_.GetRuntime().GetTime().unscaledTime, balance, arrests_, verdicts_, purchases_);
  return line;
}

}  // namespace pt
