/*
 * Records each play of a non-null clip, then passes it to the mixer if one is set.
 */
#include "engine/audio/AudioOutput.h"

#include <algorithm>

#include "engine/audio/AudioMixer.h"

namespace pt {

void AudioOutput::Play(const AudioClip* clip, float volume, std::string_view source) {
  if (!clip) return;
  if (played_.size() >= kMaxRecorded) {
    // Dropping the older half at once means the costly shift comes once per 2048 plays, not on
    // each.
    played_.erase(played_.begin(), played_.begin() + kMaxRecorded / 2);
  }
  played_.push_back({clip->name, std::string(source), volume});
  if (mixer_) mixer_->Play(clip, volume);
}

int AudioOutput::CountPlayed(std::string_view clip, std::string_view source) const {
  return static_cast<int>(std::count_if(played_.begin(), played_.end(), [&](const PlayedSound& p) {
    return p.clip == clip && (source.empty() || p.source == source);
  }));
}

}  // namespace pt
