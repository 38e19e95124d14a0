/*
 * Turns contact time into one arrest per person. OnTriggerStep adds up the seconds and, at
 * waitTimer, calls OfficerArrest or HirelingArrest, which share most of their steps: hit effect,
 * arrested flag, play record, following, rope and finally what depends on the kind of person. The
 * order matters at the end: he must stand in his line before the rope looks for the one ahead, and
 * PersonKindStep comes last to settle speed, patrol and clothes. The arrested flag ends the
 * counting, so later contact does nothing.
 */
#include "game/criminals/CriminalArrestHandler.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/physics/Collider.h"
#include "engine/render/Material.h"
#include "game/criminals/ChainEnemy.h"
#include "game/criminals/EnemyAnimatorHandler.h"
#include "game/criminals/Patrol.h"
#include "game/events/PlayEvents.h"
#include "game/handcuffs/HandcuffPositionHandler.h"
#include "game/haptics/Vibration.h"
#include "game/money/MoneyManager.h"
#include "game/state/GameManager.h"

namespace pt {

namespace {
// The officer's and the hireling's animators, the handcuff stack and the money manager, found
// again only when one of them joins or leaves: every criminal spawned and every arrest asks.
FoundComponents<PlayerAnimatorController> officers;
FoundComponents<HirelingAnimatorController> hirelings;
FoundComponents<HandcuffPositionHandler> stacks;
FoundComponents<MoneyManager> managers;
}  // namespace

void CriminalArrestHandler::Reflect(TypeBuilder<CriminalArrestHandler>& t) {
  t.Field("objectsToDisable", &CriminalArrestHandler::objectsToDisable)
      .Field("moneyVFX", &CriminalArrestHandler::moneyVFX)
      .Field("hitSoundEffect", &CriminalArrestHandler::hitSoundEffect)
      .Property("IsArrested", &CriminalArrestHandler::IsArrested,
                &CriminalArrestHandler::SetIsArrested)
      .Field("movement", &CriminalArrestHandler::movement)
      .Field("waitTimer", &CriminalArrestHandler::waitTimer)
      .Field("currentTimer", &CriminalArrestHandler::currentTimer)
      .Field("playerAnimator", &CriminalArrestHandler::playerAnimator)
      .Field("hirelingAnimator", &CriminalArrestHandler::hirelingAnimator)
      .Field("emojiHandler", &CriminalArrestHandler::emojiHandler)
      .Field("prisonMaterial", &CriminalArrestHandler::prisonMaterial)
      .Field("criminalRenderer", &CriminalArrestHandler::criminalRenderer)
      .Field("zbamParent", &CriminalArrestHandler::zbamParent)
      .Field("audioSource", &CriminalArrestHandler::audioSource)
      .Method("ChangeCostume", &CriminalArrestHandler::ChangeCostume)
      // The ground under every waiting criminal touches him in every step: only officers and
      // hirelings arrest.
      .TriggerStepTags({"Player", "Hireling"});
}

// The references to other components may stay null, and their uses check for that. The mesh is
// expected at the first child of the first child; with another hierarchy criminalRenderer is null
// and the costume changes do nothing.
void CriminalArrestHandler::OnCreate() {
  Scene& scene = *GetScene();
  movement = Ref<EnemyMovement>(GetComponent<EnemyMovement>());
  playerAnimator = Ref<PlayerAnimatorController>(officers.FirstActive(scene));
  // Among active objects only: a hireling not yet hired is found at his first arrest.
  hirelingAnimator = Ref<HirelingAnimatorController>(hirelings.FirstActive(scene));
  emojiHandler = Ref<EmojiHandler>(GetComponent<EmojiHandler>());
  prisonMaterial = LoadMaterial(GetRuntime().GetResources(), "P");
  SceneObject* model = Object().Child(0);
  SceneObject* mesh = model ? model->Child(0) : nullptr;
  criminalRenderer = Ref<MeshRenderer>(mesh ? mesh->GetComponent<MeshRenderer>() : nullptr);
  audioSource = Ref<AudioSource>(GetComponent<AudioSource>());
}

// Setting false clears only the flag: the layer stays "Default", as the earlier one is not
// remembered.
void CriminalArrestHandler::SetIsArrested(bool v) {
  if (v) Object().SetLayer(GetRuntime().Layers().IndexOf("Default"));
  isArrested = v;
}

void CriminalArrestHandler::ChangeCostume() {
  if (!IsBonus() && criminalRenderer) criminalRenderer->material = prisonMaterial;
}

// Officer and hireling contact add to the same currentTimer, and only an arrest clears it here, so
// broken contact resumes where it stopped. With waitTimer 2, 1.5 s with the officer and a later
// 0.5 s with a hireling make an arrest, credited to the hireling whose step completed it.
void CriminalArrestHandler::OnTriggerStep(Collider& other) {
  if (isArrested) return;
  SceneObject& o = other.Object();
  float dt = GetTime().delta;
  if (o.CompareTag("Player")) {
    // In handcuff mode an officer with an empty stack gathers no contact time.
    if (!(GameManager::isHandcuffsOn && HandcuffPositionHandler::handcuffCount <= 0)) {
      currentTimer += dt;
      if (currentTimer >= waitTimer) OfficerArrest();
    }
  }
  // HirelingLine() is tested last so that the search by tag runs only for a hireling's contact,
  // not in the officer's steps.
  if (!isArrested && o.CompareTag("Hireling") && HirelingLine()) {
    currentTimer += dt;
    if (currentTimer >= waitTimer) HirelingArrest(o);
  }
}

// Looks the line up until it is found and then keeps it. While there is none, each hireling step
// searches again, so a line that appears later is picked up.
SceneObject* CriminalArrestHandler::HirelingLine() {
  if (!hirelingLine_)
    hirelingLine_ = Ref<SceneObject>(GetScene()->FindWithTag(EnemyMovement::kHirelingLineTag));
  return hirelingLine_.Get();
}

void CriminalArrestHandler::OfficerArrest() {
  Scene& scene = *GetScene();
  // In handcuff mode OnTriggerStep lets the officer get here only with handcuffCount above 0, so
  // there is a handcuff for the stack to give.
  if (GameManager::isHandcuffsOn)
    if (auto* stack = stacks.FirstActive(scene)) stack->CriminalArrested(Object());
  if (playerAnimator) playerAnimator->ArrestAnim();
  if (IsBonus()) {
    if (auto* anim = GetComponent<EnemyAnimatorHandler>()) anim->BonusCrimibalArrested();
    DisableBonusObjects();
    if (moneyVFX) moneyVFX->Play();
    if (auto* money = managers.FirstActive(scene)) money->AddMoney(kBonusReward);
  }
  Hit();
  Feedback::DeviceVibration(GetRuntime());
  SetIsArrested(true);
  RecordArrest(false);
  currentTimer = 0;
  // Null selects the officer's line and makes the officer the target when nobody stands ahead.
  // This call also sets the parent and place in line that the rope depends on, so it must stay
  // before ChainThisEnemy.
  if (movement) movement->FindTargetAndFollow(nullptr);
  if (auto* chain = GetComponent<ChainEnemy>()) chain->ChainThisEnemy(nullptr);
  PersonKindStep();
}

// Differs from the officer's arrest in what it leaves out: no handcuff is used, the device does
// not vibrate, and a bonus criminal brings neither the money effect nor the reward. Passing the
// hireling on puts the person in the hirelings' line, with this hireling as the target at its
// front.
void CriminalArrestHandler::HirelingArrest(SceneObject& hireling) {
  if (!hirelingAnimator)
    hirelingAnimator = Ref<HirelingAnimatorController>(hirelings.FirstActive(*GetScene()));
  if (IsBonus()) {
    DisableBonusObjects();
    if (auto* anim = GetComponent<EnemyAnimatorHandler>()) anim->BonusCrimibalArrested();
  }
  if (hirelingAnimator) hirelingAnimator->ArrestAnim();
  Hit();
  SetIsArrested(true);
  RecordArrest(true);
  currentTimer = 0;
  if (movement) movement->FindTargetAndFollow(&hireling);
  if (auto* chain = GetComponent<ChainEnemy>()) chain->ChainThisEnemy(&hireling);
  PersonKindStep();
}

// A bonus criminal leaves two records, Arrest and then BonusCaught, so a count of arrests already
// includes him.
void CriminalArrestHandler::RecordArrest(bool byHireling) {
  RecordPlay(GetRuntime(), PlayEventKind::Arrest, 0, byHireling);
  if (IsBonus()) RecordPlay(GetRuntime(), PlayEventKind::BonusCaught, 0, byHireling);
}

void CriminalArrestHandler::DisableBonusObjects() {
  for (const Ref<SceneObject>& o : objectsToDisable)
    if (o) o->SetActive(false);
}

void CriminalArrestHandler::Hit() {
  if (audioSource) audioSource->PlayOneShot(hitSoundEffect);
  StartSequence(ZBAM());
}

// Runs as a sequence so that the arrest does not wait for the half second the effect is shown. The
// effect is held by a Ref and tested again after the wait, because it may be destroyed in the
// meantime.
Sequence CriminalArrestHandler::ZBAM() {
  // A hit effect parent with no children shows nothing.
  if (!zbamParent || zbamParent->ChildCount() == 0) co_return;
  int i = GetRuntime().GetRandom().Range(0, zbamParent->ChildCount());
  Ref<SceneObject> effect(zbamParent->Child(i));
  effect->SetActive(true);
  co_await Seconds{kHitEffectSeconds};
  if (effect) effect->SetActive(false);
}

// Without an EmojiHandler the kind is unknown, and the early return also skips the bonus
// criminal's speed change below.
void CriminalArrestHandler::PersonKindStep() {
  if (!emojiHandler) {
    Log::Warning("emoji handler yok");
    return;
  }
  if (!emojiHandler->isCriminal) {
    if (movement) movement->SetFollowSpeed();
    // A patrol left running would send the agent to its waypoints every tick, against the
    // destination EnemyMovement sends for following.
    if (auto* patrol = GetComponent<Patrol>()) patrol->SetIsPatrolling(false);
  } else if (GameManager::costumeChange && criminalRenderer) {
    criminalRenderer->material = prisonMaterial;
  }
  // The bonus criminal's agent was created with speed 5; this brings him down to the 4 of the
  // others in the line.
  if (IsBonus() && movement) movement->SetFollowSpeed();
}

}  // namespace pt
