#pragma once
// The test world of the game's own tests: the engine and the game installed on its runtime,
// so the game's static fields start afresh with every world.

#include <vector>

#include "game/events/PlayEvents.h"
#include "game/setup/GameSetup.h"
#include "tests/support/World.h"

namespace pt::test {

class GameWorld : public World {
 public:
  GameWorld() : World(InstallGame) {}
  // The record's events from cursor on, moving it past them: what a reader sees after a frame.
  std::vector<PlayEvent> Recorded(long long& cursor) {
    std::vector<PlayEvent> out;
    PlayEvents::Of(runtime)->ReadOn(cursor, [&](const PlayEvent& e) { out.push_back(e); });
    return out;
  }
};

}  // namespace pt::test
