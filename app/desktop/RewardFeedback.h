#pragma once
// What the front end adds when money moves, read from the game's record of play: money paid in
// (a coin picked up) flies from the officer to the balance counter with its clink, and a "+N"
// rises where he stands; money spent plays the purchase sound; a victim's cheer is heard. The
// payment itself stays the game's, at the pickup; none of this touches a component.

#include <array>
#include <memory>
#include <vector>

#include "app/desktop/RenderList.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"

namespace pt {

class AudioOutput;
class Scene;
class SdfAtlas;
class UiBatch;
class VictimAnimatorHandler;
class EmergencyVictimAnimatorHandler;
struct AudioClip;

class RewardFeedback {
 public:
  static constexpr float kFlightSeconds = 0.6f;  // officer to counter
  static constexpr float kRiseSeconds = 0.9f;    // the "+N" from showing to gone

  RewardFeedback();
  ~RewardFeedback();

  // One frame of dt seconds of the scene as drawn through view on a width x height screen;
  // sounds go to output when given.
  void Observe(const Scene& scene, const ViewSetup& view, int width, int height, float dt,
               AudioOutput* output);
  // The flying coins and rising amounts, on top of the interface.
  void Build(UiBatch& batch, const SdfAtlas& atlas) const;

  int Flying() const;  // coins on their way to the counter
  int Rising() const;  // amounts on screen

 private:
  struct Flight {
    Vec2 from;
    float t = -1;  // seconds since the pickup; < 0: free
  };
  struct Amount {
    Vec2 at;
    float t = -1;
    char text[24] = {};
  };

  long long sceneLoads_ = -1;  // the runtime's load count at the last look
  long long read_ = 0;         // the record's events seen so far
  Vec2 counter_;               // the balance label's middle, screen pixels from the bottom left
  std::array<Flight, 12> flights_;
  std::array<Amount, 8> amounts_;
  // The victims cheering at the last look: the cheer sounds when there are more.
  int Cheering(const Scene& scene);
  int cheering_ = 0;
  FoundComponents<VictimAnimatorHandler> victims_;
  FoundComponents<EmergencyVictimAnimatorHandler> callVictims_;
  std::shared_ptr<const AudioClip> coin_, purchase_, cheer_;
};

}  // namespace pt
