#pragma once

#include <cstdint>

#include "engine/render/PendingUpload.h"

namespace Ostrel {

// The GL side of the texture manager; every call runs on the main thread.
class TextureDevice {
 public:
  virtual ~TextureDevice() = default;
  // Creates the texture of one upload with the record's wrap mode and returns its GL name.
  // maxAnisotropy is used by filter 3 only.
  virtual uint32_t Upload(const PendingUpload& upload, float maxAnisotropy) = 0;
  virtual void SetWrap(uint32_t glName, bool repeatS, bool repeatT) = 0;
  virtual void Delete(uint32_t glName) = 0;
};

}  // namespace Ostrel
