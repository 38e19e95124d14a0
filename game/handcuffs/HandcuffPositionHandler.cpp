#include "game/handcuffs/HandcuffPositionHandler.h"

#include <algorithm>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/store/ProgressStore.h"
#include "game/haptics/Vibration.h"
#include "game/state/GameManager.h"
#include "game/state/ProgressKeys.h"
#include "game/state/StoredCount.h"

namespace pt {
namespace {

// The climb from a lone slot to the next one, in its container's frame.
constexpr Vec3 kLoneSlotStep{0, 0.1f, 0};

}  // namespace

void HandcuffPositionHandler::Reflect(TypeBuilder<HandcuffPositionHandler>& t) {
  t.Field("originalHandcuffPositions", &HandcuffPositionHandler::originalHandcuffPositions)
      .Field("handcuffs", &HandcuffPositionHandler::handcuffs)
      .Field("initialHandcuffCount", &HandcuffPositionHandler::initialHandcuffCount)
      .Field("counter", &HandcuffPositionHandler::counter)
      .Field("handcuffDestroyer", &HandcuffPositionHandler::handcuffDestroyer)
      .Field("addHandcuffKey", &HandcuffPositionHandler::addHandcuffKey)
      .Static("handcuffCount", &HandcuffPositionHandler::handcuffCount);
}

void HandcuffPositionHandler::OnCreate() {
  handcuffDestroyer = Ref<SceneObject>(GetScene()->Find(kDestroyerName));
  // The order of the children is the order of the stack, so the lowest slot has to be the first
  // child.
  if (SceneObject* slots = Object().FindChild(kSlotsName))
    for (SceneObject* slot : slots->Children())
      originalHandcuffPositions.push_back(Ref<SceneObject>(slot));
}

void HandcuffPositionHandler::OnEnable() {
  addHandcuffKey.Enable(GetRuntime());
}

void HandcuffPositionHandler::OnDisable() {
  addHandcuffKey.Disable();
}

void HandcuffPositionHandler::OnStart() {
  // Below 0 (a hostile store) is none bought: the scene's start count, never an empty stack.
  int bought = StoredCount(GetRuntime().Find<ProgressStore>(), ProgressKeys::kHandcuff);
  // Summed wide: a stored count near the int limit must not overflow. The fill is bounded so
  // that a huge stored count cannot lock the player out; the stored value itself is kept.
  long long wanted = (long long)initialHandcuffCount + bought;
  int n = int(std::clamp<long long>(wanted, 0, kMaxStartFill));
  if (wanted > kMaxStartFill) {
    Log::Warning("handcuffs: " + std::to_string(wanted) + " to start with, more than the stack " +
                 "holds; starting with " + std::to_string(kMaxStartFill));
  }
  for (int i = 0; i < n; ++i)
    if (Handcuff* h = AddPlaced()) h->Object().SetLocalEulerAngles({-20, 0, 0});
  // The arrest may run in this frame's physics steps, before the first tick refreshes it.
  handcuffCount = int(handcuffs.size());
  addHandcuffKey.OnPerformed([this](const InputActionEvent&) { AddDebugBatch(); });
}

SceneObject* HandcuffPositionHandler::Slot(int k) {
  if (k < 0) return nullptr;
  // More handcuffs than the scene has slots (the bought count has no bound): new slots go on
  // above the last one, keeping the stack's spacing.
  while (int(originalHandcuffPositions.size()) <= k) {
    size_t n = originalHandcuffPositions.size();
    SceneObject* last = n >= 1 ? originalHandcuffPositions[n - 1].Get() : nullptr;
    SceneObject* prev = n >= 2 ? originalHandcuffPositions[n - 2].Get() : nullptr;
    // New slots share the last slot's parent, so they move along with the others. Without any slot
    // the slots object is used, or failing that the stack object itself.
    SceneObject* container = last ? last->Parent() : Object().FindChild(kSlotsName);
    if (!container) container = &Object();
    Vec3 at = container->Position();
    if (last && prev) {
      // With the last two slots at heights 1.1 and 1.2, the new one goes to 1.3. A sideways offset
      // between them is carried on in the same way.
      at = last->Position() + (last->Position() - prev->Position());
    } else if (last) {
      at = last->Position() + container->TransformDirection(kLoneSlotStep);
    }
    SceneObject& slot = GetScene()->CreateObject("Slot", container);
    slot.SetPosition(at);
    originalHandcuffPositions.push_back(Ref<SceneObject>(slot));
  }
  return originalHandcuffPositions[size_t(k)].Get();
}

Handcuff* HandcuffPositionHandler::AddPlaced() {
  Scene& scene = *GetScene();
  auto* gm = scene.FindFirst<GameManager>();
  if (!gm || !gm->handcuffGameObject) return nullptr;
  SceneObject* obj = scene.Spawn(gm->handcuffGameObject, Object().Position(), Quat::Identity());
  Handcuff* h = obj ? obj->GetComponent<Handcuff>() : nullptr;
  // A template without a Handcuff component cannot join the stack, so its copy is removed again
  // instead of being left in the scene.
  if (!h) {
    if (obj) scene.Destroy(*obj);
    return nullptr;
  }
  // Marked as owned before it is placed, so that OnTriggerEnter does not take it a second time.
  h->SetToplandiMi(true);
  handcuffs.push_back(Ref<Handcuff>(h));
  int k = int(handcuffs.size()) - 1;
  Log::Info("child index " + std::to_string(k));
  SceneObject* slot = Slot(k);
  obj->SetPosition(slot ? slot->Position() : Object().Position());
  obj->SetParent(Object().ChildCount() > 0 ? Object().Child(0) : &Object());
  return h;
}

void HandcuffPositionHandler::AddDebugBatch() {
  for (int i = 0; i < kDebugBatch; ++i) AddPlaced();
}

void HandcuffPositionHandler::TakeHandcuff(SceneObject& handcuffObject) {
  auto* h = handcuffObject.GetComponent<Handcuff>();
  if (!h) return;
  h->SetToplandiMi(true);
  handcuffs.push_back(Ref<Handcuff>(h));
  SceneObject* slot = Slot(int(handcuffs.size()) - 1);
  // The target is the slot object and not its position, so the flight follows the officer while he
  // walks. Without a slot the handcuff flies to the stack object.
  h->SetFlightTarget(slot ? slot : &Object());
  SceneObject* collected = Object().FindChild(kCollectedName);
  handcuffObject.SetParent(collected ? collected : &Object());
  Feedback::HandcuffJoined(GetRuntime());
}

void HandcuffPositionHandler::OnTriggerEnter(Collider& other) {
  SceneObject& o = other.Object();
  if (!o.CompareTag(Handcuff::kTag)) return;
  auto* h = o.GetComponent<Handcuff>();
  // The flag keeps a handcuff that is already in a stack from being pushed twice.
  if (h && !h->ToplandiMi()) TakeHandcuff(o);
}

void HandcuffPositionHandler::CriminalArrested(SceneObject& criminal) {
  SpendTop(&criminal);
}

void HandcuffPositionHandler::SpendTop(SceneObject* target) {
  while (!handcuffs.empty() && !handcuffs.back()) handcuffs.pop_back();
  if (handcuffs.empty()) return;
  // The reference is to the component itself, not to the vector's entry, so it stays usable after
  // the pop.
  Handcuff& top = *handcuffs.back();
  handcuffs.pop_back();
  // Detached first, so that the officer's movement no longer carries it while it flies to its new
  // target.
  top.Object().SetParent(nullptr);
  if (!target) {
    // No destroyer in the scene: the surplus handcuff just goes.
    GetScene()->Destroy(top.Object());
    return;
  }
  // A handcuff still on its way to its slot is simply redirected: the new target restarts its
  // flight from where it is now.
  top.SetFlightTarget(target);
  top.DestroyAfterLand();
}

void HandcuffPositionHandler::OnTick() {
  handcuffCount = int(handcuffs.size());
  counter -= GetTime().delta;
  // The counter keeps falling while the stack is within its limit, so after a quiet spell the
  // first surplus handcuff goes at once. With 102 handcuffs one is spent now and the next after 3
  // s, and at 100 the trimming stops.
  if (counter < 0 && handcuffCount > kMaxHandcuffs) {
    counter = kTrimInterval;
    SpendTop(handcuffDestroyer.Get());
  }
}

}  // namespace pt
