/*
 * Keeps one chosen entry until the active scene has a WaitAndStart, then passes it on from a hook
 * in the input phase. Choose loads the loader scene if the active one has no WaitAndStart, and a
 * second choice made before the handover replaces the first.
 */
#include "app/TestMenu.h"

#include "engine/core/Scene.h"
#include "game/state/WaitAndStart.h"

namespace pt {

TestMenu::TestMenu(Runtime& runtime) : runtime_(runtime) {
  hook_ = runtime_.AddHook(Runtime::Phase::Input, [this] { BeforeFrame(); });
}

// The hook's lambda holds this, so it must go before the object does.
TestMenu::~TestMenu() {
  runtime_.RemoveHook(hook_);
}

const char* TestMenu::Label(int i) {
  static const char* const kLabels[kEntries] = {
      "0  first map",  "1  first map: long tutorial", "2  first map: rewarded", "3  second map",
      "4  judge test", "5  handcuff and rope test",   "6  first map: more ads", "7  arrest test",
  };
  return i >= 0 && i < kEntries ? kLabels[i] : "";
}

void TestMenu::Choose(int i) {
  if (i < 0 || i >= kEntries) return;
  pending_ = i;
  Scene* scene = runtime_.ActiveScene();
  if (!scene || !scene->FindFirst<WaitAndStart>()) runtime_.LoadScene(kLoader);
}

void TestMenu::BeforeFrame() {
  if (pending_ < 0) return;
  Scene* scene = runtime_.ActiveScene();
  WaitAndStart* loader = scene ? scene->FindFirst<WaitAndStart>() : nullptr;
  if (!loader) return;
  loader->TestScenes(pending_);
  pending_ = -1;
}

}  // namespace pt
