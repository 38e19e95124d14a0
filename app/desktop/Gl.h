#pragma once
// OpenGL ES 3.0 for the desktop front end: shader programs in GLSL ES 3.00, and the frame's
// draw-call count. Every draw of the front end goes through Draw*/the counter so the debug
// overlay and the benchmark report the real number.

#include <GLES3/gl3.h>

#include <string>

namespace pt {

// Compiles and links a program from the bodies of a vertex and a fragment shader (the version
// line and default precision are added). 0 with error set on a fault.
GLuint BuildProgram(const char* vertexBody, const char* fragmentBody, std::string& error);

struct DrawStats {
  int drawCalls = 0;
  int instances = 0;
  int triangles = 0;
};

// The counts of the frame being drawn; reset when a frame begins.
DrawStats& FrameStats();

// glDrawElementsInstanced / glDrawArrays / glDrawElements, counted. DrawTriangles with
// instances > 0 draws that many copies (glDrawArraysInstanced).
void DrawTrianglesInstanced(GLsizei indexCount, GLenum indexType, GLsizei instances);
void DrawTriangles(GLsizei vertexCount, GLint first = 0, GLsizei instances = 0);
void DrawIndexed(GLsizei indexCount, GLenum indexType, const void* offset);

// Shade counting, for the drawn-frame benchmark: programs built while it is on write 1/255 from
// every fragment, and every counted draw adds, so the red channel ends up holding how many
// fragments were shaded at each pixel. Views clear to black while it is on.
void SetShadeCounting(bool on);
bool ShadeCounting();

// While one lives, the leak checker (in sanitized builds) ignores what this thread allocates:
// the GL driver keeps blocks it compiles and loads for the life of the process, and they are
// the driver's, not ours. Wraps the calls into GL and the windowing that make such blocks.
class DriverAllocations {
 public:
  DriverAllocations();
  ~DriverAllocations();
  DriverAllocations(const DriverAllocations&) = delete;
  DriverAllocations& operator=(const DriverAllocations&) = delete;
};

// A growing GL buffer for data rewritten every frame.
class StreamBuffer {
 public:
  StreamBuffer() = default;
  ~StreamBuffer();
  StreamBuffer(const StreamBuffer&) = delete;
  StreamBuffer& operator=(const StreamBuffer&) = delete;
  // Binds the buffer to target and uploads bytes (orphaning the old storage).
  void Upload(GLenum target, const void* data, size_t bytes);
  GLuint Id();

 private:
  GLuint id_ = 0;
  size_t capacity_ = 0;
};

}  // namespace pt
