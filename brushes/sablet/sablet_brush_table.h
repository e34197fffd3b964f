// The library's brushes in table order: name, thumbnail, procedure and brush id.
#pragma once

#include "include/brush_message.h"

// Ends with a row whose name is null.
extern const BrushEntry kLibraryBrushes[];
