#pragma once
// A scene service that advances every enabled component of one type once a frame, in the
// advance phase after sequences and delayed calls, with the scaled frame delta (0 while the
// game is held at time scale 0). Components join on enable and leave on disable.

#include <algorithm>
#include <chrono>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Scene.h"

namespace pt {

// Order among the advance-phase services: navigation agents (order 0) move first, so a pose
// or an effect follows this frame's positions.
inline constexpr int kAnimationOrder = 100;
inline constexpr int kEffectsOrder = 110;

// kTimed services keep the wall time their members take (two clock reads a frame).
template <class T, int kOrder, bool kTimed = false>
class AdvanceService : public SceneService {
 public:
  explicit AdvanceService(Scene&) {}
  int Order() const override { return kOrder; }

  void Add(T& member) { members_.emplace_back(&member); }
  void Remove(T& member) {
    members_.erase(std::remove(members_.begin(), members_.end(), &member), members_.end());
  }
  size_t Count() const { return members_.size(); }
  // Wall seconds spent advancing the members since the service was made (kTimed only);
  // benchmarks set the frame's cost against it, timed inside the frame as the physics and the
  // crowd time theirs.
  double Seconds() const { return seconds_; }

  void OnAdvance(float dt) override {
    std::chrono::steady_clock::time_point t0;
    if constexpr (kTimed) t0 = std::chrono::steady_clock::now();
    bool lost = false;
    for (const Ref<T>& m : members_) {
      if (T* member = m.Get()) {
        member->Advance(dt);
      } else {
        lost = true;
      }
    }
    if constexpr (kTimed)
      seconds_ += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    // Destroyed members read as empty; drop them without reallocating, and walk the list again
    // only when one was seen.
    if (!lost) return;
    members_.erase(
        std::remove_if(members_.begin(), members_.end(), [](const Ref<T>& m) { return !m; }),
        members_.end());
  }

  // Joins or leaves the service of the component's scene (templates have none).
  static void Join(T& member) {
    if (Scene* scene = member.GetScene()) scene->template Service<AdvanceService>().Add(member);
  }
  static void Leave(T& member) {
    if (Scene* scene = member.GetScene()) {
      if (auto* s = scene->template FindService<AdvanceService>()) s->Remove(member);
    }
  }

 private:
  std::vector<Ref<T>> members_;
  double seconds_ = 0;
};

}  // namespace pt
