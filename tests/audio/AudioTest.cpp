/*
 * Checks the audio path without a sound device: recipes make named clips, the mixer sums playing
 * clips into a buffer, and the output records plays and passes them to a mixer once one is
 * installed. Many tests use constant clips, so an expected sample is simply the sum of value times
 * volume over the sounding voices. The mixer and output take raw pointers, so each test holds the
 * shared pointer for as long as they may read the clip.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioOutput.h"

namespace pt {
namespace {

// A recipe's clip carries the name it was added under and is made afresh at each load; the
// resources' loader finds recipes by name, including those added after it was installed.
TEST(ClipRecipes, MakeNamedClipsThatResourcesLoad) {
  ClipRecipes recipes;
  Resources resources;
  InstallAudioResources(resources, recipes);
  recipes.Add("Beep", [] { return std::vector<float>{0.5f, -0.5f}; });
  recipes.Add("Buzz", [] { return std::vector<float>(3, 0.1f); });
  recipes.Add("Beep", [] { return std::vector<float>{0.25f}; });  // replaces the first
  EXPECT_EQ(recipes.Names(), (std::vector<std::string_view>{"Beep", "Buzz"}));
  auto beep = recipes.Make("Beep");
  ASSERT_TRUE(beep);
  EXPECT_EQ(beep->name, "Beep");
  EXPECT_EQ(beep->sampleRate, kClipSampleRate);
  EXPECT_EQ(beep->samples, std::vector<float>{0.25f});
  EXPECT_NE(recipes.Make("Beep"), beep);
  EXPECT_FALSE(recipes.Make("Explosion"));

  const AudioClip* loaded = resources.Get<AudioClip>(kClipKind, "Buzz");
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->samples.size(), 3u);
  EXPECT_EQ(resources.Get<AudioClip>(kClipKind, "Buzz"), loaded);  // loaded once
  std::string error;
  EXPECT_FALSE(resources.Find(kClipKind, "Explosion", error));
  EXPECT_EQ(error, "no clip named \"Explosion\"");
}

TEST(AudioClip, Pcm16ScalesAndClamps) {
  AudioClip clip;
  clip.samples = {0, 0.5f, -1, 1.5f};
  // Samples scale by 32767: 0.5 gives 16383.5, which rounds to 16384, and -1 gives -32767 rather
  // than -32768. The 1.5 is held to full scale first, as it would not fit in 16 bits.
  EXPECT_EQ(clip.ToPcm16(), (std::vector<int16_t>{0, 16384, -32767, 32767}));
}

std::shared_ptr<const AudioClip> Constant(float value, int frames, int rate = kClipSampleRate) {
  auto clip = std::make_shared<AudioClip>();
  clip->name = "c";
  clip->sampleRate = rate;
  clip->samples.assign(frames, value);
  return clip;
}

TEST(AudioMixer, MixesVoicesAtTheirVolumeAndRetiresFinishedOnes) {
  AudioMixer mixer(kClipSampleRate);
  auto longer = Constant(0.4f, 10), shorter = Constant(0.4f, 5);
  mixer.Play(longer.get(), 1.0f);
  mixer.Play(shorter.get(), 0.5f);
  // The buffer starts at -9 so that an unwritten sample would show: after both voices end, the
  // frames must be overwritten with 0. Samples are interleaved, so frame 7 begins at index 14.
  std::vector<float> out(2 * 20, -9);
  mixer.Mix(out.data(), 20, 2);
  // 0.4 at full volume plus 0.4 at half volume makes 0.6.
  EXPECT_NEAR(out[0], 0.6f, 1e-6f);      // both voices
  EXPECT_NEAR(out[1], 0.6f, 1e-6f);      // the same on every channel
  EXPECT_NEAR(out[2 * 7], 0.4f, 1e-6f);  // the short one has ended
  EXPECT_EQ(out[2 * 15], 0.0f);
  EXPECT_EQ(mixer.PlayingCount(), 0);
}

TEST(AudioMixer, ResamplesToTheDeviceRate) {
  AudioMixer mixer(48000);
  auto tenMs = Constant(0.5f, 441);
  mixer.Play(tenMs.get(), 1.0f);
  std::vector<float> out(1000);
  mixer.Mix(out.data(), 1000, 1);
  int sounding = 0;
  for (float v : out) sounding += v != 0;
  // The 441 source frames last 10 ms, which is 480 frames at 48000. One frame of slack allows for
  // rounding where the clip ends.
  EXPECT_NEAR(sounding, 480, 1);
}

TEST(AudioMixer, LoudMixesBendInsteadOfClipping) {
  AudioMixer mixer(kClipSampleRate);
  auto loud = Constant(0.8f, 4);
  // Eight voices of 0.8 add up to 6.4, far above full scale. The mix must stay loud yet remain
  // under the ceiling.
  for (int i = 0; i < 8; ++i) mixer.Play(loud.get(), 1.0f);
  int16_t out[4];
  mixer.Mix(out, 4, 1);
  EXPECT_GT(out[0], 28000);
  EXPECT_LE(out[0], std::lround(AudioMixer::kCeiling * 32767));
}

TEST(AudioMixer, ABusyMixerGivesTheOldestVoiceAway) {
  AudioMixer mixer(kClipSampleRate, 2);
  auto a = Constant(0.1f, 100), b = Constant(0.2f, 100), c = Constant(0.3f, 100);
  mixer.Play(a.get(), 1.0f);
  float skip[10];
  // Playing ten frames first makes this voice clearly older than the next two.
  mixer.Mix(skip, 10, 1);
  mixer.Play(b.get(), 1.0f);
  mixer.Play(c.get(), 1.0f);  // takes the first voice's place
  float out[1];
  mixer.Mix(out, 1, 1);
  // The two later voices remain: 0.2 + 0.3 = 0.5. Giving up the second voice instead would leave
  // 0.1 + 0.3 = 0.4.
  EXPECT_NEAR(out[0], 0.5f, 1e-6f);
}

TEST(AudioOutput, RecordsEachPlayOnceAndFeedsTheMixer) {
  AudioOutput output;
  AudioMixer mixer(kClipSampleRate);
  auto hit = Constant(0.1f, 100);
  output.Play(hit.get(), 0.8f, "Criminal (1)");
  EXPECT_EQ(output.CountPlayed("c"), 1);
  EXPECT_EQ(output.CountPlayed("c", "Criminal (1)"), 1);
  EXPECT_EQ(output.CountPlayed("c", "Officer"), 0);
  EXPECT_EQ(mixer.PlayingCount(), 0);  // no mixer installed yet: recorded only

  output.SetMixer(&mixer);
  output.Play(hit.get(), 1.0f, "Officer");
  output.Play(nullptr, 1.0f, "Officer");  // a missing clip plays nothing
  // Installing a mixer does not replay earlier sounds, so it holds one voice while the record
  // holds two plays.
  EXPECT_EQ(mixer.PlayingCount(), 1);
  ASSERT_EQ(output.Played().size(), 2u);
  EXPECT_EQ(output.Played()[1].source, "Officer");
  EXPECT_FLOAT_EQ(output.Played()[0].volume, 0.8f);
}

TEST(AudioOutput, RecordingKeepsTheLatestPlaysOnly) {
  AudioOutput output;
  auto coin = Constant(0.1f, 1);
  // Each play names its own index as the source, so the last entry proves that the newest play was
  // kept.
  for (size_t i = 0; i < AudioOutput::kMaxRecorded + 10; ++i) {
    output.Play(coin.get(), 1.0f, std::to_string(i));
  }
  EXPECT_LE(output.Played().size(), AudioOutput::kMaxRecorded);
  EXPECT_EQ(output.Played().back().source, std::to_string(AudioOutput::kMaxRecorded + 9));
}

}  // namespace
}  // namespace pt
