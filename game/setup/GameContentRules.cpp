#include "game/setup/GameContentRules.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "engine/content/Content.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "game/justice/LineupCriminals.h"

namespace pt {
namespace {

// The officer and the hireling carry exactly one solid collider, which their trigger partners
// rely on; zero is allowed in scenes without physics.
std::string OneSolidCollider(const SceneObject& object) {
  if (object.Tag() != "Player" && object.Tag() != "Hireling") return {};
  int solid = 0;
  for (const auto& c : object.Components()) {
    if (c->Type().IsA(Collider::StaticType())) solid += !static_cast<const Collider&>(*c).isTrigger;
  }
  if (solid <= 1) return {};
  return "an object tagged \"" + object.Tag() + "\" carries " + std::to_string(solid) +
         " solid colliders; it must carry one";
}

// A judge's standing places are the children of the object tagged "Queue" and his code: with
// none, every delivery to him would be taken by nobody.
std::string JudgeHasPlaces(const SceneObject& object) {
  const std::string& tag = object.Tag();
  std::string_view prefix = LineupCriminals::kQueueTagPrefix;
  if (tag.size() <= prefix.size() || tag.compare(0, prefix.size(), prefix) != 0) return {};
  if (!std::all_of(tag.begin() + prefix.size(), tag.end(),
                   [](char c) { return c >= '0' && c <= '9'; }))
    return {};
  if (!object.Children().empty()) return {};
  return "the judge's queue tagged \"" + tag + "\" has no standing places (children)";
}

}  // namespace

void InstallGameContentRules(Runtime& runtime) {
  runtime.Get<ContentRules>().Add(OneSolidCollider);
  runtime.Get<ContentRules>().Add(JudgeHasPlaces);
}

}  // namespace pt
