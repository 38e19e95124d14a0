/*
 * Plays a quarter-second clip through a component in a loaded test world, then checks what the
 * audio output recorded and what a mixer received. The fixture builds one named object with a
 * source at half volume, and each test drives that source and reads the result back through the
 * scene's output.
 */
#include <gtest/gtest.h>

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "tests/support/World.h"

namespace pt {
namespace {

std::shared_ptr<const AudioClip> Grunt() {
  auto clip = std::make_shared<AudioClip>();
  clip->name = "Grunt";
  clip->samples.assign(kClipSampleRate / 4, 0.3f);
  return clip;
}

class AudioSourceTest : public testing::Test {
 protected:
  void SetUp() override {
    world.Load([&](Scene& s) {
      person = &s.CreateObject("Innocent (2)");
      source = &person->AddComponent<AudioSource>();
      source->volume = 0.5f;
    });
  }
  test::World world;
  // Sources and mixers get the raw pointer, so this member keeps the clip alive for the whole test
  // body.
  std::shared_ptr<const AudioClip> angry = Grunt();
  SceneObject* person = nullptr;
  AudioSource* source = nullptr;
};

TEST_F(AudioSourceTest, AOneShotIsRecordedOnce) {
  source->PlayOneShot(angry.get());
  // Stepping on for thirty frames shows that later frames do not record the play again.
  world.Step(30);
  const AudioOutput& out = AudioOutputOf(world.scene());
  ASSERT_EQ(out.Played().size(), 1u);
  EXPECT_EQ(out.Played()[0].clip, "Grunt");
  EXPECT_EQ(out.Played()[0].source, "Innocent (2)");
  EXPECT_FLOAT_EQ(out.Played()[0].volume, 0.5f);
}

TEST_F(AudioSourceTest, TheFrontEndsOutputHearsEveryPlay) {
  AudioOutput& output = world.runtime.Get<AudioOutput>();
  AudioMixer mixer(48000);
  output.SetMixer(&mixer);
  source->clip = angry.get();
  source->Play();
  source->PlayOneShot(angry.get(), 2.0f);  // overlapping one-shots all sound
  EXPECT_EQ(output.CountPlayed("Grunt", "Innocent (2)"), 2);
  EXPECT_EQ(mixer.PlayingCount(), 2);
  EXPECT_TRUE(&AudioOutputOf(world.scene()) == &output);
  // The mixer is a local and dies before the fixture's world does, so the output has to let go of
  // it first.
  output.SetMixer(nullptr);
}

TEST_F(AudioSourceTest, ADisabledSourcePlaysNothing) {
  source->SetEnabled(false);
  source->PlayOneShot(angry.get());
  // Now the component is enabled but its object is inactive, a second reason to stay silent. The
  // two refused plays account for the two warnings.
  person->SetActive(false);
  source->SetEnabled(true);
  source->PlayOneShot(angry.get());
  EXPECT_TRUE(AudioOutputOf(world.scene()).Played().empty());
  EXPECT_EQ(world.log.CountLevel(LogLevel::Warning), 2);
}

}  // namespace
}  // namespace pt
