#pragma once
// A person's guilt and the verdict emoji the trial shows: a criminal's stays up, an innocent's
// goes with an angry grunt and closes after 3 s.

#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"

namespace pt {

class EmojiHandler : public Component {
  PT_COMPONENT(EmojiHandler)
 public:
  bool isCriminal = true;  // the person's guilt
  Ref<SceneObject> emojiObject;
  Ref<AudioSource> audioSouce;
  const AudioClip* angrySound = nullptr;

  void DoEmoji();
  void CloseEmoji();
  static void Reflect(TypeBuilder<EmojiHandler>& t);
  static constexpr float kCloseDelay = 3;

 protected:
  void OnCreate() override;
};

}  // namespace pt
