// The procedures the library's brush table names: one for the recolouring brushes, one for the
// distortion brushes; and each brush's settings section.
#pragma once

#include <cstdint>

#include "include/brush_message.h"

int TonalBrushProc(BrushMessage* message);
int DistortionBrushProc(BrushMessage* message);
// The settings section of a brush id, or null for an id of no brush of the library.
const char* SectionOf(uint32_t brushId);
