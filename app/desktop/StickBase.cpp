#include "app/desktop/StickBase.h"

#include "app/desktop/SdfAtlas.h"
#include "app/desktop/UiBatch.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "game/player/CustomStick.h"

namespace pt {

void BuildStickBase(const Scene& scene, UiBatch& batch, const SdfAtlas& atlas) {
  // Scene::FindFirst's answer, without its walk while the scene has one stick.
  static FoundComponents<CustomStick> sticks;
  const std::vector<CustomStick*>& all = sticks.In(scene);
  const CustomStick* stick = all.size() > 1 ? scene.FindFirst<CustomStick>()
                             : all.empty() || !all[0]->Object().ActiveInHierarchy() ? nullptr
                                                                                    : all[0];
  if (!stick || !stick->image) return;
  // The knob shows only once the finger moves; the ring shows as soon as it is held, from the
  // frame after the press (the stick learns where the finger went down at that frame's end).
  static const SceneObject* heldBefore = nullptr;
  const UiSystem* ui = scene.FindService<UiSystem>();
  const SceneObject* held = ui ? ui->PressTarget() : nullptr;
  bool heldStill = held == &stick->Object() && heldBefore == held;
  heldBefore = held;
  if (stick->image->color.a < 0.01f && !heldStill) return;
  const auto* rt = stick->GetComponent<RectTransform>();
  if (!rt || rt->sizeDelta.x <= 0) return;
  UiRect knob = rt->ScreenRect();
  float scale = knob.Width() / rt->sizeDelta.x;  // screen pixels per local unit
  Vec2 origin = knob.Center() -
                (rt->anchoredPosition - Vec2{stick->m_StartPos.x, stick->m_StartPos.y}) * scale;
  float radius = stick->m_MovementRange * scale + knob.Width() * 0.5f;
  Vec2 r{radius, radius};
  batch.Rect({origin - r, origin + r}, {0.05f, 0.07f, 0.12f, 0.22f}, atlas.Sprite("circle"));
  batch.Rect({origin - r, origin + r}, {1, 1, 1, 0.55f}, atlas.Sprite("ring"));
}

}  // namespace pt
