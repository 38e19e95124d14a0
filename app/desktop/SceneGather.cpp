// Gathering a scene into a RenderList: one walk over the active objects, carrying each
// parent's world matrix down.

#include <cmath>

#include "app/desktop/RenderList.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/effects/ParticleEffect.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Canvas.h"

namespace pt {
namespace {

constexpr Color kPlainColor = {0.86f, 0.86f, 0.82f, 1};
constexpr float kBlobLift = 0.03f;  // above the ground, so the ground never hides it

Vec3 Column(const Mat4& m, int c) {
  return {m.m[c * 4], m.m[c * 4 + 1], m.m[c * 4 + 2]};
}

bool ScalesFreely(PrimitiveShape shape) {
  return shape != PrimitiveShape::Capsule && shape != PrimitiveShape::Torus;
}

class Gatherer {
 public:
  Gatherer(RenderList& list, const PoseSource* poses) : list_(list), poses_(poses) {}

  void Walk(const SceneObject& o, const Mat4& parent) {
    if (!o.ActiveSelf() || o.IsDestroyed()) return;
    Mat4 world;
    Vec3 p;
    Quat r;
    if (poses_ && poses_->DrawPose(o, p, r)) {
      world = Mat4::Compose(p, r, o.LossyScale());
    } else {
      world = parent * Mat4::Compose(o.LocalPosition(), o.LocalRotation(), o.LocalScale());
    }
    for (const auto& c : o.Components()) {
      if (!c->IsActiveAndEnabled()) continue;
      const TypeInfo& type = c->Type();
      if (type.IsA(MeshRenderer::StaticType())) {
        AddRenderer(static_cast<const MeshRenderer&>(*c), world);
      } else if (type.IsA(ParticleEffect::StaticType())) {
        AddParticles(static_cast<const ParticleEffect&>(*c));
      }
    }
    for (const SceneObject* child : o.Children()) Walk(*child, world);
  }

 private:
  void AddRenderer(const MeshRenderer& r, const Mat4& world) {
    const Material* m = r.material;
    Color color = m ? m->color : kPlainColor;
    Instance inst;
    Vec3 meshSize = MeshSizeFor(r.shape, r.size);
    Vec3 stretch = ScalesFreely(r.shape) ? r.size : Vec3::One();
    inst.model = world * Mat4::Compose(r.center, Quat::Identity(), stretch);
    inst.color = color;
    inst.emissive = m ? m->emissive : Color{0, 0, 0, 0};
    inst.emissive.a = m && m->unlit ? 1.0f : 0.0f;
    list_.BatchFor(r.shape, meshSize, color.a < 0.999f).instances.push_back(inst);
    if (r.castShadow) AddBlob(r, world);
  }

  // Characters and props get a soft blob; the ground itself (planes, slabs sunk into it) and
  // anything high in the air do not.
  void AddBlob(const MeshRenderer& r, const Mat4& world) {
    if (r.shape == PrimitiveShape::Plane) return;
    Vec3 c = world.TransformPoint(r.center);
    Vec3 ax = Column(world, 0) * (r.size.x * 0.5f), ay = Column(world, 1) * (r.size.y * 0.5f),
         az = Column(world, 2) * (r.size.z * 0.5f);
    float halfHeight = std::fabs(ax.y) + std::fabs(ay.y) + std::fabs(az.y);
    float bottom = c.y - halfHeight;
    if (halfHeight < 0.025f || bottom < -0.05f) return;
    float fade = 1.0f - bottom / 3.0f;
    if (fade <= 0) return;
    // The footprint: the object's horizontal axes (the vertical one adds for tipped shapes).
    Vec2 a{ax.x, ax.z}, b{az.x, az.z};
    if (a.SqrLength() < 1e-8f) a = {ay.x, ay.z};
    if (b.SqrLength() < 1e-8f) b = {ay.x, ay.z};
    constexpr float kReach = 1.25f;  // blobs reach a little past the footprint
    Blob blob;
    blob.center = {c.x, kBlobLift, c.z};
    blob.strength = std::min(fade, 1.0f);
    blob.axisX = a * kReach;
    blob.axisZ = b * kReach;
    list_.blobs.push_back(blob);
  }

  void AddParticles(const ParticleEffect& e) {
    for (const Particle& p : e.Simulation().Particles()) {
      if (p.size <= 0) continue;
      Instance inst;
      // A tumble from the particle's own motion, so a burst of cubes doesn't look stamped.
      float spin = p.age * 6.0f + p.velocity.x * 3.1f + p.velocity.z * 1.7f;
      Quat rot = Quat::Euler(spin * kRadToDeg, spin * 0.7f * kRadToDeg, 0);
      inst.model = Mat4::Compose(p.position, rot, Vec3::One() * p.size);
      inst.color = p.color;
      inst.emissive = {p.color.r * 0.35f, p.color.g * 0.35f, p.color.b * 0.35f, 0};
      list_.particles.push_back(inst);
    }
  }

  RenderList& list_;
  const PoseSource* poses_;
};

void SetUpView(const Scene& scene, int width, int height, const PoseSource* poses, ViewSetup& v) {
  v = ViewSetup{};
  float aspect = height > 0 ? float(width) / float(height) : 1.0f;
  if (const DirectionalLight* light = DirectionalLight::Main(scene)) {
    v.lightDirection = light->Direction().Normalized();
    v.light = light->color;
    v.intensity = light->intensity;
    v.ambient = light->ambient;
    v.shadowStrength = light->shadowStrength;
  }
  if (const Camera* cam = Camera::Main(scene)) {
    const SceneObject& o = cam->Object();
    Vec3 p = o.Position();
    Quat r = o.Rotation();
    if (poses) poses->DrawPose(o, p, r);
    v.hasCamera = true;
    v.view = Mat4::View(p, r);
    v.projection = Mat4::Perspective(cam->fieldOfView, aspect, cam->nearClip, cam->farClip);
    v.eye = p;
    v.farClip = cam->farClip;
    v.sky = cam->background;
    return;
  }
  // No camera: look down at the origin from behind and above, as a follow camera would.
  Vec3 eye{0, 14, -14};
  Quat r = Quat::LookRotation(Vec3::Zero() - eye);
  v.view = Mat4::View(eye, r);
  v.projection = Mat4::Perspective(60, aspect, 0.3f, 500);
  v.eye = eye;
}

}  // namespace

void RenderList::Clear() {
  for (InstanceBatch* b : used_) b->instances.clear();
  used_.clear();
  blobs.clear();
  particles.clear();
  worldCanvases.clear();
  for (UiCanvasDraw& c : canvases) c.items.clear();
}

InstanceBatch& RenderList::BatchFor(PrimitiveShape shape, Vec3 meshSize, bool transparent) {
  for (InstanceBatch* b : used_)
    if (b->shape == shape && b->meshSize == meshSize && b->transparent == transparent) return *b;
  for (auto& b : batches_) {
    if (b->shape == shape && b->meshSize == meshSize && b->transparent == transparent) {
      used_.push_back(b.get());
      return *b;
    }
  }
  auto b = std::make_unique<InstanceBatch>();
  b->shape = shape;
  b->meshSize = meshSize;
  b->transparent = transparent;
  used_.push_back(b.get());
  batches_.push_back(std::move(b));
  return *used_.back();
}

int RenderList::InstanceCount() const {
  int n = int(particles.size());
  for (const InstanceBatch* b : used_) n += int(b->instances.size());
  return n;
}

Vec3 MeshSizeFor(PrimitiveShape shape, Vec3 size) {
  return ScalesFreely(shape) ? Vec3::One() : size;
}

void GatherScene(const Scene& scene, int width, int height, const PoseSource* poses,
                 RenderList& list) {
  list.Clear();
  SetUpView(scene, width, height, poses, list.view);
  Gatherer g(list, poses);
  Mat4 identity;
  for (const SceneObject* root : scene.Roots()) g.Walk(*root, identity);
  if (const UiSystem* ui = scene.FindService<UiSystem>()) {
    ui->CollectDrawList(list.canvases);
    for (const UiCanvasDraw& c : list.canvases) {
      if (c.canvas->IsScreenSpace() || c.items.empty()) continue;
      const SceneObject& o = c.canvas->Object();
      list.worldCanvases.push_back({Mat4::Compose(o.Position(), o.Rotation(), o.LossyScale()), &c});
    }
  }
}

}  // namespace pt
