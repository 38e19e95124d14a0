#include "app/desktop/RewardFeedback.h"

#include <algorithm>
#include <cstdio>

#include "app/desktop/SdfAtlas.h"
#include "app/desktop/UiBatch.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioOutput.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/RectTransform.h"
#include "game/events/PlayEvents.h"
#include "game/money/MoneyManager.h"
#include "game/setup/GameSounds.h"
#include "game/world/EmergencyVictimAnimatorHandler.h"
#include "game/world/VictimAnimatorHandler.h"

namespace pt {
namespace {

constexpr Color kCoin = {1.0f, 0.82f, 0.25f, 1};
constexpr Color kCoinRim = {0.85f, 0.55f, 0.05f, 1};
constexpr Color kShade = {0.1f, 0.08f, 0.02f, 0.6f};
constexpr float kCoinPixels = 34;
constexpr float kHeadHeight = 2.2f;  // world units above the officer's feet the "+N" starts at

// A world point on the screen, pixels from the bottom left; false behind the eye.
bool OnScreen(const ViewSetup& view, Vec3 p, int width, int height, Vec2& out) {
  Mat4 vp = view.ViewProjection();
  const float* m = vp.m;
  float x = m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12];
  float y = m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13];
  float w = m[3] * p.x + m[7] * p.y + m[11] * p.z + m[15];
  if (w <= 1e-4f) return false;
  out = {(x / w * 0.5f + 0.5f) * float(width), (y / w * 0.5f + 0.5f) * float(height)};
  return true;
}

float EaseInOut(float t) {
  t = Clamp01(t);
  return t * t * (3 - 2 * t);
}

}  // namespace

RewardFeedback::RewardFeedback()
    : coin_(GameSound("Coin")), purchase_(GameSound("Purchase")), cheer_(GameSound("Cheer")) {}
RewardFeedback::~RewardFeedback() = default;

void RewardFeedback::Observe(const Scene& scene, const ViewSetup& view, int width, int height,
                             float dt, AudioOutput* output) {
  for (Flight& f : flights_)
    if (f.t >= 0 && (f.t += dt) > kFlightSeconds) f.t = -1;
  for (Amount& a : amounts_)
    if (a.t >= 0 && (a.t += dt) > kRiseSeconds) a.t = -1;

  const PlayEvents* record = PlayEvents::Of(scene.GetRuntime());
  if (scene.GetRuntime().SceneLoadCount() != sceneLoads_) {
    // A new scene: its opening balance is where we start, not a reward.
    sceneLoads_ = scene.GetRuntime().SceneLoadCount();
    if (record) read_ = record->Next();
    for (Flight& f : flights_) f.t = -1;
    for (Amount& a : amounts_) a.t = -1;
    cheering_ = Cheering(scene);
    return;
  }
  int cheering = Cheering(scene);
  if (cheering > cheering_ && output) output->Play(cheer_.get(), 1, "feedback");
  cheering_ = cheering;
  // Coins land on the counter's icon where it has one.
  if (const SceneObject* label = scene.FindWithTag("MoneyText")) {
    const SceneObject* icon = label->FindChild("CoinIcon");
    if (const auto* rt = (icon ? icon : label)->GetComponent<RectTransform>())
      counter_ = rt->ScreenRect().Center();
  }
  long long change = 0;
  if (record)
    record->ReadOn(read_, [&](const PlayEvent& e) {
      if (e.kind == PlayEventKind::BalanceChanged) change += e.change;
    });
  if (change == 0) return;
  if (change < 0) {
    if (output) output->Play(purchase_.get(), 1, "feedback");
    return;
  }
  if (output) output->Play(coin_.get(), 1, "feedback");
  const SceneObject* officer = scene.FindWithTag("Player");
  Vec2 at;
  if (!officer || !OnScreen(view, officer->Position(), width, height, at)) return;
  auto free =
      std::find_if(flights_.begin(), flights_.end(), [](const Flight& f) { return f.t < 0; });
  if (free != flights_.end()) *free = {at, 0};
  Vec2 head;
  if (!OnScreen(view, officer->Position() + Vec3{0, kHeadHeight, 0}, width, height, head))
    head = at;
  auto slot =
      std::find_if(amounts_.begin(), amounts_.end(), [](const Amount& a) { return a.t < 0; });
  if (slot == amounts_.end()) return;
  slot->at = head;
  slot->t = 0;
  std::snprintf(slot->text, sizeof slot->text, "+%lld", change);
}

void RewardFeedback::Build(UiBatch& batch, const SdfAtlas& atlas) const {
  const AtlasRegion* circle = atlas.Sprite("circle");
  for (const Flight& f : flights_) {
    if (f.t < 0) continue;
    float s = EaseInOut(f.t / kFlightSeconds);
    // An arc up and over to the counter, shrinking as it lands.
    Vec2 p = f.from + (counter_ - f.from) * s;
    p.y += 120 * 4 * s * (1 - s);
    float size = kCoinPixels * (1.2f - 0.5f * s);
    UiRect r{p - Vec2{size, size} * 0.5f, p + Vec2{size, size} * 0.5f};
    batch.Rect(r, kCoinRim, circle);
    float inner = size * 0.18f;
    batch.Rect({r.min + Vec2{inner, inner}, r.max - Vec2{inner, inner}}, kCoin, circle);
  }
  for (const Amount& a : amounts_) {
    if (a.t < 0) continue;
    float s = a.t / kRiseSeconds;
    float fade = s < 0.7f ? 1 : 1 - (s - 0.7f) / 0.3f;
    Vec2 p = a.at + Vec2{0, 90 * EaseInOut(s)};
    // Never over the balance it adds to.
    p.y = std::min(p.y, counter_.y - 70);
    UiRect r{p - Vec2{120, 30}, p + Vec2{120, 30}};
    Color shade = kShade, gold = kCoin;
    shade.a *= fade, gold.a = fade;
    batch.Text({r.min + Vec2{2, -3}, r.max + Vec2{2, -3}}, a.text, 46, TextAlignment::MiddleCenter,
               shade);
    batch.Text(r, a.text, 46, TextAlignment::MiddleCenter, gold);
  }
}

int RewardFeedback::Cheering(const Scene& scene) {
  // Found again only when one joins or leaves the scene: no walk in a steady frame.
  int n = 0;
  for (const VictimAnimatorHandler* v : victims_.In(scene))
    n += v->isCelebrating && v->Object().ActiveInHierarchy();
  for (const EmergencyVictimAnimatorHandler* v : callVictims_.In(scene))
    n += v->isCelebrating && v->Object().ActiveInHierarchy();
  return n;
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
