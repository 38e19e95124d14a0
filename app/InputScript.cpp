/*
 * Turns the text of an input script into timed events, and writes the same text format while a
 * game runs, so that a recorded run can be played back. Load reads a file and hands it to Parse,
 * which splits lines into words, checks them and leaves the events sorted by time for Game::Frame
 * to take as they fall due. On the recording side, the event methods build one line apiece and
 * pass it to Line, which writes only between Open and Quit. The two sides share command words,
 * quoting and number formats, so a change to one needs the matching change to the other.
 */
#include "app/InputScript.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/ArgumentText.h"
#include "app/Options.h"
#include "engine/input/InputControls.h"

namespace pt {
namespace {

// A number that the game takes as a float: 1e300 parses as a double but not as this.
bool Float(const std::string& s, float& out) {
  double d;
  // The cast turns 1e300 into infinity, which the second test refuses. On false, out keeps its old
  // value.
  if (!ParseNumber(s, d) || !std::isfinite(float(d))) return false;
  out = float(d);
  return true;
}

// Splits a line into words; a word in double quotes may hold spaces, with \" and \\ inside.
// False for a quote left open.
bool Words(const std::string& line, std::vector<std::string>& words) {
  // A quote opens a quoted word only at the word's start: ab"c d" gives the two words ab"c and d".
  // A pair of quotes with nothing between them gives an empty word, which still counts as an
  // argument.
  size_t i = 0;
  while (true) {
    while (i < line.size() && std::isspace((unsigned char)line[i])) ++i;
    if (i >= line.size()) return true;
    std::string word;
    if (line[i] == '"') {
      for (++i;; ++i) {
        if (i >= line.size()) return false;
        if (line[i] == '"') break;
        // A backslash takes the next character as it is, so \" does not close the word. As the
        // last character of a line it has nothing to take, and the quote then counts as open.
        if (line[i] == '\\' && i + 1 < line.size()) ++i;
        word += line[i];
      }
      // Steps past the closing quote, which would otherwise open another word on the next round.
      ++i;
    } else {
      while (i < line.size() && !std::isspace((unsigned char)line[i])) word += line[i++];
    }
    words.push_back(std::move(word));
  }
}

}  // namespace

// The reverse of Words: Big "A" becomes "Big \"A\"" and is read back as one word. An empty word
// needs its quotes too, or it would vanish and shift the arguments after it.
std::string QuoteScriptWord(const std::string& word) {
  bool plain = !word.empty() && std::none_of(word.begin(), word.end(), [](char c) {
    return std::isspace(static_cast<unsigned char>(c)) || c == '"' || c == '\\';
  });
  if (plain) return word;
  std::string out = "\"";
  for (char c : word) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

// Stops at the first bad line, with label, line number and reason in error. The events read before
// it then stay in events_ unsorted, so a caller must not run them after false.
bool InputScript::Parse(const std::string& text, const std::string& label, std::string& error) {
  events_.clear();
  next_ = 0;
  std::istringstream in(text);
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    // Blank and comment lines count too, so the number in an error matches the file.
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    auto fail = [&](const std::string& what) {
      error = label + ":" + std::to_string(number) + ": " + what;
      return false;
    };
    auto first = std::find_if(line.begin(), line.end(),
                              [](char c) { return !std::isspace(static_cast<unsigned char>(c)); });
    if (first == line.end() || *first == '#') continue;
    std::vector<std::string> w;
    if (!Words(line, w)) return fail("a quote is left open");
    ScriptEvent e;
    e.line = number;
    // ParseNumber refuses NaN, which would otherwise break the ordering the sort below relies on.
    if (!ParseNumber(w[0], e.time) || e.time < 0) return fail("expected a time in seconds first");
    if (w.size() < 2) return fail("expected a command after the time");
    const std::string& cmd = w[1];
    size_t args = w.size() - 2;
    float a = 0, b = 0, c = 0;
    if (cmd == "stick") {
      // The argument count is tested first, here and in the other commands, because w[2] and
      // beyond exist only when it matches.
      if (args != 2 || !Float(w[2], a) || !Float(w[3], b)) return fail("usage: T stick X Y");
      e.kind = ScriptEvent::Kind::Stick;
      e.value = {a, b};
    } else if (cmd == "key") {
      if (args != 2 || (w[3] != "down" && w[3] != "up")) return fail("usage: T key NAME down|up");
      if (KeyIndex(w[2]) < 0) return fail("no key named \"" + ShownArgument(w[2]) + "\"");
      e.kind = ScriptEvent::Kind::Key;
      e.text = w[2];
      e.down = w[3] == "down";
    } else if (cmd == "touch") {
      static const std::vector<std::string> phases = {"down", "move", "up"};
      auto phase = args == 3 ? std::find(phases.begin(), phases.end(), w[2]) : phases.end();
      if (phase == phases.end() || !Float(w[3], a) || !Float(w[4], b))
        return fail("usage: T touch down|move|up PX PY");
      e.kind = ScriptEvent::Kind::Touch;
      // 0 is down, 1 move and 2 up: Game::Apply and InputRecorder::Touch use the same numbers.
      e.touchPhase = int(phase - phases.begin());
      e.value = {a, b};
    } else if (cmd == "pause" || cmd == "resume" || cmd == "quit") {
      if (args != 0) return fail("usage: T " + cmd);
      e.kind = cmd == "pause"    ? ScriptEvent::Kind::Pause
               : cmd == "resume" ? ScriptEvent::Kind::Resume
                                 : ScriptEvent::Kind::Quit;
    } else if (cmd == "place") {
      if (args != 4 || !Float(w[3], a) || !Float(w[4], b) || !Float(w[5], c))
        return fail("usage: T place PATH X Y Z (a PATH with spaces in double quotes)");
      e.kind = ScriptEvent::Kind::Place;
      e.text = w[2];
      e.position = {a, b, c};
    } else if (cmd == "frame") {
      // The bounds are cast to float like the value itself: 0.0001 as a float is slightly less
      // than 0.0001 as a double, so comparing against the double would refuse the lowest allowed
      // step.
      if (args != 1 || !Float(w[2], a)) return fail("usage: T frame DT");
      // The bounds of --dt: a recorded frame is stepped exactly as a --dt frame is.
      if (!(a >= float(kMinFrameDelta) && a <= float(kLongestFrameDelta)))
        return fail("frame takes seconds from 0.0001 to 10");
      e.kind = ScriptEvent::Kind::Frame;
      // Game::Apply reads the step from value.x.
      e.value = {a, 0};
    } else if (cmd == "dump") {
      if (args != 1) return fail("usage: T dump FILE");
      e.kind = ScriptEvent::Kind::Dump;
      e.text = w[2];
    } else {
      return fail("unknown command \"" + ShownArgument(cmd) + "\"");
    }
    events_.push_back(std::move(e));
  }
  // Lines run in time order; lines of one time in the order written.
  std::stable_sort(events_.begin(), events_.end(),
                   [](const ScriptEvent& x, const ScriptEvent& y) { return x.time < y.time; });
  return true;
}

bool InputScript::Load(const std::string& path, std::string& error) {
  // With an error code, is_regular_file returns false for a path it can't examine instead of
  // throwing.
  std::error_code ec;
  std::ifstream in(path, std::ios::binary);
  // A folder opens as a stream on some systems and reads as nothing.
  if (!in || !std::filesystem::is_regular_file(path, ec)) {
    error = path + ": can't read the input script (not a readable file)";
    return false;
  }
  std::stringstream text;
  text << in.rdbuf();
  // An empty file gives empty text, which parses as a valid script with no events.
  return Parse(text.str(), path, error);
}

namespace {
// Shortest text that reads back as the same float.
std::string FloatText(float v) {
  // Nine significant digits tell any two floats apart: 0.1f is written as 0.100000001 and Float
  // reads the same value back.
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.9g", double(v));
  return buf;
}
}  // namespace

bool InputRecorder::Open(const std::string& path, std::string& error) {
  // Opening with "wb" empties an existing file, so a recording never continues an earlier one.
  file_.reset(std::fopen(path.c_str(), "wb"));
  if (!file_) {
    error = path + ": can't write the recording (" + std::strerror(errno) + ")";
    return false;
  }
  // The leading # makes Parse skip this line on replay.
  std::fputs("# patrol-town recording: replay with --headless --input FILE and the same seed\n",
             file_.get());
  return true;
}

void InputRecorder::Line(double time, const std::string& text) {
  if (!file_) return;
  // %.17g reads back as the same double, so each line is due in the frame it was made in.
  std::fprintf(file_.get(), "%.17g %s\n", time, text.c_str());
}

void InputRecorder::Stick(double time, Vec2 v) {
  if (!file_) return;  // not recording: build no line (a steady frame allocates nothing)
  Line(time, "stick " + FloatText(v.x) + " " + FloatText(v.y));
}

void InputRecorder::Key(double time, const std::string& name, bool down) {
  if (!file_) return;
  Line(time, "key " + name + (down ? " down" : " up"));
}

void InputRecorder::Touch(double time, int phase, Vec2 p) {
  if (!file_) return;
  static const char* const kPhases[] = {"down", "move", "up"};
  // phase indexes kPhases directly, so it must be 0, 1 or 2.
  Line(time, std::string("touch ") + kPhases[phase] + " " + FloatText(p.x) + " " + FloatText(p.y));
}

void InputRecorder::Pause(double time) {
  if (!file_) return;
  Line(time, "pause");
}

void InputRecorder::Resume(double time) {
  if (!file_) return;
  Line(time, "resume");
}

void InputRecorder::Place(double time, const std::string& path, Vec3 p) {
  if (!file_) return;
  // The path is quoted when needed, since a space in it would otherwise split it and fail the
  // count of four arguments.
  Line(time, "place " + QuoteScriptWord(path) + " " + FloatText(p.x) + " " + FloatText(p.y) + " " +
                 FloatText(p.z));
}

// Game::Frame calls this after applying the frame's scripted input, so the frame line follows
// those lines at the same time, and the stable sort in Parse keeps that order.
void InputRecorder::Frame(double time, float dt) {
  if (!file_) return;
  Line(time, "frame " + FloatText(dt));
  // Flushed once a frame, so a run that is killed still leaves the frames recorded so far.
  if (file_) std::fflush(file_.get());
}

void InputRecorder::Quit(double time) {
  // On replay this line ends the run before another frame is stepped. Dropping the file afterwards
  // turns later calls, a second Quit included, into no-ops.
  Line(time, "quit");
  file_.reset();
}

}  // namespace pt
