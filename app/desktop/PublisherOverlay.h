#pragma once
// The publisher's screens over the game: the advert card (its notice, countdown and close
// button) and the settings popup (sound and vibration switches, close). While either is up it
// takes every press, as a phone's advert or dialog would.

#include "app/desktop/UiBatch.h"

namespace pt {

class PublisherServices;

class PublisherOverlay {
 public:
  explicit PublisherOverlay(PublisherServices& publisher) : publisher_(publisher) {}

  // Whether presses go to the overlay instead of the game.
  bool IsModal() const;
  // Lays out and records this frame's overlay for a screen of width x height pixels.
  void Build(UiBatch& batch, int width, int height);
  // The pointer, screen pixels from the bottom left: a button acts when the press that went
  // down on it comes up on it.
  void PointerDown(Vec2 p);
  void PointerUp(Vec2 p);

  // The buttons as last laid out, screen pixels (empty while not shown): tests and tools.
  UiRect CloseCardButton() const { return closeCard_; }
  UiRect SoundSwitch() const { return sound_; }
  UiRect VibrationSwitch() const { return vibration_; }
  UiRect ClosePopupButton() const { return closePopup_; }

 private:
  enum class Button { None, CloseCard, Sound, Vibration, ClosePopup };
  Button At(Vec2 p) const;
  void BuildCard(UiBatch& batch, int width, int height, float unit);
  void BuildPopup(UiBatch& batch, int width, int height, float unit);
  void Switch(UiBatch& batch, UiRect row, const char* label, bool on, float unit);

  PublisherServices& publisher_;
  Button pressed_ = Button::None;
  UiRect closeCard_, sound_, vibration_, closePopup_;  // as last laid out; empty when hidden
};

}  // namespace pt
