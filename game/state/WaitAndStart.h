#pragma once
// The loader scene: three frames after it starts, picks the gameplay scene from the player's
// A/B sample. TestScenes is for the buttons of a test build's loader.

#include "engine/core/Component.h"
#include "engine/core/Sequence.h"

namespace pt {

class WaitAndStart : public Component {
  PT_COMPONENT(WaitAndStart)
 public:
  void HandleABTestSettings();
  void TestScenes(int i);
  static void Reflect(TypeBuilder<WaitAndStart>& t);
  static constexpr float kMoreAdsInterval = 25;

 protected:
  void OnStart() override;

 private:
  Sequence WaitThreeFrames();
};

}  // namespace pt
