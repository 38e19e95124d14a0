/*
 * Opens an SDL device that starts paused, builds a mixer and a music loop at the rate it was
 * granted, hands the mixer to the runtime's output and then starts the callback. From there SDL's
 * audio thread fills each buffer from both, reading the mute flag that the popup's switch writes.
 * Closing stops that thread's callback before anything it reads is freed.
 */
#include "app/desktop/SoundDevice.h"

#include <SDL.h>

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "game/publisher/SettingsPopup.h"

namespace pt {

SoundDevice::~SoundDevice() {
  Close();
}

bool SoundDevice::Open(Runtime& runtime, SettingsPopup* popup) {
  Close();
  output_ = &runtime.Get<AudioOutput>();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    Log::Info(std::string("no sound: ") + SDL_GetError());
  } else {
    audioStarted_ = true;
    SDL_AudioSpec want{}, have{};
    want.freq = 48000;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 512;  // about 10 ms: a coin's clink lands with its pick-up
    want.callback = &SoundDevice::Pull;
    want.userdata = this;
    // Only the rate may differ from the request; SDL converts the sample format and channels
    // itself, so Pull can rely on floats.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (device_ == 0) {
      Log::Info(std::string("no sound device: ") + SDL_GetError());
    } else {
      channels_ = have.channels;
      mixer_ = std::make_unique<AudioMixer>(have.freq);
      music_ = std::make_unique<MusicLoop>(have.freq);
      output_->SetMixer(mixer_.get());
    }
  }
  popup_ = popup;
  if (popup_) {
    // The switch captures this, so Close has to clear it. It is set even without a device, when it
    // just records the mute.
    popup_->SetSoundSwitch([this](bool on) {
      muted_ = !on;
      if (!mixer_) return;
      mixer_->SetMasterVolume(on ? 1.0f : 0.0f);
      if (!on) mixer_->StopAll();
    });
  }
  if (device_) SDL_PauseAudioDevice(device_, 0);
  return device_ != 0;
}

void SoundDevice::Close() {
  if (device_) SDL_CloseAudioDevice(device_);
  device_ = 0;
  if (popup_) popup_->SetSoundSwitch(nullptr);
  popup_ = nullptr;
  if (output_) output_->SetMixer(nullptr);
  output_ = nullptr;
  mixer_.reset();
  music_.reset();
  if (audioStarted_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  audioStarted_ = false;
}

void SoundDevice::Pull(void* self, uint8_t* stream, int bytes) {
  auto* s = static_cast<SoundDevice*>(self);
  // A stereo buffer of 4096 bytes gives 4096 / 4 / 2 = 512 frames.
  int frames = bytes / int(sizeof(float)) / s->channels_;
  auto* out = reinterpret_cast<float*>(stream);
  // The music first, so the one-shots and it share the mixer's ceiling.
  std::fill(out, out + size_t(frames) * size_t(s->channels_), 0.0f);
  if (!s->muted_) s->music_->AddTo(out, frames, s->channels_);
  s->mixer_->MixOver(out, frames, s->channels_);
}

}  // namespace pt
