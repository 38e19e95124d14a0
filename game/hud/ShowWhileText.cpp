/*
 * Polls the watched label every tick and switches the graphics on this same object, not those on
 * its children; a missing label counts as empty.
 */
#include "game/hud/ShowWhileText.h"

#include <nlohmann/json.hpp>

#include "engine/core/SceneObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"

namespace pt {

void ShowWhileText::Reflect(TypeBuilder<ShowWhileText>& t) {
  t.Field("watched", &ShowWhileText::watched);
}

void ShowWhileText::OnStart() {
  // Applied at start too, so the graphics match the label before the first tick.
  OnTick();
}

void ShowWhileText::OnTick() {
  bool show = watched && !watched->text.empty();
  for (const auto& c : Object().Components())
    if (c->Type().IsA(Graphic::StaticType()) && c->Enabled() != show) c->SetEnabled(show);
}

}  // namespace pt
