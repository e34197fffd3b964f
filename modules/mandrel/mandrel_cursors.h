// Mandrel's own cursors, drawn by the artwork generator at build time and compiled into the module.
#pragma once

#include <span>

#include "theme/embedded_resource.h"

// The aim over the fractal pane (a click there recentres and zooms), and the aim with an hourglass while the
// preview is being computed.
inline constexpr int kFractalPaneCursor = 135;
inline constexpr int kFractalBusyCursor = 136;

std::span<const EmbeddedResource> MandrelCursorResources();
