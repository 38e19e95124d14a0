#include "game/hud/LevelLabel.h"

#include <nlohmann/json.hpp>

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/store/ProgressStore.h"
#include "engine/ui/Text.h"
#include "game/state/StoredCount.h"

namespace pt {

void LevelLabel::Reflect(TypeBuilder<LevelLabel>& t) {
  t.Field("key", &LevelLabel::key)
      .Field("word", &LevelLabel::word)
      .Field("shown", &LevelLabel::shown);
}

std::string LevelLabel::Caption(const std::string& word, int level) {
  return word + " LV " + std::to_string(level + 1);
}

void LevelLabel::OnStart() {
  text_ = Object().GetComponent<Text>();
  Refresh();
}

void LevelLabel::OnTick() {
  Refresh();
}

void LevelLabel::Refresh() {
  ProgressStore* store = GetRuntime().Find<ProgressStore>();
  // Read as the spot reads it: a level at the top stops one below, so its next one still counts.
  int level = key.empty() ? 0 : StoredCount(store, key, false);
  if (level == shown || !text_) return;
  shown = level;
  text_->text = Caption(word, level);
}

}  // namespace pt
