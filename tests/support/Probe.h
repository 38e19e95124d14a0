#pragma once
// A component for engine tests: writes every callback it gets to a shared journal as
// "label:Event", and runs an optional action inside any callback.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"

namespace pt::test {

enum class Hook { Create, Enable, Start, Tick, LateTick, Disable, Destroy, Pause, Resume, Quit };
const char* HookName(Hook h);

class Probe : public Component {
  PT_COMPONENT(Probe)
 public:
  std::string label = "probe";
  int counter = 0;
  std::map<Hook, std::function<void(Probe&)>> actions;

  static std::vector<std::string>& Journal();
  // The journal entries of one label, without the label.
  static std::vector<std::string> EventsOf(const std::string& label);
  static void Reset() { Journal().clear(); }
  void Count() { ++counter; }

  static void Reflect(TypeBuilder<Probe>& t);

 protected:
  void OnCreate() override { Note(Hook::Create); }
  void OnEnable() override { Note(Hook::Enable); }
  void OnStart() override { Note(Hook::Start); }
  void OnTick() override { Note(Hook::Tick); }
  void OnLateTick() override { Note(Hook::LateTick); }
  void OnDisable() override { Note(Hook::Disable); }
  void OnDestroy() override { Note(Hook::Destroy); }
  void OnPause() override { Note(Hook::Pause); }
  void OnResume() override { Note(Hook::Resume); }
  void OnQuit() override { Note(Hook::Quit); }

 private:
  void Note(Hook h);
};

// An object with one probe labelled as the object.
Probe& AddProbe(Scene& scene, const std::string& name, SceneObject* parent = nullptr);

}  // namespace pt::test
