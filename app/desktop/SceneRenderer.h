#pragma once
// The 3-D pass in OpenGL ES 3.0: a sky gradient, flat-shaded instanced meshes under one
// directional light with a little distance haze, soft blob shadows, then transparent meshes and
// particles. One draw call per mesh batch, whatever the number of copies.

#include <GLES3/gl3.h>

#include <string>
#include <vector>

#include "app/desktop/Gl.h"
#include "app/desktop/RenderList.h"

namespace pt {

class SceneRenderer {
 public:
  SceneRenderer() = default;
  ~SceneRenderer();
  SceneRenderer(const SceneRenderer&) = delete;
  SceneRenderer& operator=(const SceneRenderer&) = delete;

  // Needs the GL context current. False with error on a shader fault.
  bool Init(std::string& error);
  // Clears the viewport of width x height pixels and draws the list's 3-D content.
  void Draw(const RenderList& list, int width, int height);

 private:
  struct GpuMesh {
    PrimitiveShape shape;
    Vec3 size;
    GLuint vao = 0, vertices = 0, indices = 0;
    GLsizei indexCount = 0;
  };
  GpuMesh& MeshFor(PrimitiveShape shape, Vec3 size);
  void DrawInstances(GpuMesh& mesh, size_t firstInstance, size_t count);
  void DrawSky(const ViewSetup& view);
  void DrawBlobs(const RenderList& list);
  void SetLitUniforms(const ViewSetup& view);

  GLuint lit_ = 0, sky_ = 0, blob_ = 0, darken_ = 0;
  GLuint emptyVao_ = 0, blobVao_ = 0, blobCorners_ = 0;
  std::vector<GpuMesh> meshes_;
  StreamBuffer instanceBuffer_, blobBuffer_;
  std::vector<Instance> staged_;   // every instance of the frame, uploaded once
  bool destinationAlpha_ = false;  // blobs combine by max in the alpha channel when there is one
};

}  // namespace pt
