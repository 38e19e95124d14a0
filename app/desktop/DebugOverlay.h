#pragma once
// F1's debug overlay on Dear ImGui (its SDL2 platform backend, our GLES3 pass): frame time and
// draw calls, the scene tree, and an inspector that shows and edits every field of every
// component of the selected object through the reflection's save and load. F2 opens the test
// menu beside it: a button for each of the loader's test scenes.

#include <memory>
#include <string>

#include "app/desktop/Gl.h"
#include "app/desktop/ImGuiPass.h"
#include "engine/core/Ref.h"

struct SDL_Window;
union SDL_Event;
struct ImGuiContext;

namespace pt {

class Runtime;
class SceneObject;
class TestMenu;
class Component;
struct FieldInfo;

// What the overlay reports about the last frame.
struct FrameReport {
  float frameSeconds = 0;  // wall time of the last frame
  DrawStats draws;
  int width = 0, height = 0;  // drawable pixels
};

class DebugOverlay {
 public:
  DebugOverlay();
  ~DebugOverlay();
  DebugOverlay(const DebugOverlay&) = delete;
  DebugOverlay& operator=(const DebugOverlay&) = delete;

  // Makes the ImGui context for the window (GL context current). False with error.
  bool Init(SDL_Window* window, void* glContext, std::string& error);
  void Toggle() { visible_ = !visible_; }
  bool Visible() const { return visible_; }
  // The test menu's window, shown or not on its own; its buttons choose on menu.
  void SetTestMenu(TestMenu* menu) { testMenu_ = menu; }
  void ToggleTestMenu() { testMenuVisible_ = !testMenuVisible_; }
  bool TestMenuVisible() const { return testMenuVisible_; }
  // Gives an event to ImGui while shown; true when ImGui keeps it from the game (the pointer
  // over an overlay window, typing into a field).
  bool HandleEvent(const SDL_Event& event);
  // Builds and draws the overlay over the frame (when shown).
  void Draw(Runtime& runtime, const FrameReport& report);

  // The object the inspector shows; tests select through this.
  void Select(SceneObject* object);
  SceneObject* Selected() const { return selected_.Get(); }

 private:
  void StatsSection(Runtime& runtime, const FrameReport& report);
  void TreeNode(SceneObject& object);
  void Inspector(Runtime& runtime);
  void ComponentFields(Runtime& runtime, Component& component);
  bool FieldEditor(Runtime& runtime, Component& component, const FieldInfo& field);
  void StaticFields(Runtime& runtime);
  void TestMenuWindow();

  ImGuiContext* context_ = nullptr;
  bool platformReady_ = false;
  std::unique_ptr<ImGuiPass> pass_;
  bool visible_ = false;
  TestMenu* testMenu_ = nullptr;
  bool testMenuVisible_ = false;
  bool pointerOwned_ = false;
  float smoothedFrame_ = 0;
  Ref<SceneObject> selected_;
  std::string lastError_;
  std::string jsonEdit_;              // the text of the field being edited as JSON
  const void* jsonTarget_ = nullptr;  // which field that text belongs to
};

}  // namespace pt
