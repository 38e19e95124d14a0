#pragma once
// The interface of one scene: its canvases, the routing of pointer events (see
// PointerHandler.h) and the model the front end draws.

#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/PointerHandler.h"
#include "engine/ui/UiTypes.h"

namespace pt {

class Canvas;
class Graphic;

// One graphic to draw: its rectangle in screen pixels (screen canvases) or in canvas units
// (world canvases; Canvas::CanvasToWorld places them).
struct UiDrawItem {
  const Graphic* graphic = nullptr;
  UiRect rect;
  Vec2 scale{1,
             1};  // rect units per local unit: a text's font size in pixels is fontSize x scale.y
};

struct UiCanvasDraw {
  const Canvas* canvas = nullptr;
  std::vector<UiDrawItem> items;  // back to front
};

class UiSystem : public SceneService {
 public:
  explicit UiSystem(Scene& scene) : scene_(scene) {}

  // The interface dispatch of the input phase: routes this frame's pointer events (what
  // on-screen controls send reaches the actions in the next input step).
  void OnInterfaceDispatch() override;
  // Routes pointer events as the input phase does (tests and tools).
  void Dispatch(const std::vector<PointerEvent>& events);

  // Enabled canvases, back to front: by sorting order, then the order of enabling.
  const std::vector<Canvas*>& Canvases() const;
  // Every shown graphic, canvas by canvas, back to front. Reuses out's storage.
  void CollectDrawList(std::vector<UiCanvasDraw>& out) const;
  // The topmost graphic on a screen canvas whose touch area holds a screen point, or null.
  Graphic* HitTest(Vec2 screenPoint) const;
  // The object that took the current press (empty when none is held).
  SceneObject* PressTarget() const { return pressTarget_.Get(); }

 private:
  friend class Canvas;
  void Add(Canvas* canvas);
  void Remove(Canvas* canvas);
  // Shown graphics of a canvas in draw order.
  void CollectGraphics(const Canvas& canvas, std::vector<Graphic*>& out) const;
  SceneObject* ReceiverOf(Graphic* hit) const;
  template <class F>
  void Send(SceneObject* target, F&& call);

  Scene& scene_;
  mutable std::vector<Canvas*> canvases_;
  long long nextSerial_ = 1;
  mutable std::vector<Graphic*> scratch_;
  std::vector<PointerEvent> events_;

  Ref<SceneObject> pressTarget_;
  bool pressed_ = false;
  Vec2 pressPosition_, lastPosition_;
};

}  // namespace pt
