/*
 * Turns changes in the game into short sounds and two screen animations: a coin arcing to the
 * money counter and a "+N" rising in the world view. Observe does the changing: it ages running
 * animations, compares the scene with what the previous call stored, and reads the play events it
 * hasn't read yet. Build only draws the stored slots, so it shows what the last Observe left. A
 * slot in flights_ or amounts_ is free while its t is negative; when none is free, that animation
 * is dropped.
 */
#include "app/desktop/RewardFeedback.h"

#include <algorithm>
#include <cstdio>

#include "app/desktop/ScreenPoint.h"
#include "app/desktop/SdfAtlas.h"
#include "app/desktop/UiBatch.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioOutput.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "game/economy/HandcuffUpgradeTrigger.h"
#include "game/economy/HireTrigger.h"
#include "game/economy/HirelingCapacityUpgradeTrigger.h"
#include "game/economy/HirelingSpeedUpgradeTrigger.h"
#include "game/economy/SpeedUpUpgradeTrigger.h"
#include "game/economy/UpgradeTrigger.h"
#include "game/events/PlayEvents.h"
#include "game/money/MoneyManager.h"
#include "game/setup/GameSounds.h"
#include "game/world/EmergencyCallTrigger.h"
#include "game/world/EmergencyVictimAnimatorHandler.h"
#include "game/world/VictimAnimatorHandler.h"

namespace pt {
namespace {

constexpr Color kCoin = {1.0f, 0.82f, 0.25f, 1};
constexpr Color kCoinRim = {0.85f, 0.55f, 0.05f, 1};
constexpr Color kShade = {0.1f, 0.08f, 0.02f, 0.6f};
constexpr float kCoinPoints = 34;
constexpr float kHeadHeight = 2.2f;  // world units above the officer's feet the "+N" starts at
constexpr float kLaneWidth = 96;     // points between amounts rising side by side

// How many pads of one kind of spot the officer is holding.
template <class Spot>
int Held(const Scene& scene) {
  // Found again only when a spot joins or leaves the scene: no walk in a steady frame.
  static FoundComponents<Spot> found;
  int n = 0;
  // The comparison adds 0 or 1. Each Spot type has its own static finder, because the template is
  // instantiated per type.
  for (const Spot* s : found.In(scene)) n += s->currentTimer > 0 && s->Object().ActiveInHierarchy();
  return n;
}

float EaseInOut(float t) {
  // Clamping first keeps the cubic within 0..1; for example 0.25 gives 0.0625 * 2.5, about 0.156.
  t = Clamp01(t);
  return t * t * (3 - 2 * t);
}

}  // namespace

RewardFeedback::RewardFeedback()
    : coin_(GameSound("Coin")),
      purchase_(GameSound("Purchase")),
      cheer_(GameSound("Cheer")),
      fill_(GameSound("Fill")),
      reveal_(GameSound("Reveal")),
      knock_(GameSound("Knock")),
      alarm_(GameSound("Alarm")),
      tap_(GameSound("Tap")) {}
RewardFeedback::~RewardFeedback() = default;

void RewardFeedback::Observe(const Scene& scene, const ViewSetup& view, int width, int height,
                             float dt, AudioOutput* output) {
  // Ageing comes before anything new starts, so a fresh coin or amount is first drawn at t = 0.
  // The t >= 0 test keeps free slots from counting up into live ones.
  for (Flight& f : flights_)
    if (f.t >= 0 && (f.t += dt) > kFlightSeconds) f.t = -1;
  for (Amount& a : amounts_)
    if (a.t >= 0 && (a.t += dt) > kRiseSeconds) a.t = -1;

  const PlayEvents* record = PlayEvents::Of(scene.GetRuntime());
  if (scene.GetRuntime().SceneLoadCount() != sceneLoads_) {
    // A new scene: its opening balance is where we start, not a reward.
    sceneLoads_ = scene.GetRuntime().SceneLoadCount();
    // Skips events already recorded, so they neither play cues nor count as income.
    if (record) read_ = record->Next();
    for (Flight& f : flights_) f.t = -1;
    for (Amount& a : amounts_) a.t = -1;
    // Taking the current counts as the baseline keeps victims already celebrating, or a pad
    // already held, from sounding on the next call.
    cheering_ = Cheering(scene);
    filling_ = Filling(scene);
    return;
  }
  int cheering = Cheering(scene);
  // Only a rise sounds: going from 1 to 2 cheers again, staying at 2 is silent.
  if (cheering > cheering_ && output) output->Play(cheer_.get(), 1, "feedback");
  cheering_ = cheering;
  // A button going down under the pointer clicks.
  const UiSystem* ui = scene.FindService<UiSystem>();
  const SceneObject* pressed = ui ? ui->PressTarget() : nullptr;
  // Comparing with the last target makes a held button click once, not every frame.
  if (pressed && pressed != pressed_ && pressed->GetComponent<Button>() && output)
    output->Play(tap_.get(), 0.7f, "feedback");
  pressed_ = pressed;
  int filling = Filling(scene);
  if (filling > filling_ && output) output->Play(fill_.get(), 0.6f, "feedback");
  filling_ = filling;
  // Coins land on the counter's icon where it has one.
  static FoundTagged labels("MoneyText"), officers("Player");
  // Without a label or a RectTransform, counter_ keeps its last position.
  if (const SceneObject* label = labels.FirstActive(scene)) {
    const SceneObject* icon = label->FindChild("CoinIcon");
    if (const auto* rt = (icon ? icon : label)->GetComponent<RectTransform>())
      counter_ = rt->ScreenRect().Center();
  }
  // Changes are netted over the call: +50 and -20 show as one "+30", while +20 and -20 give no
  // money feedback at all.
  long long change = 0;
  bool callCleared = false;
  if (record)
    record->ReadOn(read_, [&](const PlayEvent& e) {
      if (e.kind == PlayEventKind::BalanceChanged) change += e.change;
      callCleared = callCleared || e.kind == PlayEventKind::CallCleared;
      const AudioClip* cue = e.kind == PlayEventKind::Verdict        ? knock_.get()
                             : e.kind == PlayEventKind::AreaRevealed ? reveal_.get()
                             : e.kind == PlayEventKind::CallTaken    ? alarm_.get()
                                                                     : nullptr;
      if (cue && output) output->Play(cue, 0.8f, "feedback");
    });
  if (change == 0) return;
  if (change < 0) {
    if (output) output->Play(purchase_.get(), 1, "feedback");
    return;
  }
  if (output) output->Play(coin_.get(), 1, "feedback");
  const SceneObject* officer = officers.FirstActive(scene);
  Vec2 at;
  // With the officer off the screen the coin sound has still played, but nothing is animated.
  if (!officer || !OnScreen(view, officer->Position(), width, height, at)) return;
  auto free =
      std::find_if(flights_.begin(), flights_.end(), [](const Flight& f) { return f.t < 0; });
  if (free != flights_.end()) *free = {at, 0};
  Vec2 head;
  if (!OnScreen(view, officer->Position() + Vec3{0, kHeadHeight, 0}, width, height, head))
    head = at;
  // A call's reward rises over its burst, where the group was.
  const auto* call = callCleared ? scene.FindFirst<EmergencyCallTrigger>(true) : nullptr;
  // The burst replaces the officer's head only if it projects onto the screen; otherwise the
  // amount stays with the officer.
  if (call && call->emergencyCriminalsSpawnPoint) {
    Vec2 burst;
    if (OnScreen(view, call->emergencyCriminalsSpawnPoint->Position() + Vec3{0, kHeadHeight, 0},
                 width, height, burst))
      head = burst;
  }
  auto slot =
      std::find_if(amounts_.begin(), amounts_.end(), [](const Amount& a) { return a.t < 0; });
  if (slot == amounts_.end()) return;
  // The nearest lane to the middle that no young amount still holds.
  float lane = 0;
  // With k_ at 1 the lanes tried are 0, 96, -96, 192 and -192. If all are held, the loop ends on
  // the last one and amounts may overlap there. The exact float comparison works because stored
  // lanes come from this same product.
  for (float candidate : {0.0f, 1.0f, -1.0f, 2.0f, -2.0f}) {
    lane = candidate * kLaneWidth * k_;
    if (std::none_of(amounts_.begin(), amounts_.end(), [&](const Amount& a) {
          return a.t >= 0 && a.t < kRiseSeconds * 0.6f && a.lane == lane;
        }))
      break;
  }
  // Wholly on the screen, in whatever lane it takes.
  const float halfText = 80 * k_;
  // Build draws at head.x + lane, so the lane is taken off both limits. With k_ = 1, width 800 and
  // lane 96, head.x lies in -16..624 and the text's centre in 80..720. The width test keeps the
  // lower limit below the upper, which std::clamp requires.
  if (float(width) > 2 * halfText)
    head.x = std::clamp(head.x, halfText - lane, float(width) - halfText - lane);
  head.y = std::max(head.y, 60 * k_);
  slot->at = head;
  slot->t = 0;
  slot->lane = lane;
  std::snprintf(slot->text, sizeof slot->text, "+%lld", change);
}

void RewardFeedback::Build(UiBatch& batch, const SdfAtlas& atlas) const {
  const AtlasRegion* circle = atlas.Sprite("circle");
  for (const Flight& f : flights_) {
    if (f.t < 0) continue;
    float s = EaseInOut(f.t / kFlightSeconds);
    // An arc up and over to the counter, shrinking as it lands.
    Vec2 p = f.from + (counter_ - f.from) * s;
    // 4 * s * (1 - s) is 0 at both ends and 1 halfway, so the arc adds at most 120 points and
    // still lands exactly on counter_.
    p.y += 120 * k_ * 4 * s * (1 - s);
    // Shrinks from 40.8 points at the start to 23.8 on landing.
    float size = kCoinPoints * k_ * (1.2f - 0.5f * s);
    UiRect r{p - Vec2{size, size} * 0.5f, p + Vec2{size, size} * 0.5f};
    batch.Rect(r, kCoinRim, circle);
    float inner = size * 0.18f;
    batch.Rect({r.min + Vec2{inner, inner}, r.max - Vec2{inner, inner}}, kCoin, circle);
  }
  for (const Amount& a : amounts_) {
    if (a.t < 0) continue;
    float s = a.t / kRiseSeconds;
    // Opaque for the first 70% of the rise, then linear to nothing: at s = 0.85 the fade is 0.5.
    float fade = s < 0.7f ? 1 : 1 - (s - 0.7f) / 0.3f;
    Vec2 p = a.at + Vec2{a.lane, 90 * k_ * EaseInOut(s)};
    // Never over the balance it adds to.
    p.y = std::min(p.y, counter_.y - 70 * k_);
    UiRect r{p - Vec2{120, 30} * k_, p + Vec2{120, 30} * k_};
    Color shade = kShade, gold = kCoin;
    // The shade is already translucent, so its alpha is scaled; the gold starts at 1 and can
    // simply take the fade.
    shade.a *= fade, gold.a = fade;
    Vec2 drop = Vec2{2, -3} * k_;
    batch.Text({r.min + drop, r.max + drop}, a.text, 46 * k_, TextAlignment::MiddleCenter, shade);
    batch.Text(r, a.text, 46 * k_, TextAlignment::MiddleCenter, gold);
  }
}

int RewardFeedback::Cheering(const Scene& scene) {
  // Found again only when one joins or leaves the scene: no walk in a steady frame.
  int n = 0;
  // Both kinds of victim go into one total, so Observe needs a single comparison.
  for (const VictimAnimatorHandler* v : victims_.In(scene))
    n += v->isCelebrating && v->Object().ActiveInHierarchy();
  for (const EmergencyVictimAnimatorHandler* v : callVictims_.In(scene))
    n += v->isCelebrating && v->Object().ActiveInHierarchy();
  return n;
}

int RewardFeedback::Filling(const Scene& scene) const {
  return Held<UpgradeTrigger>(scene) + Held<SpeedUpUpgradeTrigger>(scene) +
         Held<HandcuffUpgradeTrigger>(scene) + Held<HireTrigger>(scene) +
         Held<HirelingSpeedUpgradeTrigger>(scene) + Held<HirelingCapacityUpgradeTrigger>(scene);
}

Vec2 RewardFeedback::RisingFrom(int i) const {
  // i counts down over live slots only, so 1 means the second live amount in slot order. The
  // result is the starting point with its lane, without the rise; an index past the live ones
  // gives a default Vec2.
  for (const Amount& a : amounts_)
    if (a.t >= 0 && i-- == 0) return a.at + Vec2{a.lane, 0};
  return {};
}

int RewardFeedback::Flying() const {
  return int(
      std::count_if(flights_.begin(), flights_.end(), [](const Flight& f) { return f.t >= 0; }));
}

int RewardFeedback::Rising() const {
  return int(
      std::count_if(amounts_.begin(), amounts_.end(), [](const Amount& a) { return a.t >= 0; }));
}

}  // namespace pt
