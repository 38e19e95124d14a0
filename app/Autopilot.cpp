#include "app/Autopilot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "app/Game.h"
#include "engine/core/Scene.h"
#include "engine/navigation/NavigationService.h"
#include "engine/physics/CharacterMover.h"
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

Vec3 Flat(Vec3 v) {
  return {v.x, 0, v.z};
}

// The navmesh keeps paths its agents' radius from obstacles; a wider officer would scrape the
// corners he turns around. Each inner corner moves out by the difference, away from the inside
// of its turn, which is where the obstacle it bends around stands.
void WidenCorners(NavPath& path, float extra) {
  if (extra <= 0 || path.corners.size() < 3) return;
  std::vector<Vec3> moved = path.corners;
  for (size_t i = 1; i + 1 < path.corners.size(); ++i) {
    Vec3 in = Flat(path.corners[i] - path.corners[i - 1]).Normalized();
    Vec3 out = Flat(path.corners[i + 1] - path.corners[i]).Normalized();
    Vec3 inside = out - in;
    if (inside.Length() < 1e-3f) continue;  // no turn here
    moved[i] = path.corners[i] - inside.Normalized() * extra;
  }
  path.corners = std::move(moved);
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
  if (!target_) {
    Hold(officer, {});
    return;
  }
  Vec3 here = officer.Position();
  Vec3 goal = target_->Position();
  // Standing next to a criminal is what arrests him: stop there and wait.
  if (goal_ == Goal::Criminal && Flat(goal - here).Length() < 0.9f) {
    Hold(officer, {});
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
  char line[192];
  std::snprintf(
      line, sizeof line, "t %6.1f s  balance %5d  arrests %3d  verdicts %3d  stalled %4.1f s",
      game_.GetRuntime().GetTime().unscaledTime, balance, arrests_, verdicts_, longestStall_);
  return line;
}

}  // namespace pt
