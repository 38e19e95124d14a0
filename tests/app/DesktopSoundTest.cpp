// One-shots out through SDL audio (its dummy driver, which pulls like a real device) and the
// settings popup's sound switch.

#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <cstdlib>

#include "app/desktop/MusicLoop.h"
#include "app/desktop/SoundDevice.h"
#include "engine/core/Runtime.h"
#include "engine/platform/RecordingPlatform.h"
#include "engine/services/EngineServices.h"
#include "engine/store/SqliteProgressStore.h"
#include "game/publisher/SettingsPopup.h"
#include "game/setup/GameSounds.h"

namespace pt {
namespace {

float Loudest(AudioMixer& mixer) {
  std::vector<float> out(2 * 2048);
  mixer.Mix(out.data(), 2048, 2);
  float m = 0;
  for (float s : out) m = std::max(m, std::fabs(s));
  return m;
}

TEST(DesktopSound, OneShotsReachTheMixerAndTheSoundSwitchSilencesThem) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  Runtime runtime;
  InstallEngine(runtime);
  SqliteProgressStore store(":memory:");
  RecordingPlatform platform;
  SettingsPopup popup(store, platform);
  SoundDevice sound;
  if (!sound.Open(runtime, &popup)) GTEST_SKIP() << "no dummy audio driver: " << SDL_GetError();
  AudioOutput* out = runtime.Find<AudioOutput>();
  ASSERT_EQ(out, sound.Output());
  ASSERT_NE(out->Mixer(), nullptr);
  auto clip = GameSound("Coin");
  ASSERT_TRUE(clip);

  out->Play(clip.get(), 1, "Coin");
  EXPECT_GT(Loudest(*out->Mixer()), 0.01f);

  popup.SetSoundOn(false);
  EXPECT_TRUE(sound.Muted());
  out->Play(clip.get(), 1, "Coin");
  EXPECT_EQ(Loudest(*out->Mixer()), 0);
  // The game still made the call: it is recorded.
  EXPECT_EQ(out->CountPlayed("Coin"), 2);

  popup.SetSoundOn(true);
  out->Play(clip.get(), 1, "Coin");
  EXPECT_GT(Loudest(*out->Mixer()), 0.01f);

  sound.Close();
  EXPECT_EQ(out->Mixer(), nullptr);
}

// The tune under the game: quiet, the same on every pass, and joined without a click.
TEST(DesktopSound, TheMusicLoopIsQuietRepeatsAndJoinsSmoothly) {
  MusicLoop music(48000);
  size_t n = music.Length();
  ASSERT_GT(n, 48000u);
  std::vector<float> out(2 * n + 100, 0.0f);
  music.AddTo(out.data(), int(out.size()), 1);
  float peak = 0;
  for (float v : out) peak = std::max(peak, std::fabs(v));
  EXPECT_LE(peak, MusicLoop::kVolume + 1e-5f);
  EXPECT_GT(peak, MusicLoop::kVolume * 0.9f);
  for (size_t i : {size_t(0), n / 3, n - 1}) EXPECT_EQ(out[i], out[i + n]);
  EXPECT_LT(std::fabs(out[n] - out[n - 1]), 0.01f);
}

}  // namespace
}  // namespace pt
