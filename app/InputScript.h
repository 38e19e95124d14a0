#pragma once
// Scripted input: one line each, "T COMMAND ARGS" with T in unscaled seconds since launch.
//   stick X Y                  the virtual stick's value until the next stick line
//   key NAME down|up           a key
//   touch down|move|up PX PY   the primary touch, in pixels from the bottom-left corner
//   pause | resume | quit
//   place PATH X Y Z           moves a scene object (tests and bug reports)
//   dump FILE                  writes the state dump
// Blank lines and lines starting with '#' are skipped.

#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace pt {

struct ScriptEvent {
  enum class Kind { Stick, Key, Touch, Pause, Resume, Quit, Place, Dump };
  double time = 0;
  int line = 0;
  Kind kind = Kind::Quit;
  Vec2 value;          // stick value, touch position
  Vec3 position;       // place
  bool down = false;   // key
  int touchPhase = 0;  // 0 down, 1 move, 2 up
  std::string text;    // key name, object path, file
};

class InputScript {
 public:
  // Parses a script; false with "FILE:LINE: what" in error for a malformed line.
  bool Parse(const std::string& text, const std::string& label, std::string& error);
  bool Load(const std::string& path, std::string& error);
  // The events due at or before time, each once, in script order.
  template <class F>
  void TakeDue(double time, F&& f) {
    while (next_ < events_.size() && events_[next_].time <= time) f(events_[next_++]);
  }
  bool Done() const { return next_ >= events_.size(); }
  const std::vector<ScriptEvent>& Events() const { return events_; }

 private:
  std::vector<ScriptEvent> events_;
  size_t next_ = 0;
};

}  // namespace pt
