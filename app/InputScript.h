#pragma once
// Scripted input: one line each, "T COMMAND ARGS" with T in unscaled seconds since launch.
//   stick X Y                  the virtual stick's value until the next stick line
//   key NAME down|up           a key
//   touch down|move|up PX PY   the primary touch, in pixels from the bottom-left corner
//   pause | resume | quit
//   place PATH X Y Z           moves a scene object (tests and bug reports)
//   dump FILE                  writes the state dump
//   frame DT                   the frame that starts at T runs DT seconds (a recorded run)
// Blank lines and lines starting with '#' are skipped. A word with spaces goes in double
// quotes ("Bank Heist/Criminal#2"), with \" and \\ inside.

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace pt {

struct ScriptEvent {
  enum class Kind { Stick, Key, Touch, Pause, Resume, Quit, Place, Dump, Frame };
  double time = 0;
  int line = 0;
  Kind kind = Kind::Quit;
  Vec2 value;          // stick value, touch position, frame delta time in x
  Vec3 position;       // place
  bool down = false;   // key
  int touchPhase = 0;  // 0 down, 1 move, 2 up
  std::string text;    // key name, object path, file
};

// word as a script line writes it: in double quotes when it holds spaces or quotes.
std::string QuoteScriptWord(const std::string& word);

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

// Writes what a player did as an input script that replays the same frames: every line carries
// the unscaled time it happened at, in full precision, and each frame its delta time. Lines are
// flushed frame by frame, so a run that crashes leaves its script up to the crash.
class InputRecorder {
 public:
  // Creates or replaces path; false with "path: what" in error.
  bool Open(const std::string& path, std::string& error);
  bool IsOpen() const { return file_ != nullptr; }
  void Stick(double time, Vec2 value);
  void Key(double time, const std::string& name, bool down);
  // phase 0 down, 1 move, 2 up.
  void Touch(double time, int phase, Vec2 position);
  void Pause(double time);
  void Resume(double time);
  void Place(double time, const std::string& path, Vec3 position);
  // The frame about to run at time, of dt seconds; flushes what came before it.
  void Frame(double time, float dt);
  // The last line; closes the file.
  void Quit(double time);

 private:
  void Line(double time, const std::string& text);
  struct Close {
    void operator()(std::FILE* f) const { std::fclose(f); }
  };
  std::unique_ptr<std::FILE, Close> file_;
};

}  // namespace pt
