#pragma once

#include "engine/render/TextureDevice.h"

namespace Ostrel {

// Uploads through OpenGL and GLU; needs the GL context current on the calling thread.
class GLTextureDevice final : public TextureDevice {
 public:
  uint32_t Upload(const PendingUpload& upload, float maxAnisotropy) override;
  void SetWrap(uint32_t glName, bool repeatS, bool repeatT) override;
  void Delete(uint32_t glName) override;
};

}  // namespace Ostrel
