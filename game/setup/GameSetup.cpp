#include "game/setup/GameSetup.h"

#include "game/events/PlayEvents.h"
#include "game/handcuffs/HandcuffPositionHandler.h"
#include "game/setup/GameContentRules.h"
#include "game/setup/GameSounds.h"
#include "game/state/GameManager.h"

namespace pt {

void InstallGame(Runtime& runtime) {
  PlayEvents::Install(runtime);
  InstallGameContentRules(runtime);
  InstallGameSounds(runtime);
  GameManager::ResetStatics();
  HandcuffPositionHandler::handcuffCount = 0;
}

}  // namespace pt
