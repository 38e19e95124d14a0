#pragma once
// What one frame of the 3-D view draws, gathered from a scene on the CPU: the view, the sun,
// instance batches (one per mesh, so a town of identical boxes is one draw), blob shadows,
// particles and the world-space canvases. No GL here: tests and the benchmark read it as it is.

#include <memory>
#include <vector>

#include "app/desktop/Mat4.h"
#include "engine/render/Mesh.h"
#include "engine/ui/UiSystem.h"

namespace pt {

class Scene;
class SceneObject;

// One drawn copy of a mesh, laid out as the instance attributes of the shaders.
struct Instance {
  Mat4 model;
  Color color;
  Color emissive;  // alpha 1: unlit, drawn at its colour
};

struct InstanceBatch {
  PrimitiveShape shape = PrimitiveShape::Box;
  Vec3 meshSize = Vec3::One();  // the unit mesh for shapes that scale; the real size otherwise
  bool transparent = false;
  bool seeThrough = false;  // the officer's model: his silhouette shows where walls hide him
  std::vector<Instance> instances;
  unsigned long long frame = 0;  // the list's frame that last used it
};

// A soft ellipse on the ground: its centre, and its two half axes in the ground plane.
struct Blob {
  Vec3 center;
  float strength = 1;  // 0..1 before the light's shadow strength
  Vec2 axisX, axisZ;   // world x/z of the half axes
};

struct ViewSetup {
  bool hasCamera = false;  // false: a default view over the origin
  Mat4 view, projection;
  Vec3 eye;
  float farClip = 500;
  Color sky = {0.56f, 0.8f, 0.96f, 1};
  Vec3 lightDirection = Vec3{0.35f, -0.8f, 0.45f}.Normalized();  // the way the light travels
  Color light = {1, 0.96f, 0.88f, 1};
  float intensity = 1;
  Color ambient = {0.58f, 0.62f, 0.72f, 1};
  float shadowStrength = 0.35f;
  Mat4 ViewProjection() const { return projection * view; }
};

// A world-space canvas: where its points go in the world, and what it shows.
struct WorldCanvas {
  Mat4 canvasToWorld;
  const UiCanvasDraw* draw = nullptr;
};

// Where an object is drawn when that differs from its transform (physics bodies between
// fixed steps). False: draw it where it is.
class PoseSource {
 public:
  virtual ~PoseSource() = default;
  virtual bool DrawPose(const SceneObject& object, Vec3& position, Quat& rotation) const = 0;
};

// What the gather keeps between frames (SceneGather.cpp).
struct GatherCache;

class RenderList {
 public:
  RenderList();
  ~RenderList();
  RenderList(const RenderList&) = delete;
  RenderList& operator=(const RenderList&) = delete;

  ViewSetup view;
  std::vector<Blob> blobs;
  std::vector<Instance> particles;     // unit cubes
  std::vector<UiCanvasDraw> canvases;  // this frame's interface, back to front (screen and world)
  std::vector<WorldCanvas> worldCanvases;

  // Empties the lists, keeping their storage.
  void Clear();
  // The batch for a mesh, made on first use.
  InstanceBatch& BatchFor(PrimitiveShape shape, Vec3 meshSize, bool transparent,
                          bool seeThrough = false);
  // Batches in use this frame.
  std::vector<InstanceBatch*>& Batches() { return used_; }
  const std::vector<InstanceBatch*>& Batches() const { return used_; }
  int InstanceCount() const;
  // Puts a batch found before on this frame's list (at the end, on its first use this frame).
  InstanceBatch& Use(InstanceBatch& batch) {
    if (batch.frame != frame_) {
      batch.frame = frame_;
      used_.push_back(&batch);
    }
    return batch;
  }
  GatherCache& Cache() { return *cache_; }

 private:
  std::vector<std::unique_ptr<InstanceBatch>> batches_;  // kept across frames
  std::vector<InstanceBatch*> used_;
  unsigned long long frame_ = 1;  // counts Clear calls
  std::unique_ptr<GatherCache> cache_;
};

// The ring around a person being arrested (SceneGather.cpp): its look, for tests to read.
constexpr float kArrestRingRadius = 1.0f;  // world units from the person's feet
constexpr float kArrestRingLift = 0.06f;   // above the ground
constexpr int kArrestRingSegments = 32;
constexpr Color kArrestRingFull = {1.0f, 0.78f, 0.0f, 1};
constexpr Color kArrestRingEmpty = {0.96f, 0.97f, 1.0f, 1};
constexpr Color kArrestRingEdge = {0.1f, 0.1f, 0.14f,
                                   1};  // under both, so either reads on any ground

// The size of the mesh a renderer of this shape and size draws through (scaled by the rest).
Vec3 MeshSizeFor(PrimitiveShape shape, Vec3 size);

// Fills list with the scene as seen on a screen of width x height pixels. poses may be null.
void GatherScene(const Scene& scene, int width, int height, const PoseSource* poses,
                 RenderList& list);

}  // namespace pt
