#include "game/behaviours/WaitAndDestroy.h"

#include "engine/core/Scene.h"

namespace pt {

void WaitAndDestroy::OnEnable() {
  GetScene()->Destroy(Object(), destroyTime);
}

}  // namespace pt
