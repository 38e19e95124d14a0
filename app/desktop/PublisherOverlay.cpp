/*
 * Draws the publisher's advert card and settings popup, and turns presses on them into calls back
 * to the publisher. Build must run each frame before input is handled: it records the button
 * rectangles that At later tests. Card and switch state stays in the publisher and its popup, so a
 * change made in PointerUp shows at the next Build. The overlay itself keeps only the last layout
 * and the button being pressed.
 */
#include "app/desktop/PublisherOverlay.h"

#include <cmath>
#include <string>

#include "game/publisher/PublisherServices.h"

namespace pt {
namespace {

constexpr Color kDim = {0.05f, 0.07f, 0.12f, 0.6f};
// Also the colour of the countdown, the close cross, the switch knobs and the Close label.
constexpr Color kCard = {1, 1, 1, 1};
constexpr Color kInk = {0.13f, 0.15f, 0.2f, 1};
constexpr Color kSoftInk = {0.4f, 0.43f, 0.5f, 1};
constexpr Color kAccent = {0.2f, 0.55f, 0.95f, 1};
constexpr Color kOn = {0.3f, 0.78f, 0.4f, 1};
constexpr Color kOff = {0.75f, 0.77f, 0.8f, 1};

UiRect Centered(Vec2 c, Vec2 size) {
  return {c - size * 0.5f, c + size * 0.5f};
}

std::string WholeSeconds(float s) {
  // Rounds up, so 2.1 seconds reads 3 and 0.2 still reads 1; a negative time reads 0.
  return std::to_string(int(std::ceil(std::max(s, 0.0f))));
}

}  // namespace

bool PublisherOverlay::IsModal() const {
  return publisher_.Card().has_value() || publisher_.GetSettingsPopup().IsVisible();
}

void PublisherOverlay::Build(UiBatch& batch, int width, int height) {
  // Cleared first, so a button that isn't laid out this frame can't keep its old rectangle.
  closeCard_ = sound_ = vibration_ = closePopup_ = {};
  // Layout sizes are in units of a 540 x 960 screen, fitted by the tighter side: 1080 x 1200 gives
  // min(2, 1.25) = 1.25.
  float unit = std::min(width / 540.0f, height / 960.0f);
  if (publisher_.GetSettingsPopup().IsVisible()) BuildPopup(batch, width, height, unit);
  // An advert goes over everything, the popup included.
  if (publisher_.Card()) BuildCard(batch, width, height, unit);
}

void PublisherOverlay::BuildCard(UiBatch& batch, int width, int height, float unit) {
  // Dereferences the optional card, so Build calls this only when there is one.
  const AdvertCard& card = *publisher_.Card();
  const SdfAtlas& atlas = batch.Atlas();
  Vec2 centre{width * 0.5f, height * 0.5f};
  batch.Rect({{0, 0}, {float(width), float(height)}}, kDim);
  if (card.notice) {
    UiRect banner = Centered(centre, Vec2{460, 120} * unit);
    batch.RoundedRect(banner, kCard, 28 * unit);
    batch.Text(banner, "An advert starts in " + WholeSeconds(card.secondsLeft), 30 * unit,
               TextAlignment::MiddleCenter, kInk);
    // The notice has no close button; closeCard_ stays as Build cleared it.
    return;
  }
  UiRect panel = Centered(centre, Vec2{440, 440} * unit);
  batch.RoundedRect(panel, kCard, 28 * unit);
  bool rewarded = card.kind == AdvertKind::Rewarded;
  // Screen y runs upwards, so offsets from max.y measure down from the panel's top.
  UiRect title{{panel.min.x, panel.max.y - 110 * unit}, {panel.max.x, panel.max.y - 40 * unit}};
  batch.Text(title, rewarded ? "Rewarded advert" : "Advertisement", 34 * unit,
             TextAlignment::MiddleCenter, kInk);
  UiRect badge = Centered(panel.Center(), Vec2{150, 150} * unit);
  batch.Rect(badge, kAccent, atlas.Sprite("circle"));
  std::string middle = card.secondsLeft > 0 ? WholeSeconds(card.secondsLeft) : "OK";
  batch.Text(badge, middle, 64 * unit, TextAlignment::MiddleCenter, kCard);
  const char* note = rewarded
                         ? (card.rewardEarned ? "Reward earned!" : "Watch to the end for a reward")
                         : "The game goes on when it closes";
  UiRect footer{{panel.min.x + 20 * unit, panel.min.y + 30 * unit},
                {panel.max.x - 20 * unit, panel.min.y + 100 * unit}};
  batch.Text(footer, note, 22 * unit, TextAlignment::MiddleCenter, kSoftInk);
  if (card.canClose) {
    // Centred 44 units in from the top right corner and 64 wide, so it spans 12 to 76 units from
    // each edge. Set only when closing is allowed, which is what keeps an earlier press from
    // acting.
    closeCard_ = Centered(panel.max - Vec2{44, 44} * unit, Vec2{64, 64} * unit);
    batch.Rect(closeCard_, kInk, atlas.Sprite("circle"));
    batch.Text(closeCard_, "×", 44 * unit, TextAlignment::MiddleCenter, kCard);
  }
}

// Draws only; the touch area is the whole row, label included, as recorded by BuildPopup.
void PublisherOverlay::Switch(UiBatch& batch, UiRect row, const char* label, bool on, float unit) {
  const SdfAtlas& atlas = batch.Atlas();
  batch.Text(row, label, 30 * unit, TextAlignment::MiddleLeft, kInk);
  UiRect pill{{row.max.x - 110 * unit, row.Center().y - 28 * unit},
              {row.max.x, row.Center().y + 28 * unit}};
  batch.RoundedRect(pill, on ? kOn : kOff, 28 * unit);
  // The knob sits one corner radius from the pill's end, so its 46-unit circle leaves a 5-unit
  // margin inside the 56-unit height.
  float knobX = on ? pill.max.x - 28 * unit : pill.min.x + 28 * unit;
  batch.Rect(Centered({knobX, pill.Center().y}, Vec2{46, 46} * unit), kCard,
             atlas.Sprite("circle"));
}

void PublisherOverlay::BuildPopup(UiBatch& batch, int width, int height, float unit) {
  SettingsPopup& popup = publisher_.GetSettingsPopup();
  batch.Rect({{0, 0}, {float(width), float(height)}}, kDim);
  UiRect panel = Centered({width * 0.5f, height * 0.5f}, Vec2{440, 420} * unit);
  batch.RoundedRect(panel, kCard, 28 * unit);
  UiRect title{{panel.min.x, panel.max.y - 100 * unit}, {panel.max.x, panel.max.y - 30 * unit}};
  batch.Text(title, "Settings", 38 * unit, TextAlignment::MiddleCenter, kInk);
  float left = panel.min.x + 40 * unit, right = panel.max.x - 40 * unit;
  // The rows are 80 units high with a 10-unit gap, so one press can't fall on both switches.
  sound_ = {{left, panel.max.y - 200 * unit}, {right, panel.max.y - 120 * unit}};
  vibration_ = {{left, panel.max.y - 290 * unit}, {right, panel.max.y - 210 * unit}};
  Switch(batch, sound_, "Sound", popup.SoundOn(), unit);
  Switch(batch, vibration_, "Vibration", popup.VibrationOn(), unit);
  closePopup_ = Centered({panel.Center().x, panel.min.y + 60 * unit}, Vec2{220, 72} * unit);
  batch.RoundedRect(closePopup_, kAccent, 36 * unit);
  batch.Text(closePopup_, "Close", 30 * unit, TextAlignment::MiddleCenter, kCard);
}

PublisherOverlay::Button PublisherOverlay::At(Vec2 p) const {
  // Tested first because the card is drawn on top of the popup.
  if (closeCard_.Contains(p)) return Button::CloseCard;
  if (publisher_.Card()) return Button::None;  // the card covers the popup's buttons
  if (sound_.Contains(p)) return Button::Sound;
  if (vibration_.Contains(p)) return Button::Vibration;
  if (closePopup_.Contains(p)) return Button::ClosePopup;
  return Button::None;
}

void PublisherOverlay::PointerDown(Vec2 p) {
  pressed_ = At(p);
}

void PublisherOverlay::PointerUp(Vec2 p) {
  // Tested against the current layout: if a card appeared after the press went down on a popup
  // button, the release finds a different button and does nothing.
  Button b = At(p);
  Button was = pressed_;
  // Forgotten before the comparison, so a release elsewhere cancels the press as well. Sliding off
  // and back before release still counts.
  pressed_ = Button::None;
  if (b != was) return;
  SettingsPopup& popup = publisher_.GetSettingsPopup();
  switch (b) {
    case Button::CloseCard:
      publisher_.PressClose();
      break;
    case Button::Sound:
      popup.SetSoundOn(!popup.SoundOn());
      break;
    case Button::Vibration:
      popup.SetVibrationOn(!popup.VibrationOn());
      break;
    case Button::ClosePopup:
      popup.Close();
      break;
    case Button::None:
      break;
  }
}

}  // namespace pt
