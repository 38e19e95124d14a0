/*
 * Draws batches of textured, coloured triangles, with their alpha taken from a distance-field
 * texture. Init has to succeed with the GL context current before the first Draw, since it makes
 * the program, texture and vertex layout that Draw binds. DrawScreen sets the viewport and a pixel
 * projection, then hands over to Draw, which uploads the vertices afresh for each non-empty batch.
 */
#include "app/desktop/UiRenderer.h"

#include <cstddef>

namespace pt {
namespace {

// The locations 0, 1 and 2 must match the attribute indices Init sets up.
const char* kVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProjection;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

// Distance fields: 0.5 is the edge; the blend width follows the on-screen scale.
const char* kFragment = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uAtlas;
out vec4 fragColor;
void main() {
  float d = texture(uAtlas, vUv).r;
  float w = max(fwidth(d) * 0.7, 0.002);
  float a = smoothstep(0.5 - w, 0.5 + w, d);
  fragColor = vec4(vColor.rgb, vColor.a * a);
}
)";

}  // namespace

// Needs the context still current if Init got as far as making GL objects; names still 0 are
// skipped.
UiRenderer::~UiRenderer() {
  DriverAllocations driver;
  if (program_) glDeleteProgram(program_);
  if (texture_) glDeleteTextures(1, &texture_);
  if (vao_) glDeleteVertexArrays(1, &vao_);
}

bool UiRenderer::Init(const SdfAtlas& atlas, std::string& error) {
  DriverAllocations driver;
  program_ = BuildProgram(kVertex, kFragment, error);
  if (!program_) return false;
  glGenTextures(1, &texture_);
  glBindTexture(GL_TEXTURE_2D, texture_);
  // Rows of one-byte texels are tightly packed; the default alignment of 4 would skew the image if
  // kSize weren't a multiple of 4.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, SdfAtlas::kSize, SdfAtlas::kSize, 0, GL_RED,
               GL_UNSIGNED_BYTE, atlas.Pixels().data());
  // Has to follow the level 0 upload: the mipmapped min filter needs the full chain, or the
  // texture is incomplete.
  glGenerateMipmap(GL_TEXTURE_2D);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

  glGenVertexArrays(1, &vao_);
  glBindVertexArray(vao_);
  // Each glVertexAttribPointer call records the buffer bound here, so the vertex array follows
  // vertices_ only while its id stays the same.
  glBindBuffer(GL_ARRAY_BUFFER, vertices_.Id());
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                        reinterpret_cast<void*>(offsetof(UiVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                        reinterpret_cast<void*>(offsetof(UiVertex, uv)));
  glEnableVertexAttribArray(2);
  // GL_TRUE scales the bytes to 0..1 for the shader: 255 becomes 1.0 and 51 becomes 0.2.
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(UiVertex),
                        reinterpret_cast<void*>(offsetof(UiVertex, rgba)));
  glBindVertexArray(0);
  return true;
}

void UiRenderer::Draw(const UiBatch& batch, const Mat4& viewProjection, bool depthTest) {
  DriverAllocations driver;
  const auto& v = batch.Vertices();
  if (v.empty()) return;
  vertices_.Upload(GL_ARRAY_BUFFER, v.data(), v.size() * sizeof(UiVertex));
  glUseProgram(program_);
  glUniformMatrix4fv(glGetUniformLocation(program_, "uViewProjection"), 1, GL_FALSE,
                     viewProjection.m);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, texture_);
  glUniform1i(glGetUniformLocation(program_, "uAtlas"), 0);
  glDisable(GL_CULL_FACE);
  if (depthTest) {
    glEnable(GL_DEPTH_TEST);
  } else {
    glDisable(GL_DEPTH_TEST);
  }
  // Quads are see-through outside their glyphs, so writing depth would let those parts hide what
  // is drawn later. The mask goes back on below because it also governs depth clears.
  glDepthMask(GL_FALSE);
  glEnable(GL_BLEND);
  // Colour blends over; the alpha channel is left as it is (the screen stays opaque).
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
  glBindVertexArray(vao_);
  DrawTriangles(GLsizei(v.size()));
  glBindVertexArray(0);
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
}

void UiRenderer::DrawScreen(const UiBatch& batch, int width, int height) {
  glViewport(0, 0, width, height);
  // One unit is one pixel: at 540 x 960, the vertex (270, 480) lands in the centre.
  Draw(batch, Mat4::Ortho(0, float(width), 0, float(height)), false);
}

}  // namespace pt
