#pragma once
// The game's share of a new runtime, called once right after the engine's install: the game's
// component types, and the scene-wide static fields start afresh here (and nowhere else: a
// scene load keeps them).

namespace pt {

class Runtime;

void InstallGame(Runtime& runtime);

}  // namespace pt
