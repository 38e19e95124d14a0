#pragma once
// A judge's zone, queue and trial. The officer walking into the zone (a hireling standing in
// it) hands the front of his line, up to the number of standing places, to the judge's queue; the
// judge then tries them one at a time: the bar fills while the figure deliberates, then the front
// one is convicted (coins, the police van, gone 3 s later) or released (back to his patrol,
// arrestable again 8 s later), the rest step forward, and in handcuff mode a handcuff flies
// back to the officer.

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Sequence.h"
#include "engine/ui/Image.h"
#include "game/justice/Judge.h"
#include "game/justice/JudgeAnimatorController.h"

namespace pt {

class LineupCriminals : public Component {
  PT_COMPONENT(LineupCriminals)
 public:
  int judgeCode = 0;  // suffix of this judge's queue holder name and queue tag
  Ref<Image> loadingBar;
  Ref<JudgeAnimatorController> judgeGameObject;  // the figure the trial animates
  float waitTimer = 2.0f;                        // deliberation seconds; halved at start
  Ref<SceneObject> policeWanPosition;            // where the convicted walk before they vanish

  Ref<SceneObject> queuedCriminals;  // the queue holder; its children are the queued, front first
  std::vector<Ref<SceneObject>> queue;    // the standing places, front first
  Ref<SceneObject> criminalList;          // the officer's line
  Ref<SceneObject> hirelingCriminalList;  // the hirelings' line; may be absent
  Ref<SceneObject> grayPart;              // the bar frame, shown only while the bar runs
  float currentTimer = 0;
  int initialChildCount = 0;  // taken into the running trial
  Ref<Judge> judge;
  bool isTrialInProcess = false;  // from an accepted delivery to the trial's end; read by hirelings

  // Moves the front of a line (null: the officer's) into the queue and starts the trial.
  void LineupCriminalsFunc(SceneObject* hirelingCriminals);
  Sequence TrialProcess();
  // Every queued one walks to the place matching his index in the queue holder.
  void RealignDuringTrial();
  // In handcuff mode, a fresh handcuff flies from the judge into the officer's stack.
  void GiveHandcuffBack();
  void ArrestCriminal(SceneObject& currentCriminal);
  void ReleaseInnocent(SceneObject& currentCriminal);
  // Makes a released one arrestable again after kArrestableAgain seconds.
  Sequence UnArrestInnocent(Ref<SceneObject> currentCriminal);

  static void Reflect(TypeBuilder<LineupCriminals>& t);
  static constexpr const char* kQueueHolderPrefix = "QueuedCriminals";
  static constexpr const char* kQueueTagPrefix = "Queue";
  static constexpr const char* kEmptyQueueError = "s?rada su?lu yok";
  static constexpr float kLeadIn = 1.5f;          // seconds for the queue to walk into place
  static constexpr float kPauseAfterVerdict = 1;  // seconds
  static constexpr float kConvictGone = 3;        // seconds from verdict to removal
  static constexpr float kArrestableAgain = 8;    // seconds from release
  static constexpr Vec3 kRopeCloneOffset{0, 0.8f, 0};
  static constexpr int kRopeCloneSiblingIndex = 3;

 protected:
  void OnCreate() override;
  void OnStart() override;
  void OnTriggerEnter(Collider& other) override;
  void OnTriggerStep(Collider& other) override;

 private:
  void SetFigureSpeed(float speed);
  int trialIndex = 0;  // the one being tried
};

}  // namespace pt
