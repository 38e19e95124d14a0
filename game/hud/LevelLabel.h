#pragma once
// The word on an upgrade pad with the level its purchase brings: "SPEED LV 3". It reads the
// stored level under key, so a purchase anywhere (the pad, the shop) shows at once.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace pt {

class Text;

class LevelLabel : public Component {
  PT_COMPONENT(LevelLabel)
 public:
  std::string key;   // the store key of the level
  std::string word;  // what the pad sells
  int shown = -1;    // the level the text was last written for
  static void Reflect(TypeBuilder<LevelLabel>& t);

  // The text for a stored level: the word and the next level.
  static std::string Caption(const std::string& word, int level);

 protected:
  void OnStart() override;
  void OnTick() override;

 private:
  void Refresh();
  Ref<Text> text_;
};

}  // namespace pt
