/*
 * Creates, adjusts and deletes OpenGL 2D textures. Upload sets the filter and wrapping while the
 * new texture is bound, copies the pixels and returns the GL name that SetWrap and Delete take.
 * Upload and SetWrap leave texture 0 bound, so a caller must bind its own texture again before
 * drawing.
 */
#include "engine/render/GLTextureDevice.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/glu.h>

namespace Ostrel {
namespace {

void SetFilter(int32_t filter, float maxAnisotropy) {
  GLint mag;
  GLint min;
  float anisotropy = 1.0f;
  switch (filter) {
    case 0:
      mag = GL_NEAREST;
      min = GL_NEAREST;
      break;
    case 1:
      mag = GL_LINEAR;
      min = GL_LINEAR;
      break;
    // This filter and the next sample mipmaps, so the upload needs params.mipmaps set; GL treats a
    // texture without its smaller levels as incomplete.
    case 2:
      mag = GL_LINEAR;
      min = GL_LINEAR_MIPMAP_NEAREST;
      break;
    case 3:
      mag = GL_LINEAR;
      min = GL_LINEAR_MIPMAP_LINEAR;
      anisotropy = maxAnisotropy;
      break;
    default:
      return;
  }
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mag);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min);
  // Without the extension this only raises GL_INVALID_ENUM, which is ignored.
  glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, anisotropy);
}

// Clamping to the edge keeps linear filtering from blending in texels of the opposite side.
void SetWrapParams(bool repeatS, bool repeatT) {
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, repeatS ? GL_REPEAT : GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, repeatT ? GL_REPEAT : GL_CLAMP_TO_EDGE);
}

}  // namespace

uint32_t GLTextureDevice::Upload(const PendingUpload& upload, float maxAnisotropy) {
  GLuint name = 0;
  glGenTextures(1, &name);
  glBindTexture(GL_TEXTURE_2D, name);
  SetFilter(upload.params.filter, maxAnisotropy);
  SetWrapParams(upload.record->repeatS, upload.record->repeatT);

  const ImageData& image = upload.image;
  // Any depth other than 32 is read as three bytes per pixel.
  GLenum format = image.bitsPerPixel == 32 ? GL_RGBA : GL_RGB;
  // Rows are packed tightly; 24-bit rows need not be a multiple of 4 bytes.
  GLint alignment = 4;
  glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
  // A row of 3 RGB pixels has 9 bytes; with an alignment of 4, GL would look for the next row at
  // byte 12.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  if (upload.params.mipmaps) {
    gluBuild2DMipmaps(GL_TEXTURE_2D, format, image.width, image.height, format, GL_UNSIGNED_BYTE,
                      image.pixels.get());
  } else {
    glTexImage2D(GL_TEXTURE_2D, 0, format, image.width, image.height, 0, format, GL_UNSIGNED_BYTE,
                 image.pixels.get());
  }
  // The alignment is state of the whole context, so the earlier value is put back for other
  // uploads.
  glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
  glBindTexture(GL_TEXTURE_2D, 0);
  return name;
}

void GLTextureDevice::SetWrap(uint32_t glName, bool repeatS, bool repeatT) {
  glBindTexture(GL_TEXTURE_2D, glName);
  SetWrapParams(repeatS, repeatT);
  glBindTexture(GL_TEXTURE_2D, 0);
}

void GLTextureDevice::Delete(uint32_t glName) {
  GLuint name = glName;
  glDeleteTextures(1, &name);
}

}  // namespace Ostrel
