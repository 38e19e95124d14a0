#include "app/desktop/HandcuffCount.h"

#include "app/desktop/ScreenPoint.h"
#include "app/desktop/SdfAtlas.h"
#include "app/desktop/UiBatch.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "game/handcuffs/HandcuffPositionHandler.h"
#include "game/state/GameManager.h"

namespace pt {
namespace {

constexpr Color kPill = {0.08f, 0.1f, 0.16f, 0.7f};
constexpr Color kSteel = {0.86f, 0.88f, 0.92f, 1};
constexpr Color kWhite = {1, 1, 1, 1};
constexpr Color kNone = {1.0f, 0.35f, 0.3f, 1};
constexpr Color kFull = {0.4f, 0.9f, 0.45f, 1};
constexpr float kBeside = 1.1f;  // world units to the officer's left on the screen

}  // namespace

std::string HandcuffCountText(int count) {
  return count >= HandcuffPositionHandler::kMaxHandcuffs ? "FULL" : std::to_string(count);
}

void BuildHandcuffCount(const Scene& scene, const ViewSetup& view, int width, int height,
                        float pixelsPerPoint, UiBatch& batch, const SdfAtlas& atlas) {
  if (!GameManager::isHandcuffsOn) return;
  // Found again only when the tree changes: no walk in a steady frame.
  static FoundTagged officers("Player");
  static FoundComponents<HandcuffPositionHandler> stacks;
  const SceneObject* officer = officers.FirstActive(scene);
  if (!officer || !officer->ActiveInHierarchy()) return;
  auto* stack = stacks.FirstActive(scene);
  if (!stack) return;
  int count = HandcuffPositionHandler::handcuffCount;
  // Level with his shoulders, to his left as the camera sees him.
  Mat4 inverseView = view.view.Inverse();
  Vec3 left = inverseView.TransformDirection({-1, 0, 0});
  Vec3 at = officer->Position() + Vec3{left.x, 0, left.z}.Normalized() * kBeside + Vec3{0, 0.6f, 0};
  Vec2 p;
  if (!OnScreen(view, at, width, height, p)) return;
  std::string text = HandcuffCountText(count);
  // Sized in points, as the rest of the interface: the same pill on every screen density.
  const float k = pixelsPerPoint > 0 ? pixelsPerPoint : 1;
  float w = (40 + 20 * float(text.size())) * k, h = 34 * k;
  UiRect pill{{p.x - w, p.y - h * 0.5f}, {p.x, p.y + h * 0.5f}};
  batch.RoundedRect(pill, kPill, h * 0.5f);
  // A cuff: two steel rings side by side.
  const AtlasRegion* ring = atlas.Sprite("ring");
  for (float dx : {10.0f, 22.0f}) {
    Vec2 c{pill.min.x + dx * k, p.y};
    batch.Rect({c - Vec2{8, 8} * k, c + Vec2{8, 8} * k}, kSteel, ring);
  }
  Color colour = count <= 0 ? kNone : text == "FULL" ? kFull : kWhite;
  batch.Text({{pill.min.x + 32 * k, pill.min.y}, {pill.max.x - 6 * k, pill.max.y}}, text, 24 * k,
             TextAlignment::MiddleCenter, colour);
}

}  // namespace pt
