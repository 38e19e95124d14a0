// The GL ES entry points the front end calls, for the drawn-frame benchmark to time: each line is
// PT_GL_TIMED(return type, name, (parameters), (arguments)). Signatures as in <GLES3/gl3.h>.
PT_GL_TIMED(void, glActiveTexture, (GLenum texture), (texture))
PT_GL_TIMED(void, glAttachShader, (GLuint program, GLuint shader), (program, shader))
PT_GL_TIMED(void, glBindBuffer, (GLenum target, GLuint buffer), (target, buffer))
PT_GL_TIMED(void, glBindFramebuffer, (GLenum target, GLuint framebuffer), (target, framebuffer))
PT_GL_TIMED(void, glBindRenderbuffer, (GLenum target, GLuint renderbuffer), (target, renderbuffer))
PT_GL_TIMED(void, glBindTexture, (GLenum target, GLuint texture), (target, texture))
PT_GL_TIMED(void, glBindVertexArray, (GLuint array), (array))
PT_GL_TIMED(void, glBlendEquation, (GLenum mode), (mode))
PT_GL_TIMED(void, glBlendFunc, (GLenum sfactor, GLenum dfactor), (sfactor, dfactor))
PT_GL_TIMED(void, glBlendFuncSeparate,
            (GLenum sfactorRGB, GLenum dfactorRGB, GLenum sfactorAlpha, GLenum dfactorAlpha),
            (sfactorRGB, dfactorRGB, sfactorAlpha, dfactorAlpha))
PT_GL_TIMED(void, glBlitFramebuffer,
            (GLint srcX0, GLint srcY0, GLint srcX1, GLint srcY1, GLint dstX0, GLint dstY0,
             GLint dstX1, GLint dstY1, GLbitfield mask, GLenum filter),
            (srcX0, srcY0, srcX1, srcY1, dstX0, dstY0, dstX1, dstY1, mask, filter))
PT_GL_TIMED(void, glBufferData, (GLenum target, GLsizeiptr size, const void* data, GLenum usage),
            (target, size, data, usage))
PT_GL_TIMED(void, glBufferSubData,
            (GLenum target, GLintptr offset, GLsizeiptr size, const void* data),
            (target, offset, size, data))
PT_GL_TIMED(GLenum, glCheckFramebufferStatus, (GLenum target), (target))
PT_GL_TIMED(void, glClear, (GLbitfield mask), (mask))
PT_GL_TIMED(void, glClearColor, (GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha),
            (red, green, blue, alpha))
PT_GL_TIMED(void, glClearDepthf, (GLfloat d), (d))
PT_GL_TIMED(void, glColorMask, (GLboolean red, GLboolean green, GLboolean blue, GLboolean alpha),
            (red, green, blue, alpha))
PT_GL_TIMED(void, glCompileShader, (GLuint shader), (shader))
PT_GL_TIMED(GLuint, glCreateProgram, (), ())
PT_GL_TIMED(GLuint, glCreateShader, (GLenum type), (type))
PT_GL_TIMED(void, glCullFace, (GLenum mode), (mode))
PT_GL_TIMED(void, glDeleteBuffers, (GLsizei n, const GLuint* buffers), (n, buffers))
PT_GL_TIMED(void, glDeleteFramebuffers, (GLsizei n, const GLuint* framebuffers), (n, framebuffers))
PT_GL_TIMED(void, glDeleteProgram, (GLuint program), (program))
PT_GL_TIMED(void, glDeleteRenderbuffers, (GLsizei n, const GLuint* renderbuffers),
            (n, renderbuffers))
PT_GL_TIMED(void, glDeleteShader, (GLuint shader), (shader))
PT_GL_TIMED(void, glDeleteTextures, (GLsizei n, const GLuint* textures), (n, textures))
PT_GL_TIMED(void, glDeleteVertexArrays, (GLsizei n, const GLuint* arrays), (n, arrays))
PT_GL_TIMED(void, glDepthFunc, (GLenum func), (func))
PT_GL_TIMED(void, glDepthMask, (GLboolean flag), (flag))
PT_GL_TIMED(void, glDisable, (GLenum cap), (cap))
PT_GL_TIMED(void, glDrawArrays, (GLenum mode, GLint first, GLsizei count), (mode, first, count))
PT_GL_TIMED(void, glDrawArraysInstanced,
            (GLenum mode, GLint first, GLsizei count, GLsizei instancecount),
            (mode, first, count, instancecount))
PT_GL_TIMED(void, glDrawElements, (GLenum mode, GLsizei count, GLenum type, const void* indices),
            (mode, count, type, indices))
PT_GL_TIMED(void, glDrawElementsInstanced,
            (GLenum mode, GLsizei count, GLenum type, const void* indices, GLsizei instancecount),
            (mode, count, type, indices, instancecount))
PT_GL_TIMED(void, glEnable, (GLenum cap), (cap))
PT_GL_TIMED(void, glEnableVertexAttribArray, (GLuint index), (index))
PT_GL_TIMED(void, glFinish, (), ())
PT_GL_TIMED(void, glFlush, (), ())
PT_GL_TIMED(void, glFramebufferRenderbuffer,
            (GLenum target, GLenum attachment, GLenum renderbuffertarget, GLuint renderbuffer),
            (target, attachment, renderbuffertarget, renderbuffer))
PT_GL_TIMED(void, glFramebufferTexture2D,
            (GLenum target, GLenum attachment, GLenum textarget, GLuint texture, GLint level),
            (target, attachment, textarget, texture, level))
PT_GL_TIMED(void, glFrontFace, (GLenum mode), (mode))
PT_GL_TIMED(void, glGenBuffers, (GLsizei n, GLuint* buffers), (n, buffers))
PT_GL_TIMED(void, glGenFramebuffers, (GLsizei n, GLuint* framebuffers), (n, framebuffers))
PT_GL_TIMED(void, glGenRenderbuffers, (GLsizei n, GLuint* renderbuffers), (n, renderbuffers))
PT_GL_TIMED(void, glGenTextures, (GLsizei n, GLuint* textures), (n, textures))
PT_GL_TIMED(void, glGenVertexArrays, (GLsizei n, GLuint* arrays), (n, arrays))
PT_GL_TIMED(void, glGenerateMipmap, (GLenum target), (target))
PT_GL_TIMED(void, glGetBooleanv, (GLenum pname, GLboolean* data), (pname, data))
PT_GL_TIMED(GLenum, glGetError, (), ())
PT_GL_TIMED(void, glGetFramebufferAttachmentParameteriv,
            (GLenum target, GLenum attachment, GLenum pname, GLint* params),
            (target, attachment, pname, params))
PT_GL_TIMED(void, glGetIntegerv, (GLenum pname, GLint* data), (pname, data))
PT_GL_TIMED(void, glGetProgramInfoLog,
            (GLuint program, GLsizei bufSize, GLsizei* length, GLchar* infoLog),
            (program, bufSize, length, infoLog))
PT_GL_TIMED(void, glGetProgramiv, (GLuint program, GLenum pname, GLint* params),
            (program, pname, params))
PT_GL_TIMED(void, glGetShaderInfoLog,
            (GLuint shader, GLsizei bufSize, GLsizei* length, GLchar* infoLog),
            (shader, bufSize, length, infoLog))
PT_GL_TIMED(void, glGetShaderiv, (GLuint shader, GLenum pname, GLint* params),
            (shader, pname, params))
PT_GL_TIMED(GLint, glGetUniformLocation, (GLuint program, const GLchar* name), (program, name))
PT_GL_TIMED(void, glInvalidateFramebuffer,
            (GLenum target, GLsizei numAttachments, const GLenum* attachments),
            (target, numAttachments, attachments))
PT_GL_TIMED(GLboolean, glIsEnabled, (GLenum cap), (cap))
PT_GL_TIMED(void, glLinkProgram, (GLuint program), (program))
PT_GL_TIMED(void, glPixelStorei, (GLenum pname, GLint param), (pname, param))
PT_GL_TIMED(void, glReadPixels,
            (GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type,
             void* pixels),
            (x, y, width, height, format, type, pixels))
PT_GL_TIMED(void, glRenderbufferStorage,
            (GLenum target, GLenum internalformat, GLsizei width, GLsizei height),
            (target, internalformat, width, height))
PT_GL_TIMED(void, glRenderbufferStorageMultisample,
            (GLenum target, GLsizei samples, GLenum internalformat, GLsizei width, GLsizei height),
            (target, samples, internalformat, width, height))
PT_GL_TIMED(void, glScissor, (GLint x, GLint y, GLsizei width, GLsizei height),
            (x, y, width, height))
PT_GL_TIMED(void, glShaderSource,
            (GLuint shader, GLsizei count, const GLchar* const* string, const GLint* length),
            (shader, count, string, length))
PT_GL_TIMED(void, glTexImage2D,
            (GLenum target, GLint level, GLint internalformat, GLsizei width, GLsizei height,
             GLint border, GLenum format, GLenum type, const void* pixels),
            (target, level, internalformat, width, height, border, format, type, pixels))
PT_GL_TIMED(void, glTexParameteri, (GLenum target, GLenum pname, GLint param),
            (target, pname, param))
PT_GL_TIMED(void, glTexStorage2D,
            (GLenum target, GLsizei levels, GLenum internalformat, GLsizei width, GLsizei height),
            (target, levels, internalformat, width, height))
PT_GL_TIMED(void, glTexSubImage2D,
            (GLenum target, GLint level, GLint xoffset, GLint yoffset, GLsizei width,
             GLsizei height, GLenum format, GLenum type, const void* pixels),
            (target, level, xoffset, yoffset, width, height, format, type, pixels))
PT_GL_TIMED(void, glUniform1f, (GLint location, GLfloat v0), (location, v0))
PT_GL_TIMED(void, glUniform1i, (GLint location, GLint v0), (location, v0))
PT_GL_TIMED(void, glUniform2f, (GLint location, GLfloat v0, GLfloat v1), (location, v0, v1))
PT_GL_TIMED(void, glUniform2fv, (GLint location, GLsizei count, const GLfloat* value),
            (location, count, value))
PT_GL_TIMED(void, glUniform3f, (GLint location, GLfloat v0, GLfloat v1, GLfloat v2),
            (location, v0, v1, v2))
PT_GL_TIMED(void, glUniform3fv, (GLint location, GLsizei count, const GLfloat* value),
            (location, count, value))
PT_GL_TIMED(void, glUniform4f, (GLint location, GLfloat v0, GLfloat v1, GLfloat v2, GLfloat v3),
            (location, v0, v1, v2, v3))
PT_GL_TIMED(void, glUniform4fv, (GLint location, GLsizei count, const GLfloat* value),
            (location, count, value))
PT_GL_TIMED(void, glUniformMatrix4fv,
            (GLint location, GLsizei count, GLboolean transpose, const GLfloat* value),
            (location, count, transpose, value))
PT_GL_TIMED(void, glUseProgram, (GLuint program), (program))
PT_GL_TIMED(void, glVertexAttribDivisor, (GLuint index, GLuint divisor), (index, divisor))
PT_GL_TIMED(void, glVertexAttribPointer,
            (GLuint index, GLint size, GLenum type, GLboolean normalized, GLsizei stride,
             const void* pointer),
            (index, size, type, normalized, stride, pointer))
PT_GL_TIMED(void, glViewport, (GLint x, GLint y, GLsizei width, GLsizei height),
            (x, y, width, height))
