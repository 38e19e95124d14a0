// Gathering a scene into a RenderList: one pass over the scene's objects, kept in scene order
// between frames, each world matrix composed again only when it or a parent moved.

#include <cmath>

#include "app/desktop/OccluderFade.h"
#include "app/desktop/RenderList.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/effects/ParticleEffect.h"
#include "engine/render/Camera.h"
#include "engine/render/DirectionalLight.h"
#include "engine/render/MeshPart.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Canvas.h"
#include "game/criminals/CriminalArrestHandler.h"

namespace pt {
namespace {

constexpr Color kPlainColor = {0.86f, 0.86f, 0.82f, 1};
constexpr float kBlobLift = 0.03f;  // above the ground, so the ground never hides it

// world * Mat4::Compose(center, identity, stretch), to the bit, without the general product.
Mat4 Stretched(const Mat4& world, Vec3 center, Vec3 stretch) {
  Mat4 r;
  const float s[3] = {stretch.x, stretch.y, stretch.z};
  for (int c = 0; c < 3; ++c)
    for (int row = 0; row < 4; ++row) r.m[c * 4 + row] = world.m[c * 4 + row] * s[c];
  for (int row = 0; row < 4; ++row)
    r.m[12 + row] = world.m[row] * center.x + world.m[4 + row] * center.y +
                    world.m[8 + row] * center.z + world.m[12 + row];
  return r;
}

// parent * local for two transforms whose bottom rows are 0 0 0 1 (every pose a scene
// composes): the same sums as the general product, less the terms that add zeros.
Mat4 Child(const Mat4& parent, const Mat4& local) {
  Mat4 r;
  for (int c = 0; c < 4; ++c)
    for (int row = 0; row < 3; ++row) {
      float s = parent.m[row] * local.m[c * 4] + parent.m[4 + row] * local.m[c * 4 + 1] +
                parent.m[8 + row] * local.m[c * 4 + 2];
      r.m[c * 4 + row] = c == 3 ? s + parent.m[12 + row] : s;
    }
  r.m[3] = r.m[7] = r.m[11] = 0;
  r.m[15] = 1;
  return r;
}

bool ScalesFreely(PrimitiveShape shape) {
  return shape != PrimitiveShape::Capsule && shape != PrimitiveShape::Torus;
}

}  // namespace

// What the gather keeps between frames, named outside this file's anonymous namespace since
// the list holds it.
namespace gather {

// The ground under a shadow caster, or a group of them: its extent in x and z, and how high
// its lowest part floats.
struct Footprint {
  bool any = false;
  bool small = false;  // fits one blob: its blob is left to the highest small ancestor
  float minX = 0, maxX = 0, minZ = 0, maxZ = 0, bottom = 0;
  void Add(const Footprint& o) {
    if (!o.any) return;
    if (!any) {
      *this = o;
      return;
    }
    minX = std::min(minX, o.minX), maxX = std::max(maxX, o.maxX);
    minZ = std::min(minZ, o.minZ), maxZ = std::max(maxZ, o.maxZ);
    bottom = std::min(bottom, o.bottom);
  }
  float Extent() const { return std::max(maxX - minX, maxZ - minZ); }
};

// Objects up to this wide (a person, a coin, a bench) cast one round blob for all their parts.
constexpr float kGroupExtent = 2.5f;

// The scene's tree as the gather reads it, made again only when the tree changes shape: its
// objects in scene order (inactive ones too: a frame skips them), each with the components that
// draw and its world matrix from the last frame, composed again only when it may have moved.
struct GatherNode {
  const SceneObject* object = nullptr;
  uint32_t end = 0;     // one past the node's last descendant
  int32_t parent = -1;  // the parent's node; -1 for a root
  uint32_t firstPart = 0, partCount = 0;
  bool seeThrough = false;       // the officer's model, and under it
  bool looseHandcuff = false;    // a root handcuff, bobbing with the clock
  bool changed = false;          // its world was composed again in the frame it was last reached
  bool moving = false;           // posed or bobbing then: composed again whatever its stamp
  uint64_t stamp = 0;            // its own transform stamp when composed
  unsigned long long frame = 0;  // the last frame it was reached in
  Mat4 world;
};

enum class PartKind : uint8_t { Renderer, Particles, ArrestRing };

struct GatherPart {
  const Component* component = nullptr;
  PartKind kind = PartKind::Renderer;
  bool meshPart = false;
  // The batch the renderer drew into last: checked against its key, not searched for.
  InstanceBatch* batch = nullptr;
};

}  // namespace gather

using namespace gather;

struct GatherCache {
  uint64_t serial = 0, version = 0;
  bool built = false;
  unsigned long long frame = 0;
  std::vector<GatherNode> nodes;
  std::vector<GatherPart> parts;
  // Scratch kept between frames, so a steady frame allocates nothing.
  struct Open {
    uint32_t node;
    Footprint footprint;
    size_t mark;
  };
  std::vector<Open> open;
  std::vector<Footprint> smallChildren;  // the small subtrees under each open node
};

namespace {

void BuildNodes(const Scene& scene, GatherCache& cache) {
  cache.nodes.clear();
  cache.parts.clear();
  const TypeInfo& renderer = MeshRenderer::StaticType();
  const TypeInfo& part = MeshPart::StaticType();
  const TypeInfo& particles = ParticleEffect::StaticType();
  const TypeInfo& arrest = CriminalArrestHandler::StaticType();
  auto add = [&](auto& self, const SceneObject& o, int32_t parent, bool seeThrough) -> void {
    if (o.IsDestroyed()) return;
    uint32_t index = uint32_t(cache.nodes.size());
    GatherNode node;
    node.object = &o;
    node.parent = parent;
    node.seeThrough = seeThrough;
    node.looseHandcuff = !o.Parent() && o.CompareTag("Handcuff");
    node.firstPart = uint32_t(cache.parts.size());
    for (const auto& c : o.Components()) {
      if (c->IsDestroyed()) continue;
      const TypeInfo& type = c->Type();
      GatherPart p;
      p.component = c.get();
      if (type.IsA(renderer)) {
        p.kind = PartKind::Renderer;
        p.meshPart = type.IsA(part);
      } else if (type.IsA(particles)) {
        p.kind = PartKind::Particles;
      } else if (type.IsA(arrest)) {
        p.kind = PartKind::ArrestRing;
      } else {
        continue;
      }
      cache.parts.push_back(p);
    }
    node.partCount = uint32_t(cache.parts.size()) - node.firstPart;
    cache.nodes.push_back(node);
    // The officer's model (his first child): not what he carries, which would blot out the
    // file walking behind him.
    bool player = !o.Children().empty() && o.CompareTag("Player");
    for (const SceneObject* child : o.Children())
      self(self, *child, int32_t(index), seeThrough || (player && child == o.Children().front()));
    cache.nodes[index].end = uint32_t(cache.nodes.size());
  };
  for (const SceneObject* root : scene.Roots()) add(add, *root, -1, false);
}

class Gatherer {
 public:
  Gatherer(RenderList& list, const PoseSource* poses, GatherCache& cache, double time)
      : list_(list), poses_(poses), time_(time), cache_(cache) {
    cache_.smallChildren.clear();
    cache_.open.clear();
    Vec3 l = list.view.lightDirection;
    // Blobs lean a little away from the sun, as the real shadow would.
    if (l.y < -0.2f) lean_ = Vec2{l.x, l.z} / -l.y;
  }

  // Every node in scene order, depth first; a node's blobs are made once its subtree is done.
  void Run() {
    std::vector<GatherNode>& nodes = cache_.nodes;
    const unsigned long long frame = ++cache_.frame;
    for (uint32_t i = 0; i < nodes.size();) {
      while (!cache_.open.empty() && nodes[cache_.open.back().node].end <= i) Close();
      GatherNode& n = nodes[i];
      const SceneObject& o = *n.object;
      if (!o.ActiveSelf() || o.IsDestroyed()) {
        i = n.end;
        continue;
      }
      const GatherNode* parent = n.parent >= 0 ? &nodes[size_t(n.parent)] : nullptr;
      UpdateWorld(n, parent, frame);
      Footprint f;
      for (uint32_t k = 0; k < n.partCount; ++k) {
        GatherPart& p = cache_.parts[n.firstPart + k];
        if (!p.component->IsActiveAndEnabled()) continue;
        switch (p.kind) {
          case PartKind::Renderer: {
            const auto& renderer = static_cast<const MeshRenderer&>(*p.component);
            if (p.meshPart && !static_cast<const MeshPart&>(renderer).Shown()) continue;
            AddRenderer(p, renderer, n.world, n.seeThrough);
            f.Add(FootprintOf(renderer, n.world));
            break;
          }
          case PartKind::Particles:
            AddParticles(static_cast<const ParticleEffect&>(*p.component));
            break;
          case PartKind::ArrestRing:
            AddArrestRing(static_cast<const CriminalArrestHandler&>(*p.component), n.world);
            break;
        }
      }
      cache_.open.push_back({i, f, cache_.smallChildren.size()});
      ++i;
    }
    while (!cache_.open.empty()) Close();
  }

 private:
  // The node's world matrix: the last frame's while neither it nor its parent has moved since.
  void UpdateWorld(GatherNode& n, const GatherNode* parent, unsigned long long frame) {
    const SceneObject& o = *n.object;
    // Reached last frame too: a parent may have moved while it was hidden.
    const bool kept = n.frame != 0 && n.frame + 1 == frame && !n.moving &&
                      o.OwnTransformStamp() == n.stamp && !(parent && parent->changed);
    n.frame = frame;
    Vec3 p;
    Quat r;
    if (poses_ && poses_->DrawPose(o, p, r)) {
      n.world = Mat4::Compose(p, r, o.LossyScale());
      n.moving = true;
    } else if (kept) {
      n.changed = false;
      return;
    } else {
      const Mat4& up = parent ? parent->world : Mat4::Identity();
      if (o.LocalPosition() == Vec3::Zero() && o.LocalRotation() == Quat::Identity() &&
          o.LocalScale() == Vec3::One()) {
        n.world = up;  // what the product with an identity gives, to the bit
      } else {
        n.world = Child(up, Mat4::Compose(o.LocalPosition(), o.LocalRotation(), o.LocalScale()));
      }
      n.moving = false;
    }
    n.stamp = o.OwnTransformStamp();
    if (n.looseHandcuff) {
      n.world = LooseHandcuff(o) * n.world;
      n.moving = true;
    }
    n.changed = true;
  }
  // The node on top of the stack is done: its blobs, when it is too wide for one, else its
  // footprint goes to its parent (or makes a root's one blob).
  void Close() {
    GatherCache::Open top = cache_.open.back();
    cache_.open.pop_back();
    Footprint& f = top.footprint;
    f.small = f.any && f.Extent() <= kGroupExtent;
    if (!f.small) {
      // Too wide for one blob (a building, the town): each small part keeps its own.
      for (size_t i = top.mark; i < cache_.smallChildren.size(); ++i)
        GroupBlob(cache_.smallChildren[i]);
      const GatherNode& n = cache_.nodes[top.node];
      for (uint32_t k = 0; k < n.partCount; ++k) {
        const GatherPart& p = cache_.parts[n.firstPart + k];
        if (p.kind == PartKind::Renderer && p.component->IsActiveAndEnabled())
          RendererBlob(static_cast<const MeshRenderer&>(*p.component), n.world);
      }
    }
    cache_.smallChildren.resize(top.mark);
    if (cache_.open.empty()) {
      if (f.any && f.small) GroupBlob(f);
      return;
    }
    cache_.open.back().footprint.Add(f);
    if (f.any && f.small) cache_.smallChildren.push_back(f);
  }

  void AddRenderer(GatherPart& part, const MeshRenderer& r, const Mat4& world, bool seeThrough) {
    const Material* m = part.meshPart ? static_cast<const MeshPart&>(r).Worn() : r.material;
    Color color = m ? m->color : kPlainColor;
    Instance inst;
    Vec3 meshSize = MeshSizeFor(r.shape, r.size);
    Vec3 stretch = ScalesFreely(r.shape) ? r.size : Vec3::One();
    inst.model = Stretched(world, r.center, stretch);
    inst.color = color;
    inst.emissive = m ? m->emissive : Color{0, 0, 0, 0};
    inst.emissive.a = m && m->unlit ? 1.0f : 0.0f;
    bool transparent = color.a < 0.999f;
    bool through = seeThrough && !transparent;
    InstanceBatch* b = part.batch;
    if (!b || b->shape != r.shape || !(b->meshSize == meshSize) || b->transparent != transparent ||
        b->seeThrough != through) {
      b = part.batch = &list_.BatchFor(r.shape, meshSize, transparent, through);
    }
    list_.Use(*b).instances.push_back(inst);
  }

  struct Box {
    Vec3 center, ax, ay, az;  // world centre and half axes
    float halfHeight = 0;
  };
  // Casters: not the ground itself (planes, flat slabs, anything sunk into it).
  static bool CastsBlob(const MeshRenderer& r, const Mat4& world, Box& b) {
    if (!r.castShadow || r.shape == PrimitiveShape::Plane) return false;
    b.center = world.TransformPoint(r.center);
    b.ax = world.Column(0) * (r.size.x * 0.5f);
    b.ay = world.Column(1) * (r.size.y * 0.5f);
    b.az = world.Column(2) * (r.size.z * 0.5f);
    b.halfHeight = std::fabs(b.ax.y) + std::fabs(b.ay.y) + std::fabs(b.az.y);
    return b.halfHeight >= 0.025f && b.center.y - b.halfHeight >= -0.05f;
  }

  static Footprint FootprintOf(const MeshRenderer& r, const Mat4& world) {
    Footprint f;
    Box b;
    if (!CastsBlob(r, world, b)) return f;
    float ex = std::fabs(b.ax.x) + std::fabs(b.ay.x) + std::fabs(b.az.x);
    float ez = std::fabs(b.ax.z) + std::fabs(b.ay.z) + std::fabs(b.az.z);
    f.any = true;
    f.minX = b.center.x - ex, f.maxX = b.center.x + ex;
    f.minZ = b.center.z - ez, f.maxZ = b.center.z + ez;
    f.bottom = b.center.y - b.halfHeight;
    return f;
  }

  // A blob at ground level below a point floating lift above it: softer, wider and leaning
  // further from the sun the higher it is.
  void AddBlob(Vec2 centre, Vec2 axisX, Vec2 axisZ, float lift) {
    lift = std::max(lift, 0.0f);
    float fade = 1.0f - lift / 4.0f;
    if (fade <= 0) return;
    float reach = 1.35f * (1.0f + lift * 0.5f);
    Vec2 shift = lean_ * (lift * 0.6f);
    Blob blob;
    blob.center = {centre.x + shift.x, kBlobLift, centre.y + shift.y};
    blob.strength = std::min(fade, 1.0f);
    blob.axisX = axisX * reach;
    blob.axisZ = axisZ * reach;
    list_.blobs.push_back(blob);
  }

  // One round blob for a small group (a person of many parts).
  void GroupBlob(const Footprint& f) {
    float radius = std::max(f.maxX - f.minX, f.maxZ - f.minZ) * 0.45f;
    AddBlob({(f.minX + f.maxX) * 0.5f, (f.minZ + f.maxZ) * 0.5f}, {radius, 0}, {0, radius},
            f.bottom);
  }

  // A blob in the shape of one wide part's footprint.
  void RendererBlob(const MeshRenderer& r, const Mat4& world) {
    Box b;
    if (!CastsBlob(r, world, b)) return;
    // The footprint: the part's horizontal axes (the vertical one stands in for tipped shapes).
    Vec2 a{b.ax.x, b.ax.z}, c{b.az.x, b.az.z};
    if (a.SqrLength() < 1e-8f) a = {b.ay.x, b.ay.z};
    if (c.SqrLength() < 1e-8f) c = {b.ay.x, b.ay.z};
    AddBlob({b.center.x, b.center.z}, a, c, b.center.y - b.halfHeight);
  }

  // The contact time a person has gathered towards his arrest, as a ring on the ground that
  // fills clockwise from the top of the screen, so a new player sees that standing still works.
  void AddArrestRing(const CriminalArrestHandler& h, const Mat4& world) {
    if (h.IsArrested() || h.currentTimer <= 0 || h.waitTimer <= 0) return;
    float fill = Clamp01(h.currentTimer / h.waitTimer);
    Vec3 centre = world.TransformPoint(Vec3::Zero());
    Vec3 away = centre - list_.view.eye;
    float top = std::atan2(away.x, away.z) * kRadToDeg;
    InstanceBatch& batch = list_.BatchFor(PrimitiveShape::Box, Vec3::One(), false);
    float arc = 2 * kPi * kArrestRingRadius / kArrestRingSegments;
    Vec3 size{arc * 0.8f, 0.04f, 0.22f};
    Vec3 edge{arc * 1.02f, 0.03f, 0.34f};  // a dark band just below, wider, with no gaps
    for (int i = 0; i < kArrestRingSegments; ++i) {
      float at = (i + 0.5f) / kArrestRingSegments;
      float yaw = top + at * 360.0f;
      Vec3 dir{std::sin(yaw * kDegToRad), 0, std::cos(yaw * kDegToRad)};
      Vec3 p = Vec3{centre.x, kArrestRingLift, centre.z} + dir * kArrestRingRadius;
      Instance inst;
      inst.model = Mat4::Compose(p, Quat::Euler(0, yaw, 0), size);
      inst.color = at <= fill ? kArrestRingFull : kArrestRingEmpty;
      inst.emissive = {0, 0, 0, 1};  // unlit: the ring reads the same in sun and shade
      batch.instances.push_back(inst);
      inst.model = Mat4::Compose(p - Vec3{0, 0.012f, 0}, Quat::Euler(0, yaw, 0), edge);
      inst.color = kArrestRingEdge;
      batch.instances.push_back(inst);
    }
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

  // A handcuff lying loose in the street bobs and turns, larger than in the stack, so it reads
  // as something to pick up.
  Mat4 LooseHandcuff(const SceneObject& o) const {
    float t = float(time_) * 2.4f + o.LocalPosition().x * 0.7f;
    Vec3 p = o.LocalPosition();
    Mat4 toOrigin = Mat4::Compose(p * -1.0f, Quat::Identity(), Vec3::One());
    Mat4 back = Mat4::Compose(p + Vec3{0, 0.25f + 0.12f * std::sin(t), 0},
                              Quat::Euler(0, float(time_) * 60.0f, 0), Vec3::One() * 1.5f);
    return back * toOrigin;
  }

  RenderList& list_;
  const PoseSource* poses_;
  double time_ = 0;
  Vec2 lean_;
  GatherCache& cache_;
};

// The scene's main camera and sun, as Camera::Main and DirectionalLight::Main find them, without
// a walk while a scene has one of each (with several, their order may have changed).
const Camera* MainCamera(const Scene& scene) {
  static FoundComponents<Camera> cameras;
  const std::vector<Camera*>& all = cameras.In(scene);
  if (all.size() > 1) return Camera::Main(scene);
  return all.empty() || !all[0]->IsActiveAndEnabled() || !all[0]->isMain ? nullptr : all[0];
}

const DirectionalLight* MainLight(const Scene& scene) {
  static FoundComponents<DirectionalLight> lights;
  const std::vector<DirectionalLight*>& all = lights.In(scene);
  if (all.size() > 1) return DirectionalLight::Main(scene);
  return all.empty() || !all[0]->IsActiveAndEnabled() ? nullptr : all[0];
}

void SetUpView(const Scene& scene, int width, int height, const PoseSource* poses, ViewSetup& v) {
  v = ViewSetup{};
  float aspect = height > 0 ? float(width) / float(height) : 1.0f;
  if (const DirectionalLight* light = MainLight(scene)) {
    v.lightDirection = light->Direction().Normalized();
    v.light = light->color;
    v.intensity = light->intensity;
    v.ambient = light->ambient;
    v.shadowStrength = light->shadowStrength;
  }
  if (const Camera* cam = MainCamera(scene)) {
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

RenderList::RenderList() : cache_(std::make_unique<GatherCache>()) {}
RenderList::~RenderList() = default;

void RenderList::Clear() {
  for (InstanceBatch* b : used_) b->instances.clear();
  used_.clear();
  ++frame_;
  blobs.clear();
  particles.clear();
  worldCanvases.clear();
  for (UiCanvasDraw& c : canvases) c.items.clear();
}

InstanceBatch& RenderList::BatchFor(PrimitiveShape shape, Vec3 meshSize, bool transparent,
                                    bool seeThrough) {
  auto same = [&](const InstanceBatch& b) {
    return b.shape == shape && b.meshSize == meshSize && b.transparent == transparent &&
           b.seeThrough == seeThrough;
  };
  for (auto& b : batches_)
    if (same(*b)) return Use(*b);
  auto b = std::make_unique<InstanceBatch>();
  b->shape = shape;
  b->meshSize = meshSize;
  b->transparent = transparent;
  b->seeThrough = seeThrough;
  batches_.push_back(std::move(b));
  return Use(*batches_.back());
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
  GatherCache& cache = list.Cache();
  if (!cache.built || cache.serial != scene.Serial() || cache.version != scene.HierarchyVersion()) {
    BuildNodes(scene, cache);
    cache.built = true;
    cache.serial = scene.Serial();
    cache.version = scene.HierarchyVersion();
  }
  Gatherer(list, poses, cache, scene.GetTime().time).Run();
  static std::vector<Vec3> focus;
  FocusPoints(scene, list.view, focus);
  FadeOccluders(focus, list);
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
