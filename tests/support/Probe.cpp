/*
 * Records component callbacks as text, so that tests can compare their order across objects. Every
 * hook goes through Note, which adds an entry to one journal shared by all probes and then runs
 * the action set for that hook. The journal outlives scenes and worlds until Reset empties it.
 */
#include "tests/support/Probe.h"

#include <nlohmann/json.hpp>

#include "engine/core/Scene.h"

namespace pt::test {

void Probe::Reflect(TypeBuilder<Probe>& t) {
  t.Field("label", &Probe::label).Field("counter", &Probe::counter).Method("Count", &Probe::Count);
}

const char* HookName(Hook h) {
  switch (h) {
    case Hook::Create:
      return "Create";
    case Hook::Enable:
      return "Enable";
    case Hook::Start:
      return "Start";
    case Hook::Tick:
      return "Tick";
    case Hook::LateTick:
      return "LateTick";
    case Hook::Disable:
      return "Disable";
    case Hook::Destroy:
      return "Destroy";
    case Hook::Pause:
      return "Pause";
    case Hook::Resume:
      return "Resume";
    case Hook::Quit:
      return "Quit";
  }
  return "?";
}

std::vector<std::string>& Probe::Journal() {
  static std::vector<std::string> journal;
  return journal;
}

std::vector<std::string> Probe::EventsOf(const std::string& label) {
  std::vector<std::string> out;
  // The colon ends the label, so asking for "a" skips the entries of "ab".
  std::string prefix = label + ":";
  for (const std::string& e : Journal())
    if (e.rfind(prefix, 0) == 0) out.push_back(e.substr(prefix.size()));
  return out;
}

void Probe::Note(Hook h) {
  std::string entry = label + ":" + HookName(h);
  // Only Start and Tick in a live scene carry the frame number, as in "a:Tick@3".
  if (GetScene() && GetScene()->IsLive() && (h == Hook::Start || h == Hook::Tick))
    entry += "@" + std::to_string(GetTime().frameCount);
  // Written before the action runs, so callbacks the action sets off come later in the journal.
  Journal().push_back(entry);
  auto it = actions.find(h);
  if (it != actions.end() && it->second) it->second(*this);
}

Probe& AddProbe(Scene& scene, const std::string& name, SceneObject* parent) {
  // Added while inactive, so the label is set before creation runs.
  SceneObject& o = scene.CreateObject(name, parent);
  o.SetActive(false);
  Probe& p = o.AddComponent<Probe>();
  p.label = name;
  o.SetActive(true);
  return p;
}

}  // namespace pt::test
