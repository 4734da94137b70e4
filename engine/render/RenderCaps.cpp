/*
 * Probes the GL driver and records the outcome as capability bits, loaded entry points and a list
 * of missing critical names, from which BootMessage builds its text. The extension string is held
 * just while LoadExtensions runs; a CheckExtension call outside it finds nothing and, if critical,
 * adds the name to the missing list.
 */
#include "engine/render/RenderCaps.h"

#include <cstring>

#include "engine/render/GlExtensions.h"
#include "engine/util/Log.h"
#include "engine/util/StringUtil.h"

namespace Ostrel {

GlEntryPoints g_GlEntryPoints;
RenderCaps* g_RenderCaps = nullptr;

RenderCaps* RenderCaps::GetInstance() {
  if (!g_RenderCaps) g_RenderCaps = new RenderCaps();
  return g_RenderCaps;
}

void RenderCaps::DestroyInstance() {
  delete g_RenderCaps;
  g_RenderCaps = nullptr;
}

// Reads the pointer directly, so asking never creates the instance.
bool RenderCaps::Trims() {
  return !g_RenderCaps || g_RenderCaps->trimDrawing.load(std::memory_order_relaxed);
}

bool RenderCaps::CheckExtension(const char* name, bool critical) {
  bool found = false;
  // A name with a space could match across two neighbouring entries, so it counts as not found.
  if (name && *name && !std::strchr(name, ' ') && extensions_) {
    const size_t length = std::strlen(name);
    // Accepts whole entries alone: "GL_EXT_texture" also occurs inside "GL_EXT_texture3D", but the
    // "3" after it fails the end test and the search goes on.
    for (const char* at = std::strstr(extensions_, name); at; at = std::strstr(at + length, name)) {
      // The test for the start of the string comes first, so at[-1] is never read before it.
      bool starts = at == extensions_ || at[-1] == ' ';
      bool ends = at[length] == ' ' || at[length] == '\0';
      if (starts && ends) {
        found = true;
        break;
      }
    }
  }
  if (found) return true;
  if (critical) {
    criticalMissing_ = true;
    missing_.push_back(name ? name : "");
    Log(1, "Critical extension '%s' not supported!", name ? name : "");
  }
  return false;
}

void RenderCaps::LoadExtensions(const Driver& driver) {
  extensions_ = driver.extensions ? driver.extensions() : nullptr;
  auto load = [&](const char* name) { return driver.procAddress ? driver.procAddress(name) : nullptr; };
#define OSTREL_GL_LOAD(name) g_GlEntryPoints.name = load(#name);

  if (CheckExtension("GL_ARB_point_parameters", true)) {
    OSTREL_GL_POINT_PARAMETERS(OSTREL_GL_LOAD)
    Log(0, "Point sprites supported.");
    bits_ |= kPointSprites;
  }
  if (CheckExtension("GL_EXT_texture_filter_anisotropic", false)) {
    maxAnisotropy_ = driver.maxAnisotropy ? driver.maxAnisotropy() : 0.0f;
    Log(0, "Anisotropic filtering supported.");
    bits_ |= kAnisotropicFiltering;
  }
  if (CheckExtension("GL_ARB_multitexture", true)) {
    OSTREL_GL_MULTITEXTURE(OSTREL_GL_LOAD)
    Log(0, "Multi-texturing supported.");
    bits_ |= kMultiTexturing;
  }
  if (CheckExtension("GL_ARB_vertex_buffer_object", true)) {
    OSTREL_GL_VERTEX_BUFFER_OBJECT(OSTREL_GL_LOAD)
    Log(0, "Vertex buffer objects supported.");
    bits_ |= kVertexBufferObjects;
  }
  // Swap control is not a GL extension here: it exists when the window accepts an interval.
  if (driver.setSwapInterval && driver.setSwapInterval(1)) {
    Log(0, "Vertical sync supported.");
    bits_ |= kSwapControl;
  }
  if (CheckExtension("GL_EXT_framebuffer_object", false)) {
    OSTREL_GL_FRAMEBUFFER_OBJECT(OSTREL_GL_LOAD)
    Log(0, "Frame buffer objects supported.");
    bits_ |= kFramebufferObjects;
  }
  // The checks stop at the first one missing, so the missing list names that one and not those
  // after it.
  if (CheckExtension("GL_ARB_shading_language_100", true) && CheckExtension("GL_ARB_vertex_program", true) &&
      CheckExtension("GL_ARB_fragment_program", true)) {
    OSTREL_GL_SHADER_OBJECTS(OSTREL_GL_LOAD)
    Log(0, "GLSL supported.");
    bits_ |= kGlsl;
  }
#undef OSTREL_GL_LOAD
  extensions_ = nullptr;
}

std::wstring RenderCaps::BootMessage() const {
  std::wstring text = L"Unable to boot. The following critical extensions are not supported by the system:";
  for (const auto& name : missing_) text += L"\n" + ToWide(name);
  // Keeps at most 2047 characters, even if that cuts a name short.
  return text.substr(0, 2047);
}

}  // namespace Ostrel
