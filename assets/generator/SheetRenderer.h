#pragma once

#include <memory>

#include "assets/generator/Canvas.h"
#include "assets/generator/Sheet.h"

namespace Assets {

// Paints every frame of a packed sheet (or the whole texture) with its drawers.
std::unique_ptr<Canvas> RenderSheet(const SheetSpec& sheet);

}  // namespace Assets
