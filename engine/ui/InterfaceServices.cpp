#include "engine/ui/InterfaceServices.h"

#include "engine/core/Runtime.h"

namespace pt {

InterfaceServices::~InterfaceServices() {
  Uninstall();
}

void InterfaceServices::Install(Runtime& runtime) {
  Uninstall();
  runtime_ = &runtime;
  runtime.SetService<InputSystem>(&input);
  runtime.SetService<Screen>(&screen);
  runtime.SetService<GuiRecorder>(&gui);
  inputHook_ = runtime.AddHook(Runtime::Phase::Input, [this] { input.Update(); });
  drawHook_ = runtime.AddHook(Runtime::Phase::Draw, [this] { gui.Clear(); });
}

void InterfaceServices::Uninstall() {
  if (!runtime_) return;
  runtime_->RemoveHook(inputHook_);
  runtime_->RemoveHook(drawHook_);
  // Components still alive (the scene goes with the runtime) must not reach these any more.
  runtime_->SetService<InputSystem>(nullptr);
  runtime_->SetService<Screen>(nullptr);
  runtime_->SetService<GuiRecorder>(nullptr);
  runtime_ = nullptr;
}

}  // namespace pt
