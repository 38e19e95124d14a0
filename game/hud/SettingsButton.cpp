/*
 * Looks the publisher up on each press, so a press in a runtime without one does nothing.
 */
#include "game/hud/SettingsButton.h"

#include <nlohmann/json.hpp>

#include "engine/core/Runtime.h"
#include "game/publisher/PublisherServices.h"

namespace pt {

void SettingsButton::Reflect(TypeBuilder<SettingsButton>& t) {
  t.Method("OnPress", &SettingsButton::OnPress);
}

void SettingsButton::OnPress() {
  if (auto* publisher = PublisherServices::Of(GetRuntime())) publisher->GetSettingsPopup().Show();
}

}  // namespace pt
