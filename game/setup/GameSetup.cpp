#include "game/setup/GameSetup.h"

#include "game/events/PlayEvents.h"
#include "game/handcuffs/HandcuffPositionHandler.h"
#include "game/state/GameManager.h"

namespace pt {

void InstallGame(Runtime& runtime) {
  (void)runtime;
  PlayEvents::Install(runtime);
  GameManager::ResetStatics();
  HandcuffPositionHandler::handcuffCount = 0;
}

}  // namespace pt
