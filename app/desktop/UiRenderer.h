#pragma once
// Draws UiBatch vertices in one call through the distance-field atlas: screen passes in pixels,
// world canvases in the 3-D view with depth testing.

#include <GLES3/gl3.h>

#include <string>

#include "app/desktop/Gl.h"
#include "app/desktop/UiBatch.h"

namespace pt {

class UiRenderer {
 public:
  UiRenderer() = default;
  ~UiRenderer();
  UiRenderer(const UiRenderer&) = delete;
  UiRenderer& operator=(const UiRenderer&) = delete;

  // Uploads the atlas. Needs the GL context current.
  bool Init(const SdfAtlas& atlas, std::string& error);
  // Draws the batch through viewProjection; depthTest for world canvases.
  void Draw(const UiBatch& batch, const Mat4& viewProjection, bool depthTest);
  // Screen pixels of a viewport of width x height, origin at the bottom left.
  void DrawScreen(const UiBatch& batch, int width, int height);

 private:
  GLuint program_ = 0, texture_ = 0, vao_ = 0;
  StreamBuffer vertices_;
};

}  // namespace pt
