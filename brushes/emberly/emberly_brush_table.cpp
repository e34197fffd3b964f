/*
 * Lists five fire brushes that share FlameBrushProc, which tells them apart by the last number;
 * nulls end the table.
 */
#include "brushes/emberly/emberly_brush_table.h"

#include "brushes/emberly/emberly_procedures.h"

const BrushEntry kLibraryBrushes[] = {
    {"Fire 0", 136, FlameBrushProc, 105},
    {"Fire 1", 136, FlameBrushProc, 106},
    {"Fire 2", 136, FlameBrushProc, 107},
    {"Fire 3", 136, FlameBrushProc, 108},
    {"FireBall", 136, FlameBrushProc, 109},
    {nullptr, 0, nullptr, 0},
};
