// The theme's embedded artwork, written by the artwork generator at build time.
#pragma once

#include <span>

#include "theme/embedded_resource.h"

std::span<const EmbeddedResource> ThemeResources();
