#pragma once

#include <string>
#include <vector>

#include "engine/core/ImageData.h"
#include "engine/render/TextureParams.h"
#include "engine/render/TextureRecord.h"

namespace Ostrel {

class TextureReceiver;

// One upload waiting for the main thread.
struct PendingUpload {
  TextureRecord* record = nullptr;
  ImageData image;
  TextureParams params;
  std::vector<TextureReceiver*> receivers;  // told in this order; null entries are skipped
  std::wstring name;
};

}  // namespace Ostrel
