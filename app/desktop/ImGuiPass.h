#pragma once
// Dear ImGui's draw lists drawn by our own GLES3 pass: textured triangles with a scissor per
// command. (The packaged OpenGL3 backend is built for desktop GL and raises errors on ES.)

#include <GLES3/gl3.h>

#include <string>

#include "app/desktop/Gl.h"

struct ImDrawData;

namespace pt {

class ImGuiPass {
 public:
  ImGuiPass() = default;
  ~ImGuiPass();
  ImGuiPass(const ImGuiPass&) = delete;
  ImGuiPass& operator=(const ImGuiPass&) = delete;

  // Builds the shader and the font texture of the current ImGui context.
  bool Init(std::string& error);
  void Render(const ImDrawData* data);

 private:
  GLuint program_ = 0, fontTexture_ = 0, vao_ = 0;
  StreamBuffer vertices_, indices_;
};

}  // namespace pt
