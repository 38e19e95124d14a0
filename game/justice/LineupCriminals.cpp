#include "game/justice/LineupCriminals.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/physics/Collider.h"
#include "game/camera/Arrow.h"
#include "game/criminals/CriminalArrestHandler.h"
#include "game/criminals/EmojiHandler.h"
#include "game/criminals/EnemyMovement.h"
#include "game/criminals/Patrol.h"
#include "game/criminals/Rope.h"
#include "game/events/PlayEvents.h"
#include "game/handcuffs/HandcuffPositionHandler.h"
#include "game/hud/LoadingBar.h"
#include "game/publisher/PublisherServices.h"
#include "game/state/GameManager.h"

namespace pt {
namespace {

// The game manager and the handcuff stack, found again only when one of them joins or leaves:
// every verdict asks.
FoundComponents<GameManager> gameManagers;
FoundComponents<HandcuffPositionHandler> stacks;

// A tried person's rope goes with his verdict: the first one found, on him or below him.
void DestroyRope(SceneObject& person) {
  if (Rope* rope = person.GetComponentInChildren<Rope>(true))
    person.GetScene()->Destroy(rope->Object());
}

}  // namespace

void LineupCriminals::Reflect(TypeBuilder<LineupCriminals>& t) {
  t.Field("judgeCode", &LineupCriminals::judgeCode)
      .Field("loadingBar", &LineupCriminals::loadingBar)
      .Field("judgeGameObject", &LineupCriminals::judgeGameObject)
      .Field("waitTimer", &LineupCriminals::waitTimer)
      .Field("policeWanPosition", &LineupCriminals::policeWanPosition)
      .Field("queuedCriminals", &LineupCriminals::queuedCriminals)
      .Field("queue", &LineupCriminals::queue)
      .Field("criminalList", &LineupCriminals::criminalList)
      .Field("hirelingCriminalList", &LineupCriminals::hirelingCriminalList)
      .Field("grayPart", &LineupCriminals::grayPart)
      .Field("currentTimer", &LineupCriminals::currentTimer)
      .Field("initialChildCount", &LineupCriminals::initialChildCount)
      .Field("judge", &LineupCriminals::judge)
      .Field("isTrialInProcess", &LineupCriminals::isTrialInProcess)
      .Field("trialIndex", &LineupCriminals::trialIndex)
      .TriggerStepTags({"Hireling"});  // the officer and the ground are of no interest to a step
}

void LineupCriminals::OnCreate() {
  Scene& scene = *GetScene();
  grayPart = HideLoadingBar(loadingBar.Get());
  judge = Ref<Judge>(GetComponent<Judge>());
  std::string code = std::to_string(judgeCode);
  // The judge's number is part of both the holder's name and the tag of the places, which keeps
  // the queues of several judges apart.
  queuedCriminals = Ref<SceneObject>(scene.Find(kQueueHolderPrefix + code));
  queue.clear();
  if (SceneObject* places = scene.FindWithTag(kQueueTagPrefix + code)) {
    for (SceneObject* place : places->Children()) queue.push_back(Ref<SceneObject>(place));
  }
  criminalList = Ref<SceneObject>(scene.FindWithTag(EnemyMovement::kOfficerLineTag));
  hirelingCriminalList = Ref<SceneObject>(scene.FindWithTag(EnemyMovement::kHirelingLineTag));
}

void LineupCriminals::OnStart() {
  // Halves the configured time: a waitTimer of 4 gives 2 s per person.
  waitTimer *= 0.5f;
}

void LineupCriminals::OnTriggerEnter(Collider& other) {
  SceneObject& who = other.Object();
  if (who.CompareTag("Player")) {
    // Tested only on entry, so an officer who walks in while a trial runs has to leave and come in
    // again to deliver.
    if (!criminalList || criminalList->ChildCount() == 0 || isTrialInProcess) return;
    if (auto* publisher = PublisherServices::Of(GetRuntime())) {
      publisher->ShowInterstitial([] {}, -1, false);
    }
    if (auto* arrow = GetScene()->FindFirst<Arrow>()) arrow->tutorialCompleted = true;
    LineupCriminalsFunc(nullptr);
  }
}

void LineupCriminals::OnTriggerStep(Collider& other) {
  // A hireling counts as entering on every step he stands in the zone: one who arrived while
  // a trial ran delivers when it ends, instead of waiting there with his line forever. The
  // step of his entry is the first of these.
  if (!other.Object().CompareTag("Hireling")) return;
  if (!hirelingCriminalList || hirelingCriminalList->ChildCount() == 0 || isTrialInProcess) return;
  LineupCriminalsFunc(hirelingCriminalList.Get());
}

void LineupCriminals::LineupCriminalsFunc(SceneObject* hirelingCriminals) {
  SceneObject* line = hirelingCriminals ? hirelingCriminals : criminalList.Get();
  isTrialInProcess = true;
  int n = line ? line->ChildCount() : 0;
  int places = int(queue.size());
  // Without a queue holder nobody can be taken; the trial then only runs its lead-in.
  if (!queuedCriminals) places = 0;
  bool overflow = n > places;
  initialChildCount = overflow ? places : n;
  for (int i = 0; i < initialChildCount; ++i) {
    SceneObject& criminal = *line->Child(0);
    criminal.SetParent(queuedCriminals.Get());
    if (auto* movement = criminal.GetComponent<EnemyMovement>()) {
      if (movement->navMeshAgent) movement->navMeshAgent->params.stoppingDistance = 0;
      movement->SetTarget(queue[i].Get());
    }
  }
  if (overflow) {
    // Those left behind close up behind their leader.
    std::vector<EnemyMovement*> everyone;
    GetScene()->FindAll(everyone);
    for (EnemyMovement* m : everyone) m->RefreshNavMeshAgent();
  }
  if (initialChildCount > 0)
    RecordPlay(GetRuntime(), PlayEventKind::Delivery, initialChildCount,
               hirelingCriminals != nullptr);
  StartSequence(TrialProcess());
}

void LineupCriminals::SetFigureSpeed(float speed) {
  // TrialProcess asks for the speed on every frame of the wait; the comparison lets only a real
  // change through.
  if (judgeGameObject && judgeGameObject->AnimatorSpeed() != speed) {
    judgeGameObject->SetAnimatorSpeed(speed);
  }
}

Sequence LineupCriminals::TrialProcess() {
  co_await Seconds{kLeadIn};
  currentTimer = 0;
  trialIndex = 0;
  while (trialIndex < initialChildCount) {
    if (grayPart) grayPart->SetActive(true);
    while (currentTimer < waitTimer) {
      SetFigureSpeed(1);
      currentTimer += GetTime().delta;
      if (loadingBar) loadingBar->fillAmount = currentTimer / waitTimer;
      co_await EndOfFrame{};
    }
    currentTimer = 0;
    if (loadingBar) loadingBar->fillAmount = 0;
    if (grayPart) grayPart->SetActive(false);
    SetFigureSpeed(0);
    if (!queuedCriminals || queuedCriminals->ChildCount() == 0) {
      // Someone took the queue away: no verdict, and the judge is free for the next delivery.
      Log::Error(kEmptyQueueError);
      isTrialInProcess = false;
      co_return;
    }
    SceneObject& criminal = *queuedCriminals->Child(0);
    criminal.SetParent(nullptr);
    EmojiHandler* emoji = criminal.GetComponent<EmojiHandler>();
    if (emoji) emoji->DoEmoji();
    // A person without a guilt flag counts as guilty, the flag's own default.
    RecordPlay(GetRuntime(), PlayEventKind::Verdict, 0, !emoji || emoji->isCriminal);
    if (!emoji || emoji->isCriminal) {
      ArrestCriminal(criminal);
    } else {
      ReleaseInnocent(criminal);
    }
    RealignDuringTrial();
    GiveHandcuffBack();
    co_await Seconds{kPauseAfterVerdict};
    ++trialIndex;
  }
  isTrialInProcess = false;
}

void LineupCriminals::ArrestCriminal(SceneObject& currentCriminal) {
  if (judge) judge->Success();
  if (auto* movement = currentCriminal.GetComponent<EnemyMovement>()) {
    // He is sent off with the same following movement that brought him here, now aimed at
    // policeWanPosition.
    movement->SetTarget(policeWanPosition.Get());
  }
  if (!GameManager::costumeChange) {
    if (auto* arrest = currentCriminal.GetComponent<CriminalArrestHandler>())
      arrest->ChangeCostume();
  }
  DestroyRope(currentCriminal);
  GetScene()->Destroy(currentCriminal, kConvictGone);
}

void LineupCriminals::ReleaseInnocent(SceneObject& currentCriminal) {
  Scene& scene = *GetScene();
  if (auto* movement = currentCriminal.GetComponent<EnemyMovement>()) {
    movement->SetIsFollowing(false);
    movement->SetPatrolSpeed();
  }
  if (auto* patrol = currentCriminal.GetComponent<Patrol>()) patrol->SetIsPatrolling(true);
  RecordPlay(GetRuntime(), PlayEventKind::Release);
  DestroyRope(currentCriminal);
  // A fresh, untied rope for his next arrest, where the person template keeps its rope.
  GameManager* manager = gameManagers.FirstActive(scene);
  if (manager && manager->ropeClone) {
    if (SceneObject* rope = scene.Spawn(manager->ropeClone, &currentCriminal)) {
      rope->SetLocalPosition(kRopeCloneOffset);
      rope->SetSiblingIndex(kRopeCloneSiblingIndex);
    }
  }
  StartSequence(UnArrestInnocent(Ref<SceneObject>(currentCriminal)));
}

Sequence LineupCriminals::UnArrestInnocent(Ref<SceneObject> currentCriminal) {
  co_await Seconds{kArrestableAgain};
  // He may have been destroyed during the wait, which is why the sequence holds a Ref and tests it
  // here.
  if (!currentCriminal) co_return;
  if (auto* arrest = currentCriminal->GetComponent<CriminalArrestHandler>()) {
    arrest->SetIsArrested(false);
  }
}

void LineupCriminals::RealignDuringTrial() {
  if (!queuedCriminals) return;
  int count = queuedCriminals->ChildCount();
  // After the first of three has left, the second person gets place 0 and the third place 1. The
  // loop ends at the shorter of the two lists.
  for (int j = 0; j < count && j < int(queue.size()); ++j) {
    if (auto* movement = queuedCriminals->Child(j)->GetComponent<EnemyMovement>()) {
      movement->SetTarget(queue[j].Get());
    }
  }
}

void LineupCriminals::GiveHandcuffBack() {
  if (!GameManager::isHandcuffsOn) return;
  Scene& scene = *GetScene();
  GameManager* manager = gameManagers.FirstActive(scene);
  auto* stack = stacks.FirstActive(scene);
  if (!manager || !manager->handcuffGameObject || !stack) return;
  SceneObject* handcuff =
      scene.Spawn(manager->handcuffGameObject, Object().Position(), Quat::Identity());
  if (handcuff) stack->TakeHandcuff(*handcuff);
}

}  // namespace pt
