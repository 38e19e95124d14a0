#include "game/setup/GameSetup.h"

#include "game/events/PlayEvents.h"
#include "game/game_state/GameManager.h"
#include "game/handcuffs/HandcuffPositionHandler.h"

namespace pt {

void InstallGame(Runtime& runtime) {
  (void)runtime;
  PlayEvents::Install(runtime);
  GameManager::ResetStatics();
  HandcuffPositionHandler::handcuffCount = 0;
}

}  // namespace pt
