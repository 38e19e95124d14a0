#pragma once
// The officer's handcuff stack: handcuffs on a series of slots that move with him, bottom
// first. Filled at start (the initial count plus the handcuffs bought), grown by pick-ups from
// the ground, by judges and by the upgrade spot, and ten at a time by a debug key; spent one
// per arrest onto the arrested person; trimmed back to 100, one every 3 s.
//
// The stack object's children: the first one holds the start-up and debug handcuffs,
// "CollectedHandcuffs" the ones that arrived later, "Handcuffs" the slots.

#include <vector>

#include "engine/core/Component.h"
#include "engine/input/InputAction.h"
#include "game/handcuffs/Handcuff.h"

namespace pt {

class HandcuffPositionHandler : public Component {
  PT_COMPONENT(HandcuffPositionHandler)
 public:
  // The size of the stack, refreshed once per frame; the arrest reads it.
  static inline int handcuffCount = 0;

  std::vector<Ref<SceneObject>> originalHandcuffPositions;  // the slots, bottom first
  std::vector<Ref<Handcuff>> handcuffs;                     // the stack, bottom first
  int initialHandcuffCount = 4;
  float counter = 3;  // seconds to the next trim
  Ref<SceneObject> handcuffDestroyer;
  InputAction addHandcuffKey;  // development: ten more handcuffs

  // Puts a handcuff (just spawned by a judge or the upgrade spot) on top, flying to its slot.
  void TakeHandcuff(SceneObject& handcuffObject);
  // Spends the top handcuff onto the arrested person; nothing when the stack is empty (more
  // arrests can complete within one frame than the count showed).
  void CriminalArrested(SceneObject& criminal);
  // Slot k, made on demand above the last one when the scene has too few.
  SceneObject* Slot(int k);

  static void Reflect(TypeBuilder<HandcuffPositionHandler>& t);
  static constexpr int kMaxHandcuffs = 100;
  static constexpr float kTrimInterval = 3;
  static constexpr int kDebugBatch = 10;
  // The most handcuffs the start-up fill places, whatever the store says.
  static constexpr int kMaxStartFill = 1000;
  static constexpr const char* kSlotsName = "Handcuffs";
  static constexpr const char* kCollectedName = "CollectedHandcuffs";
  static constexpr const char* kDestroyerName = "HandcuffDestroyer";

 protected:
  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnStart() override;
  void OnTick() override;
  void OnTriggerEnter(Collider& other) override;

 private:
  // Spawns one handcuff from GameManager's template straight onto the next slot, under the
  // stack object's first child; null without a template.
  Handcuff* AddPlaced();
  void AddDebugBatch();
  // Takes the top handcuff off the stack and sends it to target, to vanish there.
  void SpendTop(SceneObject* target);
};

}  // namespace pt
