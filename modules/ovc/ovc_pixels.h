// Pieces the composition filters share: a result picture made blank with an all-zero alpha plane, and the
// sides a result may have.
#pragma once

#include <cstdint>

#include "picture/picture.h"

// Makes the picture width x height, black, with an alpha plane of zeros; false when out of memory.
bool MakeBlankResult(CPicture* picture, int width, int height);

