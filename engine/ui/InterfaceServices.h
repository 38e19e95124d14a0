#pragma once
// The input and interface services of one runtime, made once by the front end (or a test)
// and installed into the runtime: the input system (updated at the start of every frame's
// input phase), the screen, and the immediate-mode record (cleared as each frame's drawing
// begins). Install after the runtime exists; destroy before it.

#include "engine/input/InputSystem.h"
#include "engine/ui/Gui.h"
#include "engine/ui/Screen.h"

namespace pt {

class Runtime;

class InterfaceServices {
 public:
  InterfaceServices() = default;
  ~InterfaceServices();
  InterfaceServices(const InterfaceServices&) = delete;
  InterfaceServices& operator=(const InterfaceServices&) = delete;

  void Install(Runtime& runtime);
  void Uninstall();

  InputSystem input;
  Screen screen;
  GuiRecorder gui;

 private:
  Runtime* runtime_ = nullptr;
  int inputHook_ = 0, drawHook_ = 0;
};

}  // namespace pt
