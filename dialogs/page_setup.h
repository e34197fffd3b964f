// How a picture is placed on a printed page: the page setup record (fit, stretch or actual size, and
// one of nine alignments) and the placement of a picture of a given size inside a page rectangle.
#pragma once

#include "vyx/win_rect.h"

enum PageSetupType { kPageBestFit = 1, kPageStretch = 2, kPageNormal = 3 };

struct PageSetupRecord {
  int type = kPageBestFit;
  int alignment = 4;  // 0 upper-left, 1 top, 2 upper-right, 3 left, 4 centre, ... 8 lower-right
  int extrapolations = 0;  // 1: resize with interpolation before printing
};

// The type a stored value stands for: anything outside 1..3 is best fit, as the window shows it.
int EffectivePageType(int type);

// Where a pw x ph picture lands on the page rectangle. Best fit scales to the page keeping the aspect,
// stretch fills the page, normal keeps one device pixel a picture pixel; all but stretch are then
// aligned inside the page (an alignment outside 0..8 puts the picture at the origin). An empty
// rectangle for a picture without pixels.
WinRect PlacePictureOnPage(const PageSetupRecord& setup, int pictureWidth, int pictureHeight, const WinRect& page);
