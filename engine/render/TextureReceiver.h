#pragma once

namespace Ostrel {

// Told on the main thread once the texture it asked for has been uploaded.
// A receiver takes itself out of the upload queue when it is destroyed, so a receiver that dies
// before its upload is never called.
class TextureReceiver {
 public:
  virtual ~TextureReceiver();
  virtual void OnTextureLoaded() = 0;

 protected:
  TextureReceiver() = default;
  TextureReceiver(const TextureReceiver&) = default;
  TextureReceiver& operator=(const TextureReceiver&) = default;

  // Ends callbacks to this object at once. A class whose OnTextureLoaded uses its own members,
  // and which may be destroyed on another thread than the main one, calls this first in its
  // destructor (the base destructor runs too late for that).
  void StopTextureCallbacks();
};

}  // namespace Ostrel
