#pragma once
// A background tune of a little over a minute, synthesised once at the device's rate and
// looped: plucked arpeggios in a few sections over a soft bass, some with a slow tune on top,
// quiet under the game's one-shots. The audio thread adds it.

#include <cstddef>
#include <vector>

namespace pt {

class MusicLoop {
 public:
  static constexpr float kVolume = 0.09f;  // the loudest the tune gets, of full scale

  explicit MusicLoop(int rate = 48000);
  // Adds the next frames of the tune to out (channels interleaved), wrapping at the loop's end.
  void AddTo(float* out, int frames, int channels);
  // Samples in one pass of the loop.
  size_t Length() const { return samples_.size(); }

 private:
  std::vector<float> samples_;
  size_t at_ = 0;
};

}  // namespace pt
