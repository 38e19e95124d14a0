#include "game/hud/SettingsButton.h"

#include "engine/core/Runtime.h"
#include "game/publisher/PublisherServices.h"

namespace pt {

void SettingsButton::OnPress() {
  if (auto* publisher = PublisherServices::Of(GetRuntime())) publisher->GetSettingsPopup().Show();
}

}  // namespace pt
