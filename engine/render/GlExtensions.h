/*
 * Keeps one table of pointers to OpenGL extension functions. The macros group the function names
 * by extension, and each applies the macro it is given to every name in its group, so the same
 * list can declare the pointers and drive other code that needs each name. A function added to a
 * list becomes a member of GlEntryPoints without further edits here.
 */
#pragma once

// Entry points of the GL extensions the engine checks at start-up; null while missing.
// The X-list names every loaded entry point once.
// clang-format off
#define OSTREL_GL_POINT_PARAMETERS(X) X(glPointParameterfARB) X(glPointParameterfvARB)
// glActiveTextureARB selects the unit that texture binds and state go to; glClientActiveTextureARB
// selects the unit whose coordinate array is being set.
#define OSTREL_GL_MULTITEXTURE(X)                                                                 \
  X(glMultiTexCoord1fARB) X(glMultiTexCoord2fARB) X(glMultiTexCoord3fARB) X(glMultiTexCoord4fARB) \
  X(glActiveTextureARB) X(glClientActiveTextureARB)
// The two vertex attribute functions come from the shader extensions, not from buffer objects, so
// having the buffer functions does not imply having these.
#define OSTREL_GL_VERTEX_BUFFER_OBJECT(X)                                                         \
  X(glGenBuffersARB) X(glBindBufferARB) X(glBufferDataARB) X(glDeleteBuffersARB)                 \
  X(glVertexAttribPointerARB) X(glDisableVertexAttribArrayARB)
// A framebuffer can be drawn to only while glCheckFramebufferStatusEXT reports it complete.
#define OSTREL_GL_FRAMEBUFFER_OBJECT(X)                                                           \
  X(glIsRenderbufferEXT) X(glBindRenderbufferEXT) X(glDeleteRenderbuffersEXT)                    \
  X(glGenRenderbuffersEXT) X(glRenderbufferStorageEXT) X(glGetRenderbufferParameterivEXT)        \
  X(glIsFramebufferEXT) X(glBindFramebufferEXT) X(glDeleteFramebuffersEXT)                       \
  X(glGenFramebuffersEXT) X(glCheckFramebufferStatusEXT) X(glFramebufferTexture1DEXT)            \
  X(glFramebufferTexture2DEXT) X(glFramebufferTexture3DEXT) X(glFramebufferRenderbufferEXT)     \
  X(glGetFramebufferAttachmentParameterivEXT)
// Shaders and programs share one handle type in this extension, so deletion, parameter queries and
// the info log each have one function for both.
#define OSTREL_GL_SHADER_OBJECTS(X)                                                               \
  X(glDeleteObjectARB) X(glGetHandleARB) X(glDetachObjectARB) X(glCreateShaderObjectARB)         \
  X(glShaderSourceARB) X(glCompileShaderARB) X(glCreateProgramObjectARB) X(glAttachObjectARB)    \
  X(glLinkProgramARB) X(glUseProgramObjectARB) X(glValidateProgramARB)                           \
  X(glGetObjectParameterfvARB) X(glGetObjectParameterivARB) X(glGetInfoLogARB)                   \
  X(glGetAttachedObjectsARB) X(glGetUniformLocationARB) X(glGetAttribLocationARB)                \
  X(glGetActiveUniformARB) X(glGetUniformfvARB) X(glGetUniformivARB) X(glGetShaderSourceARB)     \
  X(glUniform1fARB) X(glUniform2fARB) X(glUniform3fARB) X(glUniform4fARB) X(glUniform1iARB)      \
  X(glUniform2iARB) X(glUniform3iARB) X(glUniform4iARB) X(glUniform1fvARB) X(glUniform2fvARB)    \
  X(glUniform3fvARB) X(glUniform4fvARB) X(glUniform1ivARB) X(glUniform2ivARB)                    \
  X(glUniform3ivARB) X(glUniform4ivARB) X(glUniformMatrix2fvARB) X(glUniformMatrix3fvARB)        \
  X(glUniformMatrix4fvARB)
// clang-format on

namespace Ostrel {

// Untyped on purpose: a caller casts to the PFN type of glext.h it needs.
struct GlEntryPoints {
// For example, glBindBufferARB becomes the member "void* glBindBufferARB = nullptr;".
#define OSTREL_GL_DECLARE(name) void* name = nullptr;
  // A name present in two lists would be declared twice and fail to compile.
  OSTREL_GL_POINT_PARAMETERS(OSTREL_GL_DECLARE)
  OSTREL_GL_MULTITEXTURE(OSTREL_GL_DECLARE)
  OSTREL_GL_VERTEX_BUFFER_OBJECT(OSTREL_GL_DECLARE)
  OSTREL_GL_FRAMEBUFFER_OBJECT(OSTREL_GL_DECLARE)
  OSTREL_GL_SHADER_OBJECTS(OSTREL_GL_DECLARE)
#undef OSTREL_GL_DECLARE
};

// The loaded entry points, filled by RenderCaps::LoadExtensions.
extern GlEntryPoints g_GlEntryPoints;

}  // namespace Ostrel
