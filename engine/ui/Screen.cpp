/*
 * Looks up the runtime's screen and falls back to a shared default, so callers get a size even
 * before one is installed.
 */
#include "engine/ui/Screen.h"

#include "engine/core/Component.h"
#include "engine/core/Runtime.h"

namespace pt {
namespace {
// Lives as long as the program, so returned references stay valid.
const Screen kDefaultScreen;
}

const Screen& ScreenOf(const Runtime& runtime) {
  const Screen* s = runtime.Find<Screen>();
  return s ? *s : kDefaultScreen;
}

const Screen& ScreenOf(const Component& component) {
  // A template's components have no runtime yet.
  const Scene* scene = component.GetScene();
  return scene ? ScreenOf(scene->GetRuntime()) : kDefaultScreen;
}

}  // namespace pt
