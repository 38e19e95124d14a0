/*
 * Draws ImGui's finished draw data over whatever the framebuffer holds. Init must succeed first,
 * with a GL context and an ImGui context current; it builds the program, uploads the font atlas
 * and makes the vertex array. Render then sets its own GL state, streams each list's vertices and
 * indices into two reused buffers, and issues one counted, scissored draw per visible command.
 * Texture names travel through ImGui as ImTextureID values and are cast back at draw time.
 */
#include "app/desktop/ImGuiPass.h"

#include <imgui.h>

#include <cstddef>

#include "app/desktop/Mat4.h"

namespace pt {
namespace {

// Locations 0, 1 and 2 must match the glVertexAttribPointer calls in Render.
const char* kVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uProjection;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = uProjection * vec4(aPosition, 0.0, 1.0);
}
)";

const char* kFragment = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() { fragColor = vColor * texture(uTexture, vUv); }
)";

}  // namespace

ImGuiPass::~ImGuiPass() {
  // Covers only this body; the two stream buffers release their GL names afterwards, as members,
  // so the context must outlive the whole object.
  DriverAllocations driver;
  if (program_) glDeleteProgram(program_);
  if (fontTexture_) glDeleteTextures(1, &fontTexture_);
  if (vao_) glDeleteVertexArrays(1, &vao_);
}

bool ImGuiPass::Init(std::string& error) {
  DriverAllocations driver;
  program_ = BuildProgram(kVertex, kFragment, error);
  if (!program_) return false;
  ImGuiIO& io = ImGui::GetIO();
  io.BackendRendererName = "patrol-town-gles3";
  // Base vertices are emulated by pointing the attributes at each command's first vertex.
  io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
  unsigned char* pixels = nullptr;
  int w = 0, h = 0;
  // The pixels stay owned by the font atlas, so nothing is freed here.
  io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
  glGenTextures(1, &fontTexture_);
  glBindTexture(GL_TEXTURE_2D, fontTexture_);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
  io.Fonts->SetTexID(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(fontTexture_)));
  glGenVertexArrays(1, &vao_);
  return true;
}

void ImGuiPass::Render(const ImDrawData* data) {
  DriverAllocations driver;
  if (!data || data->CmdListsCount == 0) return;
  int fbWidth = int(data->DisplaySize.x * data->FramebufferScale.x);
  int fbHeight = int(data->DisplaySize.y * data->FramebufferScale.y);
  // A minimised window can report a zero size; leaving here also keeps Ortho from dividing by
  // zero.
  if (fbWidth <= 0 || fbHeight <= 0) return;

  glViewport(0, 0, fbWidth, fbHeight);
  glEnable(GL_BLEND);
  glBlendEquation(GL_FUNC_ADD);
  // Colour blends by source alpha, while the zero and one factors leave the framebuffer's own
  // alpha as it was.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
  glDisable(GL_CULL_FACE);
  glDisable(GL_DEPTH_TEST);
  glEnable(GL_SCISSOR_TEST);
  glUseProgram(program_);
  // ImGui's y runs down from the top of the display.
  float l = data->DisplayPos.x, r = l + data->DisplaySize.x;
  float t = data->DisplayPos.y, b = t + data->DisplaySize.y;
  // Passing the larger y as bottom flips the axis: for a height of 720 at position 0, y = 0 maps
  // to +1 and y = 720 to -1.
  Mat4 projection = Mat4::Ortho(l, r, b, t);
  glUniformMatrix4fv(glGetUniformLocation(program_, "uProjection"), 1, GL_FALSE, projection.m);
  glUniform1i(glGetUniformLocation(program_, "uTexture"), 0);
  glActiveTexture(GL_TEXTURE0);
  // Bound before the uploads because the element buffer binding is stored in the vertex array.
  glBindVertexArray(vao_);
  for (GLuint a = 0; a < 3; ++a) glEnableVertexAttribArray(a);

  ImVec2 clipOffset = data->DisplayPos, clipScale = data->FramebufferScale;
  for (int n = 0; n < data->CmdListsCount; ++n) {
    const ImDrawList* list = data->CmdLists[n];
    // Upload leaves the buffer bound, which the attribute pointers below depend on.
    vertices_.Upload(GL_ARRAY_BUFFER, list->VtxBuffer.Data,
                     size_t(list->VtxBuffer.Size) * sizeof(ImDrawVert));
    indices_.Upload(GL_ELEMENT_ARRAY_BUFFER, list->IdxBuffer.Data,
                    size_t(list->IdxBuffer.Size) * sizeof(ImDrawIdx));
    for (const ImDrawCmd& cmd : list->CmdBuffer) {
      if (cmd.UserCallback) {
        // The reset value is a marker, not a callable function, so it is passed over.
        if (cmd.UserCallback != ImDrawCallback_ResetRenderState) cmd.UserCallback(list, &cmd);
        continue;
      }
      float x0 = (cmd.ClipRect.x - clipOffset.x) * clipScale.x;
      float y0 = (cmd.ClipRect.y - clipOffset.y) * clipScale.y;
      float x1 = (cmd.ClipRect.z - clipOffset.x) * clipScale.x;
      float y1 = (cmd.ClipRect.w - clipOffset.y) * clipScale.y;
      // An empty rectangle shows nothing, and a negative size would be a GL error.
      if (x1 <= x0 || y1 <= y0) continue;
      // GL measures the scissor from the bottom: in a 720-high framebuffer, a clip from y 100 to
      // 300 starts at 420 and is 200 high.
      glScissor(int(x0), int(float(fbHeight) - y1), int(x1 - x0), int(y1 - y0));
      glBindTexture(GL_TEXTURE_2D, GLuint(reinterpret_cast<intptr_t>(cmd.GetTexID())));
      // Indices count from the command's VtxOffset, so the pointers are set again for each
      // command.
      size_t base = size_t(cmd.VtxOffset) * sizeof(ImDrawVert);
      glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(ImDrawVert),
                            reinterpret_cast<void*>(base + offsetof(ImDrawVert, pos)));
      glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(ImDrawVert),
                            reinterpret_cast<void*>(base + offsetof(ImDrawVert, uv)));
      // Normalised, so a colour byte of 255 reaches the shader as 1.0.
      glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(ImDrawVert),
                            reinterpret_cast<void*>(base + offsetof(ImDrawVert, col)));
      DrawIndexed(GLsizei(cmd.ElemCount),
                  sizeof(ImDrawIdx) == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT,
                  reinterpret_cast<void*>(size_t(cmd.IdxOffset) * sizeof(ImDrawIdx)));
    }
  }
  // A scissor left on would also clip the next glClear. Depth testing and culling stay off, so a
  // later pass that needs them must enable them.
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_BLEND);
  glBindVertexArray(0);
}

}  // namespace pt
