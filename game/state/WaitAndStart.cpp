/*
 * Holds the loader for three frames, then loads the gameplay scene that matches the player's A/B
 * sample. TestScenes skips the samples and loads a scene by button index.
 */
#include "game/state/WaitAndStart.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "game/publisher/PublisherServices.h"

namespace pt {

void WaitAndStart::Reflect(TypeBuilder<WaitAndStart>& t) {
  t.Method("HandleABTestSettings", &WaitAndStart::HandleABTestSettings)
      .Method("TestScenes", &WaitAndStart::TestScenes);
}

void WaitAndStart::OnStart() {
  StartSequence(WaitThreeFrames());
}

Sequence WaitAndStart::WaitThreeFrames() {
  co_await NextFrame{};
  co_await NextFrame{};
  co_await NextFrame{};
  HandleABTestSettings();
}

void WaitAndStart::HandleABTestSettings() {
  Runtime& rt = GetRuntime();
  PublisherServices* publisher = PublisherServices::Of(rt);
  // Without a publisher no sample matches, so the player gets scene 1 as the control group.
  auto isSample = [&](const char* name) { return publisher && publisher->IsPlayerSample(name); };
  // The order sets the priority: a player in both "LongTutorial" and "MoreAds" gets scene 2 and no
  // interval change.
  if (isSample("LongTutorial")) {
    rt.LoadScene(2);
    return;
  }
  if (isSample("Rewarded")) {
    rt.LoadScene(3);
    return;
  }
  if (isSample("MoreAds")) {
    publisher->SetInterstitialInterval(kMoreAdsInterval);
  } else {
    Log::Info("control group");
  }
  rt.LoadScene(1);
}

void WaitAndStart::TestScenes(int i) {
  // Indices 0 and 6 both load scene 1, but 6 also sets the "MoreAds" interval.
  static constexpr int kScenes[] = {1, 2, 3, 4, 5, 6, 1, 7};
  if (i < 0 || i > 7) return;
  GetRuntime().LoadScene(kScenes[i]);
  if (i == 6)
    if (auto* publisher = PublisherServices::Of(GetRuntime()))
      publisher->SetInterstitialInterval(kMoreAdsInterval);
}

}  // namespace pt
