// The node program has no window: these stand in for the window front end's two entry points
// that main.cpp calls. Defined in the program itself, they leave the front end's library (and
// with it SDL, WebGL and Dear ImGui) out of the link, so node compiles a third less code.
#include <cstdio>
#include <cstdlib>

#include "app/Game.h"
#include "app/desktop/DesktopApp.h"

namespace pt {

// Called before the game starts, so nothing is loaded or written before the refusal.
void InstallDesktop(Runtime&) {
  std::fputs("patrol-town: the node program plays headless only (add --headless)\n", stderr);
  std::exit(2);
}

int RunDesktop(Game&) {
  return 2;
}

}  // namespace pt
