#include "app/Autopilot.h"

#include <algorithm>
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

void Autopilot::Survey(Scene& scene) {
  // The persons, coins and judges are found again only when objects or components came or
  // went; whether each is active is read every frame.
  if (&scene != surveyed_ || scene.TreeVersion() != surveyedVersion_) {
    surveyed_ = &scene;
    surveyedVersion_ = scene.TreeVersion();
    if (!moneyType_) moneyType_ = TypeRegistry::Get().Find("Money");
    if (!judgeType_) judgeType_ = TypeRegistry::Get().Find("LineupCriminals");
    persons_.clear();
    allCoins_.clear();
    allJudges_.clear();
    auto visit = [&](SceneObject& o) {
      for (const auto& c : o.Components()) {
        if (c->IsDestroyed()) continue;
        if (c->Type().IsA(CriminalArrestHandler::StaticType())) {
          persons_.push_back(static_cast<CriminalArrestHandler*>(c.get()));
        } else if (moneyType_ && c->Type().IsA(*moneyType_)) {
          allCoins_.push_back(c.get());
        } else if (judgeType_ && c->Type().IsA(*judgeType_)) {
          allJudges_.push_back(c.get());
        }
      }
    };
    for (SceneObject* root : scene.Roots()) root->ForEachInTree(visit);
  }
  coins_.clear();
  judges_.clear();
  for (Component* c : allCoins_)
    if (c->IsActiveAndEnabled()) coins_.push_back(c);
  for (Component* c : allJudges_)
    if (c->IsActiveAndEnabled()) judges_.push_back(c);
}

void Autopilot::Count() {
  // Sorted lists, swapped each frame, so counting allocates nothing once they have grown.
  now_.clear();
  for (CriminalArrestHandler* h : persons_)
    if (h->IsArrested()) now_.push_back(h);
  std::sort(now_.begin(), now_.end());
  for (const void* p : now_)
    if (!std::binary_search(arrested_.begin(), arrested_.end(), p)) ++arrests_;
  // Someone arrested before and gone or free again has had his verdict.
  for (const void* p : arrested_)
    if (!std::binary_search(now_.begin(), now_.end(), p)) ++verdicts_;
  arrested_.swap(now_);
}

void Autopilot::Choose(Scene& scene, SceneObject& officer) {
  Vec3 here = officer.Position();
  SceneObject* line = scene.FindWithTag("Criminals");
  int inLine = line ? line->ChildCount() : 0;

  const std::vector<Component*>& coins = coins_;
  const std::vector<Component*>& judges = judges_;
  CriminalArrestHandler* nearest = nullptr;
  float best = 1e9f;
  for (CriminalArrestHandler* h : persons_) {
    if (!h->Object().ActiveInHierarchy()) continue;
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
  // The officer is found once per scene; a new scene's officer is found afresh.
  if (!officer_ || !officer_->ActiveInHierarchy()) {
    officer_ = Ref<SceneObject>(scene->FindWithTag("Player"));
    surveyed_ = nullptr;  // perhaps a new scene where the old one was
  }
  SceneObject* officer = officer_.Get();
  if (!officer) return;
  Survey(*scene);
  Count();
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
