#pragma once
// Every engine service of one runtime, made in one place right after the runtime: the engine's
// component types, the input system (the frame's input steps), the screen, the immediate-mode
// record, the sound output, the content rules and clip recipes that other layers fill in, the
// module settings that the project file fills in (physics, navigation), the loaders of materials,
// animation graphs and sound clips, and the services every scene gets (physics, navigation,
// interface, animation, effects). The program and every test call this first.

namespace pt {

class Runtime;

void InstallEngine(Runtime& runtime);

}  // namespace pt
