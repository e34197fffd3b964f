/*
 * Lists the library's brushes in one constant table, sending the recolouring brushes to
 * TonalBrushProc and Twirl, Bulge, Pinch and Ripple to DistortionBrushProc, with the brush id
 * telling them apart inside each procedure.
 */
#include "brushes/sablet/sablet_brush_table.h"

#include "brushes/sablet/distortion_brushes.h"
#include "brushes/sablet/sablet_procedures.h"
#include "brushes/sablet/tonal_brushes.h"

// Positions count: the library test expects "Pinch" at index 17 and id 1031 at index 21.
// Thumbnails may be shared, as 166 is by both Emboss brushes and 168 by Dust Color and Noise.
// Readers stop at the null name.
const BrushEntry kLibraryBrushes[] = {
    {"Blur", 175, TonalBrushProc, kBlur},
    {"Negative", 169, TonalBrushProc, kNegative},
    {"GrayScale", 164, TonalBrushProc, kGrayScale},
    {"White & Black", 167, TonalBrushProc, kBlackWhite},
    {"Brightness", 165, TonalBrushProc, kBrightness},
    {"Overexposure", 178, TonalBrushProc, kOverexposure},
    {"Contrast", 163, TonalBrushProc, kContrast},
    {"Negative Light", 183, TonalBrushProc, kNegativeLight},
    {"Antique", 180, TonalBrushProc, kAntique},
    {"Displace", 176, TonalBrushProc, kDisplace},
    {"Emboss Color", 166, TonalBrushProc, kEmbossColor},
    {"Emboss Gray", 166, TonalBrushProc, kEmbossGray},
    {"Dust Gray", 181, TonalBrushProc, kDustGray},
    {"Dust Color", 168, TonalBrushProc, kDustColor},
    {"Noise", 168, TonalBrushProc, kNoise},
    {"Twirl", 146, DistortionBrushProc, kTwirl},
    {"Bulge", 162, DistortionBrushProc, kBulge},
    {"Pinch", 147, DistortionBrushProc, kPinch},
    {"Sharpen", 179, TonalBrushProc, kSharpen},
    {"Trace Edges", 174, TonalBrushProc, kTraceEdges},
    {"Line Art", 177, TonalBrushProc, kLineArt},
    {"Ripple", 182, DistortionBrushProc, kRipple},
    {nullptr, 0, nullptr, 0},
};
