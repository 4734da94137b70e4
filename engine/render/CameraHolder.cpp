/*
 * Defines the shared pointer to the camera holder, initially null.
 */
#include "engine/render/CameraHolder.h"

namespace Ostrel {

CameraHolder* g_CurrentCamera = nullptr;

}  // namespace Ostrel
