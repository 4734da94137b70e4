#include "engine/ui/UIManager.h"

namespace Ostrel {

void UIManager::Render(double) {}
void UIManager::Update(double) {}

}  // namespace Ostrel
