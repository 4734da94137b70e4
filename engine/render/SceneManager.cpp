#include "engine/render/SceneManager.h"

namespace Ostrel {

SceneManager::SceneManager() : camera_(std::make_unique<Camera>()) {}
SceneManager::~SceneManager() = default;

void SceneManager::Render(double) {}
void SceneManager::Update(double) {}

}  // namespace Ostrel
