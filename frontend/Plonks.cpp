#include "frontend/Plonks.h"

Plonks::Plonks(const LaunchOptions& options) : editorMode_(options.editor), fontsMode_(options.fonts) {}

void Plonks::OnStartup() {}

void Plonks::OnShutdown() {}
