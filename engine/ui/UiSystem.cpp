/*
 * Keeps the scene's canvases in order, lists what they draw and routes pointer events to
 * components. The draw list runs from the bottom canvas up, and hit testing walks the same order
 * backwards, so what is listed last is hit first. A press fixes its target through HitTest and
 * ReceiverOf; later moves and the release go to that target. CollectDrawList and HitTest share
 * scratch_, so each collection overwrites the previous one.
 */
#include "engine/ui/UiSystem.h"

#include <algorithm>

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace pt {

void UiSystem::Add(Canvas* canvas) {
  // Adding twice keeps the first serial; adding again after a removal takes a new, higher one.
  if (std::find(canvases_.begin(), canvases_.end(), canvas) != canvases_.end()) return;
  canvas->serial_ = nextSerial_++;
  canvases_.push_back(canvas);
}

void UiSystem::Remove(Canvas* canvas) {
  std::erase(canvases_, canvas);
}

const std::vector<Canvas*>& UiSystem::Canvases() const {
  // Sorting orders may change at any time. An insertion sort keeps ties in enabling order
  // without std::stable_sort's temporary buffer, and costs one pass when nothing changed.
  auto before = [](const Canvas* a, const Canvas* b) {
    if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
    return a->EnableSerial() < b->EnableSerial();
  };
  for (size_t i = 1; i < canvases_.size(); ++i) {
    Canvas* c = canvases_[i];
    size_t j = i;
    for (; j > 0 && before(c, canvases_[j - 1]); --j) canvases_[j] = canvases_[j - 1];
    canvases_[j] = c;
  }
  // This is the live list, so adding or removing a canvas while looping over it would invalidate
  // the loop.
  return canvases_;
}

void UiSystem::CollectGraphics(const Canvas& canvas, std::vector<Graphic*>& out) const {
  out.clear();
  canvas.Object().ForEachInTree(
      [&](SceneObject& o) {
        // The type test is what makes the static_cast valid.
        for (const auto& c : o.Components())
          if (c->IsActiveAndEnabled() && c->Type().IsA(Graphic::StaticType()))
            out.push_back(static_cast<Graphic*>(c.get()));
      },
      false);
}

void UiSystem::CollectDrawList(std::vector<UiCanvasDraw>& out) const {
  const auto& canvases = Canvases();
  // Entries that remain keep their items' storage for the next call.
  out.resize(canvases.size());
  for (size_t i = 0; i < canvases.size(); ++i) {
    out[i].canvas = canvases[i];
    out[i].items.clear();
    CollectGraphics(*canvases[i], scratch_);
    for (Graphic* g : scratch_) {
      UiFrame frame = LayoutOf(g->Object());
      out[i].items.push_back({g, frame.ToCanvas(frame.rect), frame.scale});
    }
  }
}

Graphic* UiSystem::HitTest(Vec2 screenPoint) const {
  const auto& canvases = Canvases();
  for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
    if (!(*it)->IsScreenSpace()) continue;
    CollectGraphics(**it, scratch_);
    for (auto g = scratch_.rbegin(); g != scratch_.rend(); ++g) {
      if (!(*g)->raycastTarget) continue;
      UiFrame frame = LayoutOf((*g)->Object());
      // TouchRect is in local units: padding of 10 at scale 2 widens that side by 20 pixels.
      if (frame.ToCanvas((*g)->TouchRect()).Contains(screenPoint)) return *g;
    }
  }
  return nullptr;
}

SceneObject* UiSystem::ReceiverOf(Graphic* hit) const {
  if (!hit) return nullptr;
  // Precondition: hit lies under a canvas, as HitTest's results do, since the canvas pointer is
  // dereferenced unchecked.
  const SceneObject* canvasObject = &LayoutOf(hit->Object()).canvas->Object();
  for (SceneObject* o = &hit->Object(); o; o = o->Parent()) {
    // A disabled handler does not count, so the press passes on to the nearest ancestor with an
    // enabled one.
    for (const auto& c : o->Components())
      if (c->IsActiveAndEnabled() && dynamic_cast<PointerHandler*>(c.get())) return o;
    // Checked after the canvas's own object has had its turn, so a handler there can receive the
    // press but objects above it cannot.
    if (o == canvasObject) break;
  }
  return nullptr;
}

template <class F>
void UiSystem::Send(SceneObject* target, F&& call) {
  if (!target) return;
  // Handlers may add or remove components: visit a snapshot, re-checking each one.
  std::vector<Ref<Component>> handlers;
  // Disabled handlers are included, since an earlier handler may enable them; components added
  // meanwhile get nothing from this event.
  for (const auto& c : target->Components())
    if (dynamic_cast<PointerHandler*>(c.get())) handlers.emplace_back(c.get());
  for (const Ref<Component>& ref : handlers) {
    Component* c = ref.Get();
    if (c && c->IsActiveAndEnabled()) call(*dynamic_cast<PointerHandler*>(c));
  }
}

void UiSystem::Dispatch(const std::vector<PointerEvent>& events) {
  for (const PointerEvent& e : events) {
    // Built before lastPosition_ changes: Down at (100, 100), then Move to (110, 105), gives delta
    // (10, 5).
    PointerEventData data{e.position, pressPosition_, e.position - lastPosition_};
    switch (e.kind) {
      case PointerEvent::Kind::Down: {
        if (pressed_) break;  // the primary touch is down already
        pressed_ = true;
        pressPosition_ = lastPosition_ = e.position;
        // The data built above still refers to the previous press, so a new press starts with its
        // own position and no delta.
        data = {e.position, e.position, {}};
        SceneObject* target = ReceiverOf(HitTest(e.position));
        // Stored even when null: the press still counts as down, but its moves and release reach
        // nobody.
        pressTarget_ = Ref<SceneObject>(target);
        Send(target, [&](PointerHandler& h) { h.OnPointerDown(data); });
        break;
      }
      case PointerEvent::Kind::Move:
        if (!pressed_) break;
        lastPosition_ = e.position;
        Send(pressTarget_.Get(), [&](PointerHandler& h) { h.OnDrag(data); });
        break;
      case PointerEvent::Kind::Up: {
        if (!pressed_) break;
        pressed_ = false;
        lastPosition_ = e.position;
        SceneObject* target = pressTarget_.Get();
        pressTarget_.Reset();
        Send(target, [&](PointerHandler& h) { h.OnPointerUp(data); });
        // Looked up after the up: an up handler may have hidden or moved things.
        if (target && target->ActiveInHierarchy() && ReceiverOf(HitTest(e.position)) == target)
          Send(target, [&](PointerHandler& h) { h.OnPointerClick(data); });
        break;
      }
    }
  }
}

// Without an InputSystem or events the press state is left alone, so a held press carries over to
// later frames.
void UiSystem::OnInterfaceDispatch() {
  InputSystem* input = scene_.GetRuntime().Find<InputSystem>();
  if (!input) return;
  if (input->PointerEvents().empty()) return;
  // Handlers may feed more input; route a copy of this frame's events.
  events_ = input->PointerEvents();
  Dispatch(events_);
}

}  // namespace pt
