/*
 * Prepares a new runtime for the game and puts the game's static state back to its starting
 * values. InstallGame is the one entry point: it installs the play events, the content rules, the
 * sound recipes and the component types into the runtime it is given, then clears the statics.
 * Those statics belong to the process and not to the runtime, so they need the explicit reset. The
 * engine's own install has to come first, and the game's content has to be loaded afterwards,
 * since it relies on these rules, sounds and types.
 */
#include "game/setup/GameSetup.h"

#include "engine/core/Runtime.h"
#include "game/animators/HirelingAnimatorController.h"
#include "game/behaviours/Rotate.h"
#include "game/behaviours/WaitAndDestroy.h"
#include "game/camera/Arrow.h"
#include "game/camera/CameraFollow.h"
#include "game/camera/EventZoomHandler.h"
#include "game/camera/RoofHeightHandler.h"
#include "game/criminals/BonusCriminalPatrol.h"
#include "game/criminals/BonusCriminalSpawner.h"
#include "game/criminals/Chain.h"
#include "game/criminals/ChainEnemy.h"
#include "game/criminals/CriminalArrestHandler.h"
#include "game/criminals/EmojiHandler.h"
#include "game/criminals/EnemyAnimatorHandler.h"
#include "game/criminals/EnemyMovement.h"
#include "game/criminals/Patrol.h"
#include "game/criminals/Rope.h"
#include "game/criminals/Weight.h"
#include "game/economy/AreaPop.h"
#include "game/economy/HandcuffUpgradeTrigger.h"
#include "game/economy/HireTrigger.h"
#include "game/economy/HirelingCapacityUpgradeTrigger.h"
#include "game/economy/HirelingSpeedUpgradeTrigger.h"
#include "game/economy/ShopButtonsHandler.h"
#include "game/economy/ShopUIActivater.h"
#include "game/economy/SpeedUpUpgradeTrigger.h"
#include "game/economy/UpgradeTrigger.h"
#include "game/economy/ZoomManager.h"
#include "game/events/PlayEvents.h"
#include "game/handcuffs/Handcuff.h"
#include "game/handcuffs/HandcuffMovementHandler.h"
#include "game/handcuffs/HandcuffPositionHandler.h"
#include "game/hirelings/HirelingMovement.h"
#include "game/hud/EmojiPositioner.h"
#include "game/hud/FPSDisplayer.h"
#include "game/hud/LevelLabel.h"
#include "game/hud/SettingsButton.h"
#include "game/hud/ShowWhileText.h"
#include "game/justice/Judge.h"
#include "game/justice/JudgeAnimatorController.h"
#include "game/justice/LineupCriminals.h"
#include "game/money/Money.h"
#include "game/money/MoneyManager.h"
#include "game/player/CustomStick.h"
#include "game/player/JoystickPositioner.h"
#include "game/player/PlayerAnimatorController.h"
#include "game/player/PlayerController.h"
#include "game/setup/GameContentRules.h"
#include "game/setup/GameSounds.h"
#include "game/state/GameManager.h"
#include "game/state/WaitAndStart.h"
#include "game/world/CrimeSceneRespawner.h"
#include "game/world/EmergencyCallTrigger.h"
#include "game/world/EmergencyVictimAnimatorHandler.h"
#include "game/world/MapForwarder.h"
#include "game/world/MapGate.h"
#include "game/world/NewMapSpawner.h"
#include "game/world/Spawner.h"
#include "game/world/VictimAnimatorHandler.h"
#include "game/world/VictimSuccesVFXTrigger.h"

namespace pt {

namespace {

// The game's component types that its content names, bases included.
void AddGameTypes(TypeRegistry& types) {
  // state
  types.Add<GameManager>();
  // A component class that content names needs a line in this list, and so does a base class that
  // content refers to. The groups are for the reader: each call registers one type by itself.
  types.Add<WaitAndStart>();
  // behaviours
  types.Add<Rotate>();
  types.Add<WaitAndDestroy>();
  // hud
  types.Add<EmojiPositioner>();
  types.Add<FPSDisplayer>();
  types.Add<LevelLabel>();
  types.Add<ShowWhileText>();
  types.Add<SettingsButton>();
  // animators
  types.Add<HirelingAnimatorController>();
  // the officer
  types.Add<CustomStick>();
  types.Add<JoystickPositioner>();
  types.Add<PlayerAnimatorController>();
  types.Add<PlayerController>();
  // camera
  types.Add<Arrow>();
  types.Add<CameraFollow>();
  types.Add<EventZoomHandler>();
  types.Add<RoofHeightHandler>();
  // money
  types.Add<Money>();
  types.Add<MoneyManager>();
  // handcuffs
  types.Add<Handcuff>();
  types.Add<HandcuffMovementHandler>();
  types.Add<HandcuffPositionHandler>();
  // criminals
  types.Add<BonusCriminalPatrol>();
  types.Add<BonusCriminalSpawner>();
  types.Add<Chain>();
  types.Add<ChainEnemy>();
  types.Add<CriminalArrestHandler>();
  types.Add<EmojiHandler>();
  types.Add<EnemyAnimatorHandler>();
  types.Add<EnemyMovement>();
  types.Add<Patrol>();
  types.Add<Rope>();
  types.Add<Weight>();
  // justice
  types.Add<Judge>();
  types.Add<JudgeAnimatorController>();
  types.Add<LineupCriminals>();
  // hirelings
  types.Add<HirelingMovement>();
  // economy
  types.Add<AreaPop>();
  types.Add<HandcuffUpgradeTrigger>();
  types.Add<HireTrigger>();
  types.Add<HirelingCapacityUpgradeTrigger>();
  types.Add<HirelingSpeedUpgradeTrigger>();
  types.Add<ShopButtonsHandler>();
  types.Add<ShopUIActivater>();
  types.Add<SpeedUpUpgradeTrigger>();
  types.Add<UpgradeTrigger>();
  types.Add<ZoomManager>();
  // the world
  types.Add<CrimeSceneRespawner>();
  types.Add<EmergencyCallTrigger>();
  types.Add<EmergencyVictimAnimatorHandler>();
  types.Add<MapForwarder>();
  types.Add<MapGate>();
  types.Add<NewMapSpawner>();
  types.Add<Spawner>();
  types.Add<VictimAnimatorHandler>();
  types.Add<VictimSuccesVFXTrigger>();
}

}  // namespace

// Scene loads do not pass through here, so what is reset below otherwise lives on from one scene
// to the next.
void InstallGame(Runtime& runtime) {
  PlayEvents::Install(runtime);
  // Adds two checks, each returning an empty string when it has no complaint. One reports an
  // officer or hireling with two or more solid colliders. The other reports a judge's queue
  // without children: a childless "Queue7" is reported, while "Queue" alone or "QueueA" is passed
  // over because digits must follow the prefix.
  InstallGameContentRules(runtime);
  // Registers the recipes by name, so it has to precede content that names one of these clips.
  InstallGameSounds(runtime);
  AddGameTypes(runtime.Types());
  // Without this a second runtime in the same process would begin with the first one's flags and
  // income level. A leftover isGameStarted would also let a resume report a start of play before
  // any GameManager had started.
  GameManager::ResetStatics();
  // This counter lives outside GameManager, so ResetStatics does not reach it. A new static that
  // must start afresh with the runtime needs its reset here or in ResetStatics.
  HandcuffPositionHandler::handcuffCount = 0;
}

}  // namespace pt
