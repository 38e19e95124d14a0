#pragma once
// What the game asks of the device: its model string, touch feedback on four channels and the
// frame-rate policy. One instance lives from launch to exit. Main thread only.

#include <iosfwd>
#include <string>

namespace pt {

enum class PlatformChannel {
  DeviceVibration,  // the handheld's default vibration; the platform picks the duration
  VibratorPulse,    // the vibrator service buzzing for value milliseconds
  HapticMedium,     // the haptics medium-impact preset
  HapticHeavy,      // the haptics heavy-impact preset
  TargetFrameRate,  // value: frames per second
  VSync,            // value: vertical blanks per frame, 0 off
};

// "device vibration", "vibrator pulse", ... for logs and test failures.
const char* ChannelName(PlatformChannel channel);
// The four feedback channels, which the vibration switch can mute.
bool IsFeedback(PlatformChannel channel);

// One call the game made, as a platform sees it.
struct PlatformCall {
  PlatformChannel channel;
  int value = 0;       // milliseconds of a pulse, the frame rate, the vsync count; else 0
  bool muted = false;  // feedback silenced by the vibration switch
  bool operator==(const PlatformCall&) const = default;
};
std::ostream& operator<<(std::ostream& out, const PlatformCall& call);

class Platform {
 public:
  virtual ~Platform() = default;

  // The device model string, compared exactly by the game.
  virtual std::string DeviceModel() const = 0;
  // Whether this device can play the haptic presets.
  virtual bool HapticsSupported() const = 0;

  // Touch feedback. The game makes every call; while muted, the platform stays still.
  void Vibrate();
  void VibratePulse(int milliseconds);
  void HapticMedium();
  void HapticHeavy();
  // The vibration switch of the settings popup (true: silent).
  void SetVibrationMuted(bool muted) { vibrationMuted_ = muted; }
  bool VibrationMuted() const { return vibrationMuted_; }

  // Frames per second the front end aims for; -1 until the game asks for a rate.
  void SetTargetFrameRate(int fps);
  int TargetFrameRate() const { return targetFrameRate_; }
  // Vertical blanks to wait per frame: 0 off, 1 every blank (the default).
  void SetVSync(int count);
  int VSync() const { return vSync_; }

 protected:
  // Every call above that the game makes, in order, muted ones included.
  virtual void OnCall(const PlatformCall& call) = 0;

 private:
  void Feedback(PlatformChannel channel, int value);

  bool vibrationMuted_ = false;
  int targetFrameRate_ = -1;
  int vSync_ = 1;
};

}  // namespace pt
