// The run routines of the picture filters, one per filter of the table.
#pragma once

#include "plugins/frame/filter_frame.h"

// Warps.
int RunSpherize(const FilterParams* params);
int RunBubble(const FilterParams* params);
int RunFlag(const FilterParams* params);
int RunZoom(const FilterParams* params);
int RunRotate(const FilterParams* params);
int RunTwirl(const FilterParams* params);
int RunPolarCoordinates(const FilterParams* params);
int RunReversePolar(const FilterParams* params);
int RunSpeedZoom(const FilterParams* params);

// Displacement, noise and streaks.
int RunMosaic(const FilterParams* params);
int RunDisplace(const FilterParams* params);
int RunDisplaceMosaic(const FilterParams* params);
int RunScratch(const FilterParams* params);
int RunWind(const FilterParams* params);
int RunLightWind(const FilterParams* params);
int RunRangeWind(const FilterParams* params);
int RunCameraView(const FilterParams* params);
int RunLazer(const FilterParams* params);
int RunLazerMorph(const FilterParams* params);
int RunAddNoise(const FilterParams* params);
int RunAddDust(const FilterParams* params);

// Tones and blurs.
int RunEmboss(const FilterParams* params);
int RunLineArt(const FilterParams* params);
int RunMotionBlur(const FilterParams* params);
int RunBlur(const FilterParams* params);

// Flips, shifts and tiles.
int RunVerticalFlip(const FilterParams* params);
// In this group 1 means finished or nothing to change, and 0 means the run was stopped or a
// working copy could not be made.
int RunHorizontalFlip(const FilterParams* params);
int RunInterlace(const FilterParams* params);
int RunMirror(const FilterParams* params);
// Wraps at the edges of the work rectangle, whereas the repeat option of RunMove wraps at those of
// the whole picture; the two differ when the rectangle is smaller.
int RunRoll(const FilterParams* params);
int RunMove(const FilterParams* params);
int RunTitle(const FilterParams* params);
int RunBrick(const FilterParams* params);
// Leaves the picture alone if a proportion is 0, if transparency is 100, or if the rectangle is
// already too short or too narrow for bars.
int RunWidescreen(const FilterParams* params);
