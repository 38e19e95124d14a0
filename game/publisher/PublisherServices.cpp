/*
 * Runs adverts as a single card that freezes game time, and logs play events. A request either
 * calls its completion at once or stores it and puts up the card; the input-phase hook then counts
 * the card down in unscaled time, since the scaled clock stands still. Close restores the time
 * scale before it runs the completion. Completions are dropped if a scene was loaded after the
 * request.
 */
#include "game/publisher/PublisherServices.h"

#include <filesystem>
#include <nlohmann/json.hpp>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/store/ProgressStore.h"

namespace pt {

// A store without a file gets an empty path, which turns the analytics file off;
// "saves/progress.db" gives "saves/analytics.jsonl".
std::string AnalyticsPathBeside(const std::string& storePath) {
  if (storePath.empty() || storePath == ":memory:") return "";
  return (std::filesystem::path(storePath).parent_path() / "analytics.jsonl").string();
}

// settings_ must stay declared before analytics_ and interval_: they read the member, because the
// parameter has been moved from by then.
PublisherServices::PublisherServices(Runtime& runtime, ProgressStore& store, Platform& platform,
                                     PublisherSettings settings)
    : runtime_(runtime),
      settings_(std::move(settings)),
      analytics_(settings_.analyticsPath),
      settingsPopup_(store, platform),
      interval_(settings_.interstitialInterval) {
  // Read before the increment, so 0 means the first session; in later ones quietFor_ stays 0.
  int sessions = store.GetInt(kSessionsKey, 0);
  if (sessions == 0) quietFor_ = settings_.firstSessionQuiet;
  store.SetInt(kSessionsKey, sessions + 1);
  hook_ = runtime_.AddHook(Runtime::Phase::Input,
                           [this] { Advance(runtime_.GetTime().unscaledDelta); });
}

PublisherServices::~PublisherServices() {
  // The hook captures this, so it must not outlive the object.
  runtime_.RemoveHook(hook_);
  if (card_) runtime_.SetTimeScale(heldTimeScale_);
}

PublisherServices* PublisherServices::Of(const Runtime& runtime) {
  return runtime.Find<PublisherServices>();
}

bool PublisherServices::IsPlayerSample(std::string_view name) const {
  // An empty sample matches no name, not even an empty one.
  return !settings_.sample.empty() && name == settings_.sample;
}

void PublisherServices::OnGameStarted(int level) {
  analytics_.Append("OnGameStarted", {{"level", level}});
}

void PublisherServices::OnGameFinished(bool levelComplete, float score) {
  analytics_.Append("OnGameFinished", {{"levelComplete", levelComplete}, {"score", score}});
}

bool PublisherServices::ShowInterstitial(std::function<void()> action, float delai, bool force) {
  // With the default settings, a first-session request 100 seconds after launch passes the
  // 90-second interval but not the 180-second quiet time, so it is not due. force skips both
  // timers, but not the checks for an open card and readiness.
  bool due = force || (sinceAdvert_ >= interval_ && sinceLaunch_ >= quietFor_);
  if (card_ || !due || !settings_.advertReady) {
    if (action) action();
    return false;
  }
  interstitialDone_ = std::move(action);
  requestScene_ = runtime_.SceneLoadCount();
  if (delai > 0) {
    card_ = AdvertCard{AdvertKind::Interstitial, true, delai, false, false};
    // Time already stops during the notice, so StartAdvert must not hold it a second time.
    Hold();
    return true;
  }
  card_ = AdvertCard{AdvertKind::Interstitial, false, settings_.interstitialSeconds, false, false};
  return StartAdvert();
}

bool PublisherServices::ShowRewarded(std::function<void(bool)> action) {
  if (card_ || !settings_.advertReady) {
    if (action) action(false);
    return false;
  }
  rewardedDone_ = std::move(action);
  requestScene_ = runtime_.SceneLoadCount();
  // A rewarded advert can be left at any time, without the reward.
  card_ = AdvertCard{AdvertKind::Rewarded, false, settings_.rewardedSeconds, true, false};
  return StartAdvert();
}

bool PublisherServices::StartAdvert() {
  const bool rewarded = card_->kind == AdvertKind::Rewarded;
  if (settings_.advertFailsToDisplay) {
    Log::Warning(rewarded ? "publisher: the rewarded advert failed to display"
                          : "publisher: the interstitial failed to display");
    // Only a notice has stopped time by this point; without one heldTimeScale_ may be out of date.
    if (card_->notice) runtime_.SetTimeScale(heldTimeScale_);
    card_.reset();
    // The card and both completions are cleared before either is called, so a completion can ask
    // for another advert.
    auto interstitialDone = std::exchange(interstitialDone_, nullptr);
    auto rewardedDone = std::exchange(rewardedDone_, nullptr);
    // Every completion hears back once, so a caller waiting on it is never left stuck; a
    // notice that outlived its scene has nobody left to tell.
    if (requestScene_ != runtime_.SceneLoadCount()) return false;
    if (interstitialDone) interstitialDone();
    if (rewardedDone) rewardedDone(false);
    return false;
  }
  // Holding again after a notice would save a time scale of 0, and Close would then leave the game
  // frozen.
  if (!card_->notice) Hold();
  card_->notice = false;
  // Feedback of the stand-in advert service, like the platform's: in the log file, not on
  // standard error.
  Log::Debug(rewarded ? "publisher: showing a rewarded advert"
                      : "publisher: showing an interstitial");
  return true;
}

void PublisherServices::Hold() {
  heldTimeScale_ = runtime_.GetTime().timeScale;
  runtime_.SetTimeScale(0);
}

void PublisherServices::Advance(float unscaledDelta) {
  sinceLaunch_ += unscaledDelta;
  // Time with a card up does not count towards the interstitial interval, though it does count
  // towards the quiet time.
  if (!card_) {
    sinceAdvert_ += unscaledDelta;
    return;
  }
  card_->secondsLeft -= unscaledDelta;
  if (card_->secondsLeft > 0) return;
  card_->secondsLeft = 0;
  // When the notice runs out, the same card becomes the advert with a full countdown of its own.
  if (card_->notice) {
    card_->secondsLeft = settings_.interstitialSeconds;
    StartAdvert();
    return;
  }
  card_->canClose = true;
  // The reward is earned only here, so a rewarded card closed earlier reports false.
  if (card_->kind == AdvertKind::Rewarded) card_->rewardEarned = true;
  if (settings_.autoClose) Close();
}

void PublisherServices::PressClose() {
  if (card_ && card_->canClose && !card_->notice) Close();
}

void PublisherServices::Close() {
  // Copied because the reset destroys the card, while its kind and reward are still needed below.
  AdvertCard closed = *card_;
  card_.reset();
  // Rewarded adverts restart the interval too; one that failed to display does not, so an
  // interstitial that was due remains so.
  sinceAdvert_ = 0;
  runtime_.SetTimeScale(heldTimeScale_);
  auto interstitialDone = std::exchange(interstitialDone_, nullptr);
  auto rewardedDone = std::exchange(rewardedDone_, nullptr);
  // A completion bound to a component of an unloaded scene would reach freed memory.
  if (requestScene_ != runtime_.SceneLoadCount()) return;
  if (closed.kind == AdvertKind::Rewarded) {
    if (rewardedDone) rewardedDone(closed.rewardEarned);
  } else if (interstitialDone) {
    interstitialDone();
  }
}

}  // namespace pt
