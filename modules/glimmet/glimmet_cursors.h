// Glimmet's own cursors, drawn by the artwork generator at build time and compiled into the module: the
// custom area's resize and move cursors.
#pragma once

#include <span>

#include "theme/embedded_resource.h"

inline constexpr int kAreaLeftRightCursor = 171;
inline constexpr int kAreaMoveCursor = 172;
inline constexpr int kAreaUpDownCursor = 174;
inline constexpr int kAreaFallingDiagonalCursor = 1054;  // top-left to bottom-right
inline constexpr int kAreaRisingDiagonalCursor = 1057;   // bottom-left to top-right

std::span<const EmbeddedResource> GlimmetCursorResources();
