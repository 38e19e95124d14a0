#pragma once
// The publisher's services, run locally: A/B samples from a setting, analytics events in a
// JSON-lines file, interstitial and rewarded adverts as in-game cards, and the settings popup.
// One instance, made at launch and living across scenes; the game reaches it through
// PublisherServices::Of(runtime). Main thread only.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "game/publisher/AnalyticsLog.h"
#include "game/publisher/SettingsPopup.h"

namespace pt {

class Platform;
class ProgressStore;
class Runtime;

struct PublisherSettings {
  std::string sample;               // the player's A/B sample; empty: the control group
  std::string analyticsPath;        // JSON-lines file of analytics events; empty: none kept
  float interstitialInterval = 90;  // seconds (unscaled) from one advert's close to the next
  // Seconds (unscaled) from launch without interstitials in a player's first session, so a new
  // player learns the game before the first advert.
  float firstSessionQuiet = 180;
  float interstitialSeconds = 5;      // countdown of an interstitial card
  float rewardedSeconds = 10;         // countdown of a rewarded card; the reward at its end
  bool advertReady = true;            // false: no advert is ever ready
  bool advertFailsToDisplay = false;  // true: every advert that is due fails to display
  bool autoClose = false;             // headless runs: a card closes when its countdown ends
};

// analytics.jsonl in the folder of the store file.
std::string AnalyticsPathBeside(const std::string& storePath);

enum class AdvertKind { Interstitial, Rewarded };

// What the front end draws while an advert is on screen.
struct AdvertCard {
  AdvertKind kind = AdvertKind::Interstitial;
  bool notice = false;        // the short notice before a delayed interstitial
  float secondsLeft = 0;      // of the notice or of the advert, unscaled
  bool canClose = false;      // the close button takes presses (PressClose)
  bool rewardEarned = false;  // rewarded: watched to the end
};

class PublisherServices {
 public:
  // The runtime's publisher, made there (Runtime::Emplace) after its store and platform; counts
  // adverts down at the start of the runtime's input phase.
  PublisherServices(Runtime& runtime, ProgressStore& store, Platform& platform,
                    PublisherSettings settings = {});
  ~PublisherServices();
  PublisherServices(const PublisherServices&) = delete;
  PublisherServices& operator=(const PublisherServices&) = delete;

  // The runtime's instance, or null when none was made.
  static PublisherServices* Of(const Runtime& runtime);

  // True when the player's A/B sample is the named one; fixed for the run.
  bool IsPlayerSample(std::string_view name) const;

  // Analytics: play has started (level) or ended, one line each in the analytics file.
  void OnGameStarted(int level);
  void OnGameFinished(bool levelComplete, float score);

  // The store key counting the sessions played, this one included.
  static constexpr const char* kSessionsKey = "Sessions";

  // Seconds (unscaled) that must pass after an advert closes before an interstitial is due.
  float InterstitialInterval() const { return interval_; }
  void SetInterstitialInterval(float seconds) { interval_ = seconds; }

  // Shows an interstitial if one is due (or force) and ready. action runs once: at once when
  // none is shown, when the advert fails to display, at the close otherwise. A positive delai
  // shows a notice for that many seconds first. True if a card went up.
  bool ShowInterstitial(std::function<void()> action, float delai, bool force);
  // Shows a rewarded advert; action runs once: with false at once when none is ready or it
  // fails to display, else at the close, with true when it was watched to the end.
  bool ShowRewarded(std::function<void(bool)> action);
  // True while a card of either kind (or its notice) is on screen.
  bool IsInterstitialOrRewardedVisible() const { return card_.has_value(); }

  SettingsPopup& GetSettingsPopup() { return settingsPopup_; }

  // --- The front end and tests.
  const std::optional<AdvertCard>& Card() const { return card_; }
  // The card's close button: closes it when it takes presses.
  void PressClose();
  void SetAdvertReady(bool ready) { settings_.advertReady = ready; }
  void SetAdvertFailsToDisplay(bool fails) { settings_.advertFailsToDisplay = fails; }
  void SetAutoClose(bool on) { settings_.autoClose = on; }

 private:
  void Advance(float unscaledDelta);
  // The advert itself starts (after its notice, if any); false if it failed to display.
  bool StartAdvert();
  void Hold();
  void Close();

  Runtime& runtime_;
  PublisherSettings settings_;
  AnalyticsLog analytics_;
  SettingsPopup settingsPopup_;
  int hook_ = 0;
  float interval_;
  float sinceAdvert_ = 0;  // unscaled seconds since launch or since the last advert closed
  float sinceLaunch_ = 0;  // unscaled seconds since launch
  float quietFor_ = 0;     // unscaled seconds from launch without interstitials
  std::optional<AdvertCard> card_;
  std::function<void()> interstitialDone_;
  std::function<void(bool)> rewardedDone_;
  float heldTimeScale_ = 1;
  long long requestScene_ = 0;  // the runtime's scene-load count when the card was asked for
};

}  // namespace pt
