// Helpers that the run routines of several plug-ins share: whole numbers read safely from the parameter
// values, and the work rectangle clipped to the source picture.
#pragma once

#include "include/filter_request.h"

class CPicture;

// The work rectangle of a run, right and bottom exclusive.
struct WorkRect {
  int left = 0, top = 0, right = 0, bottom = 0;
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
};

// The parameter truncated toward zero; a value that is not finite reads as 0 and a huge one is held to
// +-1e9, so that no conversion of a double to int is ever undefined.
int TruncatedParameter(const FilterParams* params, int index);
// Its magnitude.
int AbsParameter(const FilterParams* params, int index);
// A double held to +-1e9 and truncated; 0 when it is not finite.
int TruncateSafely(double value);

// Orders both pairs, refuses (0) a rectangle that lies right of or below the source or wholly above or left
// of it, else clamps it to the source and writes it back (1).
int ClipRect(int* left, int* top, int* right, int* bottom);
// The run's rectangle through ClipRect; false when it lies outside.
bool ClippedWorkRect(const FilterParams* params, WorkRect* rect);

// The pictures of the run in progress.
CPicture* RunSource();
CPicture* RunDestination();
