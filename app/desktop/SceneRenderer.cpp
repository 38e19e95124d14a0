/*
 * Draws a RenderList with OpenGL: instanced lit meshes, a sky, ground blobs, a silhouette of what
 * the town hides, then blended batches and particles. Init must succeed before Draw. Draw picks a
 * target, uploads the instances in one buffer and paints passes whose order matters, and Resolve
 * then brings an offscreen picture to the window. In between, viewBound_ and scaledBound_ tell
 * which targets are in use. The alpha channel is scratch space for the blobs: 0 until they are
 * drawn, 1 at the end of the frame. When multisampling or reduced resolution fails, samples_ or
 * renderScale_ is reset and later frames do without.
 */
#include "app/desktop/SceneRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace pt {
namespace {

// Locations 0 and 1 come from the mesh and 2 to 7 from the instance, so they must match MeshFor
// and DrawInstances. The 1e-12 floor keeps an axis scaled to zero from dividing by zero. The
// normal leaves here unnormalized; the fragment shader normalizes it.
const char* kLitVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aModel0;
layout(location = 3) in vec4 aModel1;
layout(location = 4) in vec4 aModel2;
layout(location = 5) in vec4 aModel3;
layout(location = 6) in vec4 aColor;
layout(location = 7) in vec4 aEmissive;
uniform mat4 uViewProjection;
out vec3 vNormal;
out vec3 vWorld;
out vec4 vColor;
out vec4 vEmissive;
void main() {
  mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
  vec4 world = model * vec4(aPosition, 1.0);
  // For a rotation times a scale, R S n / s^2 = R n / s: the normal of the scaled shape.
  mat3 basis = mat3(model);
  vec3 s2 = max(vec3(dot(basis[0], basis[0]), dot(basis[1], basis[1]), dot(basis[2], basis[2])),
                vec3(1e-12));
  vNormal = basis * (aNormal / s2);
  vWorld = world.xyz;
  vColor = aColor;
  vEmissive = aEmissive;
  gl_Position = uViewProjection * world;
}
)";

// An alpha above 0 in uFlat replaces all shading with that colour. Otherwise vEmissive.a is a
// flag, not an opacity: above 0.5 the colour is taken unlit, though haze still applies. The mottle
// scales a top by 0.95 to 1.04, and haze covers at most 85% of the colour, so distant things keep
// a trace of their own.
const char* kLitFragment = R"(
in vec3 vNormal;
in vec3 vWorld;
in vec4 vColor;
in vec4 vEmissive;
uniform vec3 uLightDirection;
uniform vec3 uLight;
uniform vec3 uAmbient;
uniform vec3 uEye;
uniform vec3 uHaze;
uniform vec2 uHazeRange;
uniform vec4 uFlat;
out vec4 fragColor;
float Hash(vec2 p) { return fract(sin(dot(p, vec2(127.1, 311.7))) * 43758.5453); }
float Noise(vec2 p) {
  vec2 i = floor(p), f = fract(p);
  f = f * f * (3.0 - 2.0 * f);
  return mix(mix(Hash(i), Hash(i + vec2(1, 0)), f.x), mix(Hash(i + vec2(0, 1)), Hash(i + vec2(1, 1)), f.x), f.y);
}
void main() {
  if (uFlat.a > 0.0) {
    fragColor = uFlat;
    return;
  }
  vec3 n = normalize(vNormal);
  float diffuse = max(dot(n, -uLightDirection), 0.0);
  // Sky fill brighter from above, so tops read lighter than walls even in the shade.
  vec3 light = uAmbient * (0.85 + 0.15 * n.y) + uLight * diffuse * 0.5;
  vec3 rgb = vEmissive.a > 0.5 ? vColor.rgb : vColor.rgb * light + vEmissive.rgb;
  // A faint mottle on the ground and other tops, so walking over a plain lawn reads as motion.
  if (n.y > 0.8 && vEmissive.a < 0.5) {
    float m = Noise(vWorld.xz * 0.35) * 0.6 + Noise(vWorld.xz * 1.3) * 0.4;
    rgb *= 0.95 + 0.09 * m;
  }
  float haze = smoothstep(uHazeRange.x, uHazeRange.y, distance(vWorld, uEye));
  fragColor = vec4(mix(rgb, uHaze, haze * 0.85), vColor.a);
}
)";

// A triangle that covers the screen at the far plane, from gl_VertexID alone: drawn with a
// depth test after the world, it shades only the pixels the world left empty.
const char* kFullscreenVertex = R"(
out vec2 vNdc;
void main() {
  vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
  vNdc = p;
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

const char* kSkyFragment = R"(
in vec2 vNdc;
uniform mat4 uInverseViewProjection;
uniform vec3 uEye;
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uGround;
out vec4 fragColor;
void main() {
  vec4 far = uInverseViewProjection * vec4(vNdc, 1.0, 1.0);
  vec3 dir = normalize(far.xyz / far.w - uEye);
  vec3 c = dir.y >= 0.0 ? mix(uHorizon, uZenith, pow(dir.y, 0.55))
                        : mix(uHorizon, uGround, min(-dir.y * 5.0, 1.0));
  fragColor = vec4(c, 0.0);
}
)";

// The corner is passed on in its own -1 to 1 units, so the blob's edge lies at length 1 however
// long or slanted its axes are.
const char* kBlobVertex = R"(
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 aCenter;
layout(location = 2) in vec4 aAxes;
uniform mat4 uViewProjection;
out vec2 vLocal;
out float vStrength;
void main() {
  vec2 offset = aAxes.xy * aCorner.x + aAxes.zw * aCorner.y;
  vLocal = aCorner;
  vStrength = aCenter.w;
  gl_Position = uViewProjection * vec4(aCenter.x + offset.x, aCenter.y, aCenter.z + offset.y, 1.0);
}
)";

// Full strength out to a fifth of the radius, then fading to nothing at 1, so the corners of the
// quad, beyond 1, stay clear.
const char* kBlobFragment = R"(
in vec2 vLocal;
in float vStrength;
uniform float uShadow;
out vec4 fragColor;
void main() {
  float r = length(vLocal);
  float a = vStrength * uShadow * (1.0 - smoothstep(0.2, 1.0, r));
  fragColor = vec4(0.0, 0.0, 0.0, a);
}
)";

// The colour written here doesn't matter: DrawBlobs blends it with a source factor of zero, and
// only the alpha already in the target does the darkening.
const char* kDarkenFragment = R"(
out vec4 fragColor;
void main() { fragColor = vec4(0.0); }
)";

Vec3 Rgb(Color c) {
  return {c.r, c.g, c.b};
}

Vec3 Mix(Vec3 a, Vec3 b, float t) {
  return a + (b - a) * t;
}

// glUniform calls act on the program in use, so for both overloads the caller must have made this
// program current first.
void Uniform(GLuint program, const char* name, Vec3 v) {
  glUniform3f(glGetUniformLocation(program, name), v.x, v.y, v.z);
}

void Uniform(GLuint program, const char* name, const Mat4& m) {
  glUniformMatrix4fv(glGetUniformLocation(program, name), 1, GL_FALSE, m.m);
}

}  // namespace

// Needs the GL context that made these objects to be current. Deleting the name 0 is ignored by
// GL, so members that were not created do no harm.
SceneRenderer::~SceneRenderer() {
  DriverAllocations driver;
  for (GpuMesh& m : meshes_) {
    glDeleteVertexArrays(1, &m.vao);
    glDeleteBuffers(1, &m.vertices);
    glDeleteBuffers(1, &m.indices);
  }
  for (GLuint p : {lit_, sky_, blob_, darken_})
    if (p) glDeleteProgram(p);
  glDeleteVertexArrays(1, &emptyVao_);
  glDeleteVertexArrays(1, &blobVao_);
  glDeleteBuffers(1, &blobCorners_);
  view_.Delete();
  scaled_.Delete();
}

// Makes the storage again only when the size differs from the last successful call, and reports
// that in made. The sample count is not compared, so a target should be asked for with the same
// count each time. On success the framebuffer is left bound.
bool SceneRenderer::Target::Bind(int w, int h, int samples, bool& made) {
  made = w != width || h != height;
  if (made) {
    if (!framebuffer) {
      glGenFramebuffers(1, &framebuffer);
      glGenRenderbuffers(1, &color);
      glGenRenderbuffers(1, &depth);
    }
    glBindRenderbuffer(GL_RENDERBUFFER, color);
    // A count of 0 gives plain single-sampled storage, which is what the scaled target asks for.
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, w, h);
    glBindRenderbuffer(GL_RENDERBUFFER, depth);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, w, h);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
      // On failure the window is bound again, and the zero size makes a later call try the
      // allocation afresh.
      glBindFramebuffer(GL_FRAMEBUFFER, 0);
      width = height = 0;
      return false;
    }
    width = w, height = h;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  return true;
}

void SceneRenderer::Target::Delete() {
  glDeleteFramebuffers(1, &framebuffer);
  glDeleteRenderbuffers(1, &color);
  glDeleteRenderbuffers(1, &depth);
}

// False means that this target is not bound and the caller must see to where the drawing goes.
bool SceneRenderer::BindView(int width, int height) {
  if (samples_ <= 0) return false;
  bool made = false;
  if (!view_.Bind(width, height, samples_, made)) {
    samples_ = 0;  // draw straight into the window from now on
    return false;
  }
  // Combined with the old value, so a check requested by the other target in the same frame isn't
  // lost.
  checkResolve_ = checkResolve_ || made;
  return true;
}

bool SceneRenderer::BindScaled(int width, int height) {
  bool made = false;
  if (!scaled_.Bind(width, height, 0, made)) {
    renderScale_ = 1;  // full resolution from now on
    return false;
  }
  checkResolve_ = checkResolve_ || made;
  return true;
}

// Call after Draw, once the view is complete. With no offscreen target in use the picture is
// already in place and this returns at once. Two steps are needed when both are in use, since GL
// can't stretch a multisampled framebuffer while resolving it.
void SceneRenderer::Resolve() {
  DriverAllocations driver;
  if (!viewBound_ && !scaledBound_) return;
  const GLenum colorAndDepth[] = {GL_COLOR_ATTACHMENT0, GL_DEPTH_ATTACHMENT};
  // With both targets bound the sizes agree, because Draw passes the reduced size on to BindView.
  // A 1000 x 800 window at scale 0.5 resolves at 500 x 400, then stretches to 1000 x 800.
  int w = scaledBound_ ? scaled_.width : view_.width,
      h = scaledBound_ ? scaled_.height : view_.height;
  if (viewBound_) {
    // Multisampled samples resolve at the same size, into the window or the scaled target.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, view_.framebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, scaledBound_ ? scaled_.framebuffer : 0);
    glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    // A tiled GPU need not write the samples back to memory: nothing reads them again.
    glInvalidateFramebuffer(GL_READ_FRAMEBUFFER, 2, colorAndDepth);
  }
  if (scaledBound_) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, scaled_.framebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, w, h, 0, 0, outputWidth_, outputHeight_, GL_COLOR_BUFFER_BIT,
                      GL_LINEAR);
    glInvalidateFramebuffer(GL_READ_FRAMEBUFFER, 2, colorAndDepth);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  // The interface over the view tests no depth.
  const GLenum windowDepth[] = {GL_DEPTH};
  glInvalidateFramebuffer(GL_FRAMEBUFFER, 1, windowDepth);
  viewBound_ = scaledBound_ = false;
  // Asked once a size, not every frame (on the web the question waits for the GPU).
  if (checkResolve_) {
    checkResolve_ = false;
    // The error doesn't tell which target caused it, so both are given up; one left over from an
    // earlier GL call counts as well.
    if (glGetError() != GL_NO_ERROR) samples_ = 0, renderScale_ = 1;  // a window it can't match
  }
}

// Each program is built only if the one before succeeded, so a nonzero darken_ proves that all
// four exist. The samples argument is a wish, cut to what the driver offers; 0 or less means no
// multisampled target.
bool SceneRenderer::Init(std::string& error, int samples) {
  DriverAllocations driver;
  lit_ = BuildProgram(kLitVertex, kLitFragment, error);
  if (lit_) sky_ = BuildProgram(kFullscreenVertex, kSkyFragment, error);
  if (sky_) blob_ = BuildProgram(kBlobVertex, kBlobFragment, error);
  // Shares the blob vertex shader so that the second pass covers exactly the pixels of the first.
  if (blob_) darken_ = BuildProgram(kBlobVertex, kDarkenFragment, error);
  if (!darken_) return false;
  // The sky reads no vertex attributes, but a core profile still wants a vertex array bound to
  // draw.
  glGenVertexArrays(1, &emptyVao_);

  glGenVertexArrays(1, &blobVao_);
  glBindVertexArray(blobVao_);
  const float corners[] = {-1, -1, 1, -1, 1, 1, -1, -1, 1, 1, -1, 1};
  glGenBuffers(1, &blobCorners_);
  glBindBuffer(GL_ARRAY_BUFFER, blobCorners_);
  glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
  glBindVertexArray(0);

  GLint alphaBits = 0;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_BACK,
                                        GL_FRAMEBUFFER_ATTACHMENT_ALPHA_SIZE, &alphaBits);
  // An error counts as no usable alpha, which sends DrawBlobs to plain blending when it draws
  // straight to the window.
  windowAlpha_ = glGetError() == GL_NO_ERROR && alphaBits >= 8;
  GLint maxSamples = 0;
  glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
  samples_ = std::min(samples, int(maxSamples));
  return true;
}

// Finds a mesh by exact shape and size, or builds and keeps it. The search is linear but the list
// stays short: MeshSizeFor gives freely scaling shapes a unit size, so boxes of different sizes
// share one mesh.
SceneRenderer::GpuMesh& SceneRenderer::MeshFor(PrimitiveShape shape, Vec3 size) {
  for (GpuMesh& m : meshes_)
    if (m.shape == shape && m.size == size) return m;
  MeshData data = MakePrimitive(shape, size);
  GpuMesh m{shape, size};
  glGenVertexArrays(1, &m.vao);
  glBindVertexArray(m.vao);
  glGenBuffers(1, &m.vertices);
  glBindBuffer(GL_ARRAY_BUFFER, m.vertices);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.vertices.size() * sizeof(MeshVertex)),
               data.vertices.data(), GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                        reinterpret_cast<void*>(offsetof(MeshVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                        reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
  glGenBuffers(1, &m.indices);
  // The vertex array records this binding, so it must be made while the array is bound, and the
  // array let go before the buffer.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.indices);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(data.indices.size() * sizeof(uint32_t)),
               data.indices.data(), GL_STATIC_DRAW);
  m.indexCount = GLsizei(data.indices.size());
  // The instance attributes advance once an instance. Their pointers are left to DrawInstances,
  // since they change with each batch.
  for (GLuint a = 2; a < 8; ++a) {
    glEnableVertexAttribArray(a);
    glVertexAttribDivisor(a, 1);
  }
  glBindVertexArray(0);
  meshes_.push_back(m);
  return meshes_.back();
}

// Starts at firstInstance by moving the attribute pointers, as OpenGL ES 3.0 has no base instance
// in its draw calls. The pointers capture the buffer bound at that moment, so the instance buffer
// must be bound and already filled.
void SceneRenderer::DrawInstances(GpuMesh& mesh, size_t firstInstance, size_t count) {
  glBindVertexArray(mesh.vao);
  glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_.Id());
  size_t base = firstInstance * sizeof(Instance);
  for (GLuint c = 0; c < 4; ++c)
    glVertexAttribPointer(2 + c, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                          reinterpret_cast<void*>(base + offsetof(Instance, model) + c * 16));
  glVertexAttribPointer(6, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                        reinterpret_cast<void*>(base + offsetof(Instance, color)));
  glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                        reinterpret_cast<void*>(base + offsetof(Instance, emissive)));
  DrawTrianglesInstanced(mesh.indexCount, GL_UNSIGNED_INT, GLsizei(count));
}

void SceneRenderer::SetLitUniforms(const ViewSetup& v) {
  glUseProgram(lit_);
  Uniform(lit_, "uViewProjection", v.ViewProjection());
  Uniform(lit_, "uLightDirection", v.lightDirection.Normalized());
  Uniform(lit_, "uLight", Rgb(v.light) * v.intensity);
  Uniform(lit_, "uAmbient", Rgb(v.ambient));
  Uniform(lit_, "uEye", v.eye);
  // The same mix as uHorizon in DrawSky, so far ground fades into the horizon; change both
  // together.
  Uniform(lit_, "uHaze", Mix(Rgb(v.sky), {1, 1, 1}, 0.45f));
  // A far clip of 500 puts the haze between 60 and 220; one of 100 pulls it in to 50 and 100, so
  // it's complete before the geometry is cut off.
  float far = v.farClip > 1 ? v.farClip : 500;
  glUniform2f(glGetUniformLocation(lit_, "uHazeRange"), std::min(60.0f, far * 0.5f),
              std::min(220.0f, far));
  glUniform4f(glGetUniformLocation(lit_, "uFlat"), 0, 0, 0, 0);
}

void SceneRenderer::DrawBatches(const RenderList& list, bool transparent, bool seeThrough) {
  // Opaque meshes roughly front to back: the ground planes, under and behind everything, come
  // last, so the depth test turns away what stands on them before it is shaded.
  for (bool planes : {false, true}) {
    size_t at = 0;
    for (const InstanceBatch* b : list.Batches()) {
      // Transparent planes don't count as planes here, so transparent batches are all drawn in the
      // first round, in list order.
      bool plane = b->shape == PrimitiveShape::Plane && !transparent;
      if (b->transparent == transparent && b->seeThrough == seeThrough && plane == planes)
        DrawInstances(MeshFor(b->shape, b->meshSize), at, b->instances.size());
      // Advances past skipped batches too, since Draw staged them all in this same order;
      // otherwise later batches would read the wrong instances.
      at += b->instances.size();
    }
  }
}

void SceneRenderer::DrawSky(const ViewSetup& v) {
  glUseProgram(sky_);
  Vec3 sky = Rgb(v.sky);
  Uniform(sky_, "uInverseViewProjection", v.ViewProjection().Inverse());
  Uniform(sky_, "uEye", v.eye);
  Uniform(sky_, "uZenith", sky * 0.82f);
  Uniform(sky_, "uHorizon", Mix(sky, {1, 1, 1}, 0.45f));
  Uniform(sky_, "uGround", Mix(sky, {0.55f, 0.75f, 0.45f}, 0.7f));
  glBindVertexArray(emptyVao_);
  DrawTriangles(3);
}

// Where there is an alpha channel, overlapping blobs don't add up: two of 0.4 leave 60% of the
// ground's colour, while plain blending would leave 36%. The first way needs alpha at 0 on entry.
void SceneRenderer::DrawBlobs(const RenderList& list) {
  if (list.blobs.empty()) return;
  blobBuffer_.Upload(GL_ARRAY_BUFFER, list.blobs.data(), list.blobs.size() * sizeof(Blob));
  glBindVertexArray(blobVao_);
  glEnableVertexAttribArray(1);
  // Four floats are read from center, so strength must follow it directly in Blob; likewise axisZ
  // must follow axisX for the next attribute.
  glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(Blob),
                        reinterpret_cast<void*>(offsetof(Blob, center)));
  glVertexAttribDivisor(1, 1);
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Blob),
                        reinterpret_cast<void*>(offsetof(Blob, axisX)));
  glVertexAttribDivisor(2, 1);
  glUseProgram(blob_);
  Uniform(blob_, "uViewProjection", list.view.ViewProjection());
  glUniform1f(glGetUniformLocation(blob_, "uShadow"), Clamp01(list.view.shadowStrength));
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  // The offscreen targets are RGBA8 and have alpha; the window has it only if Init found it.
  if (viewBound_ || scaledBound_ || windowAlpha_) {
    // The darkest blob wins where blobs overlap: max in the alpha channel, then one darkening.
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_TRUE);
    glBlendEquation(GL_MAX);
    glBlendFunc(GL_ONE, GL_ONE);
  } else {
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  }
  DrawTriangles(6, 0, GLsizei(list.blobs.size()));
  if (viewBound_ || scaledBound_ || windowAlpha_) {
    // The darkening over the same quads, not the whole screen: only they hold alpha. Each pixel
    // darkens once, as it hands its alpha back to 0 for any quad over it.
    glDisable(GL_DEPTH_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glBlendEquation(GL_FUNC_ADD);
    // Colour becomes colour * (1 - alpha) and alpha becomes 0. At alpha 0.4 the first quad leaves
    // 60%, and a second one over it multiplies by 1. No depth test is needed, as hidden blobs left
    // no alpha in the first pass.
    glBlendFuncSeparate(GL_ZERO, GL_ONE_MINUS_DST_ALPHA, GL_ZERO, GL_ZERO);
    glUseProgram(darken_);
    Uniform(darken_, "uViewProjection", list.view.ViewProjection());
    DrawTriangles(6, 0, GLsizei(list.blobs.size()));
    glEnable(GL_DEPTH_TEST);
  }
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glBlendEquation(GL_FUNC_ADD);
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  glEnable(GL_CULL_FACE);
}

// Must be followed by Resolve when an offscreen target is used. The output size is remembered for
// it, because width and height become the reduced size below.
void SceneRenderer::Draw(const RenderList& list, int width, int height) {
  DriverAllocations driver;
  const ViewSetup& v = list.view;
  outputWidth_ = width, outputHeight_ = height;
  if (renderScale_ < 1) {
    // Fewer pixels than the window: drawn small, then stretched to it at the resolve.
    int w = std::max(1, int(std::lround(float(width) * renderScale_)));
    int h = std::max(1, int(std::lround(float(height) * renderScale_)));
    // Both sides must shrink for the detour to be taken. A side of 1 at scale 0.5 rounds back to
    // 1, and then the view is drawn at full size.
    if (w < width && h < height) {
      scaledBound_ = BindScaled(w, h);
      if (scaledBound_) width = w, height = h;
    }
  }
  viewBound_ = BindView(width, height);
  // A failed BindView may have bound the window, so the scaled target is bound again.
  if (!viewBound_ && scaledBound_) glBindFramebuffer(GL_FRAMEBUFFER, scaled_.framebuffer);
  glViewport(0, 0, width, height);
  // The scissor and the write masks also limit glClear, so state left by earlier drawing must be
  // undone before it.
  glDisable(GL_SCISSOR_TEST);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glDepthMask(GL_TRUE);
  if (ShadeCounting())
    glClearColor(0, 0, 0, 0);
  else
    glClearColor(v.sky.r, v.sky.g, v.sky.b, 0);
  glClearDepthf(1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

  // Everything before the blobs leaves the alpha channel at 0 for them.
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE);
  glDisable(GL_BLEND);

  // One upload serves the whole frame: batches in list order, then particles. DrawBatches counts
  // its offsets through the same order.
  staged_.clear();
  for (const InstanceBatch* b : list.Batches())
    staged_.insert(staged_.end(), b->instances.begin(), b->instances.end());
  size_t particleStart = staged_.size();
  staged_.insert(staged_.end(), list.particles.begin(), list.particles.end());
  instanceBuffer_.Upload(GL_ARRAY_BUFFER, staged_.data(), staged_.size() * sizeof(Instance));

  glEnable(GL_DEPTH_TEST);
  // The sky lies at depth 1, the cleared value, so a strict less-than test would reject it.
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  // Our meshes wind outward faces counter-clockwise in a right-handed sense; seen through a
  // left-handed view they run clockwise on the screen.
  glFrontFace(GL_CW);
  SetLitUniforms(v);
  DrawBatches(list, false, false);

  // The sky where the world left the far plane, without writing depth.
  glDepthMask(GL_FALSE);
  // The sky triangle winds counter-clockwise on the screen, which counts as a back face here and
  // would be culled.
  glDisable(GL_CULL_FACE);
  DrawSky(v);
  glDepthMask(GL_TRUE);
  glEnable(GL_CULL_FACE);

  // Has to come before the officer's batches: DrawBlobs turns alpha writing back on, and his
  // meshes then leave their own alpha behind.
  DrawBlobs(list);

  // The officer: first a flat silhouette wherever the town stands in front of him, then
  // himself, so a wall or a roof never loses him.
  // Opaque, so parts that overlap each other still make one even shape.
  glUseProgram(lit_);
  glDepthMask(GL_FALSE);
  // Passes only where something nearer has been drawn: with a roof at depth 0.4 and the officer at
  // 0.6, the silhouette shows. Depth stays unwritten, so the normal pass after it still tests
  // against the town and not against his own outline.
  glDepthFunc(GL_GREATER);
  glUniform4f(glGetUniformLocation(lit_, "uFlat"), kSilhouette.r, kSilhouette.g, kSilhouette.b,
              kSilhouette.a);
  DrawBatches(list, false, true);
  glUniform4f(glGetUniformLocation(lit_, "uFlat"), 0, 0, 0, 0);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_TRUE);
  DrawBatches(list, false, true);

  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  // Blended things are tested against the world but don't hide one another, as they are drawn
  // unsorted.
  glDepthMask(GL_FALSE);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE);
  SetLitUniforms(v);
  // No see-through round is needed, since AddRenderer marks only opaque batches that way.
  DrawBatches(list, true, false);
  if (!list.particles.empty())
    DrawInstances(MeshFor(PrimitiveShape::Box, Vec3::One()), particleStart, list.particles.size());

  // The screen itself is opaque.
  glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_TRUE);
  // The mask lets this clear touch alpha alone; the picture's colours stay.
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glBindVertexArray(0);
}

}  // namespace pt
