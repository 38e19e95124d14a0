#include "app/Autopilot.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "app/Game.h"
#include "engine/core/Scene.h"
#include "engine/navigation/NavigationService.h"
#include "game/criminals/CriminalArrestHandler.h"
#include "game/economy/MoneyManager.h"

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
  float best = 1e9f;
  for (CriminalArrestHandler* h : persons) {
    float d = Distance(h->Object().Position(), here);
    if (IsFree(*h) && d < best) {
      best = d;
      nearest = h;
    }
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

  Goal goal = Goal::None;
  SceneObject* target = nullptr;
  if (!coins.empty() && inLine == 0) {
    goal = Goal::Coin;
    target = nearestOf(coins);
  } else if (!judges.empty() && inLine > 0 && (inLine >= kFileLength || !nearest)) {
    goal = Goal::Judge;
    target = nearestOf(judges);
  } else if (nearest) {
    goal = Goal::Criminal;
    target = &nearest->Object();
  } else if (!coins.empty()) {
    goal = Goal::Coin;
    target = nearestOf(coins);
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
  Vec3 flat = goal - here;
  flat.y = 0;
  // Standing next to a criminal is what arrests him: stop there and wait.
  if (goal_ == Goal::Criminal && flat.Length() < 0.9f) {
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
  char line[160];
  std::snprintf(line, sizeof line, "t %6.1f s  balance %5d  arrests %3d  verdicts %3d",
                game_.GetRuntime().GetTime().unscaledTime, balance, arrests_, verdicts_);
  return line;
}

}  // namespace pt
