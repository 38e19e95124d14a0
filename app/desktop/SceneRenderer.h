#pragma once
// The 3-D pass in OpenGL ES 3.0: a sky gradient, flat-shaded instanced meshes under one
// directional light with a little distance haze, soft blob shadows, the officer (with his
// silhouette through whatever hides him), then transparent meshes and particles. One draw call per
// mesh batch, whatever the number of copies.

#include <GLES3/gl3.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/desktop/Gl.h"
#include "app/desktop/RenderList.h"

namespace pt {

// The officer's flat colour where a wall or a roof hides him.
constexpr Color kSilhouette = {0.2f, 0.45f, 1.0f, 1};

class SceneRenderer {
 public:
  SceneRenderer() = default;
  ~SceneRenderer();
  SceneRenderer(const SceneRenderer&) = delete;
  SceneRenderer& operator=(const SceneRenderer&) = delete;

  // Needs the GL context current. False with error on a shader fault. samples: multisampling
  // of the 3-D view (window buffers rarely offer it, so the view has a target of its own).
  bool Init(std::string& error, int samples = 4);
  // Clears a view of width x height pixels and draws the list's 3-D content into it. More
  // may be drawn into the view (world canvases) until Resolve.
  void Draw(const RenderList& list, int width, int height);
  // Puts the view into the window's buffer.
  void Resolve();
  // The share of the window's pixels the view draws, along each side (at most 1): a phone at
  // pixel ratio 3 draws the world at 1.5 and stretches it, its interface still sharp.
  void SetRenderScale(float scale) { renderScale_ = std::clamp(scale, 0.1f, 1.0f); }
  float RenderScale() const { return renderScale_; }

 private:
  struct GpuMesh {
    PrimitiveShape shape;
    Vec3 size;
    GLuint vao = 0, vertices = 0, indices = 0;
    GLsizei indexCount = 0;
  };
  GpuMesh& MeshFor(PrimitiveShape shape, Vec3 size);
  // Binds the multisampled view of that size (made or resized as needed); false: draw direct.
  bool BindView(int width, int height);
  // Binds the single-sampled view a scaled frame resolves into (or is drawn in directly).
  bool BindScaled(int width, int height);
  void DrawInstances(GpuMesh& mesh, size_t firstInstance, size_t count);
  // The batches of that kind, from the staged instances.
  void DrawBatches(const RenderList& list, bool transparent, bool seeThrough);
  void DrawSky(const ViewSetup& view);
  void DrawBlobs(const RenderList& list);
  void SetLitUniforms(const ViewSetup& view);

  GLuint lit_ = 0, sky_ = 0, blob_ = 0, darken_ = 0;
  GLuint emptyVao_ = 0, blobVao_ = 0, blobCorners_ = 0;
  std::vector<GpuMesh> meshes_;
  StreamBuffer instanceBuffer_, blobBuffer_;
  std::vector<Instance> staged_;  // every instance of the frame, uploaded once
  // Blobs combine by max in the alpha channel where there is one (the view always has one).
  bool windowAlpha_ = false;
  int samples_ = 0;
  // A framebuffer of a colour and a depth buffer, remade when its size changes.
  struct Target {
    GLuint framebuffer = 0, color = 0, depth = 0;
    int width = 0, height = 0;
    // Binds it at that size (made: it was made or resized); false if the driver refuses it.
    bool Bind(int w, int h, int samples, bool& made);
    void Delete();
  };
  Target view_;    // multisampled
  Target scaled_;  // single-sampled, at the render scale
  bool viewBound_ = false;
  float renderScale_ = 1;
  int outputWidth_ = 0, outputHeight_ = 0;
  bool scaledBound_ = false;
  bool checkResolve_ = false;  // the view was made or resized: see that the resolve works
};

}  // namespace pt
