#pragma once
// What the front end adds when money moves, read from the game's record of play: money paid in
// (a coin picked up) flies from the officer to the balance counter with its clink, and a "+N"
// rises where he stands; money spent plays the purchase sound; a victim's cheer, a verdict, an
// area revealed, a call coming in, a pad starting to fill and a button pressed are heard. The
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
  // Screen pixels a point: the coins, the amounts and their way are sized in points.
  void SetPixelsPerPoint(float k) { k_ = k > 0 ? k : 1; }

  int Flying() const;  // coins on their way to the counter
  int Rising() const;  // amounts on screen
  // Where the i-th amount on screen started, pixels from the bottom left (its lane included).
  Vec2 RisingFrom(int i) const;

 private:
  struct Flight {
    Vec2 from;
    float t = -1;  // seconds since the pickup; < 0: free
  };
  struct Amount {
    Vec2 at;
    float t = -1;
    float lane = 0;  // pixels to the side, so amounts that follow quickly rise apart
    char text[24] = {};
  };

  float k_ = 1;                // screen pixels a point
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
  // Pads being held at the last look: the fill sound starts when there are more.
  int Filling(const Scene& scene) const;
  int filling_ = 0;
  const void* pressed_ = nullptr;  // what the pointer held down at the last look, only compared
  std::shared_ptr<const AudioClip> coin_, purchase_, cheer_, fill_, reveal_, knock_, alarm_, tap_;
};

}  // namespace pt
