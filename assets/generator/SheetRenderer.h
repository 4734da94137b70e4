#pragma once

#include <memory>

#include "assets/generator/Canvas.h"
#include "assets/generator/Sheet.h"

namespace Assets {

// Paints every frame of a packed sheet (or the whole texture) with its drawers.
std::unique_ptr<Canvas> RenderSheet(const SheetSpec& sheet);

// Paints one frame of a sprite of the sheet (or, with no sprite, the whole texture) with its
// drawer, its top-left corner at the current origin and clipped to its size.
void PaintFrame(cairo_t* cr, const SheetSpec& sheet, const SpriteSpec* sprite, int index);

}  // namespace Assets
