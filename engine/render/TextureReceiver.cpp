/*
 * Connects a receiver's lifetime to the texture manager, so destruction cancels whatever callback
 * is pending.
 */
#include "engine/render/TextureReceiver.h"

#include "engine/render/TextureManager.h"

namespace Ostrel {

TextureReceiver::~TextureReceiver() { StopTextureCallbacks(); }

void TextureReceiver::StopTextureCallbacks() { TextureManager::CancelReceiver(this); }

}  // namespace Ostrel
