#include "game/handcuffs/HandcuffPositionHandler.h"

#include "engine/core/Scene.h"

namespace pt {

void HandcuffPositionHandler::CriminalArrested(SceneObject&) {
  if (handcuffCount > 0) --handcuffCount;
}

void HandcuffPositionHandler::TakeHandcuff(SceneObject& handcuffObject) {
  ++handcuffCount;
  GetScene()->Destroy(handcuffObject);
}

}  // namespace pt
