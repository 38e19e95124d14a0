/*
 * Shows the verdict emoji and, for an innocent only, plays the angry sound and schedules the
 * closing. DoEmoji starts it all and reads isCriminal at that moment, so guilt must be set before
 * the call.
 */
#include "game/criminals/EmojiHandler.h"

#include <nlohmann/json.hpp>

#include "engine/core/SceneObject.h"

namespace pt {

void EmojiHandler::Reflect(TypeBuilder<EmojiHandler>& t) {
  t.Field("isCriminal", &EmojiHandler::isCriminal)
      .Field("emojiObject", &EmojiHandler::emojiObject)
      .Field("audioSouce", &EmojiHandler::audioSouce)
      .Field("angrySound", &EmojiHandler::angrySound)
      .Method("DoEmoji", &EmojiHandler::DoEmoji)
      .Method("CloseEmoji", &EmojiHandler::CloseEmoji);
}

void EmojiHandler::OnCreate() {
  audioSouce = Ref<AudioSource>(GetComponent<AudioSource>());
}

void EmojiHandler::DoEmoji() {
  if (emojiObject) emojiObject->SetActive(true);
  if (isCriminal) return;
  if (audioSouce) audioSouce->PlayOneShot(angrySound);
  // The delayed call goes by name, so the string must match the one registered in Reflect.
  Invoke("CloseEmoji", kCloseDelay);
}

void EmojiHandler::CloseEmoji() {
  if (emojiObject) emojiObject->SetActive(false);
}

}  // namespace pt
