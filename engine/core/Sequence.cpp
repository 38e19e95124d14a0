/*
 * Steps coroutines and parks them on the scene's wait lists. Each co_await that suspends pushes
 * the sequence's record, with a frame count or deadline where needed, onto a list of the owner's
 * scene, and Resume runs it to the next suspension. Finishing and cancelling both end in Destroy,
 * which frees the coroutine frame.
 */
#include "engine/core/Sequence.h"

#include <exception>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"

namespace pt {

void SequenceRecord::Resume() {
  if (cancelled || finished || !handle) return;
  // Erasing the owner's entry below may drop the last other reference while this record is still
  // in use.
  auto keepAlive = shared_from_this();
  running = true;
  handle.resume();
  running = false;
  if (handle.done()) finished = true;
  if (finished || cancelled) {
    Destroy();
    if (owner && !cancelled)
      std::erase_if(owner->sequences_, [this](auto& r) { return r.get() == this; });
  }
}

void SequenceRecord::Cancel() {
  if (cancelled) return;
  cancelled = true;
  // A sequence cancelled from inside its own step is destroyed when that step returns.
  if (!running) Destroy();
}

void SequenceRecord::Destroy() {
  if (handle) {
    std::coroutine_handle<> h = handle;
    // Cleared first, so a destructor in the frame that gets back here finds no handle and can't
    // destroy it twice.
    handle = {};
    h.destroy();
  }
}

Scene& SequenceRecord::GetScene() const {
  return *owner->GetScene();
}

// Rethrows to learn the type; the coroutine then goes on to its final suspension, so Resume sees
// it as done.
void Sequence::promise_type::unhandled_exception() {
  try {
    throw;
  } catch (const std::exception& e) {
    Log::Error(std::string("a sequence failed: ") + e.what());
  } catch (...) {
    Log::Error("a sequence failed");
  }
}

namespace {
SequenceRecord& RecordOf(Sequence::Handle h) {
  return *h.promise().record;
}
}  // namespace

void NextFrame::await_suspend(Sequence::Handle h) {
  SequenceRecord& r = RecordOf(h);
  if (r.cancelled) return;
  Scene& s = r.GetScene();
  s.nextFrame_.push_back({h.promise().record, s.GetTime().frameCount});
}

void EndOfFrame::await_suspend(Sequence::Handle h) {
  SequenceRecord& r = RecordOf(h);
  if (r.cancelled) return;
  r.GetScene().endOfFrame_.push_back(h.promise().record);
}

void Seconds::await_suspend(Sequence::Handle h) {
  SequenceRecord& r = RecordOf(h);
  if (r.cancelled) return;
  Scene& s = r.GetScene();
  // At clock 10.0 a wait of 1.5 is due at 11.5.
  s.seconds_.push_back({h.promise().record, s.Clock() + double(seconds)});
}

void UnscaledSeconds::await_suspend(Sequence::Handle h) {
  SequenceRecord& r = RecordOf(h);
  if (r.cancelled) return;
  Scene& s = r.GetScene();
  s.unscaledSeconds_.push_back({h.promise().record, s.GetTime().unscaledTime + double(seconds)});
}

}  // namespace pt
