#pragma once
// The scene-wide game state of a gameplay scene: publishes the flags other components read as
// static fields, sets the frame-rate policy, reports the start and end of play, and listens to
// the development restart key.

#include "engine/core/Component.h"
#include "engine/input/InputAction.h"

namespace pt {

class GameManager : public Component {
  PT_COMPONENT(GameManager)
 public:
  // Process-wide; they keep their values across scene loads, and start afresh with a runtime
  // (ResetStatics, from the game's install).
  static inline bool isHandcuffsOn = false;  // an officer's arrest spends a handcuff
  static inline bool costumeChange = false;  // prison clothes at the arrest (else at conviction)
  static inline bool safeVibrateOn = false;  // the device vibration in place of the 50 ms pulse
  static inline bool hapticsSupported = false;
  static inline int moneyLevel = 0;  // the income level; scales coin value

  bool hancuffOn = false;
  InputAction restartKey;  // the development restart; bound in content
  bool isCostumeChange = false;
  Template ropeClone;           // fitted to a released innocent
  Template handcuffGameObject;  // spawned when a handcuff is bought or given back

  // The restart callback: wipes most progress and goes back to the loader.
  void Restart();

  static void Reflect(TypeBuilder<GameManager>& t);
  static void ResetStatics();
  static constexpr const char* kSafeVibrateModel = "OnePlus ONEPLUS A6000";

 protected:
  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnStart() override;
  void OnPause() override;
  void OnResume() override;
  void OnQuit() override;

 private:
  static inline bool isGameStarted = false;
  bool isGameFinished = false;
};

}  // namespace pt
