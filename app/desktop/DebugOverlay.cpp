/*
 * Draws ImGui windows over the frame and lets them change the running scene. HandleEvent feeds
 * events to ImGui, and Draw rebuilds the visible windows from live data; what lasts between frames
 * is mainly the selection, the last error, the smoothed frame time and JSON text being typed.
 * Field edits go through each FieldInfo's save and load, with LiveContext turning paths and names
 * into objects of the running scene and back. Until Init has made a context, HandleEvent passes
 * events on and Draw only updates the frame time.
 */
#include "app/desktop/DebugOverlay.h"

#include <SDL.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>
#include <imgui_stdlib.h>

#include <nlohmann/json.hpp>

#include <cstdio>

#include "app/TestMenu.h"
#include "engine/content/Content.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"

namespace pt {
namespace {

// The running scene as the reflection's save and load see it: paths, templates, resources
// and layers by name.
class LiveContext : public LoadContext, public DumpContext {
 public:
  explicit LiveContext(Runtime& runtime) : runtime_(runtime) {}
  SceneObject* ResolveObject(std::string_view path, std::string& error) override {
    Scene* scene = runtime_.ActiveScene();
    SceneObject* o = scene ? FindByPath(scene->Roots(), path) : nullptr;
    if (!o) error = "no object at \"" + std::string(path) + "\"";
    return o;
  }
  Template ResolveTemplate(std::string_view name, std::string& error) override {
    return runtime_.FindTemplate(name, error);
  }
  const Resource* ResolveResource(std::string_view kind, std::string_view name,
                                  std::string& error) override {
    return runtime_.GetResources().Find(kind, name, error);
  }
  int ResolveLayer(std::string_view name, std::string& error) override {
    int i = runtime_.Layers().IndexOf(name);
    if (i < 0) error = "no layer named \"" + std::string(name) + "\"";
    return i;
  }
  const TypeInfo* ResolveType(std::string_view name, std::string& error) override {
    return runtime_.Types().Find(name, error);
  }
  std::string PathOf(const SceneObject& object) const override { return ObjectPath(object); }
  std::string LayerName(int layer) const override {
    const std::string& n = runtime_.Layers().NameOf(layer);
    return n.empty() ? std::to_string(layer) : n;
  }
  int LayerCount() const override { return runtime_.Layers().Count(); }

 private:
  Runtime& runtime_;
};

// Accepts 2 to 4 numbers, sizes that fit FieldEditor's array of four. n is written even when the
// answer is false.
bool IsNumberList(const Json& v, size_t& n) {
  n = v.is_array() ? v.size() : 0;
  if (n < 2 || n > 4) return false;
  for (const Json& e : v)
    if (!e.is_number()) return false;
  return true;
}

}  // namespace

DebugOverlay::DebugOverlay() = default;

// Runs Init backwards: the pass goes first while its context is still current, then the platform
// backend if it started, then the context. This also covers an Init that failed half-way.
DebugOverlay::~DebugOverlay() {
  if (!context_) return;
  ImGui::SetCurrentContext(context_);
  pass_.reset();
  if (platformReady_) ImGui_ImplSDL2_Shutdown();
  ImGui::DestroyContext(context_);
}

bool DebugOverlay::Init(SDL_Window* window, void* glContext, std::string& error) {
  IMGUI_CHECKVERSION();
  context_ = ImGui::CreateContext();
  ImGui::SetCurrentContext(context_);
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;  // nothing written to the working folder
  io.LogFilename = nullptr;
  ImGui::StyleColorsDark();
  ImGuiStyle& style = ImGui::GetStyle();
  style.WindowRounding = 6;
  style.Colors[ImGuiCol_WindowBg].w = 0.88f;
  platformReady_ = ImGui_ImplSDL2_InitForOpenGL(window, glContext);
  if (!platformReady_) {
    error = "ImGui's SDL2 backend would not start";
    return false;
  }
  pass_ = std::make_unique<ImGuiPass>();
  return pass_->Init(error);
}

// With both windows hidden ImGui is given nothing. Otherwise it sees each event, even those the
// game then gets as well.
bool DebugOverlay::HandleEvent(const SDL_Event& event) {
  if ((!visible_ && !testMenuVisible_) || !context_) return false;
  ImGui::SetCurrentContext(context_);
  ImGui_ImplSDL2_ProcessEvent(&event);
  const ImGuiIO& io = ImGui::GetIO();
  switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
      // A press that starts over the overlay stays the overlay's until it is let go.
      pointerOwned_ = io.WantCaptureMouse;
      return pointerOwned_;
    case SDL_MOUSEBUTTONUP: {
      // The release goes where the press went, so the game does not see half a click.
      bool owned = pointerOwned_;
      pointerOwned_ = false;
      return owned;
    }
    case SDL_MOUSEMOTION:
      // Motion is the overlay's only during a press it owns; a drag begun in the game keeps
      // reaching the game when it crosses a window.
      return pointerOwned_;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
    case SDL_TEXTINPUT:
      return io.WantCaptureKeyboard;
    default:
      return false;
  }
}

// jsonTarget_ names a field of a type, not of one object. Left set, the half-typed text would show
// up on a newly selected object with the same component type.
void DebugOverlay::Select(SceneObject* object) {
  selected_ = Ref<SceneObject>(object);
  jsonTarget_ = nullptr;
  lastError_.clear();
}

void DebugOverlay::Draw(Runtime& runtime, const FrameReport& report) {
  // Runs even while hidden, so the figure is already settled when the overlay opens. The first
  // frame is taken whole and later ones count a tenth: 10 ms followed by a 20 ms frame gives 11
  // ms.
  smoothedFrame_ =
      smoothedFrame_ <= 0 ? report.frameSeconds : Lerp(smoothedFrame_, report.frameSeconds, 0.1f);
  if ((!visible_ && !testMenuVisible_) || !context_) return;
  ImGui::SetCurrentContext(context_);
  ImGui_ImplSDL2_NewFrame();
  ImGui::NewFrame();
  if (testMenuVisible_) TestMenuWindow();
  // NewFrame has run, so the ImGui frame is finished here even when only the test menu is shown.
  if (!visible_) {
    ImGui::Render();
    pass_->Render(ImGui::GetDrawData());
    return;
  }
  const ImGuiIO& io = ImGui::GetIO();
  ImGui::SetNextWindowPos({8, 8}, ImGuiCond_Once);
  ImGui::SetNextWindowSize({std::min(420.0f, io.DisplaySize.x - 16), io.DisplaySize.y * 0.6f},
                           ImGuiCond_Once);
  if (ImGui::Begin("Debug (F1)")) {
    StatsSection(runtime, report);
    if (ImGui::CollapsingHeader("Scene", ImGuiTreeNodeFlags_DefaultOpen)) {
      if (Scene* scene = runtime.ActiveScene()) {
        ImGui::BeginChild("tree", {0, ImGui::GetFontSize() * 12}, true);
        for (SceneObject* root : scene->Roots())
          if (!root->IsDestroyed()) TreeNode(*root);
        ImGui::EndChild();
      }
    }
    if (ImGui::CollapsingHeader("Inspector", ImGuiTreeNodeFlags_DefaultOpen)) Inspector(runtime);
    if (ImGui::CollapsingHeader("Static fields")) StaticFields(runtime);
  }
  // End is needed even when Begin returned false for a collapsed window.
  ImGui::End();
  ImGui::Render();
  pass_->Render(ImGui::GetDrawData());
}

void DebugOverlay::TestMenuWindow() {
  const ImGuiIO& io = ImGui::GetIO();
  // The pivot {1, 0} puts the window's top right corner at this point, 8 pixels in from the right
  // edge.
  ImGui::SetNextWindowPos({io.DisplaySize.x - 8, 8}, ImGuiCond_Once, {1, 0});
  if (ImGui::Begin("Test scenes (F2)", nullptr, ImGuiWindowFlags_AlwaysAutoResize)) {
    for (int i = 0; i < TestMenu::kEntries; ++i)
      if (ImGui::Button(TestMenu::Label(i), {ImGui::GetFontSize() * 17, 0}) && testMenu_)
        testMenu_->Choose(i);
  }
  ImGui::End();
}

void DebugOverlay::StatsSection(Runtime& runtime, const FrameReport& report) {
  float ms = smoothedFrame_ * 1000;
  ImGui::Text("frame %.2f ms (%.0f fps)", ms, ms > 0 ? 1000 / ms : 0.0f);
  ImGui::Text("draw calls %d, instances %d, triangles %d", report.draws.drawCalls,
              report.draws.instances, report.draws.triangles);
  const Time& t = runtime.GetTime();
  ImGui::Text("screen %d x %d, time scale %.2f, frame %lld", report.width, report.height,
              t.timeScale, t.frameCount);
  if (Scene* scene = runtime.ActiveScene())
    ImGui::Text("scene %d \"%s\", %zu objects", scene->BuildIndex(), scene->Name().c_str(),
                scene->ObjectCount());
}

void DebugOverlay::TreeNode(SceneObject& object) {
  ImGuiTreeNodeFlags flags = ImGuiTreeNodeFlags_OpenOnArrow | ImGuiTreeNodeFlags_SpanAvailWidth;
  if (object.ChildCount() == 0) flags |= ImGuiTreeNodeFlags_Leaf;
  if (selected_ == &object) flags |= ImGuiTreeNodeFlags_Selected;
  bool inactive = !object.ActiveInHierarchy();
  if (inactive) ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(0.55f, 0.55f, 0.55f, 1));
  // The object's address is the ID, so siblings with the same name open and close separately.
  bool open = ImGui::TreeNodeEx(static_cast<void*>(&object), flags, "%s", object.Name().c_str());
  if (inactive) ImGui::PopStyleColor();
  if (ImGui::IsItemClicked() && !ImGui::IsItemToggledOpen()) Select(&object);
  if (open) {
    for (SceneObject* child : object.Children())
      if (!child->IsDestroyed()) TreeNode(*child);
    ImGui::TreePop();
  }
}

void DebugOverlay::Inspector(Runtime& runtime) {
  SceneObject* o = selected_.Get();
  if (!o) {
    ImGui::TextDisabled("select an object in the tree");
    return;
  }
  ImGui::Text("%s", ObjectPath(*o).c_str());
  ImGui::Text("tag \"%s\", layer %s", o->Tag().c_str(),
              LiveContext(runtime).LayerName(o->Layer()).c_str());
  bool active = o->ActiveSelf();
  if (ImGui::Checkbox("active", &active)) o->SetActive(active);
  // The widgets edit three floats starting at x, so Vec3 must keep x, y and z side by side. The
  // setters run only on a change, so merely showing an object does not write its transform.
  Vec3 p = o->LocalPosition(), e = o->LocalEulerAngles(), s = o->LocalScale();
  if (ImGui::DragFloat3("position", &p.x, 0.05f)) o->SetLocalPosition(p);
  if (ImGui::DragFloat3("rotation", &e.x, 0.5f)) o->SetLocalEulerAngles(e);
  if (ImGui::DragFloat3("scale", &s.x, 0.01f)) o->SetLocalScale(s);
  if (!lastError_.empty()) ImGui::TextColored({1, 0.4f, 0.3f, 1}, "%s", lastError_.c_str());
  // Components may be added or destroyed by what an edit sets off: walk by index.
  for (size_t i = 0; i < o->Components().size(); ++i) {
    Component& c = *o->Components()[i];
    if (c.IsDestroyed()) continue;
    // Two components of one type have the same labels; the address keeps their widgets apart.
    ImGui::PushID(&c);
    if (ImGui::CollapsingHeader(c.Type().name.c_str(), ImGuiTreeNodeFlags_DefaultOpen))
      ComponentFields(runtime, c);
    ImGui::PopID();
    // An edit may have destroyed the object, and the loop would read it again.
    if (!selected_) return;
  }
}

void DebugOverlay::ComponentFields(Runtime& runtime, Component& c) {
  bool enabled = c.Enabled();
  if (ImGui::Checkbox("enabled", &enabled)) c.SetEnabled(enabled);
  for (const FieldInfo& f : c.Type().fields) {
    ImGui::PushID(&f);
    FieldEditor(runtime, c, f);
    ImGui::PopID();
    // Stops before the next field's save would read a destroyed component; the ID is already
    // popped.
    if (c.IsDestroyed()) return;
  }
}

// Shows the field's saved JSON in a widget chosen by its shape and loads the result back only on a
// change. The value is saved anew at each call, so after a refused edit the widget shows what the
// component then holds. True means an edit was accepted.
bool DebugOverlay::FieldEditor(Runtime& runtime, Component& c, const FieldInfo& f) {
  LiveContext ctx(runtime);
  Json value = f.save(c, ctx);
  Json edited;
  bool changed = false;
  const char* label = f.name.c_str();
  size_t n = 0;
  if (value.is_boolean()) {
    bool b = value.get<bool>();
    if ((changed = ImGui::Checkbox(label, &b))) edited = b;
  } else if (value.is_number_integer()) {
    // Integers must be caught before the next branch, since is_number is true for them as well.
    int i = value.get<int>();
    if ((changed = ImGui::DragInt(label, &i))) edited = i;
  } else if (value.is_number()) {
    float x = value.get<float>();
    if ((changed = ImGui::DragFloat(label, &x, 0.02f))) edited = x;
  } else if (IsNumberList(value, n)) {
    float v[4] = {0, 0, 0, 1};
    for (size_t k = 0; k < n; ++k) v[k] = value[k].get<float>();
    if (f.typeName == "Color") {
      changed = n == 3 ? ImGui::ColorEdit3(label, v) : ImGui::ColorEdit4(label, v);
    } else {
      changed = ImGui::DragScalarN(label, ImGuiDataType_Float, v, int(n), 0.02f);
    }
    if (changed) {
      edited = Json::array();
      for (size_t k = 0; k < n; ++k) edited.push_back(v[k]);
    }
  } else if (value.is_string() && f.typeName == "string") {
    std::string s = value.get<std::string>();
    ImGui::InputText(label, &s);
    // Loaded once when editing ends, not at each keystroke.
    if ((changed = ImGui::IsItemDeactivatedAfterEdit())) edited = s;
  } else {
    // References, lists, actions, enums...: their JSON, edited as JSON.
    if (jsonTarget_ != &f) {
      // Until the field is activated it shows the live value. From then on jsonEdit_ holds the
      // text between frames, since half-typed JSON could not be stored in the field.
      std::string text = value.dump();
      ImGui::InputText(label, &text);
      if (ImGui::IsItemActivated()) {
        jsonTarget_ = &f;
        jsonEdit_ = value.dump();
      }
    } else {
      ImGui::InputText(label, &jsonEdit_);
      if (ImGui::IsItemDeactivated()) {
        jsonTarget_ = nullptr;
        // The false turns off exceptions, so bad text comes back as a discarded value. A string
        // must keep its quotes: Bank without them is not JSON.
        edited = Json::parse(jsonEdit_, nullptr, false);
        if (edited.is_discarded()) {
          lastError_ = f.name + ": not JSON";
        } else {
          changed = edited != value;
        }
      }
    }
  }
  if (!changed) return false;
  // load reports a failure as text; an empty string means success and clears the last error.
  std::string error = f.load(c, edited, ctx);
  lastError_ = error.empty() ? std::string() : f.name + ": " + error;
  return error.empty();
}

// Shown as text only, with no way to edit; types without statics are skipped.
void DebugOverlay::StaticFields(Runtime& runtime) {
  LiveContext ctx(runtime);
  for (const auto& [name, type] : runtime.Types().All()) {
    if (type->statics.empty()) continue;
    ImGui::TextDisabled("%s", name.c_str());
    for (const StaticFieldInfo& s : type->statics)
      ImGui::BulletText("%s = %s", s.name.c_str(), s.save(ctx).dump().c_str());
  }
}

}  // namespace pt
