#pragma once
// The test world of the game's own tests: the engine and the game installed on its runtime,
// so the game's static fields start afresh with every world.

#include "game/setup/GameSetup.h"
#include "tests/support/World.h"

namespace pt::test {

class GameWorld : public World {
 public:
  GameWorld() : World(InstallGame) {}
};

}  // namespace pt::test
