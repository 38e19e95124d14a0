/*
 * Builds shader programs, wraps the draw calls so that each one is counted, and streams per-frame
 * data into buffers. The Draw functions add to one shared DrawStats, which FrameStats hands out by
 * reference for the caller to reset. A second shared flag switches on shade counting, which
 * changes both the fragment shaders BuildProgram compiles and the blending the draws use, so it
 * has to be set before the programs are built.
 */
#include "app/desktop/Gl.h"

#include <algorithm>
#include <vector>

#ifdef __SANITIZE_ADDRESS__
#include <sanitizer/lsan_interface.h>
#endif

namespace pt {
namespace {

GLuint Compile(GLenum kind, const char* body, std::string& error) {
  // GLSL wants the version line first, so the bodies must not bring their own.
  std::string source = std::string("#version 300 es\nprecision highp float;\n") + body;
  GLuint s = glCreateShader(kind);
  const char* text = source.c_str();
  glShaderSource(s, 1, &text, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    GLint length = 0;
    glGetShaderiv(s, GL_INFO_LOG_LENGTH, &length);
    // At least one zeroed byte, so the log reads as an empty string when the driver has nothing to
    // say.
    std::vector<char> log(size_t(length > 1 ? length : 1));
    glGetShaderInfoLog(s, GLsizei(log.size()), nullptr, log.data());
    error =
        std::string(kind == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + log.data();
    glDeleteShader(s);
    return 0;
  }
  return s;
}

DrawStats gStats;
bool gCounting = false;

// A fragment body that still does all its work (and its discards), then writes one count.
std::string Counting(const char* body) {
  std::string s = body;
  size_t at = s.find("void main()");
  // Needs the exact text "void main()", 11 characters long; a body without it comes back
  // unchanged. The body must also name its output fragColor. A discard inside ptShade still ends
  // the fragment, so it adds no count.
  if (at == std::string::npos) return s;
  s.replace(at, 11, "void ptShade()");
  return s + "void main() {\n  ptShade();\n  fragColor = vec4(1.0 / 255.0);\n}\n";
}

// Draws with additive blending into every channel, whatever the pass set, then puts it back.
template <class F>
void Counted(F draw) {
  if (!gCounting) {
    draw();
    return;
  }
  GLboolean blend = glIsEnabled(GL_BLEND), mask[4];
  GLint equation, source, destination, sourceAlpha, destinationAlpha;
  glGetBooleanv(GL_COLOR_WRITEMASK, mask);
  glGetIntegerv(GL_BLEND_EQUATION_RGB, &equation);
  glGetIntegerv(GL_BLEND_SRC_RGB, &source);
  glGetIntegerv(GL_BLEND_DST_RGB, &destination);
  glGetIntegerv(GL_BLEND_SRC_ALPHA, &sourceAlpha);
  glGetIntegerv(GL_BLEND_DST_ALPHA, &destinationAlpha);
  glEnable(GL_BLEND);
  glBlendEquation(GL_FUNC_ADD);
  // Every fragment adds its full value: a pixel shaded three times holds 3/255.
  glBlendFunc(GL_ONE, GL_ONE);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  draw();
  glColorMask(mask[0], mask[1], mask[2], mask[3]);
  glBlendEquation(GLenum(equation));
  glBlendFuncSeparate(GLenum(source), GLenum(destination), GLenum(sourceAlpha),
                      GLenum(destinationAlpha));
  if (!blend) glDisable(GL_BLEND);
}

}  // namespace

GLuint BuildProgram(const char* vertexBody, const char* fragmentBody, std::string& error) {
  GLuint vs = Compile(GL_VERTEX_SHADER, vertexBody, error);
  if (!vs) return 0;
  // A named string, so the pointer passed to Compile stays valid during the call.
  std::string counting = gCounting ? Counting(fragmentBody) : std::string();
  GLuint fs = Compile(GL_FRAGMENT_SHADER, gCounting ? counting.c_str() : fragmentBody, error);
  if (!fs) {
    glDeleteShader(vs);
    return 0;
  }
  GLuint p = glCreateProgram();
  glAttachShader(p, vs);
  glAttachShader(p, fs);
  glLinkProgram(p);
  // Attached shaders are only marked for deletion here; GL frees them together with the program.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[1024] = {};
    glGetProgramInfoLog(p, sizeof log, nullptr, log);
    error = std::string("link: ") + log;
    glDeleteProgram(p);
    return 0;
  }
  return p;
}

DrawStats& FrameStats() {
  return gStats;
}

void DrawTrianglesInstanced(GLsizei indexCount, GLenum indexType, GLsizei instances) {
  if (indexCount <= 0 || instances <= 0) return;
  Counted(
      [&] { glDrawElementsInstanced(GL_TRIANGLES, indexCount, indexType, nullptr, instances); });
  gStats.drawCalls++;
  gStats.instances += instances;
  // 36 indices in 10 instances count as 12 * 10 = 120 triangles.
  gStats.triangles += indexCount / 3 * instances;
}

void DrawTriangles(GLsizei vertexCount, GLint first, GLsizei instances) {
  // Zero instances is allowed and means a plain draw: 6 vertices then add 2 triangles and no
  // instances.
  if (vertexCount <= 0 || instances < 0) return;
  Counted([&] {
    if (instances == 0)
      glDrawArrays(GL_TRIANGLES, first, vertexCount);
    else
      glDrawArraysInstanced(GL_TRIANGLES, first, vertexCount, instances);
  });
  gStats.drawCalls++;
  gStats.instances += instances;
  gStats.triangles += vertexCount / 3 * std::max(instances, 1);
}

void DrawIndexed(GLsizei indexCount, GLenum indexType, const void* offset) {
  if (indexCount <= 0) return;
  Counted([&] { glDrawElements(GL_TRIANGLES, indexCount, indexType, offset); });
  gStats.drawCalls++;
  gStats.triangles += indexCount / 3;
}

void SetShadeCounting(bool on) {
  gCounting = on;
}

bool ShadeCounting() {
  return gCounting;
}

#ifdef __SANITIZE_ADDRESS__
DriverAllocations::DriverAllocations() {
  // The checker keeps a nesting count for each thread, so this must pair with the enable in the
  // destructor on the same thread.
  __lsan_disable();
}
DriverAllocations::~DriverAllocations() {
  __lsan_enable();
}
#else
DriverAllocations::DriverAllocations() = default;
DriverAllocations::~DriverAllocations() = default;
#endif

StreamBuffer::~StreamBuffer() {
  // A buffer that was never used has no id and makes no GL call here.
  if (id_) glDeleteBuffers(1, &id_);
}

GLuint StreamBuffer::Id() {
  // Created on first use, so the object can be constructed before a GL context exists.
  if (!id_) glGenBuffers(1, &id_);
  return id_;
}

void StreamBuffer::Upload(GLenum target, const void* data, size_t bytes) {
  glBindBuffer(target, Id());
  // Grows to half as much again and never shrinks: 1000 bytes reserve 1500, so later uploads up to
  // that size keep the same capacity.
  if (bytes > capacity_) capacity_ = bytes + bytes / 2;
  // Fresh storage every time, so the driver never waits for the GPU to finish with the last.
  glBufferData(target, GLsizeiptr(capacity_), nullptr, GL_STREAM_DRAW);
  if (bytes) glBufferSubData(target, 0, GLsizeiptr(bytes), data);
}

}  // namespace pt
