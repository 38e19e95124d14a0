/*
 * Appends events to a short list, numbers them in order and keeps running totals by kind. Both
 * Emit forms go through Add for the shared fields and then fill in their own.
 */
#include "game/events/PlayEvents.h"

#include <algorithm>

#include "engine/core/Runtime.h"

namespace pt {

void PlayEvents::Install(Runtime& runtime) {
  runtime.Emplace<PlayEvents>(runtime);
}

PlayEvents* PlayEvents::Of(const Runtime& runtime) {
  return runtime.Find<PlayEvents>();
}

PlayEvent& PlayEvents::Add(PlayEventKind kind, bool flag) {
  const Time& time = runtime_.GetTime();
  // Older than the last frame: every reader has had its look.
  auto kept = std::find_if(events_.begin(), events_.end(),
                           [&](const PlayEvent& e) { return e.frame + 1 >= time.frameCount; });
  // Events sit in frame order, so everything before the first kept one can go: in frame 10, those
  // of frame 9 stay and those of frame 8 are dropped.
  events_.erase(events_.begin(), kept);
  PlayEvent& e = events_.emplace_back();
  e.kind = kind;
  e.index = next_++;
  e.frame = time.frameCount;
  e.time = time.time;
  e.flag = flag;
  ++totals_[size_t(kind)];
  flagged_[size_t(kind)] += flag;
  // The reference holds only until the next Add, which may move the vector's elements.
  return e;
}

void PlayEvents::Emit(PlayEventKind kind, int value, bool flag, long long change) {
  PlayEvent& e = Add(kind, flag);
  e.value = value;
  e.change = change;
}

void PlayEvents::Emit(PlayEventKind kind, const std::string& key, int value, bool flag) {
  PlayEvent& e = Add(kind, flag);
  e.key = key;
  e.value = value;
}

void RecordPlay(const Runtime& runtime, PlayEventKind kind, int value, bool flag,
                long long change) {
  if (PlayEvents* record = PlayEvents::Of(runtime)) record->Emit(kind, value, flag, change);
}

}  // namespace pt
