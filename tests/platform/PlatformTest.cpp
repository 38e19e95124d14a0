/*
 * Plays one shared script of display, haptic and vibration calls into two Platform implementations
 * and checks what each leaves behind. The recording one keeps the calls as a list of channel,
 * value and muted flag, while the desktop one writes Debug log lines. Two calls of the script fall
 * while vibration is muted, so the tests also fix how muting shows: as a flagged record in one, as
 * an absent line in the other.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/DesktopPlatform.h"
#include "engine/platform/RecordingPlatform.h"

namespace pt {
namespace {

using C = PlatformChannel;

// The calls a purchase, a coin and a handcuff make, with the switch flipped half way.
void PlayFeedback(Platform& platform) {
  platform.SetVSync(0);
  platform.SetTargetFrameRate(60);
  platform.HapticHeavy();
  platform.Vibrate();
  platform.SetVibrationMuted(true);
  platform.HapticMedium();
  platform.VibratePulse(50);
  platform.SetVibrationMuted(false);
  platform.VibratePulse(50);
}

TEST(RecordingPlatform, RecordsEveryCallInOrderMutedOnesMarked) {
  RecordingPlatform platform;
  PlayFeedback(platform);
  const std::vector<PlatformCall> expected = {
      {C::VSync, 0, false},           {C::TargetFrameRate, 60, false}, {C::HapticHeavy, 0, false},
      {C::DeviceVibration, 0, false}, {C::HapticMedium, 0, true},      {C::VibratorPulse, 50, true},
      {C::VibratorPulse, 50, false},
  };
  EXPECT_EQ(platform.Calls(), expected);
  // The seven calls less VSync and TargetFrameRate leave five; the two muted ones still count as
  // feedback.
  EXPECT_EQ(platform.FeedbackCalls().size(), 5u);
  EXPECT_EQ(platform.Count(C::VibratorPulse), 2);
  EXPECT_EQ(platform.TargetFrameRate(), 60);
  EXPECT_EQ(platform.VSync(), 0);

  platform.SetDeviceModel("OnePlus ONEPLUS A6000");
  platform.SetHapticsSupported(false);
  EXPECT_EQ(platform.DeviceModel(), "OnePlus ONEPLUS A6000");
  EXPECT_FALSE(platform.HapticsSupported());
}

TEST(DesktopPlatform, LogsOneLinePerSignalThatWouldBuzz) {
  DesktopPlatform platform;
  EXPECT_EQ(platform.DeviceModel(), "Desktop");
  EXPECT_EQ(platform.TargetFrameRate(), -1);
  EXPECT_EQ(platform.VSync(), 1);
  // Capturing starts only now, so the list below holds just what the script logs.
  LogCapture log;
  PlayFeedback(platform);
  std::vector<std::string> lines;
  for (const LogLine& line : log.Lines()) {
    EXPECT_EQ(line.level, LogLevel::Debug);
    lines.push_back(line.text);
  }
  // Of the five feedback calls the medium haptic and the first pulse are muted, which leaves three
  // lines. The single pulse line comes from the call after unmuting.
  EXPECT_EQ(lines,
            (std::vector<std::string>{"platform: heavy-impact preset", "platform: device vibration",
                                      "platform: vibrator pulse 50 ms"}));
  EXPECT_EQ(DesktopPlatform({.deviceModel = "OnePlus ONEPLUS A6000"}).DeviceModel(),
            "OnePlus ONEPLUS A6000");
}

}  // namespace
}  // namespace pt
