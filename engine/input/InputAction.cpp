/*
 * Turns the values of bound controls into an input action's phases and tells its subscribers about
 * them. Bindings are kept as text paths, which CheckBinding vets and Resolve parses into
 * resolved_. Read then picks the most strongly actuated entry, Evaluate compares it with down_ and
 * value_ to list up to two phase changes, and Dispatch runs the matching callbacks. A non-null
 * system_ means the action is enabled; it must be set before Resolve looks up aliases and before
 * Read asks for control values. The last part saves and loads actions as JSON.
 */
#include "engine/input/InputAction.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/input/InputSystem.h"

namespace pt {

// Load compares the "type" key with these same two words, so a new spelling here must be made
// there too.
const char* InputActionTypeName(InputActionType type) {
  return type == InputActionType::Button ? "button" : "value2d";
}

const char* InputPhaseName(InputPhase phase) {
  switch (phase) {
    case InputPhase::Disabled:
      return "disabled";
    case InputPhase::Waiting:
      return "waiting";
    case InputPhase::Started:
      return "started";
    case InputPhase::Performed:
      return "performed";
    case InputPhase::Canceled:
      return "canceled";
  }
  return "";
}

InputBinding InputBinding::Control(std::string path) {
  InputBinding b;
  b.path = std::move(path);
  return b;
}

InputBinding InputBinding::OnRelease(std::string path) {
  InputBinding b = Control(std::move(path));
  b.release = true;
  return b;
}

InputBinding InputBinding::Composite(std::string up, std::string down, std::string left,
                                     std::string right) {
  InputBinding b;
  b.up = std::move(up);
  b.down = std::move(down);
  b.left = std::move(left);
  b.right = std::move(right);
  return b;
}

// Returns an empty string for a usable binding, otherwise the error text. The check is one-sided:
// a 2-D control passes for a button action, since Read takes its magnitude, but a button can't
// serve a 2-D action except as a composite's part.
std::string CheckBinding(const InputBinding& binding, InputActionType type) {
  std::string error;
  if (!binding.IsComposite()) {
    auto control = ParseControlPath(binding.path, &error);
    if (!control) return error;
    if (type == InputActionType::Value2D && !IsControl2D(*control))
      return "control path \"" + binding.path +
             "\" is a button; a 2-D action needs a 2-D control or a composite";
  } else {
    int parts = 0;
    for (const std::string* part : {&binding.up, &binding.down, &binding.left, &binding.right}) {
      if (part->empty()) continue;
      ++parts;
      auto control = ParseControlPath(*part, &error);
      if (!control) return error;
      if (IsControl2D(*control))
        return "control path \"" + *part + "\" is 2-D; a composite's parts are buttons";
    }
    if (parts == 0) return "a binding needs a control path or composite parts";
  }
  if (binding.release && type != InputActionType::Button)
    return "a release binding needs a button action";
  return {};
}

// A binding that fails its check is logged and left out; the action is still built with the
// others.
InputAction::InputAction(std::string name, InputActionType type, std::vector<InputBinding> bindings)
    : name_(std::move(name)), type_(type) {
  for (InputBinding& b : bindings) AddBinding(std::move(b));
}

// Copies the configuration only. Subscribers and the registration with an input system stay with
// the original.
InputAction::InputAction(const InputAction& other)
    : name_(other.name_), type_(other.type_), bindings_(other.bindings_) {}

// The target keeps its own subscribers and stays enabled if it was. In that case resolved_ still
// describes the old bindings, so it is rebuilt before ResetState reads through it.
InputAction& InputAction::operator=(const InputAction& other) {
  if (this == &other) return *this;
  name_ = other.name_;
  type_ = other.type_;
  bindings_ = other.bindings_;
  if (system_) {
    Resolve();
    ResetState();
  }
  return *this;
}

InputAction::~InputAction() {
  // Set only during a dispatch, when it points to a local of the running Dispatch call, which then
  // knows not to touch the action again.
  if (aliveFlag_) *aliveFlag_ = false;
  if (system_) system_->Unregister(this);
}

// Sends every binding through AddBinding again, because one that suits the old type may not suit
// the new: going from button to value2d drops single button paths and release bindings, each with
// a logged error.
void InputAction::SetType(InputActionType type) {
  type_ = type;
  std::vector<InputBinding> old = std::move(bindings_);
  bindings_.clear();
  for (InputBinding& b : old) AddBinding(std::move(b));
  if (system_) ResetState();
}

// On failure the action is left as it was. While enabled, the new binding counts from the next
// Read, and a press under way isn't reset.
bool InputAction::AddBinding(InputBinding binding) {
  std::string error = CheckBinding(binding, type_);
  if (!error.empty()) {
    Log::Error("input action \"" + name_ + "\": " + error);
    return false;
  }
  bindings_.push_back(std::move(binding));
  if (system_) Resolve();
  return true;
}

// An action that is down isn't ended here: the next Evaluate finds nothing actuated and ends it as
// if the control had been let go.
void InputAction::ClearBindings() {
  bindings_.clear();
  resolved_.clear();
}

void InputAction::Enable(Runtime& runtime) {
  if (system_) return;
  InputSystem* system = runtime.Find<InputSystem>();
  if (!system) {
    Log::Error("input action \"" + name_ + "\" enabled with no input system");
    return;
  }
  Enable(*system);
}

// The order matters: Resolve needs system_ for the aliases, and ResetState reads controls through
// both system_ and resolved_. Enabling an enabled action does nothing, even with another system.
void InputAction::Enable(InputSystem& system) {
  if (system_) return;
  system_ = &system;
  system.Register(this);
  Resolve();
  ResetState();
}

void InputAction::Disable() {
  if (!system_) return;
  system_->Unregister(this);
  Detach();
}

// Forgets the system without unregistering, which Disable does first. A press under way ends
// silently: no Canceled reaches the subscribers.
void InputAction::Detach() {
  system_ = nullptr;
  phase_ = InputPhase::Disabled;
  value_ = {};
  down_ = false;
}

template <>
Vec2 InputAction::ReadValue<Vec2>() const {
  return value_;
}

template <>
float InputAction::ReadValue<float>() const {
  // A button's x already holds the magnitude. A 2-D value of (0.6, 0.8) reads as 1.
  return type_ == InputActionType::Button ? value_.x : value_.Length();
}

// Tells the button's level, not its phase: a press held since enable counts here although Evaluate
// reports nothing for it.
bool InputAction::IsPressed() const {
  return type_ == InputActionType::Button && system_ && value_.x >= kPressPoint;
}

InputAction::SubscriptionId InputAction::Subscribe(InputPhase phase, Callback callback) {
  SubscriptionId id = nextId_++;
  // Each subscriber has its own allocation, so a callback that subscribes may grow the vector
  // without moving the callback being run.
  subscribers_.push_back(std::make_unique<Subscriber>(Subscriber{id, phase, std::move(callback)}));
  return id;
}

bool InputAction::Unsubscribe(SubscriptionId id) {
  for (size_t i = 0; i < subscribers_.size(); ++i) {
    Subscriber& s = *subscribers_[i];
    if (s.id != id) continue;
    if (dispatchDepth_ > 0) {
      // The dispatch loop may be inside this very callback: mark it, compact afterwards.
      s.id = 0;
      hasDeadSubscribers_ = true;
    } else {
      subscribers_.erase(subscribers_.begin() + long(i));
    }
    return true;
  }
  return false;
}

// Parses the paths once, so Read needn't. Controls 0 to 3 are up, down, left and right, and bit i
// of present says whether part i exists: up and right alone give 1 + 8 = 9. A plain binding uses
// slot 0.
void InputAction::Resolve() {
  resolved_.clear();
  auto add = [this](const InputBinding& b) {
    Resolved r;
    r.release = b.release;
    if (!b.IsComposite()) {
      if (auto c = ParseControlPath(b.path)) {
        r.controls[0] = *c;
        r.present = 1;
      }
    } else {
      r.composite = true;
      const std::string* parts[4] = {&b.up, &b.down, &b.left, &b.right};
      for (int i = 0; i < 4; ++i) {
        if (parts[i]->empty()) continue;
        if (auto c = ParseControlPath(*parts[i])) {
          r.controls[i] = *c;
          r.present |= uint8_t(1 << i);
        }
      }
    }
    if (r.present) resolved_.push_back(r);
  };
  for (const InputBinding& b : bindings_) {
    add(b);
    if (!system_ || b.IsComposite()) continue;
    // An alias adds its extra binding beside a plain one with the same path. The extra goes into
    // resolved_ only, never into bindings_, and is skipped if it doesn't suit the action's type.
    for (const InputSystem::Alias& alias : system_->aliases_)
      if (alias.path == b.path && CheckBinding(alias.extra, type_).empty()) add(alias.extra);
  }
}

// Call only while enabled and after Resolve. A press under way is dropped without a Canceled.
void InputAction::ResetState() {
  phase_ = InputPhase::Waiting;
  releaseMode_ = false;
  bool unused;
  value_ = Read(&unused);
  down_ = false;
  // A button held at enable must not fire: that press belonged to whatever listened before
  // (a restart key still held when the next scene enables its own). A 2-D value already
  // there starts the action at the next update.
  ignoreHeld_ = type_ == InputActionType::Button && value_.x >= kPressPoint;
}

Vec2 InputAction::Read(bool* winnerRelease) const {
  Vec2 best;
  float bestActuation = 0;
  *winnerRelease = false;
  for (const Resolved& r : resolved_) {
    Vec2 v;
    if (!r.composite) {
      v = system_->ControlValue(r.controls[0]);
    } else {
      // An absent part counts as 0. Up and right fully pressed give (1, 1), scaled to about (0.71,
      // 0.71); opposite parts cancel out.
      auto part = [&](int i) {
        return (r.present & (1 << i)) ? system_->ControlValue(r.controls[i]).x : 0.0f;
      };
      // Diagonals are as long as straight moves, like a stick at full deflection.
      v = Vec2{part(3) - part(2), part(0) - part(1)}.Normalized();
    }
    // A button reads any control by its magnitude (a stick deflected past the press point).
    if (type_ == InputActionType::Button) v = {v.Length(), 0};
    float actuation = type_ == InputActionType::Button ? v.x : v.Length();
    // Strictly greater, so on a tie the earlier binding wins, and its release flag with it. With
    // nothing actuated the result stays zero and the flag false.
    if (actuation > bestActuation) {
      bestActuation = actuation;
      best = v;
      *winnerRelease = r.release;
    }
  }
  return best;
}

// Updates the state and writes the phase changes to out in the order they happened, returning how
// many (0 to 2). It calls no subscriber itself.
int InputAction::Evaluate(Transition out[2]) {
  bool winnerRelease = false;
  Vec2 v = Read(&winnerRelease);
  int n = 0;
  if (type_ == InputActionType::Button) {
    value_ = v;
    bool pressed = v.x >= kPressPoint;
    // The button must be seen below the press point once before a press counts. That update
    // reports nothing either.
    if (ignoreHeld_) {
      if (!pressed) ignoreHeld_ = false;
      return 0;
    }
    if (pressed && !down_) {
      down_ = true;
      // Remembered at the press, because once the control is let go Read no longer finds the
      // binding that won. A plain press gives Started and Performed, then Canceled on letting go;
      // a release binding gives Started, then Performed on letting go.
      releaseMode_ = winnerRelease;
      out[n++] = {InputPhase::Started, v};
      if (!releaseMode_) out[n++] = {InputPhase::Performed, v};
      phase_ = releaseMode_ ? InputPhase::Started : InputPhase::Performed;
    } else if (!pressed && down_) {
      down_ = false;
      out[n++] = {releaseMode_ ? InputPhase::Performed : InputPhase::Canceled, v};
      phase_ = InputPhase::Waiting;
    }
    return n;
  }
  // A 2-D action has no press point: any non-zero value starts it. Moving from (0.5, 0) to (0.7,
  // 0) gives another Performed, holding still gives nothing, and returning to zero gives Canceled.
  bool actuated = v.SqrLength() > 0;
  if (actuated && !down_) {
    down_ = true;
    out[n++] = {InputPhase::Started, v};
    out[n++] = {InputPhase::Performed, v};
    phase_ = InputPhase::Performed;
  } else if (actuated && !(v == value_)) {
    out[n++] = {InputPhase::Performed, v};
  } else if (!actuated && down_) {
    down_ = false;
    out[n++] = {InputPhase::Canceled, v};
    phase_ = InputPhase::Waiting;
  }
  // Stored last, since the test for a changed value above needs the previous one.
  value_ = v;
  return n;
}

// Callbacks may subscribe, unsubscribe, dispatch again or destroy the action. Each nested call
// points aliveFlag_ at its own local and keeps the outer pointer, so a destruction is passed
// outwards loop by loop.
void InputAction::Dispatch(InputPhase phase, Vec2 value) {
  InputActionEvent event{this, phase, value};
  bool alive = true;
  bool* outer = aliveFlag_;
  aliveFlag_ = &alive;
  ++dispatchDepth_;
  // Subscribers added by a callback wait for the next phase change.
  size_t count = subscribers_.size();
  for (size_t i = 0; i < count; ++i) {
    Subscriber& s = *subscribers_[i];
    if (s.id == 0 || s.phase != phase) continue;
    s.callback(event);
    if (!alive) {
      // The action was destroyed by its own callback: touch nothing of it, tell outer loops.
      if (outer) *outer = false;
      return;
    }
  }
  aliveFlag_ = outer;
  // Only the outermost call compacts: erasing in a nested one would shift the indexes an outer
  // loop is still using.
  if (--dispatchDepth_ == 0 && hasDeadSubscribers_) {
    hasDeadSubscribers_ = false;
    std::erase_if(subscribers_, [](const std::unique_ptr<Subscriber>& s) { return s->id == 0; });
  }
}

namespace {

Json SaveBinding(const InputBinding& b) {
  if (b.IsComposite()) {
    Json j = Json::object();
    for (auto [key, part] :
         {std::pair{"up", &b.up}, {"down", &b.down}, {"left", &b.left}, {"right", &b.right}})
      if (!part->empty()) j[key] = *part;
    return j;
  }
  // A plain path is saved as a bare string, the short form LoadBinding accepts.
  if (!b.release) return b.path;
  return {{"path", b.path}, {"release", true}};
}

// Checks the shape only; whether the paths parse is left to CheckBinding. An error below a key
// starts with "/", which the caller relies on to join the two locations. On failure b may be half
// filled.
std::string LoadBinding(InputBinding& b, const Json& j) {
  b = {};
  if (j.is_string()) {
    b.path = j.get<std::string>();
    return {};
  }
  if (!j.is_object()) return JsonTypeError("a control path or a binding object", j);
  for (const auto& [key, value] : j.items()) {
    std::string* text = key == "path"    ? &b.path
                        : key == "up"    ? &b.up
                        : key == "down"  ? &b.down
                        : key == "left"  ? &b.left
                        : key == "right" ? &b.right
                                         : nullptr;
    if (text) {
      if (!value.is_string()) return "/" + key + ": " + JsonTypeError("a control path", value);
      *text = value.get<std::string>();
    } else if (key == "release") {
      if (!value.is_boolean()) return "/release: " + JsonTypeError("true or false", value);
      b.release = value.get<bool>();
    } else {
      return "/" + key + ": unknown key (path, release, up, down, left, right)";
    }
  }
  if (!b.path.empty() && !(b.up.empty() && b.down.empty() && b.left.empty() && b.right.empty()))
    return "a binding has either a path or composite parts, not both";
  return {};
}

}  // namespace

Json FieldTraits<InputAction>::Save(const InputAction& v, const DumpContext&) {
  Json bindings = Json::array();
  for (const InputBinding& b : v.Bindings()) bindings.push_back(SaveBinding(b));
  Vec2 value = v.ReadValue<Vec2>();
  Json j = {{"type", InputActionTypeName(v.Type())}, {"bindings", bindings}};
  if (!v.Name().empty()) j["name"] = v.Name();
  // For reading only: Load accepts "state" but ignores it, so a saved action loads again without
  // restoring its phase or value.
  j["state"] = {{"enabled", v.Enabled()},
                {"phase", InputPhaseName(v.Phase())},
                {"value", Json::array({value.x, value.y})}};
  return j;
}

// A bare string is short for a button with that one binding. Keys left out get the defaults, not
// v's present values, and v is untouched unless everything passes.
std::string FieldTraits<InputAction>::Load(InputAction& v, const Json& j, LoadContext&) {
  InputActionType type = InputActionType::Button;
  std::string name;
  std::vector<InputBinding> bindings;
  if (j.is_string()) {
    bindings.push_back(InputBinding::Control(j.get<std::string>()));
  } else if (j.is_object()) {
    for (const auto& [key, value] : j.items()) {
      if (key == "type") {
        std::string t = value.is_string() ? value.get<std::string>() : "";
        if (t == "button") {
          type = InputActionType::Button;
        } else if (t == "value2d") {
          type = InputActionType::Value2D;
        } else {
          return "/type: " + JsonTypeError("\"button\" or \"value2d\"", value);
        }
      } else if (key == "name") {
        if (!value.is_string()) return "/name: " + JsonTypeError("a string", value);
        name = value.get<std::string>();
      } else if (key == "bindings") {
        if (!value.is_array()) return "/bindings: " + JsonTypeError("a list", value);
        bindings.resize(value.size());
        for (size_t i = 0; i < value.size(); ++i) {
          std::string err = LoadBinding(bindings[i], value[i]);
          if (!err.empty())
            return "/bindings/" + std::to_string(i) + (err[0] == '/' ? "" : ": ") + err;
        }
      } else if (key != "state") {
        return "/" + key + ": unknown key (type, name, bindings)";
      }
    }
  } else {
    return JsonTypeError("a control path or an input action object", j);
  }
  // Checked against the final type, so the keys may come in any order.
  for (size_t i = 0; i < bindings.size(); ++i) {
    std::string err = CheckBinding(bindings[i], type);
    if (!err.empty()) return (j.is_string() ? "" : "/bindings/" + std::to_string(i) + ": ") + err;
  }
  InputAction loaded(name, type);
  for (InputBinding& b : bindings) loaded.AddBinding(std::move(b));
  // Assigning a finished action keeps v's subscribers and enabled state, and resolves and resets
  // an enabled v just once.
  v = loaded;
  return {};
}

}  // namespace pt
