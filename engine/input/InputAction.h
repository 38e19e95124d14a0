#pragma once
// Input actions: what game code reads instead of raw keys. An action has a type (button or
// 2-D value), bindings to device controls, enable and disable, phases with callbacks, and a
// current value. The InputSystem drives every enabled action in its Update.
//
// Phases. Button: a press goes started then performed, a release canceled; a release binding
// makes a press only start and its release perform. 2-D value: the first non-zero value goes
// started then performed, every later change performed again, the return to zero canceled.
// With several bindings the one with the largest actuation wins. A disabled action delivers
// nothing, not even the callbacks still queued for it in this update, and reads zero. A
// button held when its action is enabled counts only after it is released and pressed again.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Math.h"
#include "engine/core/Reflection.h"
#include "engine/input/InputControls.h"

namespace pt {

class InputSystem;
class InputAction;
class Runtime;

enum class InputActionType : uint8_t { Button, Value2D };
enum class InputPhase : uint8_t { Disabled, Waiting, Started, Performed, Canceled };

const char* InputActionTypeName(InputActionType type);  // "button", "value2d"
const char* InputPhaseName(InputPhase phase);           // "disabled", "waiting", ...

// One binding: a single control path, or (path empty) a 2-D composite of up to four buttons.
struct InputBinding {
  std::string path;                   // "<Keyboard>/r", "<Touch>/press", "<VirtualStick>/stick"
  std::string up, down, left, right;  // composite parts, button paths; empty parts read 0
  bool release = false;               // button actions only: perform on release, start on press

  static InputBinding Control(std::string path);
  static InputBinding OnRelease(std::string path);
  static InputBinding Composite(std::string up, std::string down, std::string left,
                                std::string right);
  bool IsComposite() const { return path.empty(); }
  bool operator==(const InputBinding&) const = default;
};

// Why binding cannot serve an action of this type; empty when it can.
std::string CheckBinding(const InputBinding& binding, InputActionType type);

// What a callback receives: the action, the phase entered and the value at that moment.
struct InputActionEvent {
  const InputAction* action = nullptr;
  InputPhase phase = InputPhase::Waiting;
  Vec2 value;  // a button's actuation is value.x
};

class InputAction {
 public:
  using Callback = std::function<void(const InputActionEvent&)>;
  using SubscriptionId = uint32_t;

  InputAction() = default;
  InputAction(std::string name, InputActionType type, std::vector<InputBinding> bindings = {});
  // Copies carry the configuration (name, type, bindings) only: a copy starts disabled, with
  // no callbacks, as a template's copy must.
  InputAction(const InputAction& other);
  InputAction& operator=(const InputAction& other);
  ~InputAction();

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  InputActionType Type() const { return type_; }
  // Changing the type drops bindings that no longer fit it (with an error line each).
  void SetType(InputActionType type);
  const std::vector<InputBinding>& Bindings() const { return bindings_; }
  // Adds a binding; false and an error line when it cannot serve this action (it is not added).
  bool AddBinding(InputBinding binding);
  void ClearBindings();

  // Registers with the runtime's input system or the one given.
  // Idempotent; an action stays with one system until it is disabled.
  // Joins the runtime's input system (logged, and nothing else, when it has none).
  void Enable(Runtime& runtime);
  void Enable(InputSystem& system);
  void Disable();
  bool Enabled() const { return system_ != nullptr; }
  InputPhase Phase() const { return phase_; }

  // The current value: a Vec2 (a button's actuation in x) or a float (a button's actuation, a
  // 2-D value's length). Zero while disabled.
  template <class T>
  T ReadValue() const;
  // A button action's actuation is at or above the press point.
  bool IsPressed() const;

  // Callbacks run in the input phase, after every action has taken the new device state.
  // They may enable or disable actions and subscribe or unsubscribe, this one included;
  // a callback subscribed during a dispatch first runs for the next phase change. A component
  // that subscribes to an action it does not own unsubscribes before it is destroyed.
  SubscriptionId Subscribe(InputPhase phase, Callback callback);
  SubscriptionId OnStarted(Callback callback) {
    return Subscribe(InputPhase::Started, std::move(callback));
  }
  SubscriptionId OnPerformed(Callback callback) {
    return Subscribe(InputPhase::Performed, std::move(callback));
  }
  SubscriptionId OnCanceled(Callback callback) {
    return Subscribe(InputPhase::Canceled, std::move(callback));
  }
  // False when the id is not (or no longer) subscribed.
  bool Unsubscribe(SubscriptionId id);

 private:
  friend class InputSystem;

  struct Resolved {
    InputControl controls[4];  // single: [0]; composite: up, down, left, right
    uint8_t present = 0;       // bit per control in use
    bool composite = false;
    bool release = false;
  };
  struct Subscriber {
    SubscriptionId id;
    InputPhase phase;
    Callback callback;
  };
  struct Transition {
    InputPhase phase;
    Vec2 value;
  };

  // Called by the InputSystem.
  void Resolve();
  int Evaluate(Transition out[2]);
  void Dispatch(InputPhase phase, Vec2 value);
  void ResetState();
  void Detach();  // the system goes away first

  // The winning binding's value and whether it is a release binding.
  Vec2 Read(bool* winnerRelease) const;

  std::string name_;
  InputActionType type_ = InputActionType::Button;
  std::vector<InputBinding> bindings_;

  InputSystem* system_ = nullptr;
  std::vector<Resolved> resolved_;
  InputPhase phase_ = InputPhase::Disabled;
  Vec2 value_;
  bool down_ = false;         // pressed (button) or non-zero (value) as last evaluated
  bool releaseMode_ = false;  // the current press was taken by a release binding
  bool ignoreHeld_ = false;   // a button held at enable waits for its release

  std::vector<std::unique_ptr<Subscriber>> subscribers_;
  SubscriptionId nextId_ = 1;
  int dispatchDepth_ = 0;
  bool hasDeadSubscribers_ = false;
  bool* aliveFlag_ = nullptr;  // set while dispatching; cleared by the destructor
};

template <>
Vec2 InputAction::ReadValue<Vec2>() const;
template <>
float InputAction::ReadValue<float>() const;

// An input action as a component field. In content:
//   "restartKey": "<Keyboard>/r"                              a button with one binding
//   "joystick": {"type": "value2d", "bindings": ["<VirtualStick>/stick",
//                {"up": "<Keyboard>/w", "down": "<Keyboard>/s", "left": "<Keyboard>/a",
//                 "right": "<Keyboard>/d"}]}
//   "endTouch": {"bindings": [{"path": "<Touch>/press", "release": true}]}
// "type" is "button" (the default) or "value2d"; "name" is optional. The dump adds "state"
// (enabled, phase, value), which loading skips.
template <>
struct FieldTraits<InputAction> {
  static constexpr const char* kName = "input action";
  static Json Save(const InputAction& v, const DumpContext& ctx);
  static std::string Load(InputAction& v, const Json& j, LoadContext& ctx);
};

}  // namespace pt
