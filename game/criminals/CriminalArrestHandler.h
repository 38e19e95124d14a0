#pragma once
// The arrest: contact with the officer or a hireling gathers time over every physics step, and
// at waitTimer the person is arrested: animations, a hit sound and effect, a handcuff from the
// officer's stack in handcuff mode, the line and the rope, and what depends on the kind of
// person (an innocent stops his patrol, a criminal may change into prison clothes, the bonus
// criminal pays 500).

#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Sequence.h"
#include "engine/effects/ParticleEffect.h"
#include "engine/render/MeshRenderer.h"
#include "game/animators/HirelingAnimatorController.h"
#include "game/criminals/EmojiHandler.h"
#include "game/criminals/EnemyMovement.h"
#include "game/player/PlayerAnimatorController.h"

namespace pt {

class CriminalArrestHandler : public Component {
  PT_COMPONENT(CriminalArrestHandler)
 public:
  std::vector<Ref<SceneObject>> objectsToDisable;  // switched off when a bonus criminal is taken
  Ref<ParticleEffect> moneyVFX;
  const AudioClip* hitSoundEffect = nullptr;
  Ref<EnemyMovement> movement;
  float waitTimer = 2;  // seconds of contact that make an arrest
  float currentTimer = 0;
  Ref<PlayerAnimatorController> playerAnimator;
  Ref<HirelingAnimatorController> hirelingAnimator;
  Ref<EmojiHandler> emojiHandler;
  const Material* prisonMaterial = nullptr;
  Ref<MeshRenderer> criminalRenderer;  // the model's mesh
  Ref<SceneObject> zbamParent;         // whose children are the hit effects
  Ref<AudioSource> audioSource;

  bool IsArrested() const { return isArrested; }
  // True moves the person to the layer "Default" first.
  void SetIsArrested(bool v);
  // Prison clothes at the conviction (never for the bonus criminal).
  void ChangeCostume();

  static void Reflect(TypeBuilder<CriminalArrestHandler>& t);
  static constexpr int kBonusReward = 500;
  static constexpr float kHitEffectSeconds = 0.5f;

 protected:
  void OnCreate() override;
  void OnTriggerStep(Collider& other) override;

 private:
  void OfficerArrest();
  void HirelingArrest(SceneObject& hireling);
  void RecordArrest(bool byHireling);
  void PersonKindStep();
  void DisableBonusObjects();
  void Hit();
  Sequence ZBAM();
  bool IsBonus() const { return movement && movement->isBonusCriminal; }
  // The hirelings' line; a hireling's contact counts only while it exists, for a catch with
  // no line to follow him in would be lost.
  SceneObject* HirelingLine();

  bool isArrested = false;
  Ref<SceneObject> hirelingLine_;
};

}  // namespace pt
