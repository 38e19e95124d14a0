#include "app/InputScript.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include "engine/input/InputControls.h"

namespace pt {
namespace {

bool Number(const std::string& s, double& out) {
  char* end = nullptr;
  out = std::strtod(s.c_str(), &end);
  return !s.empty() && end == s.c_str() + s.size() && std::isfinite(out);
}

}  // namespace

bool InputScript::Parse(const std::string& text, const std::string& label, std::string& error) {
  events_.clear();
  next_ = 0;
  std::istringstream in(text);
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::istringstream words(line);
    std::vector<std::string> w;
    for (std::string s; words >> s;) w.push_back(s);
    if (w.empty() || w[0][0] == '#') continue;
    auto fail = [&](const std::string& what) {
      error = label + ":" + std::to_string(number) + ": " + what;
      return false;
    };
    ScriptEvent e;
    e.line = number;
    if (!Number(w[0], e.time) || e.time < 0) return fail("expected a time in seconds first");
    if (w.size() < 2) return fail("expected a command after the time");
    const std::string& cmd = w[1];
    size_t args = w.size() - 2;
    double a = 0, b = 0, c = 0;
    if (cmd == "stick") {
      if (args != 2 || !Number(w[2], a) || !Number(w[3], b)) return fail("usage: T stick X Y");
      e.kind = ScriptEvent::Kind::Stick;
      e.value = {float(a), float(b)};
    } else if (cmd == "key") {
      if (args != 2 || (w[3] != "down" && w[3] != "up")) return fail("usage: T key NAME down|up");
      if (KeyIndex(w[2]) < 0) return fail("no key named \"" + w[2] + "\"");
      e.kind = ScriptEvent::Kind::Key;
      e.text = w[2];
      e.down = w[3] == "down";
    } else if (cmd == "touch") {
      static const std::vector<std::string> phases = {"down", "move", "up"};
      auto phase = args == 3 ? std::find(phases.begin(), phases.end(), w[2]) : phases.end();
      if (phase == phases.end() || !Number(w[3], a) || !Number(w[4], b))
        return fail("usage: T touch down|move|up PX PY");
      e.kind = ScriptEvent::Kind::Touch;
      e.touchPhase = int(phase - phases.begin());
      e.value = {float(a), float(b)};
    } else if (cmd == "pause" || cmd == "resume" || cmd == "quit") {
      if (args != 0) return fail("usage: T " + cmd);
      e.kind = cmd == "pause"    ? ScriptEvent::Kind::Pause
               : cmd == "resume" ? ScriptEvent::Kind::Resume
                                 : ScriptEvent::Kind::Quit;
    } else if (cmd == "place") {
      if (args != 4 || !Number(w[3], a) || !Number(w[4], b) || !Number(w[5], c))
        return fail("usage: T place PATH X Y Z");
      e.kind = ScriptEvent::Kind::Place;
      e.text = w[2];
      e.position = {float(a), float(b), float(c)};
    } else if (cmd == "dump") {
      if (args != 1) return fail("usage: T dump FILE");
      e.kind = ScriptEvent::Kind::Dump;
      e.text = w[2];
    } else {
      return fail("unknown command \"" + cmd + "\"");
    }
    events_.push_back(std::move(e));
  }
  // Lines run in time order; lines of one time in the order written.
  std::stable_sort(events_.begin(), events_.end(),
                   [](const ScriptEvent& x, const ScriptEvent& y) { return x.time < y.time; });
  return true;
}

bool InputScript::Load(const std::string& path, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = path + ": can't read the input script";
    return false;
  }
  std::stringstream text;
  text << in.rdbuf();
  return Parse(text.str(), path, error);
}

}  // namespace pt
