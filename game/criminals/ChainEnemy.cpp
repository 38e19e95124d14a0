#include "game/criminals/ChainEnemy.h"

#include <nlohmann/json.hpp>

#include "engine/core/Scene.h"

namespace pt {

namespace {
// The officer, found again only when an object tagged as him joins or leaves: every criminal
// tied first in his line asks.
FoundTagged chainOfficers{"Player"};
}  // namespace

void ChainEnemy::Reflect(TypeBuilder<ChainEnemy>& t) {
  t.Field("rope", &ChainEnemy::rope).Field("weigth", &ChainEnemy::weigth);
}

void ChainEnemy::ChainThisEnemy(SceneObject* chainer) {
  SceneObject& self = Object();
  SceneObject* line = self.Parent();
  int i = line ? self.SiblingIndex() : 0;
  SceneObject* ahead = nullptr;
  if (i > 0) {
    ahead = line->Child(i - 1);
  } else {
    ahead = chainer ? chainer : chainOfficers.FirstActive(*GetScene());
  }
  weigth = Ref<Weight>(ahead ? ahead->GetComponentInChildren<Weight>() : nullptr);
  // A rope destroyed by the trial reads as none: the fresh one fitted since is found instead.
  if (!rope) rope = Ref<Rope>(self.GetComponentInChildren<Rope>());
  if (rope && weigth) rope->GenerateRope(*weigth);
}

}  // namespace pt
