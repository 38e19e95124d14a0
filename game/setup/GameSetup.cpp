#include "game/setup/GameSetup.h"

#include "game/game_state/GameManager.h"
#include "game/handcuffs/HandcuffPositionHandler.h"
#include "game/setup/GameContentRules.h"
#include "game/setup/GameSounds.h"

namespace pt {

void InstallGame(Runtime& runtime) {
  InstallGameContentRules(runtime);
  InstallGameSounds(runtime);
  GameManager::ResetStatics();
  HandcuffPositionHandler::handcuffCount = 0;
}

}  // namespace pt
