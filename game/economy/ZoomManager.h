#pragma once
// Shows the map's progression: when the balance first reaches an area's threshold the camera
// flies to that area and reveals it (its spot), and the count of areas shown is stored under
// "ZoomState", so a later launch shows them at once without a flight.

#include <vector>

#include "engine/core/Component.h"
#include "game/camera/CameraFollow.h"
#include "game/money/MoneyManager.h"

namespace pt {

class ZoomManager : public Component {
  PT_COMPONENT(ZoomManager)
 public:
  Ref<CameraFollow> cameraFollow;               // found on creation
  Ref<MoneyManager> moneyManager;               // found on creation; its balance is watched
  bool isAreaZoomActive = true;                 // the whole mechanism is on
  std::vector<float> timers;                    // flight seconds: fly-in, hold, fly-back
  int currentState = 0;                         // areas already shown; from "ZoomState"
  std::vector<int> requiredMoneyAmounts;        // each area's threshold, ascending
  std::vector<Ref<SceneObject>> zoomableAreas;  // where the camera flies for each area
  std::vector<Ref<SceneObject>> areasToUnlock;  // what each area's flight reveals

  // Starts the flight to area areaCode on the camera.
  void ZoomToPurchasableArea(int areaCode);

  static void Reflect(TypeBuilder<ZoomManager>& t);

 protected:
  void OnCreate() override;
  void OnStart() override;
  void OnTick() override;
};

}  // namespace pt
