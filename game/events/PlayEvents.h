#pragma once
// The record of play: every play event reported once, by the component where it happens, in the
// frame it happens. Readers (the autopilot, the economy report, the window's reward feedback,
// the status line) read it after a frame instead of working out again what happened. It keeps
// the events of the current frame and of the one before, so a reader that looks once a frame,
// at any point of it, misses none; each event has a running number to read on from. Totals by
// kind count from launch. The game's lowest folder: it knows only the engine.

#include <array>
#include <string>
#include <vector>

namespace pt {

class Runtime;

enum class PlayEventKind {
  Arrest,          // flag: by the hireling
  Release,         // an innocent sent back to his route by his verdict
  Verdict,         // every verdict; flag: guilty
  CoinThrown,      // a judge's coin in the air
  CoinCollected,   // value: what it paid
  Purchase,        // key, value: the price (0 for a video); flag: paid by a watched video
  AreaRevealed,    // value: the area's index in the camera's reveal order
  CallTaken,       // an emergency call
  CallCleared,     // its group cleared in time
  CallTimedOut,    // its time ran out
  BonusCaught,     // the bonus criminal arrested; flag: by the hireling
  BalanceChanged,  // value: the new balance; change: what it moved by
  Delivery,        // a line handed to a judge; value: persons taken; flag: by the hireling
};
inline constexpr int kPlayEventKinds = int(PlayEventKind::Delivery) + 1;

struct PlayEvent {
  PlayEventKind kind = PlayEventKind::Arrest;
  long long index = 0;   // events before it since launch
  long long frame = 0;   // the runtime's frame count when it happened
  double time = 0;       // the scene's game seconds when it happened
  int value = 0;         // as its kind says
  long long change = 0;  // BalanceChanged only
  bool flag = false;     // as its kind says
  std::string key;       // Purchase only
};

class PlayEvents {
 public:
  explicit PlayEvents(const Runtime& runtime) : runtime_(runtime) {}

  // Makes the runtime's record (the game's install).
  static void Install(Runtime& runtime);
  // The record the game's install made; null in a runtime without the game.
  static PlayEvents* Of(const Runtime& runtime);
  // Records one event now.
  void Emit(PlayEventKind kind, int value = 0, bool flag = false, long long change = 0);
  void Emit(PlayEventKind kind, const std::string& key, int value, bool flag);

  // Calls f for each kept event from number cursor on, oldest first, then moves cursor past
  // them: a cursor that starts at Next() and reads once a frame sees every event once.
  template <class F>
  void ReadOn(long long& cursor, F&& f) const {
    for (const PlayEvent& e : events_)
      if (e.index >= cursor) f(e);
    cursor = next_;
  }
  // Events of a kind since launch; those of them with the flag set.
  long long Total(PlayEventKind kind) const { return totals_[size_t(kind)]; }
  long long Flagged(PlayEventKind kind) const { return flagged_[size_t(kind)]; }
  // Events of every kind since launch: the number the next one gets.
  long long Next() const { return next_; }

 private:
  PlayEvent& Add(PlayEventKind kind, bool flag);

  const Runtime& runtime_;
  std::vector<PlayEvent> events_;
  std::array<long long, kPlayEventKinds> totals_{};
  std::array<long long, kPlayEventKinds> flagged_{};
  long long next_ = 0;
};

// Records an event in the runtime's record, if it has one (engine-only runtimes have none).
void RecordPlay(const Runtime& runtime, PlayEventKind kind, int value = 0, bool flag = false,
                long long change = 0);

}  // namespace pt
