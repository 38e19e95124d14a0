/*
 * Drives the advert service frame by frame and checks when a completion callback runs, when an
 * advert is refused and what happens to the time scale. Each test makes its service through Make
 * and then advances the world with Wait. An accepted advert sets the time scale to 0 while its
 * card counts down, and the scale found before returns when the card goes. The store and the
 * platform belong to the world, so a service made later in the same test sees what an earlier one
 * saved.
 */
#include "game/publisher/PublisherServices.h"

#include <gtest/gtest.h>

#include <optional>

#include "engine/platform/RecordingPlatform.h"
#include "engine/store/SqliteProgressStore.h"
#include "tests/support/GameWorld.h"

namespace pt {
namespace {

// Quarter-second frames add up exactly, so countdowns end on a known frame.
constexpr float kDt = 0.25f;

// Scene 2 is registered empty so that a test can leave the loaded scene for it. The store and
// platform references point into world, so world must stay declared before them.
class Publisher : public ::testing::Test {
 protected:
  Publisher() {
    world.SetBuilder(2, [](Scene&) {});
    world.Load([](Scene&) {});
  }

  // All lengths are whole numbers of quarter-second frames: 10 s is 40 frames, 2 s is 8 and 4 s is
  // 16. With no quiet time only the interval decides, and autoClose ends a card without a press.
  static PublisherSettings Fast() {
    PublisherSettings s;
    s.interstitialInterval = 10;
    s.firstSessionQuiet = 0;
    s.interstitialSeconds = 2;
    s.rewardedSeconds = 4;
    s.autoClose = true;
    return s;
  }
  // Tests that call this more than once use the newly returned reference from then on.
  PublisherServices& Make(PublisherSettings settings = Fast()) {
    return world.runtime.Emplace<PublisherServices>(world.runtime, store, platform, settings);
  }
  // The division is cut to a whole number of frames, so pass multiples of 0.25: 9.75 gives 39
  // frames, while 0.3 would give just one.
  void Wait(float seconds) { world.Step(int(seconds / kDt), kDt); }
  float TimeScale() { return world.runtime.GetTime().timeScale; }

  test::GameWorld world;
  SqliteProgressStore& store = world.store;
  RecordingPlatform& platform = world.platform;
};

TEST_F(Publisher, InterstitialCallbackRunsOnceAtOnceOrAtTheClose) {
  PublisherServices& ads = Make();
  EXPECT_EQ(PublisherServices::Of(world.runtime), &ads);
  int calls = 0;
  auto count = [&] { ++calls; };

  // Nothing is due right after launch: the callback runs inside the call.
  EXPECT_FALSE(ads.ShowInterstitial(count, -1, false));
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(ads.IsInterstitialOrRewardedVisible());

  Wait(10);
  EXPECT_TRUE(ads.ShowInterstitial(count, -1, false));
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(ads.IsInterstitialOrRewardedVisible());
  EXPECT_EQ(TimeScale(), 0);
  // Seven of the card's eight frames. The game's delta is 0 here, so the countdown has to run on
  // time that the time scale does not touch.
  Wait(1.75f);
  EXPECT_EQ(world.runtime.GetTime().delta, 0);
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(ads.IsInterstitialOrRewardedVisible());
  Wait(kDt);
  EXPECT_EQ(calls, 2);
  EXPECT_FALSE(ads.IsInterstitialOrRewardedVisible());
  EXPECT_EQ(TimeScale(), 1);

  // The interval keeps the next one away, counted from the close.
  EXPECT_FALSE(ads.ShowInterstitial(count, -1, false));
  EXPECT_EQ(calls, 3);
  // 39 of the 40 frames. The refused calls run their callback but do not restart the interval, so
  // one more frame makes the next advert due.
  Wait(9.75f);
  EXPECT_FALSE(ads.ShowInterstitial(count, -1, false));
  EXPECT_EQ(calls, 4);
  Wait(kDt);
  EXPECT_TRUE(ads.ShowInterstitial(count, -1, false));
  Wait(2);
  EXPECT_EQ(calls, 5);

  // The last card closed at the end of the wait above, so the new interval of 25 s is met by 24.75
  // + 0.25.
  ads.SetInterstitialInterval(25);
  Wait(24.75f);
  EXPECT_FALSE(ads.ShowInterstitial(count, -1, false));
  Wait(kDt);
  EXPECT_TRUE(ads.ShowInterstitial(count, -1, false));
}

// A new player sees no interstitial for the quiet time of his first session, whatever the
// interval; the next launch counts the interval alone.
TEST_F(Publisher, FirstSessionIsQuietForItsFirstMinutesOnly) {
  PublisherSettings settings = Fast();
  settings.firstSessionQuiet = 30;
  {
    PublisherServices& ads = Make(settings);
    // The interval of 10 s has long passed by now, so the quiet time of 30 s alone can explain the
    // refusal.
    Wait(29.75f);
    EXPECT_FALSE(ads.ShowInterstitial(nullptr, -1, false));
    Wait(kDt);
    EXPECT_TRUE(ads.ShowInterstitial(nullptr, -1, false));
    Wait(2);
  }
  // Making the service is what counts a session, and the count is kept in the store.
  EXPECT_EQ(store.GetInt(PublisherServices::kSessionsKey), 1);
  // Made again, as at the next launch.
  PublisherServices& again = Make(settings);
  EXPECT_EQ(store.GetInt(PublisherServices::kSessionsKey), 2);
  // 10 s meets the interval but not the quiet time of 30 s, so an advert shown here proves that
  // the second session ignores the quiet time.
  Wait(10);
  EXPECT_TRUE(again.ShowInterstitial(nullptr, -1, false));
}

TEST_F(Publisher, InterstitialWhenNotDueForcedNotReadyOrFailing) {
  // The field shown is both the expected return value and the visibility right after the call.
  // callsLater is the total after 5 s, not an addition: a shown card has 0 calls at once and 1
  // later, a refused one has 1 and stays at 1.
  const struct {
    const char* name;
    float waited;
    bool force, ready, fails;
    bool shown;
    int callsAtOnce, callsLater;
  } cases[] = {
      {"not due", 0, false, true, false, false, 1, 1},
      {"forced", 0, true, true, false, true, 0, 1},
      {"none ready", 10, false, false, false, false, 1, 1},
      {"fails to display", 10, false, true, true, false, 1, 1},
      {"forced but failing", 0, true, true, true, false, 1, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PublisherServices& ads = Make();
    ads.SetAdvertReady(c.ready);
    ads.SetAdvertFailsToDisplay(c.fails);
    Wait(c.waited);
    int calls = 0;
    EXPECT_EQ(ads.ShowInterstitial([&] { ++calls; }, -1, c.force), c.shown);
    EXPECT_EQ(calls, c.callsAtOnce);
    EXPECT_EQ(ads.IsInterstitialOrRewardedVisible(), c.shown);
    Wait(5);
    EXPECT_EQ(calls, c.callsLater);
    EXPECT_EQ(TimeScale(), 1);
  }
}

TEST_F(Publisher, AnAdvertFailingAfterItsNoticeRunsTheCompletionOnceThen) {
  PublisherServices& ads = Make();
  ads.SetAdvertFailsToDisplay(true);
  int calls = 0;
  // The 1 asks for a notice of one second before the advert, where -1 asks for none. The call
  // returns true because the notice is up, although the advert behind it is going to fail.
  ASSERT_TRUE(ads.ShowInterstitial([&] { ++calls; }, 1, true));
  Wait(0.5f);
  EXPECT_EQ(calls, 0);
  Wait(0.75f);
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(ads.IsInterstitialOrRewardedVisible());
  EXPECT_EQ(TimeScale(), 1);
  Wait(5);
  EXPECT_EQ(calls, 1);
}

TEST_F(Publisher, NoticeThenAdvertHoldTheTimeScaleFoundAndRestoreIt) {
  PublisherServices& ads = Make();
  // A scale other than 1 shows that the service restores what it found. It must not take the 0 of
  // the notice for the found scale when the advert follows.
  world.runtime.SetTimeScale(0.5f);
  int calls = 0;
  ASSERT_TRUE(ads.ShowInterstitial([&] { ++calls; }, 1, true));
  ASSERT_TRUE(ads.Card());
  EXPECT_TRUE(ads.Card()->notice);
  EXPECT_EQ(TimeScale(), 0);
  Wait(1);
  ASSERT_TRUE(ads.Card());
  EXPECT_FALSE(ads.Card()->notice);
  EXPECT_EQ(ads.Card()->secondsLeft, 2);
  EXPECT_EQ(TimeScale(), 0);
  Wait(1.75f);
  EXPECT_EQ(calls, 0);
  Wait(kDt);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(TimeScale(), 0.5f);
}

TEST_F(Publisher, RewardedAnswersOnceTrueOnlyWhenWatched) {
  const struct {
    const char* name;
    bool ready, fails;
    float closeAfter;  // seconds before pressing close; 0: let it end
    bool shown;
    // Both lists are the whole record of answers so far: an advert closed early has none at once
    // and then the single false.
    std::vector<bool> atOnce, later;
  } cases[] = {
      {"watched", true, false, 0, true, {}, {true}},
      {"none ready", false, false, 0, false, {false}, {false}},
      {"fails to display", true, true, 0, false, {false}, {false}},
      {"closed early", true, false, 1, true, {}, {false}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PublisherServices& ads = Make();
    ads.SetAdvertReady(c.ready);
    ads.SetAdvertFailsToDisplay(c.fails);
    std::vector<bool> answers;
    EXPECT_EQ(ads.ShowRewarded([&](bool earned) { answers.push_back(earned); }), c.shown);
    EXPECT_EQ(answers, c.atOnce);
    EXPECT_EQ(TimeScale(), c.shown ? 0 : 1);
    if (c.closeAfter > 0) {
      Wait(c.closeAfter);
      ads.PressClose();
    }
    // Longer than the 4 s of a rewarded card, so one that was not closed by hand has ended by
    // itself.
    Wait(6);
    EXPECT_EQ(answers, c.later);
    EXPECT_EQ(TimeScale(), 1);
    EXPECT_FALSE(ads.IsInterstitialOrRewardedVisible());
  }
}

TEST_F(Publisher, CardsWaitForTheCloseButtonWithoutAutoClose) {
  PublisherSettings settings = Fast();
  settings.autoClose = false;
  PublisherServices& ads = Make(settings);

  int interstitials = 0;
  ads.ShowInterstitial([&] { ++interstitials; }, -1, true);
  ads.PressClose();  // not before its countdown has run out
  // The countdown is over, yet the card stays and the callback waits for the press.
  Wait(2);
  EXPECT_TRUE(ads.Card()->canClose);
  EXPECT_EQ(interstitials, 0);
  ads.PressClose();
  EXPECT_EQ(interstitials, 1);

  // A second advert asked for while one is up answers at once.
  std::vector<bool> answers;
  // The first call takes the screen. The second answers false and the interstitial, though forced,
  // runs its callback, both inside the call.
  ads.ShowRewarded([&](bool earned) { answers.push_back(earned); });
  ads.ShowRewarded([&](bool earned) { answers.push_back(earned); });
  ads.ShowInterstitial([&] { ++interstitials; }, -1, true);
  EXPECT_EQ(answers, std::vector<bool>{false});
  EXPECT_EQ(interstitials, 2);
  // Well past the 4 s: the reward is earned, but the answer and the time scale wait for the close.
  Wait(10);
  EXPECT_TRUE(ads.Card()->rewardEarned);
  EXPECT_EQ(TimeScale(), 0);
  ads.PressClose();
  EXPECT_EQ(answers, (std::vector<bool>{false, true}));
  EXPECT_EQ(TimeScale(), 1);
}

TEST_F(Publisher, CompletionOfAnUnloadedSceneIsDropped) {
  PublisherServices& ads = Make();
  bool answered = false;
  ads.ShowRewarded([&](bool) { answered = true; });
  // The scene that asked is gone, so its callback gets no answer at all, not even false, while the
  // time scale must still come back.
  world.runtime.LoadSceneNow(2);
  Wait(5);
  EXPECT_FALSE(answered);
  EXPECT_FALSE(ads.IsInterstitialOrRewardedVisible());
  EXPECT_EQ(TimeScale(), 1);
}

TEST_F(Publisher, SampleComesFromTheSetting) {
  const char* names[] = {"LongTutorial", "Rewarded", "MoreAds"};
  for (const char* sample : {"", "Rewarded", "MoreAds"}) {
    PublisherSettings settings;
    settings.sample = sample;
    PublisherServices& ads = Make(settings);
    for (const char* name : names) EXPECT_EQ(ads.IsPlayerSample(name), name == std::string(sample));
    EXPECT_FALSE(ads.IsPlayerSample(""));
  }
}

}  // namespace
}  // namespace pt
